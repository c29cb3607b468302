// SPDX-License-Identifier: MIT
// The page's JavaScript: reads the form, hands it to the core (in a worker
// where the browser allows one), shows its messages and offers its files.
'use strict';

// The family days kept in this browser's local storage, and the form's
// other choices beside them.
const kStorageKey = 'moonsheet.familyDays';
const kChoicesKey = 'moonsheet.choices';
// The name the exported events file is offered under.
const kEventsFileName = 'family.txt';

const form = document.getElementById('form');
const rowsList = document.getElementById('rows');
const rowTemplate = document.getElementById('row-template');
const progress = document.getElementById('progress');
const statusText = document.getElementById('status');
const downloads = document.getElementById('downloads');
const generateButton = document.getElementById('generate');
const cancelButton = document.getElementById('cancel');
const storageNote = document.getElementById('storage-note');
const storageStatus = document.getElementById('storage-status');
const result = document.getElementById('result');
const nextSteps = document.getElementById('next-steps');

// ---- The core: a worker, or the page itself where workers are refused
// (a saved copy opened from the disk in some browsers). Every call settles:
// with the core's result, or with {ok: false, failed: reason, message} when
// the core or its worker fails, or {ok: false, cancelled: true}.

// What the page says when the core cannot answer, by the reason.
const kFailureTexts = {
  nowasm: '이 브라우저에서는 WebAssembly를 쓸 수 없어 음력을 계산할 수 없습니다. '
    + 'WebAssembly를 켜거나 다른 브라우저에서 여십시오.',
  missing: '계산하는 부분(moonsheet.js)을 불러오지 못했습니다. 페이지를 새로 고치십시오. '
    + '내려받은 사본이라면 moonsheet.js가 index.html과 같은 폴더에 있어야 합니다.',
  aborted: '메모리가 모자라 계산을 멈췄습니다. 기간을 줄여 다시 만드십시오.',
  error: '계산 중에 오류가 나서 멈췄습니다. 페이지를 새로 고친 뒤 다시 해 보십시오.',
};

function failure(reason) {
  return { ok: false, failed: reason, row: -1, field: '',
    message: kFailureTexts[reason] || kFailureTexts.error };
}

// Why an error on the page's own thread stopped the core.
function reasonOf(error) {
  if (error && error.reason) return error.reason;
  const text = String(error && error.message !== undefined ? error.message : error);
  return /abort|out of memory|memory access out of bounds/i.test(text) ? 'aborted' : 'error';
}

