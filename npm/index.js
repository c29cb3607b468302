// SPDX-License-Identifier: MIT
// selenday: the Korean lunisolar calendar for JavaScript. The answers come
// from Selenday's own C++ core, compiled to WebAssembly (core.js, with its
// bytes in core-wasm.js); this module checks what it is given, calls the
// core and shapes what comes back. Nothing is fetched: the WebAssembly is
// imported like any module (its base64 text, in pieces), so it loads the same
// way in Node, a browser and a bundle.
import createSelendayCore from './core.js';
import corePieces from './core-wasm.js';

// The package's own messages, [English, Korean]; every refusal of a date or
// a choice that the core words itself comes in the core's words. %s stands
// for a value, shown safely.
const TEXTS = {
  notReady: [
    'selenday is not ready yet: await ready (or init()) before calling it',
    'selenday가 아직 준비되지 않았습니다. ready(또는 init())를 기다린 뒤에 부르십시오',
  ],
  solarInput: [
    '%s takes an ISO date (YYYY-MM-DD), a Date or {year, month, day}',
    '%s에는 ISO 날짜(YYYY-MM-DD), Date 또는 {year, month, day}를 줍니다',
  ],
  lunarInput: ['%s takes {year, month, day, leap}', '%s에는 {year, month, day, leap}를 줍니다'],
  isoDate: ['not a date (YYYY-MM-DD): %s', '날짜(YYYY-MM-DD)가 아닙니다: %s'],
  invalidDate: ['%s takes a valid Date, not Invalid Date', '%s에 잘못된 Date(Invalid Date)를 주었습니다'],
  wholeNumber: [
    '%s takes a whole number from -2147483648 to 2147483647',
    '%s에는 -2147483648부터 2147483647까지의 정수를 줍니다',
  ],
  notNumber: ['%s takes a number', '%s에는 숫자를 줍니다'],
  notBoolean: ['%s takes true or false', '%s에는 true나 false를 줍니다'],
  notText: ['%s takes a string', '%s에는 문자열을 줍니다'],
  notObject: ['%s takes an object', '%s에는 객체를 줍니다'],
  notRows: ['rows takes an array of strings', 'rows에는 문자열의 배열을 줍니다'],
  solarDate: ['not a date of the Gregorian calendar: %s', '양력에 없는 날짜입니다: %s'],
  lunarMonth: ['the lunar month is 1 to 12: %s', '음력 달은 1부터 12까지입니다: %s'],
  lunarDay: ['the lunar day is 1 to 30: %s', '음력 날은 1부터 30까지입니다: %s'],
  calendar: [
    "calendar is 'official' or 'model': %s",
    "calendar는 'official'이나 'model'입니다: %s",
  ],
  language: ["language is 'en' or 'ko': %s", "language는 'en'이나 'ko'입니다: %s"],
  rangeOrder: [
    'the last day %s comes before the first day %s',
    '마지막 날 %s이(가) 첫날 %s보다 앞섭니다',
  ],
  unknownChoice: ['no such choice: %s', '그런 선택은 없습니다: %s'],
  loneSurrogate: [
    '%s holds half of a UTF-16 surrogate pair, which is no character',
    '%s에 UTF-16 대리 쌍의 반쪽만 있어 글자가 아닌 것이 있습니다',
  ],
  oneLine: [
    'a row is one line of the events file, without a line break',
    '행 하나는 행사 파일의 한 줄이라 줄바꿈을 넣을 수 없습니다',
  ],
  outOfMemory: [
    'not enough memory for the days of the range',
    '기간의 날들을 담을 메모리가 모자랍니다',
  ],
};

// What the plain exports return: 0, or one of selenday.h's SELENDAY_ERROR_ codes.
const OK = 0;
const INVALID_SOLAR_DATE = 2;
const NO_SUCH_LEAP_MONTH = 7;
const DAY_BEYOND_MONTH = 6;

