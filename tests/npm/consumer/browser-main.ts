// SPDX-License-Identifier: MIT
// The consumer in a browser: what it found, as JSON in the page, or why it
// failed.
import { run } from './consumer.js';

const output = document.getElementById('result') as HTMLElement;
run().then(
  (result) => {
    output.textContent = JSON.stringify(result);
    output.dataset.state = 'done';
  },
  (error: unknown) => {
    output.textContent = String(error instanceof Error ? error.stack : error);
    output.dataset.state = 'failed';
  },
);