function startCore() {
  const pending = new Map();  // request id: {resolve, onProgress, message}
  let next = 0;
  const settle = (message) => {
    const request = pending.get(message.id);
    if (!request) return;
    if (message.type === 'progress') {
      if (request.onProgress) request.onProgress(message.done, message.total);
      return;
    }
    pending.delete(message.id);
    request.resolve(message.type === 'failed' ? failure(message.reason) : message.result);
  };
  // The core on the page's own thread: loaded on first use.
  let pageCore = null;
  const loadInPage = () => new Promise((resolve, reject) => {
    if (typeof WebAssembly !== 'object') {
      reject(Object.assign(new Error('no WebAssembly'), { reason: 'nowasm' }));
      return;
    }
    const script = document.createElement('script');
    script.src = 'moonsheet.js';
    script.onload = () => {
      if (typeof createMoonsheet !== 'function') {
        reject(Object.assign(new Error('no core'), { reason: 'missing' }));
        return;
      }
      createMoonsheet().then(resolve, (error) => reject(Object.assign(new Error(String(error)),
        { reason: /no native wasm|WebAssembly/i.test(String(error)) ? 'nowasm' : 'missing' })));
    };
    script.onerror = () => reject(Object.assign(new Error('no core'), { reason: 'missing' }));
    document.head.appendChild(script);
  });
  const postInPage = (message) => {
    if (pageCore === null) pageCore = loadInPage();
    pageCore.then((loaded) => {
      const report = (done, total) => settle({ type: 'progress', id: message.id, done, total });
      try {
        settle({ type: 'result', id: message.id, result: callCore(loaded, message, report) });
      } catch (error) {
        // An aborted core stays aborted: the next call loads it anew.
        pageCore = null;
        settle({ type: 'failed', id: message.id, reason: reasonOf(error) });
      }
    }, (error) => {
      pageCore = null;
      settle({ type: 'failed', id: message.id, reason: reasonOf(error) });
    });
  };

  // The worker: started again after it failed or was stopped. A worker that
  // cannot load its own script (it never says 'started') hands its requests
  // to the page.
  let worker = null;
  let inPage = false;
  const startWorker = () => {
    let started = false;
    const current = new Worker('worker.js');
    current.onmessage = (event) => {
      if (event.data.type === 'started') {
        started = true;
        return;
      }
      if (event.data.type === 'failed' && event.data.reason !== 'nowasm'
          && event.data.reason !== 'missing' && worker === current) {
        // An aborted or broken core: the next request gets a new one.
        current.terminate();
        worker = null;
      }
      settle(event.data);
    };
    current.onerror = (event) => {
      event.preventDefault();
      current.terminate();
      if (worker === current) worker = null;
      if (!started) {
        inPage = true;
        for (const request of pending.values()) postInPage(request.message);
        return;
      }
      for (const id of Array.from(pending.keys())) settle({ type: 'failed', id, reason: 'error' });
    };
    return current;
  };
  const post = (message) => {
    if (!inPage && worker === null) {
      try {
        worker = startWorker();
      } catch (error) {
        inPage = true;
      }
    }
    if (inPage) postInPage(message);
    else worker.postMessage(message);
  };
  return {
    call(request, onProgress) {
      return new Promise((resolve) => {
        const message = { ...request, id: next++ };
        pending.set(message.id, { resolve, onProgress, message });
        post(message);
      });
    },
    // A run can be stopped only in a worker: the page's own thread is busy
    // with it until it ends.
    canCancel() {
      return !inPage;
    },
    // Stops the worker: the runs (generate requests) are settled as
    // cancelled, the other requests are asked again of a new worker.
    cancel() {
      if (inPage || worker === null) return;
      worker.terminate();
      worker = null;
      for (const [id, waiting] of Array.from(pending.entries())) {
        if (waiting.message.type === 'generate') {
          pending.delete(id);
          waiting.resolve({ ok: false, cancelled: true });
        }
      }
      for (const waiting of pending.values()) post(waiting.message);
    },
  };
}

const core = startCore();

// ---- Where the list is kept. Served over http(s), in this browser's
// storage for the page's origin. A copy opened from the disk shares its
// storage with every local file the browser opens, so nothing is kept there:
// the list lasts as long as the page, and export and import carry it.
const keepsStorage = window.location.protocol === 'http:' || window.location.protocol === 'https:';
storageNote.textContent = keepsStorage
  ? '이 목록과 아래의 선택은 이 브라우저에만 저장됩니다.'
  : '디스크에서 연 사본이라 목록을 저장하지 않습니다(다른 파일이 읽을 수 있는 저장소이기 때문입니다). '
    + '창을 닫기 전에 ‘파일로 내보내기’로 저장하고, 다음에 ‘파일 가져오기’로 불러오십시오.';

function storageSet(key, value) {
  if (!keepsStorage) return true;
  try {
    localStorage.setItem(key, value);
    return true;
  } catch (error) {
    return false;
  }
}

function storageGet(key) {
  if (!keepsStorage) return null;
  try {
    return localStorage.getItem(key);
  } catch (error) {
    return null;
  }
}

function storageRemove(key) {
  if (!keepsStorage) return;
  try {
    localStorage.removeItem(key);
  } catch (error) {
    // Nothing was stored.
  }
}

