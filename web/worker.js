// SPDX-License-Identifier: MIT
// The worker that runs the core, so that long ranges never freeze the page.
// It uses no network API: its two scripts come from the page's own folder,
// and the core's code is inside moonsheet.js. Whatever fails (the core
// cannot load, the browser runs no WebAssembly, the core aborts or throws)
// is answered as {type: 'failed', id, reason, detail}, never left unsettled.
'use strict';

// First word to the page: this script runs (a worker that cannot load its
// own script says nothing before its error).
postMessage({ type: 'started' });

// The core, created on the first request; a failure to load it is the
// answer to every request.
let ready = null;
function loadCore() {
  if (typeof WebAssembly !== 'object') {
    return Promise.reject(Object.assign(new Error('no WebAssembly'), { reason: 'nowasm' }));
  }
  try {
    importScripts('moonsheet.js', 'core_call.js');
  } catch (error) {
    return Promise.reject(Object.assign(new Error(String(error)), { reason: 'missing' }));
  }
  return createMoonsheet().catch((error) => {
    throw Object.assign(new Error(String(error)), { reason: loadFailure(error) });
  });
}

// Why the core could not be created: the browser compiles no WebAssembly
// (a JavaScript engine without its compilers), or the core is broken.
function loadFailure(error) {
  return /no native wasm|WebAssembly/i.test(String(error)) ? 'nowasm' : 'missing';
}

// Why a call failed, as the page names it: the core aborted (out of memory
// among others), or some other error.
function reasonOf(error) {
  if (error && error.reason) return error.reason;
  const text = String(error && error.message !== undefined ? error.message : error);
  return /abort|out of memory|memory access out of bounds/i.test(text) ? 'aborted' : 'error';
}

onmessage = async (event) => {
  const id = event.data.id;
  try {
    if (ready === null) ready = loadCore();
    const core = await ready;
    const report = (done, total) => postMessage({ type: 'progress', id, done, total });
    const result = callCore(core, event.data, report);
    const buffers = (result.files || []).map((file) => file.bytes.buffer);
    postMessage({ type: 'result', id, result }, buffers);
  } catch (error) {
    postMessage({ type: 'failed', id, reason: reasonOf(error), detail: String(error).slice(0, 200) });
  }
};
