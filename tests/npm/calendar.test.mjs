// SPDX-License-Identifier: MIT
// makeCalendar against moonsheet-cli: the same bytes for the same choices
// (but DTSTAMP, the time of writing), and the holidays and terms of a year as
// the command's files carry them.
import assert from 'node:assert/strict';
import path from 'node:path';
import { before, describe, test } from 'node:test';

import { cli, loadSelenday, readText, withScratch, withoutStamps, writeText } from './support.mjs';

let selenday;
before(async () => {
  selenday = await loadSelenday();
});

// The command line of the choices; the rows go in an events file named
// `rows` in the scratch folder, so that messages name it as the package does.
function commandLine(choices, from, to, folder) {
  const args = [];
  if (choices.calendar !== undefined) {
    args.push(`--calendar=${choices.calendar}`);
  }
  if (choices.rows !== undefined) {
    writeText(path.join(folder, 'rows'), choices.rows.map((row) => `${row}\n`).join(''));
    args.push('--events', 'rows');
  }
  for (const [name, option] of [['holidays', '--holidays'], ['terms', '--terms'],
    ['markLeap', '--mark-leap']]) {
    if (choices[name]) {
      args.push(option);
    }
  }
  for (const [name, option] of [['days', '--days'], ['remind', '--remind'],
    ['remindAt', '--remind-at']]) {
    if (choices[name] !== undefined) {
      args.push(`${option}=${choices[name]}`);
    }
  }
  args.push('-o', 'out.ics', String(from), String(to));
  return args;
}

function commandFile(choices, from, to) {
  return withScratch((folder) => {
    const run = cli(commandLine(choices, from, to, folder), { cwd: folder });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    return readText(path.join(folder, 'out.ics'));
  });
}

// Each a family's choices and years, with what it makes sure of.
const CASES = [
  { why: 'the official day markers alone', choices: {}, from: 2025, to: 2026 },
  { why: "the model's plain file, byte for byte", choices: { calendar: 'model' }, from: 2023, to: 2024 },
  { why: "the model's plain file before year 1", choices: { calendar: 'model' }, from: -5, to: 2 },
  { why: "the model's valid file of years the official calendar lacks",
    choices: { calendar: 'model', holidays: true, terms: true }, from: 1850, to: 1852 },
  { why: 'holidays, terms and leap marks over a leap month (2023)',
    choices: { holidays: true, terms: true, markLeap: true }, from: 2023, to: 2025 },
  { why: 'the family of the README: the eve, a death, a birth in a leap month, reminders',
    choices: {
      rows: ['11.30/전날/별세:2019/알림:1@18:00 할아버지 제사', '윤6.10/생년:1950/알림:1 할머니 생신',
        '3.15 아버지 생신', '8.15/알림:없음 추석 성묘'],
      remind: '3', holidays: true, days: 'none',
    },
    from: 2025, to: 2027 },
  { why: 'chosen day markers, reminders at a time of their own',
    choices: { rows: ['1.1 설 차례', '12.30 그믐 제사'],
      days: '1,15,last', remind: '7,1', remindAt: '18:30' },
    from: 2024, to: 2026 },
  { why: 'rows given but empty: a family file of no rows', choices: { rows: [] }, from: 2030, to: 2030 },
  { why: 'a name beyond the Basic Multilingual Plane',
    choices: { rows: ['3.15 아버지 생신 🎂'], days: 'none' }, from: 2026, to: 2026 },
  { why: 'comments and blank lines, as an events file keeps them',
    choices: { rows: ['# 우리 집', '', '3.15 아버지 생신'], days: 'none' }, from: 2026, to: 2026 },
  { why: "names that need the writer's escaping and folding",
    choices: { rows: ['5.5 어머니, 아버지; 그리고 \\ 온 가족이 함께 모이는 아주 긴 이름의 날'],
      days: 'none', calendar: 'model' },
    from: 1990, to: 1991 },
  { why: 'the official range from end to end, with holidays',
    choices: { holidays: true, days: 'none' }, from: 1900, to: 2298 },
];

describe('makeCalendar equals moonsheet-cli', () => {
  for (const { why, choices, from, to } of CASES) {
    test(`${why} (${from}-${to})`, () => {
      const made = selenday.makeCalendar(choices, { from, to });
      const written = commandFile(choices, from, to);
      assert.ok(written.length > 100);
      assert.equal(withoutStamps(made), withoutStamps(written));
      // The stamp is the only difference: a valid file has one per event.
      assert.equal(made.split('\r\n').length, written.split('\r\n').length);
    });
  }
});

// The all-day events of a file: [date, title], unfolded.
function events(text) {
  const lines = text.replace(/\r\n /g, '').split('\r\n');
  const found = [];
  let date = null;
  for (const line of lines) {
    if (line.startsWith('DTSTART;VALUE=DATE:')) {
      const value = line.slice('DTSTART;VALUE=DATE:'.length);
      date = `${value.slice(0, 4)}-${value.slice(4, 6)}-${value.slice(6, 8)}`;
    } else if (line.startsWith('SUMMARY:')) {
      found.push({ summary: line.slice('SUMMARY:'.length) });
    } else if (line === 'END:VEVENT') {
      found[found.length - 1].date = date;
    }
  }
  return found.map((event) => ({ date: event.date, name: event.summary }));
}

describe('the days of a year, as the files carry them', () => {
  const years = [1900, 1901, 2016, 2023, 2033, 2050, 2051, 2298];
  for (const calendar of ['official', 'model']) {
    test(`${calendar}: holidays(year) and solarTerms(year)`, () => {
      for (const year of years) {
        const holidays = commandFile({ calendar, holidays: true, days: 'none' }, year, year);
        assert.deepEqual(selenday.holidays(year, { calendar }), events(holidays), `${year}`);
        const terms = selenday.solarTerms(year, { calendar });
        const termFile = commandFile({ calendar, terms: true, days: 'none' }, year, year);
        assert.deepEqual(terms.map(({ date, name }) => ({ date, name })), events(termFile), `${year}`);
        assert.deepEqual(terms.map((term) => term.index).sort((a, b) => a - b),
          Array.from({ length: 24 }, (_, i) => i), `${year}: every term once`);
      }
    });
  }
});