const LANGUAGES = { en: 0, ko: 1 };
const DEFAULT_LANGUAGE = 'ko';
const DEFAULT_CALENDAR = 'official';
// The choices of makeCalendar and their types, in the names of the server's JSON API.
const CHOICES = {
  calendar: 'string',
  rows: 'rows',
  holidays: 'boolean',
  terms: 'boolean',
  markLeap: 'boolean',
  days: 'string',
  remind: 'string',
  remindAt: 'string',
};
// Half of a surrogate pair without its other half: text that has no UTF-8
// form, which the core would receive changed.
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const LONE_SURROGATES = new RegExp(LONE_SURROGATE.source, 'g');
const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;
// The outputs of one plain export: six 32-bit numbers.
const SCRATCH_BYTES = 6 * 4;

let core = null;
let scratch = 0;
let loading = null;
const calendarCodes = new Map();
const ganjiByLanguage = new Map();

function say(key, language, values = []) {
  let index = 0;
  return TEXTS[key][LANGUAGES[language]].replace(/%s/g, () => String(values[index++]));
}

function fail(Kind, field, message) {
  const error = new Kind(message);
  error.field = field;
  throw error;
}

// A conversion the plain exports refused, with the core's reason. Were the
// core to find the date after all, the two would disagree: that is a fault
// of the package, never an answer.
function refuseConversion(Kind, field, message) {
  if (message === '') {
    fail(Error, field, 'selenday: the core refused a date without a reason; please report it');
  }
  fail(Kind, field, message);
}

// Outside text in a message: control characters escaped and long text cut,
// as the core shows it.
function shown(value) {
  const text = typeof value === 'string' ? value : String(value);
  return core.safeText(text.replace(LONE_SURROGATES, '\uFFFD'));
}

const BASE64_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// The bytes a piece of base64 text stands for.
function base64Length(piece) {
  const padding = piece.endsWith('==') ? 2 : piece.endsWith('=') ? 1 : 0;
  return (piece.length / 4) * 3 - padding;
}

// Decodes a piece of base64 text into bytes from at, with a loop, where the
// platform has no decoder of its own. The last group writes up to two bytes
// past the piece's own for its padding.
function decodeBase64Into(piece, bytes, at) {
  const values = new Uint8Array(128);
  for (let i = 0; i < BASE64_ALPHABET.length; ++i) {
    values[BASE64_ALPHABET.charCodeAt(i)] = i;
  }
  for (let i = 0, to = at; i < piece.length; i += 4, to += 3) {
    const group = (values[piece.charCodeAt(i)] << 18) | (values[piece.charCodeAt(i + 1)] << 12)
      | (values[piece.charCodeAt(i + 2)] << 6) | values[piece.charCodeAt(i + 3)];
    bytes[to] = group >> 16;
    bytes[to + 1] = group >> 8;
    bytes[to + 2] = group;
  }
  return base64Length(piece);
}

// The WebAssembly's bytes: each piece of its base64 text decoded into its
// place in one array, so that the text is never joined into one string and
// the bytes are never copied; with the platform's own decoder where there is
// one (setFromBase64, Node's Buffer), else a loop.
function wasmBytes(pieces) {
  let length = 0;
  for (const piece of pieces) {
    length += base64Length(piece);
  }
  // Room for the padding's bytes that the loop writes past the end.
  const bytes = new Uint8Array(length + 2);
  let at = 0;
  if (typeof bytes.setFromBase64 === 'function') {
    for (const piece of pieces) {
      at += bytes.subarray(at).setFromBase64(piece).written;
    }
  } else if (typeof Buffer === 'function') {
    const buffer = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length);
    for (const piece of pieces) {
      at += buffer.write(piece, at, 'base64');
    }
  } else {
    for (const piece of pieces) {
      at += decodeBase64Into(piece, bytes, at);
    }
  }
  if (at !== length) {
    throw new Error('selenday: the WebAssembly of the core is damaged; install the package again');
  }
  return bytes.subarray(0, length);
}

async function load() {
  const bytes = wasmBytes(corePieces);
  let refuse;
  const refused = new Promise((_resolve, reject) => {
    refuse = reject;
  });
  // Instantiated from these bytes as they are: the core's own loader would
  // copy them first.
  const created = createSelendayCore({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(bytes, imports)
        .then(({ instance, module }) => receive(instance, module), refuse);
      return {};
    },
  });
  const module = await Promise.race([created, refused]);
  scratch = module._malloc(SCRATCH_BYTES);
  core = module;
}

