// SPDX-License-Identifier: MIT
// The consumer in Node: what it found, as one line of JSON.
import { run } from './consumer.js';

console.log(JSON.stringify(await run()));