// A failed save is shown until a save succeeds: the list on the page is then
// newer than the stored one.
let saveFailed = false;
function showSaved(saved) {
  if (saved === !saveFailed) return;
  saveFailed = !saved;
  storageStatus.textContent = saved ? ''
    : '이 브라우저에 저장하지 못했습니다(저장 공간이 모자라거나 저장이 꺼져 있습니다). '
      + '다시 열면 이 목록이 없거나 예전 목록이 나옵니다. ‘파일로 내보내기’로 지금 저장해 두십시오.';
}

// ---- Family-day rows. The core reads a row as {name, month, day, leap, eve,
// reminders, born, died}, its reminders "LIST" or "LIST@HH:MM"; the table
// shows the list and the time in fields of their own, and keeps the rows so
// in storage.
const kTextFields = ['name', 'month', 'day', 'reminders'];
const kCheckFields = ['leap', 'eve'];
// The fields under a row's 더 보기, made when it is first opened (most rows
// never need them, and a long list loads faster without); opened at once
// for a row that has one of them.
const kMoreFields = ['born', 'died', 'reminderTime'];
let rowCount = 0;

// Each row's fields by name, found once when the row is made: {number, the
// inputs by field, waiting: the values of the fields under 더 보기 until
// they are made}.
const rowFields = new WeakMap();

// A part of the template in this document (a copy from the template's own
// document would be adopted again as each row is added), without the blank
// text between its tags, which would be most of a long list's nodes.
function prototypeOf(element) {
  const copy = document.importNode(element, true);
  const blanks = document.createTreeWalker(copy, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => (node.data.trim() === '' ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP),
  });
  const found = [];
  while (blanks.nextNode()) found.push(blanks.currentNode);
  for (const node of found) node.remove();
  return copy;
}
const moreFieldsPrototype = prototypeOf(rowTemplate.content.querySelector('.row-more-fields'));
const rowPrototype = prototypeOf(rowTemplate.content.querySelector('.row'));
rowPrototype.querySelector('.row-more-fields').remove();

// The core's reminders text split into the table's two fields.
function splitReminders(text) {
  const at = text.indexOf('@');
  return at < 0 ? { reminders: text, reminderTime: '' }
    : { reminders: text.slice(0, at), reminderTime: text.slice(at + 1) };
}

// Gives each labelled field in the part of a row its id, its label and its
// description (the row's message), and notes it in the row's fields.
function labelFields(part, fields) {
  for (const label of part.querySelectorAll('label')) {
    const input = label.parentElement.querySelector('[data-field]');
    const id = `row-${fields.number}-${input.dataset.field}`;
    input.id = id;
    input.setAttribute('aria-describedby', `row-${fields.number}-error`);
    label.htmlFor = id;
    fields.inputs[input.dataset.field] = input;
  }
}

// Makes the fields under a row's 더 보기 with their values, once.
function makeMoreFields(row) {
  const fields = rowFields.get(row);
  if (fields.waiting === null) return;
  const part = moreFieldsPrototype.cloneNode(true);
  labelFields(part, fields);
  for (const field of kMoreFields) fields.inputs[field].value = fields.waiting[field];
  fields.waiting = null;
  row.querySelector('[data-more]').appendChild(part);
}

// A row's input of the field.
function rowInput(row, field) {
  if (kMoreFields.includes(field)) makeMoreFields(row);
  return rowFields.get(row).inputs[field];
}

// A new row of the table, not yet in the list; values: a row as the core
// reads it, or nothing for an empty one.
function makeRow(values) {
  const row = rowPrototype.cloneNode(true);
  const fields = { number: rowCount++, inputs: {}, waiting: {} };
  row.querySelector('[data-error]').id = `row-${fields.number}-error`;
  labelFields(row, fields);
  rowFields.set(row, fields);
  const shown = values ? { ...values, ...splitReminders(values.reminders ?? '') } : {};
  for (const field of kTextFields) fields.inputs[field].value = shown[field] ?? '';
  for (const field of kCheckFields) fields.inputs[field].checked = shown[field] === true;
  for (const field of kMoreFields) fields.waiting[field] = shown[field] ?? '';
  if (kMoreFields.some((field) => fields.waiting[field] !== '')) {
    makeMoreFields(row);
    row.querySelector('[data-more]').open = true;
  }
  return row;
}