// Loads the core once; every later call returns the same promise.
export function init() {
  if (loading === null) {
    loading = load();
    // A failure is the caller's to see through ready or init(); unawaited, it
    // must not end the process as an unhandled rejection.
    loading.catch(() => {});
  }
  return loading;
}

export const ready = init();

function needCore() {
  if (core === null) {
    fail(Error, '', say('notReady', DEFAULT_LANGUAGE));
  }
}

// The language and the calendar's code of an options object.
let chosenLanguage = DEFAULT_LANGUAGE;
let chosenCalendar = 0;

function readLanguage(options) {
  const language = options === undefined || options.language === undefined
    ? DEFAULT_LANGUAGE : options.language;
  if (typeof language !== 'string') {
    fail(TypeError, 'language', say('notText', DEFAULT_LANGUAGE, ['language']));
  }
  if (!Object.hasOwn(LANGUAGES, language)) {
    fail(RangeError, 'language', say('language', DEFAULT_LANGUAGE, [shown(language)]));
  }
  return language;
}

function calendarCode(name, language, field) {
  if (typeof name !== 'string') {
    fail(TypeError, field, say('notText', language, [field]));
  }
  let code = calendarCodes.get(name);
  if (code === undefined) {
    code = core.calendarCode(name);
    if (code < 0) {
      fail(RangeError, field, say('calendar', language, [shown(name)]));
    }
    calendarCodes.set(name, code);
  }
  return code;
}

function readOptions(options) {
  needCore();
  if (options !== undefined && (options === null || typeof options !== 'object')) {
    fail(TypeError, 'options', say('notObject', DEFAULT_LANGUAGE, ['options']));
  }
  chosenLanguage = readLanguage(options);
  const calendar = options === undefined || options.calendar === undefined
    ? DEFAULT_CALENDAR : options.calendar;
  chosenCalendar = calendarCode(calendar, chosenLanguage, 'calendar');
}

function wholeNumber(value, field, language) {
  if (typeof value !== 'number') {
    fail(TypeError, field, say('notNumber', language, [field]));
  }
  if (!Number.isInteger(value) || value < INT32_MIN || value > INT32_MAX) {
    fail(RangeError, field, say('wholeNumber', language, [field]));
  }
  return value;
}

function digits(text, from, to) {
  let value = 0;
  for (let i = from; i < to; ++i) {
    const digit = text.charCodeAt(i) - 48;
    if (digit < 0 || digit > 9) {
      return -1;
    }
    value = value * 10 + digit;
  }
  return value;
}

function pad(value, width) {
  return String(value).padStart(width, '0');
}

function isoText(year, month, day) {
  const sign = year < 0 ? '-' : '';
  return `${sign}${pad(Math.abs(year), 4)}-${pad(month, 2)}-${pad(day, 2)}`;
}

// The fields of a solar date as given: YYYY-MM-DD, a Date (its local date) or
// {year, month, day}. Read into these three, so that a call allocates nothing.
let solarYear = 0;
let solarMonth = 0;
let solarDay = 0;
// The text the date was read from, or null for a Date or fields.
let solarText = null;

function readSolar(value, field, language) {
  if (typeof value === 'string') {
    const year = value.length === 10 && value.charCodeAt(4) === 45 && value.charCodeAt(7) === 45
      ? digits(value, 0, 4) : -1;
    const month = year < 0 ? -1 : digits(value, 5, 7);
    const day = month < 0 ? -1 : digits(value, 8, 10);
    if (day < 0) {
      fail(RangeError, field, say('isoDate', language, [shown(value)]));
    }
    solarYear = year;
    solarMonth = month;
    solarDay = day;
    solarText = value;
  } else if (value instanceof Date) {
    if (Number.isNaN(value.getTime())) {
      fail(RangeError, field, say('invalidDate', language, [field]));
    }
    solarYear = value.getFullYear();
    solarMonth = value.getMonth() + 1;
    solarDay = value.getDate();
    solarText = null;
  } else if (value !== null && typeof value === 'object') {
    solarYear = wholeNumber(value.year, 'year', language);
    solarMonth = wholeNumber(value.month, 'month', language);
    solarDay = wholeNumber(value.day, 'day', language);
    solarText = null;
  } else {
    fail(TypeError, field, say('solarInput', language, [field]));
  }
}

