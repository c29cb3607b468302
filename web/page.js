// SPDX-License-Identifier: MIT
// The page's JavaScript: reads the form, hands it to the core (in a worker
// where the browser allows one), shows its messages and offers its files.
'use strict';

// The family days kept in this browser's local storage.
const kStorageKey = 'moonsheet.familyDays';
// The name the exported events file is offered under.
const kEventsFileName = 'family.txt';

const form = document.getElementById('form');
const rowsList = document.getElementById('rows');
const rowTemplate = document.getElementById('row-template');
const progress = document.getElementById('progress');
const statusText = document.getElementById('status');
const downloads = document.getElementById('downloads');
const generateButton = document.getElementById('generate');

// ---- The core: a worker, or the page itself where workers are refused
// (a saved copy opened from the disk in some browsers).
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
    request.resolve(message.result);
  };
  // The core on the page's own thread: loaded on first use.
  const inPage = () => {
    const ready = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'moonsheet.js';
      script.onload = () => resolve(createMoonsheet());
      script.onerror = reject;
      document.head.appendChild(script);
    });
    return (message) => {
      ready.then((core) => {
        const report = (done, total) => settle({ type: 'progress', id: message.id, done, total });
        settle({ type: 'result', id: message.id, result: callCore(core, message, report) });
      });
    };
  };
  let post;
  try {
    const worker = new Worker('worker.js');
    worker.onmessage = (event) => settle(event.data);
    // A worker that cannot load its scripts: the page takes over what it was asked.
    worker.onerror = () => {
      worker.terminate();
      post = inPage();
      for (const request of pending.values()) post(request.message);
    };
    post = (message) => worker.postMessage(message);
  } catch (error) {
    post = inPage();
  }
  return {
    call(request, onProgress) {
      return new Promise((resolve) => {
        const message = { ...request, id: next++ };
        pending.set(message.id, { resolve, onProgress, message });
        post(message);
      });
    },
  };
}

const core = startCore();

// ---- Family-day rows: {name, month, day, leap, eve, reminders}, as the core
// reads them.
const kTextFields = ['name', 'month', 'day', 'reminders'];
const kCheckFields = ['leap', 'eve'];
let rowCount = 0;

function addRow(values) {
  const row = rowTemplate.content.firstElementChild.cloneNode(true);
  const index = rowCount++;
  for (const input of row.querySelectorAll('[data-field]')) {
    const id = `row-${index}-${input.dataset.field}`;
    input.id = id;
    input.closest('.field, .choice').querySelector('label').htmlFor = id;
  }
  const error = row.querySelector('[data-error]');
  error.id = `row-${index}-error`;
  for (const input of row.querySelectorAll('input')) {
    input.setAttribute('aria-describedby', error.id);
  }
  if (values) {
    for (const field of kTextFields) row.querySelector(`[data-field=${field}]`).value = values[field];
    for (const field of kCheckFields) row.querySelector(`[data-field=${field}]`).checked = values[field];
  }
  const remove = row.querySelector('[data-action=remove]');
  remove.setAttribute('aria-label', '이 행사 삭제');
  remove.addEventListener('click', () => {
    row.remove();
    saveRows();
  });
  rowsList.appendChild(row);
  return row;
}

function readRows() {
  return Array.from(rowsList.children, (row) => {
    const values = {};
    for (const field of kTextFields) values[field] = row.querySelector(`[data-field=${field}]`).value;
    for (const field of kCheckFields) values[field] = row.querySelector(`[data-field=${field}]`).checked;
    return values;
  });
}

function saveRows() {
  try {
    localStorage.setItem(kStorageKey, JSON.stringify(readRows()));
  } catch (error) {
    // Storage can be off (private windows, saved copies): the list then lasts as long as the page.
  }
}

function loadRows() {
  let saved = [];
  try {
    saved = JSON.parse(localStorage.getItem(kStorageKey) || '[]');
  } catch (error) {
    saved = [];
  }
  for (const row of Array.isArray(saved) ? saved : []) {
    if (row === null || typeof row !== 'object') continue;
    const values = {};
    for (const field of kTextFields) values[field] = String(row[field] ?? '');
    for (const field of kCheckFields) values[field] = row[field] === true;
    addRow(values);
  }
}

function offerFile(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.textContent = name;
  return link;
}

document.getElementById('add-row').addEventListener('click', () => {
  addRow().querySelector('[data-field=name]').focus();
  saveRows();
});
rowsList.addEventListener('input', saveRows);
rowsList.addEventListener('change', saveRows);