rowsList.addEventListener('click', (event) => {
  // A row's 더 보기 has its fields before it opens, for the keyboard to reach.
  const summary = event.target.closest('[data-more] > summary');
  if (summary) makeMoreFields(summary.closest('li'));
  // A row's delete button: the row goes, and the keyboard stays in the list,
  // on the next row's name or on 행사 추가.
  const remove = event.target.closest('[data-action=remove]');
  if (!remove) return;
  const row = remove.closest('li');
  const next = row.nextElementSibling;
  row.remove();
  (next ? rowInput(next, 'name') : document.getElementById('add-row')).focus();
  saveRowsSoon();
});

function addRow(values) {
  return rowsList.appendChild(makeRow(values));
}

// One row of the table as the core reads it; withTime false leaves out the
// reminders' time.
function readRow(row, withTime = true) {
  const { inputs, waiting } = rowFields.get(row);
  const values = {};
  for (const field of kTextFields) values[field] = inputs[field].value;
  for (const field of kCheckFields) values[field] = inputs[field].checked;
  const more = (field) => (waiting === null ? inputs[field].value : waiting[field]);
  values.born = more('born');
  values.died = more('died');
  const time = more('reminderTime').trim();
  if (withTime && time !== '') values.reminders = `${values.reminders.trim()}@${time}`;
  return values;
}

function readRows() {
  return Array.from(rowsList.children, (row) => readRow(row));
}

// The list is saved once typing pauses, not on every key: with a long list
// a save takes longer than a keystroke may. A page that is left saves at
// once.
const kSaveDelay = 500;
let saveTimer = 0;

function saveRows() {
  clearTimeout(saveTimer);
  saveTimer = 0;
  showSaved(storageSet(kStorageKey, JSON.stringify(readRows())));
}

function saveRowsSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveRows, kSaveDelay);
}

function saveRowsIfWaiting() {
  if (saveTimer !== 0) saveRows();
}
window.addEventListener('pagehide', saveRowsIfWaiting);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') saveRowsIfWaiting();
});

// A stored row as the core reads it, or null when it is not one: every
// field a string (a number for the month, the day and the years) or a
// boolean; the fields a row did not have yet are empty.
const kStoredTextFields = ['name', 'month', 'day', 'reminders', 'born', 'died'];
function storedRow(row) {
  if (row === null || typeof row !== 'object' || Array.isArray(row)) return null;
  const values = {};
  for (const field of kStoredTextFields) {
    const value = row[field] ?? '';
    if (typeof value === 'number' && Number.isFinite(value)) values[field] = String(value);
    else if (typeof value === 'string') values[field] = value;
    else return null;
  }
  for (const field of kCheckFields) {
    const value = row[field] ?? false;
    if (typeof value !== 'boolean') return null;
    values[field] = value;
  }
  return values;
}

// The stored list; a row that is not one is dropped and said so, the others
// load. Every row is loaded: the core refuses a list longer than a calendar
// holds when it is used, with its message, rather than the page cutting it.
function loadRows() {
  const text = storageGet(kStorageKey);
  if (text === null) return;
  let saved;
  try {
    saved = JSON.parse(text);
  } catch (error) {
    saved = null;
  }
  if (!Array.isArray(saved)) {
    storageStatus.textContent = '저장된 가족 행사 목록이 손상되어 불러오지 못했습니다.';
    return;
  }
  let dropped = 0;
  const fragment = document.createDocumentFragment();
  for (const row of saved) {
    const values = storedRow(row);
    if (values === null) {
      dropped += 1;
      continue;
    }
    fragment.appendChild(makeRow(values));
  }
  rowsList.appendChild(fragment);
  if (dropped > 0) {
    storageStatus.textContent = `저장된 가족 행사 중 ${dropped}개가 손상되어 빼고 불러왔습니다. `
      + '나머지는 그대로입니다.';
    saveRows();
  }
}