// Throws the refusal of a solar date that the plain export did not convert.
function refuseSolar(status, code, field, language) {
  if (status === INVALID_SOLAR_DATE) {
    // Text is refused as text that is no date; fields name the one at fault,
    // where a single date was asked for.
    if (solarText !== null) {
      fail(RangeError, field, say('isoDate', language, [shown(solarText)]));
    }
    const part = solarMonth < 1 || solarMonth > 12 ? 'month' : 'day';
    fail(RangeError, field === 'date' ? part : field,
      say('solarDate', language, [isoText(solarYear, solarMonth, solarDay)]));
  }
  refuseConversion(RangeError, field,
    core.conversionProblem(code, false, solarYear, solarMonth, solarDay, false, language));
}

function ganjiNames(language) {
  let names = ganjiByLanguage.get(language);
  if (names === undefined) {
    names = core.ganjiNames(language);
    ganjiByLanguage.set(language, names);
  }
  return names;
}

function cycle(value) {
  return ((value % 60) + 60) % 60;
}

// The lunar date of the solar date read last, as toLunar returns it.
function lunarOfSolar(code, field, language) {
  const status = core._selenday_to_lunar(code, solarYear, solarMonth, solarDay, scratch);
  if (status !== OK) {
    refuseSolar(status, code, field, language);
  }
  const heap = core.HEAP32;
  const at = scratch >> 2;
  const year = heap[at];
  const names = ganjiNames(language);
  return {
    year,
    month: heap[at + 1],
    day: heap[at + 2],
    leap: heap[at + 3] === 1,
    monthDays: heap[at + 4],
    ganji: {
      year: names.years[cycle(year)],
      animal: names.animals[cycle(year)],
      day: names.days[cycle(heap[at + 5])],
    },
  };
}

export function toLunar(date, options) {
  readOptions(options);
  readSolar(date, 'date', chosenLanguage);
  return lunarOfSolar(chosenCalendar, 'date', chosenLanguage);
}

function solarResult(year, month, day) {
  return { year, month, day, iso: isoText(year, month, day) };
}

export function toSolar(date, options) {
  readOptions(options);
  const language = chosenLanguage;
  if (date === null || typeof date !== 'object') {
    fail(TypeError, 'date', say('lunarInput', language, ['date']));
  }
  const year = wholeNumber(date.year, 'year', language);
  const month = wholeNumber(date.month, 'month', language);
  const day = wholeNumber(date.day, 'day', language);
  const leap = date.leap === undefined ? false : date.leap;
  if (typeof leap !== 'boolean') {
    fail(TypeError, 'leap', say('notBoolean', language, ['leap']));
  }
  if (month < 1 || month > 12) {
    fail(RangeError, 'month', say('lunarMonth', language, [month]));
  }
  if (day < 1 || day > 30) {
    fail(RangeError, 'day', say('lunarDay', language, [day]));
  }
  const status = core._selenday_to_solar(chosenCalendar, year, month, day, leap ? 1 : 0, scratch);
  if (status !== OK) {
    const field = status === NO_SUCH_LEAP_MONTH ? 'leap'
      : status === DAY_BEYOND_MONTH ? 'day' : 'date';
    refuseConversion(RangeError, field,
      core.conversionProblem(chosenCalendar, true, year, month, day, leap, language));
  }
  const heap = core.HEAP32;
  const at = scratch >> 2;
  return solarResult(heap[at], heap[at + 1], heap[at + 2]);
}

export function today(options) {
  readOptions(options);
  const now = new Date();
  solarYear = now.getFullYear();
  solarMonth = now.getMonth() + 1;
  solarDay = now.getDate();
  solarText = null;
  const solar = solarResult(solarYear, solarMonth, solarDay);
  return { solar, lunar: lunarOfSolar(chosenCalendar, 'date', chosenLanguage) };
}

// The solar day number (from 1970-01-01) of a range's end, checked as toLunar checks it.
function rangeEnd(value, field, code, language) {
  readSolar(value, field, language);
  const status = core._selenday_to_lunar(code, solarYear, solarMonth, solarDay, scratch);
  if (status !== OK) {
    refuseSolar(status, code, field, language);
  }
  return core.HEAP32[(scratch >> 2) + 5];
}

