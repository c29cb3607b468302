// SPDX-License-Identifier: MIT
// The worker that runs the core, so that long ranges never freeze the page.
'use strict';

importScripts('moonsheet.js');
importScripts('core_call.js');

const ready = createMoonsheet();

onmessage = async (event) => {
  const core = await ready;
  const report = (done, total) => postMessage({ type: 'progress', id: event.data.id, done, total });
  const result = callCore(core, event.data, report);
  const buffers = (result.files || []).map((file) => file.bytes.buffer);
  postMessage({ type: 'result', id: event.data.id, result }, buffers);
};