// ---- The form's other choices, kept beside the list and restored on the
// next visit; a first visit gets what suits a family.
const kChoiceFields = ['first', 'last', 'remind', 'remind-at', 'days', 'years-per-file'];
const kChoiceChecks = ['holidays', 'terms', 'mark-leap'];
const kChoiceRadios = ['calendar', 'marks'];

// What a first visit offers is the core's (its reader of choices owns it),
// asked once as the page starts. Until it answers, the fields hold what the
// page lays out: the choices a first visit checks, the years left empty.
let firstVisit = { first: '', last: '', remind: '', 'remind-at': '', days: '', 'years-per-file': '0',
  holidays: false, terms: false, 'mark-leap': false, calendar: 'official', marks: '', more: false };

function firstVisitChoices() {
  return firstVisit;
}

// The core's first-visit form as the page's choices: day markers that are
// one of the plain choices are that choice, others the free list.
async function askFirstVisit() {
  const answer = await core.call({ type: 'firstVisit', options: { thisYear: new Date().getFullYear() } });
  // A core that failed answers {ok: false}; the form has its years.
  if (answer.ok === false || typeof answer.first !== 'string') return false;
  const plain = Array.from(form.elements.marks).some((radio) => radio.value === answer.days);
  firstVisit = { first: answer.first, last: answer.last, remind: answer.remind, 'remind-at': answer.remindAt,
    days: plain ? '' : answer.days, 'years-per-file': answer.yearsPerFile, holidays: answer.holidays,
    terms: answer.terms, 'mark-leap': answer.markLeap, calendar: answer.calendar,
    marks: plain ? answer.days : '', more: false };
  // The subscription's name, where the page offers one: what the field shows
  // until it is typed in or a calendar's name is loaded.
  if (typeof answer.name === 'string') document.getElementById('calendar-name').defaultValue = answer.name;
  return true;
}

function readChoices() {
  const choices = {};
  for (const id of kChoiceFields) choices[id] = document.getElementById(id).value;
  for (const id of kChoiceChecks) choices[id] = document.getElementById(id).checked;
  for (const name of kChoiceRadios) choices[name] = form.elements[name].value;
  choices.more = document.getElementById('more').open;
  return choices;
}

function applyChoices(choices) {
  const defaults = firstVisitChoices();
  const pick = (key, type) => (typeof choices[key] === type ? choices[key] : defaults[key]);
  for (const id of kChoiceFields) document.getElementById(id).value = pick(id, 'string');
  for (const id of kChoiceChecks) document.getElementById(id).checked = pick(id, 'boolean');
  for (const name of kChoiceRadios) {
    const wanted = pick(name, 'string');
    const radio = Array.from(form.elements[name]).find((r) => r.value === wanted)
      || Array.from(form.elements[name]).find((r) => r.value === defaults[name]);
    radio.checked = true;
  }
  document.getElementById('more').open = pick('more', 'boolean');
}

// Set once the user chooses: a first visit's choices then arrive too late.
let choicesChosen = false;
function saveChoices() {
  choicesChosen = true;
  showSaved(storageSet(kChoicesKey, JSON.stringify(readChoices())));
}

function loadChoices() {
  let choices = {};
  try {
    const parsed = JSON.parse(storageGet(kChoicesKey) || '{}');
    if (parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed)) choices = parsed;
  } catch (error) {
    choices = {};
  }
  applyChoices(choices);
}

for (const id of [...kChoiceFields, ...kChoiceChecks]) {
  document.getElementById(id).addEventListener('change', saveChoices);
  document.getElementById(id).addEventListener('input', saveChoices);
}
for (const name of kChoiceRadios) {
  for (const radio of form.elements[name]) radio.addEventListener('change', saveChoices);
}
// 더 보기 is remembered as the user leaves it (the page opening it to show a
// message, or setting it back, is no choice): saved once the click has
// opened or closed it.
document.getElementById('more-summary').addEventListener('click', () => setTimeout(saveChoices));