document.getElementById('clear').addEventListener('click', () => {
  try {
    localStorage.removeItem(kStorageKey);
  } catch (error) {
    // Nothing was stored.
  }
  rowsList.replaceChildren();
  statusText.textContent = '저장된 가족 행사 목록을 지웠습니다.';
  showTodaySoon();
});

// The list as the command line's events file, written by the core; a row
// that is not right is shown by its field and nothing is offered.
document.getElementById('export').addEventListener('click', async () => {
  clearErrors();
  const result = await core.call({ type: 'writeEvents', rows: readRows() });
  if (!result.ok) {
    showError(result);
    return;
  }
  const link = offerFile(kEventsFileName, new TextEncoder().encode(result.text), 'text/plain');
  link.click();
  URL.revokeObjectURL(link.href);
});

document.getElementById('import').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  const errorText = document.getElementById('rows-error');
  const result = await core.call({ type: 'readEvents', text: await file.text() });
  if (!result.ok) {
    errorText.textContent = result.message;
    return;
  }
  errorText.textContent = '';
  rowsList.replaceChildren();
  for (const row of result.rows) addRow(row);
  saveRows();
  showTodaySoon();
  statusText.textContent = `가족 행사 ${result.rows.length}개를 가져왔습니다.`;
});

// ---- Generating.
function clearErrors() {
  for (const error of form.querySelectorAll('.error')) error.textContent = '';
  for (const input of form.querySelectorAll('[aria-invalid]')) input.removeAttribute('aria-invalid');
}

function showError(result) {
  let input;
  let place;
  if (result.row >= 0) {
    const row = rowsList.children[result.row];
    input = row.querySelector(`[data-field=${result.field}]`);
    place = row.querySelector('[data-error]');
  } else {
    input = document.getElementById(result.field);
    place = document.getElementById(`${result.field}-error`);
  }
  place.textContent = result.message;
  input.setAttribute('aria-invalid', 'true');
  input.focus();
}

// The widest numbers the core takes (32 bits, as the command line).
const kLargestNumber = 2147483647;

// A whole number typed into a field, or null.
function wholeNumber(id) {
  const text = document.getElementById(id).value.trim();
  const value = /^[+-]?\d+$/.test(text) ? Number(text) : NaN;
  return Math.abs(value) <= kLargestNumber ? value : null;
}

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  clearErrors();
  downloads.replaceChildren();
  statusText.textContent = '';
  const fields = { first: wholeNumber('first'), last: wholeNumber('last'),
    'years-per-file': wholeNumber('years-per-file') };
  for (const [id, value] of Object.entries(fields)) {
    if (value === null || (id === 'years-per-file' && value < 0)) {
      showError({ row: -1, field: id, message: id === 'years-per-file'
        ? '0 이상의 정수를 입력하십시오.' : '정수를 입력하십시오.' });
      return;
    }
  }
  const options = {
    first: fields.first,
    last: fields.last,
    calendar: form.elements.calendar.value,
    rows: readRows(),
    holidays: document.getElementById('holidays').checked,
    terms: document.getElementById('terms').checked,
    markLeap: document.getElementById('mark-leap').checked,
    remind: document.getElementById('remind').value,
    days: document.getElementById('days').value,
    yearsPerFile: fields['years-per-file'],
  };
  generateButton.disabled = true;
  progress.hidden = false;
  progress.value = 0;
  statusText.textContent = '파일을 만드는 중…';
  const result = await core.call({ type: 'generate', options }, (done, total) => {
    progress.max = total;
    progress.value = done;
  });
  generateButton.disabled = false;
  progress.hidden = true;
  if (!result.ok) {
    statusText.textContent = '';
    showError(result);
    return;
  }
  const links = result.files.map((file) => offerFile(file.name, file.bytes, 'text/calendar'));
  for (const link of links) {
    const item = document.createElement('li');
    item.appendChild(link);
    downloads.appendChild(item);
  }
  statusText.textContent = result.files.length === 1
    ? `${result.files[0].name} 파일을 만들었습니다.`
    : `파일 ${result.files.length}개를 만들었습니다. 하나씩 내려받으십시오.`;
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
  const result = await core.call({ type: 'today', options: {
    today: todayText(), calendar: form.elements.calendar.value, rows: readRows(),
    holidays: document.getElementById('holidays').checked } });
  const [first, ...next] = result.ok ? result.lines : [result.message];
  todayLunar.textContent = first;
  todayNext.replaceChildren(...next.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
}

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

// ---- Start.
const thisYear = new Date().getFullYear();
document.getElementById('first').value = thisYear;
document.getElementById('last').value = thisYear + 1;
loadRows();
showToday();