export function toLunarRange(from, to, options) {
  readOptions(options);
  const code = chosenCalendar;
  const language = chosenLanguage;
  const first = rangeEnd(from, 'from', code, language);
  const fromText = isoText(solarYear, solarMonth, solarDay);
  const last = rangeEnd(to, 'to', code, language);
  const toText = isoText(solarYear, solarMonth, solarDay);
  if (last < first) {
    fail(RangeError, 'to', say('rangeOrder', language, [toText, fromText]));
  }
  const length = last - first + 1;
  // One block: the years (4 bytes a day), then a byte a day for each other column.
  const block = core._malloc(length * 8);
  if (block === 0) {
    fail(RangeError, 'to', say('outOfMemory', language));
  }
  try {
    const status = core._selenday_lunar_days(code, first, length, block, block + 4 * length,
      block + 5 * length, block + 6 * length, block + 7 * length);
    if (status !== OK) {
      refuseConversion(RangeError, 'to',
        core.conversionProblem(code, false, solarYear, solarMonth, solarDay, false, language));
    }
    const buffer = core.HEAPU8.buffer;
    return {
      from: fromText,
      to: toText,
      length,
      year: new Int32Array(buffer, block, length).slice(),
      month: new Uint8Array(buffer, block + 4 * length, length).slice(),
      day: new Uint8Array(buffer, block + 5 * length, length).slice(),
      leap: new Uint8Array(buffer, block + 6 * length, length).slice(),
      monthDays: new Uint8Array(buffer, block + 7 * length, length).slice(),
    };
  } finally {
    core._free(block);
  }
}

function yearDays(year, options, terms) {
  readOptions(options);
  const checked = wholeNumber(year, 'year', chosenLanguage);
  const result = core.daysOfYear(chosenCalendar, checked, terms, chosenLanguage);
  if (!result.ok) {
    fail(RangeError, result.field, result.message);
  }
  return result.days;
}

export function holidays(year, options) {
  return yearDays(year, options, false);
}

export function solarTerms(year, options) {
  return yearDays(year, options, true);
}

// The choices as the core takes them: each checked for its type here, its
// value left to the core's reader of choices, which refuses it in the words
// the subscription server's API uses for the same JSON.
function readChoices(choices, language) {
  if (choices === null || typeof choices !== 'object' || Array.isArray(choices)) {
    fail(TypeError, 'choices', say('notObject', language, ['choices']));
  }
  const read = { holidays: false, terms: false, markLeap: false };
  for (const name of Object.keys(choices)) {
    const value = choices[name];
    if (!Object.hasOwn(CHOICES, name)) {
      fail(TypeError, name, say('unknownChoice', language, [shown(name)]));
    }
    if (value === undefined) {
      continue;
    }
    const type = CHOICES[name];
    if (type === 'rows') {
      if (!Array.isArray(value) || !value.every((row) => typeof row === 'string')) {
        fail(TypeError, 'rows', say('notRows', language));
      }
      value.forEach((row, index) => {
        if (/[\r\n]/.test(row)) {
          fail(RangeError, `rows[${index}]`, say('oneLine', language));
        }
        if (LONE_SURROGATE.test(row)) {
          fail(RangeError, `rows[${index}]`, say('loneSurrogate', language, [`rows[${index}]`]));
        }
      });
      read.rows = value.slice();
    } else if (typeof value !== type) {
      fail(TypeError, name, say(type === 'boolean' ? 'notBoolean' : 'notText', language, [name]));
    } else if (type === 'string' && LONE_SURROGATE.test(value)) {
      fail(RangeError, name, say('loneSurrogate', language, [name]));
    } else {
      read[name] = value;
    }
  }
  return read;
}

export function makeCalendar(choices, range) {
  needCore();
  if (range === null || typeof range !== 'object') {
    fail(TypeError, 'range', say('notObject', DEFAULT_LANGUAGE, ['{from, to}']));
  }
  const language = readLanguage(range);
  const read = readChoices(choices, language);
  const from = wholeNumber(range.from, 'from', language);
  const to = wholeNumber(range.to, 'to', language);
  const result = core.makeCalendar(read, from, to, language);
  if (!result.ok) {
    fail(RangeError, result.field, result.message);
  }
  return result.text;
}