// ---- Files offered for download. A link's blob URL is let go when the link
// is replaced, so that old files do not stay in memory.
function offerFile(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.textContent = name;
  return link;
}

function clearDownloads() {
  for (const link of downloads.querySelectorAll('a')) URL.revokeObjectURL(link.href);
  downloads.replaceChildren();
}

document.getElementById('add-row').addEventListener('click', () => {
  rowInput(addRow(), 'name').focus();
  saveRowsSoon();
});
rowsList.addEventListener('input', saveRowsSoon);
rowsList.addEventListener('change', saveRowsSoon);

document.getElementById('clear').addEventListener('click', () => {
  clearTimeout(saveTimer);
  saveTimer = 0;
  storageRemove(kStorageKey);
  storageRemove(kChoicesKey);
  rowsList.replaceChildren();
  applyChoices({});
  showSaved(true);
  storageStatus.textContent = '';
  statusText.textContent = '저장된 가족 행사 목록과 선택을 지웠습니다.';
  showTodaySoon();
});

// The list as the command line's events file, written by the core; a row
// that is not right is shown by its field and nothing is offered.
document.getElementById('export').addEventListener('click', async () => {
  clearErrors();
  const answer = await core.call({ type: 'writeEvents', rows: readRows() });
  if (!answer.ok) {
    showError(answer);
    return;
  }
  const link = offerFile(kEventsFileName, new TextEncoder().encode(answer.text), 'text/plain');
  link.click();
  URL.revokeObjectURL(link.href);
});

// The most of an imported file read: more than the core takes (1 MiB), so
// that it sees a file too large for what it is, by its whole size, without
// the page reading all of it.
const kImportReadBytes = 2 * 1024 * 1024;

// An imported file's bytes go to the core as they are: it checks that they
// are UTF-8 and within the limits, as the command line does, and refuses
// the file whole; the list is then kept as it was.
document.getElementById('import').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  const errorText = document.getElementById('rows-error');
  let bytes;
  try {
    bytes = new Uint8Array(await file.slice(0, kImportReadBytes).arrayBuffer());
  } catch (error) {
    errorText.textContent = `${file.name}: 파일을 읽을 수 없습니다.`;
    return;
  }
  const answer = await core.call({ type: 'readEvents', name: file.name, bytes, size: file.size });
  if (!answer.ok) {
    errorText.textContent = answer.message;
    return;
  }
  errorText.textContent = '';
  const fragment = document.createDocumentFragment();
  for (const row of answer.rows) fragment.appendChild(makeRow(row));
  rowsList.replaceChildren(fragment);
  saveRows();
  showTodaySoon();
  statusText.textContent = `가족 행사 ${answer.rows.length}개를 가져왔습니다.`;
});

// ---- Generating.
function clearErrors() {
  for (const error of form.querySelectorAll('.error')) error.textContent = '';
  for (const input of form.querySelectorAll('[aria-invalid]')) input.removeAttribute('aria-invalid');
}

// The fields kept under a 더 보기, the page's or a row's: opened to show a
// message about one of them.
function revealField(input) {
  const more = input.closest('details');
  if (more) more.open = true;
}

// The ids of the form's fields whose names in the core's answers differ.
const kFieldIds = { remindAt: 'remind-at', markLeap: 'mark-leap', yearsPerFile: 'years-per-file' };

// The field of a row's problem. The core reads a row's reminders and their
// time as one text: its problem is the time's when the list alone is right.
async function rowProblemField(answer, row) {
  if (answer.field !== 'reminders' || rowInput(row, 'reminderTime').value.trim() === ''
      || rowInput(row, 'reminders').value.trim() === '') {
    return answer.field;
  }
  const alone = await core.call({ type: 'writeEvents', rows: [readRow(row, false)] });
  return alone.ok || alone.field !== 'reminders' ? 'reminderTime' : 'reminders';
}

