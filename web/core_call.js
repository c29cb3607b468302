// SPDX-License-Identifier: MIT
// One request to the core, the same in the worker and in the page.
'use strict';

// request: {type: 'check', options} (a run checked before it starts: its
// options and its files' estimated size), {type: 'checkFeed', options} (a
// subscribed calendar's choices against the server's feed budget, first and
// last being the feed's years), {type: 'generate', options},
// {type: 'today', options}, {type: 'readDate', options} (a date as convert
// reads it: options.text, and options.today for 오늘),
// {type: 'mergeChoices', options} (a subscription's choices merged three
// ways after a refused save: options.base, mine and theirs),
// {type: 'firstVisit', options} (the form of a first visit:
// options.thisYear), {type: 'readEvents', name, bytes, size} (an imported file: its name, its
// bytes as read, a Uint8Array, and its whole size) or {type: 'writeEvents', rows};
// report(done, total) receives the progress of a generate request.
function callCore(core, request, report) {
  if (request.type === 'generate') {
    return core.generate({ ...request.options, progress: report });
  }
  if (request.type === 'check') {
    return core.check(request.options);
  }
  if (request.type === 'checkFeed') {
    return core.checkFeed(request.options);
  }
  if (request.type === 'today') {
    return core.today(request.options);
  }
  if (request.type === 'readDate') {
    return core.readDate(request.options);
  }
  if (request.type === 'mergeChoices') {
    return core.mergeChoices(request.options);
  }
  if (request.type === 'firstVisit') {
    return core.firstVisit(request.options);
  }
  if (request.type === 'readEvents') {
    return core.readEvents(request.name, request.bytes, request.size);
  }
  if (request.type === 'writeEvents') {
    return core.writeEvents(request.rows);
  }
  return { ok: false, row: -1, field: 'first', message: `unknown request ${request.type}` };
}