async function showError(answer) {
  let input;
  let place;
  const row = answer.row >= 0 ? rowsList.children[answer.row] : undefined;
  if (row) {
    input = rowInput(row, await rowProblemField(answer, row));
    place = row.querySelector('[data-error]');
  } else if (answer.field === 'rows') {
    input = document.getElementById('add-row');
    place = document.getElementById('rows-error');
  } else {
    const id = kFieldIds[answer.field] || answer.field;
    input = document.getElementById(id);
    place = document.getElementById(`${id}-error`);
  }
  if (!input || !place) {
    statusText.textContent = answer.message;
    return;
  }
  revealField(input);
  place.textContent = answer.message;
  if (input.tagName === 'INPUT') input.setAttribute('aria-invalid', 'true');
  input.focus();
}

// The day markers asked for: the free list when it is filled in, else the
// choice, whose '' the core reads as not given (every fifth day).
function dayMarkers() {
  const free = document.getElementById('days').value;
  return free.trim() !== '' ? free : form.elements.marks.value;
}

let running = false;
function setRunning(on) {
  running = on;
  generateButton.disabled = on;
  cancelButton.hidden = !on || !core.canCancel();
  progress.hidden = !on;
}

cancelButton.addEventListener('click', () => {
  if (running) core.cancel();
});

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  if (running) return;
  clearErrors();
  clearDownloads();
  nextSteps.hidden = true;
  statusText.textContent = '';
  // Every field as typed: the core reads them, as it reads the command line's.
  const options = {
    first: document.getElementById('first').value,
    last: document.getElementById('last').value,
    calendar: form.elements.calendar.value,
    rows: readRows(),
    holidays: document.getElementById('holidays').checked,
    terms: document.getElementById('terms').checked,
    markLeap: document.getElementById('mark-leap').checked,
    remind: document.getElementById('remind').value,
    remindAt: document.getElementById('remind-at').value,
    days: dayMarkers(),
    yearsPerFile: document.getElementById('years-per-file').value,
  };
  // Checked first: a run whose options are wrong or whose files would be
  // too large for the page never starts.
  running = true;
  generateButton.disabled = true;
  const checked = await core.call({ type: 'check', options });
  // The message is in place before the button comes back.
  if (!checked.ok) await showError(checked);
  running = false;
  generateButton.disabled = false;
  if (!checked.ok) return;
  setRunning(true);
  progress.max = 1;
  progress.value = 0;
  statusText.textContent = '파일을 만드는 중…';
  const answer = await core.call({ type: 'generate', options }, (done, total) => {
    progress.max = total;
    progress.value = done;
  });
  if (answer.cancelled) {
    setRunning(false);
    statusText.textContent = '만들기를 취소했습니다.';
    generateButton.focus();
    return;
  }
  if (!answer.ok) {
    statusText.textContent = '';
    await showError(answer);
    setRunning(false);
    return;
  }
  setRunning(false);
  const links = answer.files.map((file) => offerFile(file.name, file.bytes, 'text/calendar'));
  for (const link of links) {
    const item = document.createElement('li');
    item.appendChild(link);
    downloads.appendChild(item);
  }
  statusText.textContent = answer.files.length === 1
    ? `${answer.files[0].name} 파일을 만들었습니다.`
    : `파일 ${answer.files.length}개를 만들었습니다. 하나씩 내려받으십시오.`;
  nextSteps.hidden = false;
  result.scrollIntoView({ block: 'start' });
  if (links.length === 1) links[0].click();
});

// ---- Today: what `moonsheet-cli today` prints for the same family list and
// holidays choice, from the core. A test may fix the day with ?today=YYYY-MM-DD
// in the page's address; the core checks it as it checks --today.
const todayLunar = document.getElementById('today-lunar');
const todayNext = document.getElementById('today-next');
let todayTimer = 0;

// Today on the browser's clock, YYYY-MM-DD, unless the address fixes it.
function todayText() {
  const fixed = new URLSearchParams(window.location.search).get('today');
  if (fixed !== null) return fixed;
  const now = new Date();
  return [now.getFullYear(), now.getMonth() + 1, now.getDate()]
    .map((n, i) => String(n).padStart(i ? 2 : 4, '0')).join('-');
}

async function showToday() {
  const answer = await core.call({ type: 'today', options: {
    today: todayText(), calendar: form.elements.calendar.value, rows: readRows(),
    holidays: document.getElementById('holidays').checked } });
  const [first, ...next] = answer.ok ? answer.lines : [answer.message];
  todayLunar.textContent = first;
  todayNext.replaceChildren(...next.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
  todayAnswer = answer;
  if (!todayLarge.hidden) showTodayLarge();
}

// ---- Today in large letters, to read at arm's length: the day, its lunar
// date, and the days to come with how many days are left, from the same
// answer of the core.
const todayLarge = document.getElementById('today-large');
const todayLargeOpen = document.getElementById('today-large-open');
let todayAnswer = null;

function part(tag, className, text) {
  const made = document.createElement(tag);
  made.className = className;
  made.textContent = text;
  return made;
}

// "2026-12-18" and "금" as "2026년 12월 18일 금요일"; withYear false leaves out the year.
function spokenDate(date, weekday, withYear = true) {
  const [year, month, day] = date.split('-').map(Number);
  return `${withYear ? `${year}년 ` : ''}${month}월 ${day}일 ${weekday}요일`;
}

function showTodayLarge() {
  const answer = todayAnswer;
  const date = document.getElementById('today-large-date');
  const lunar = document.getElementById('today-large-lunar');
  const next = document.getElementById('today-large-next');
  if (answer === null || !answer.ok) {
    date.textContent = answer === null ? todayLunar.textContent : answer.message;
    lunar.textContent = '';
    next.replaceChildren();
    return;
  }
  date.textContent = spokenDate(answer.date, answer.weekday);
  lunar.textContent = `${answer.lunar} (${answer.year})`;
  next.replaceChildren(...answer.upcoming.map((day) => {
    const item = document.createElement('li');
    item.append(part('span', 'dday', day.daysLeft === 0 ? '오늘' : day.dDay),
      part('span', 'when', spokenDate(day.date, day.weekday, false)),
      part('span', 'what', day.title));
    if (day.roundBirthday !== '') item.append(part('span', 'round', day.roundBirthday));
    return item;
  }));
  document.getElementById('today-large-next-title').hidden = answer.upcoming.length === 0;
}

todayLargeOpen.addEventListener('click', () => {
  showTodayLarge();
  todayLarge.hidden = false;
  document.body.classList.add('reading-today');
  document.getElementById('today-large-close').focus();
});

function closeTodayLarge() {
  if (todayLarge.hidden) return;
  todayLarge.hidden = true;
  document.body.classList.remove('reading-today');
  todayLargeOpen.focus();
}
document.getElementById('today-large-close').addEventListener('click', closeTodayLarge);
todayLarge.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') closeTodayLarge();
});

// The list and the calendar change often while typing: wait for a pause.
function showTodaySoon() {
  clearTimeout(todayTimer);
  todayTimer = setTimeout(showToday, 300);
}
rowsList.addEventListener('input', showTodaySoon);
rowsList.addEventListener('change', showTodaySoon);
rowsList.addEventListener('click', showTodaySoon);
for (const radio of form.elements.calendar) radio.addEventListener('change', showTodaySoon);
document.getElementById('holidays').addEventListener('change', showTodaySoon);

// ---- Start. A first visit's choices come once the core has answered; a
// visitor who has chosen keeps the stored choices.
loadChoices();
loadRows();
showToday();
askFirstVisit().then((asked) => {
  if (asked && !choicesChosen && storageGet(kChoicesKey) === null) applyChoices({});
  // The form holds its choices from now on (what drives the page, a test
  // among others, waits for this before it types).
  form.dataset.choices = 'ready';
});
