// SPDX-License-Identifier: MIT
// Every kind of bad input is refused with a RangeError or a TypeError that
// names its field, in Korean and in English; where moonsheet-cli refuses the
// same input, with the command's own words. Nothing is ever answered for it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { cli, loadSelenday, startServer, withScratch, writeText } from './support.mjs';

let selenday;
let server;
before(async () => {
  selenday = await loadSelenday();
  server = await startServer();
});
after(async () => {
  await server?.stop();
});

const MANY_ROWS = Array.from({ length: 1001 }, (_, i) => `1.1 이름${i}`);

// Each: the call (given the package and the language), the error's class and
// field, and, where the command refuses the same input, its arguments: `cli`
// for a refusal on standard error, `cliFile` for the generate command's text
// on standard output; `rows` go in an events file named `rows`. `server`: the
// choices, where moonsheet-server's API refuses the same JSON as a calendar,
// whose message and field the package's refusal must be.
const CASES = [
  // A solar date. The package takes ISO dates alone, convert more forms of a
  // date (2024.2.10, 오늘): its words for a date it refuses name those forms,
  // so the package's own words are held to no command here.
  { call: (s, language) => s.toLunar(20240210, { language }), error: TypeError, field: 'date' },
  { call: (s, language) => s.toLunar(null, { language }), error: TypeError, field: 'date' },
  { call: (s, language) => s.toLunar('2024-2-10', { language }), error: RangeError, field: 'date' },
  { call: (s, language) => s.toLunar('2024-02-10T09:00', { language }), error: RangeError,
    field: 'date' },
  { call: (s, language) => s.toLunar('2023-02-30', { language }), error: RangeError, field: 'date' },
  { call: (s, language) => s.toLunar('２０２４-02-10', { language }), error: RangeError,
    field: 'date' },
  { call: (s, language) => s.toLunar(new Date(Number.NaN), { language }), error: RangeError,
    field: 'date' },
  { call: (s, language) => s.toLunar({ year: 2024, month: 2 }, { language }), error: TypeError,
    field: 'day' },
  { call: (s, language) => s.toLunar({ year: 2024.5, month: 2, day: 1 }, { language }),
    error: RangeError, field: 'year' },
  { call: (s, language) => s.toLunar({ year: 2 ** 40, month: 2, day: 1 }, { language }),
    error: RangeError, field: 'year' },
  { call: (s, language) => s.toLunar({ year: 2024, month: 13, day: 1 }, { language }),
    error: RangeError, field: 'month' },
  { call: (s, language) => s.toLunar({ year: 2023, month: 2, day: 29 }, { language }),
    error: RangeError, field: 'day' },
  { call: (s, language) => s.toLunar('1899-12-31', { language }), error: RangeError, field: 'date',
    cli: ['convert', '1899-12-31'] },
  { call: (s, language) => s.toLunar('2299-01-01', { language, calendar: 'model' }),
    error: RangeError, field: 'date', cli: ['convert', '--calendar=model', '2299-01-01'] },
  { call: (s, language) => s.toLunar({ year: 0, month: 6, day: 1 }, { language, calendar: 'model' }),
    error: RangeError, field: 'date', cli: ['convert', '--calendar=model', '0000-06-01'] },
  // Options.
  { call: (s, language) => s.toLunar('2024-02-10', { language, calendar: 'dangi' }),
    error: RangeError, field: 'calendar' },
  { call: (s, language) => s.toLunar('2024-02-10', { language, calendar: 1 }), error: TypeError,
    field: 'calendar' },
  { call: (s) => s.toLunar('2024-02-10', { language: 'fr' }), error: RangeError, field: 'language' },
  { call: (s) => s.toLunar('2024-02-10', 'official'), error: TypeError, field: 'options' },
  // A lunar date.
  { call: (s, language) => s.toSolar('2024-01-01', { language }), error: TypeError, field: 'date' },
  { call: (s, language) => s.toSolar({ year: 2024, month: 1, day: 1, leap: 1 }, { language }),
    error: TypeError, field: 'leap' },
  { call: (s, language) => s.toSolar({ year: '2024', month: 1, day: 1 }, { language }),
    error: TypeError, field: 'year' },
  { call: (s, language) => s.toSolar({ year: 2024, month: 0, day: 1 }, { language }),
    error: RangeError, field: 'month' },
  { call: (s, language) => s.toSolar({ year: 2024, month: 1, day: 31 }, { language }),
    error: RangeError, field: 'day' },
  { call: (s, language) => s.toSolar({ year: 2024, month: 1, day: 30 }, { language }),
    error: RangeError, field: 'day', cli: ['convert', '--lunar', '2024-01-30'] },
  { call: (s, language) => s.toSolar({ year: 2016, month: 1, day: 1, leap: true }, { language }),
    error: RangeError, field: 'leap', cli: ['convert', '--lunar', '2016-윤01-01'] },
  { call: (s, language) => s.toSolar({ year: 2033, month: 7, day: 1, leap: true }, { language }),
    error: RangeError, field: 'leap', cli: ['convert', '--lunar', '2033-윤07-01'] },
  { call: (s, language) => s.toSolar({ year: 2016, month: 1, day: 1, leap: true },
    { language, calendar: 'model' }),
  error: RangeError, field: 'leap', cli: ['convert', '--lunar', '--calendar=model', '2016-윤01-01'] },
  { call: (s, language) => s.toSolar({ year: 2024, month: 1, day: 30 }, { language, calendar: 'model' }),
    error: RangeError, field: 'day', cli: ['convert', '--lunar', '--calendar=model', '2024-01-30'] },
  { call: (s, language) => s.toSolar({ year: 1898, month: 1, day: 1 }, { language }),
    error: RangeError, field: 'date', cli: ['convert', '--lunar', '1898-01-01'] },
  { call: (s, language) => s.toSolar({ year: 2298, month: 12, day: 1 }, { language }),
    error: RangeError, field: 'date', cli: ['convert', '--lunar', '2298-12-01'] },
  { call: (s, language) => s.toSolar({ year: 2298, month: 12, day: 1 }, { language, calendar: 'model' }),
    error: RangeError, field: 'date', cli: ['convert', '--lunar', '--calendar=model', '2298-12-01'] },
  { call: (s, language) => s.toSolar({ year: -1, month: 12, day: 1 }, { language, calendar: 'model' }),
    error: RangeError, field: 'date' },
  // A range of days.
  { call: (s, language) => s.toLunarRange('2024-12-31', '2024-01-01', { language }),
    error: RangeError, field: 'to' },
  { call: (s, language) => s.toLunarRange('2024-01-01', 5, { language }), error: TypeError,
    field: 'to' },
  { call: (s, language) => s.toLunarRange('2024-02-30', '2024-03-01', { language }),
    error: RangeError, field: 'from' },
  { call: (s, language) => s.toLunarRange('1899-01-01', '2024-03-01', { language }),
    error: RangeError, field: 'from' },
  // The days of a year.
  { call: (s, language) => s.holidays(1899, { language }), error: RangeError, field: 'year' },
  { call: (s, language) => s.holidays('2024', { language }), error: TypeError, field: 'year' },
  { call: (s, language) => s.solarTerms(2024.5, { language }), error: RangeError, field: 'year' },
  { call: (s, language) => s.solarTerms(0, { language, calendar: 'model' }), error: RangeError,
    field: 'year' },
  { call: (s, language) => s.holidays(2299, { language, calendar: 'model' }), error: RangeError,
    field: 'year' },
  // The choices of a calendar file.
  { call: (s, language) => s.makeCalendar({ rows: ['13.1 누구'] }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'rows[0]', rows: ['13.1 누구'], cli: ['--events', 'rows', '2025', '2025'],
    server: { rows: ['13.1 누구'] } },
  { call: (s, language) => s.makeCalendar({ rows: ['3.15 아버지', '2.30/생년:abc 할머니'] },
    { from: 2025, to: 2025, language }),
  error: RangeError, field: 'rows[1]', rows: ['3.15 아버지', '2.30/생년:abc 할머니'],
  cli: ['--events', 'rows', '2025', '2025'], server: { rows: ['3.15 아버지', '2.30/생년:abc 할머니'] } },
  { call: (s, language) => s.makeCalendar({ rows: ['3.15'] }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'rows[0]', rows: ['3.15'], cli: ['--events', 'rows', '2025', '2025'],
    server: { rows: ['3.15'] } },
  { call: (s, language) => s.makeCalendar({ rows: ['3.15 a\n4.1 b'] }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'rows[0]' },
  { call: (s, language) => s.makeCalendar({ rows: ['3.15 a', '3.16 \uD800b'] },
    { from: 2025, to: 2025, language }),
  error: RangeError, field: 'rows[1]' },
  { call: (s, language) => s.makeCalendar({ days: '1,\uDC00' }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'days' },
  { call: (s, language) => s.makeCalendar({ rows: MANY_ROWS }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'rows' },
  { call: (s, language) => s.makeCalendar({ rows: '3.15 아버지' }, { from: 2025, to: 2025, language }),
    error: TypeError, field: 'rows' },
  { call: (s, language) => s.makeCalendar({ rows: [315] }, { from: 2025, to: 2025, language }),
    error: TypeError, field: 'rows' },
  { call: (s, language) => s.makeCalendar({ rows: ['3.15/생년:1800 아버지'] },
    { from: 2025, to: 2025, language }),
  error: RangeError, field: 'rows', rows: ['3.15/생년:1800 아버지'],
  cliFile: ['--events', 'rows', '2025', '2025'] },
  { call: (s, language) => s.makeCalendar({ days: 'sometimes' }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'days', server: { days: 'sometimes' } },
  { call: (s, language) => s.makeCalendar({ remind: '91' }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'remind', server: { remind: '91' } },
  { call: (s, language) => s.makeCalendar({ remindAt: '25:00' }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'remindAt', server: { remindAt: '25:00' } },
  { call: (s, language) => s.makeCalendar({ holidays: 'yes' }, { from: 2025, to: 2025, language }),
    error: TypeError, field: 'holidays' },
  { call: (s, language) => s.makeCalendar({ calendar: 'lunar' }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'calendar', server: { calendar: 'lunar' } },
  // Choices the API refuses too, in the same words: a day past the lunar
  // month, more reminders than a list takes, a time past the day's last
  // minute, the eve twice, a character that turns text around.
  { call: (s, language) => s.makeCalendar({ days: '1,31', holidays: true },
    { from: 2025, to: 2025, language }),
  error: RangeError, field: 'days', server: { days: '1,31', holidays: true } },
  { call: (s, language) => s.makeCalendar({ remind: '1,1,1,1,1,1', rows: ['1.1 설'] },
    { from: 2025, to: 2025, language }),
  error: RangeError, field: 'remind', server: { remind: '1,1,1,1,1,1', rows: ['1.1 설'] } },
  { call: (s, language) => s.makeCalendar({ remindAt: '24:00' }, { from: 2025, to: 2025, language }),
    error: RangeError, field: 'remindAt', server: { remindAt: '24:00' } },
  { call: (s, language) => s.makeCalendar({ rows: ['1.1 설', '2.2/전날/전날 b'] },
    { from: 2025, to: 2025, language }),
  error: RangeError, field: 'rows[1]', server: { rows: ['1.1 설', '2.2/전날/전날 b'] } },
  { call: (s, language) => s.makeCalendar({ rows: ['5.5 a\u202eb'], calendar: 'model' },
    { from: 2025, to: 2025, language }),
  error: RangeError, field: 'rows[0]', server: { rows: ['5.5 a\u202eb'], calendar: 'model' } },
  { call: (s, language) => s.makeCalendar({ holiday: true }, { from: 2025, to: 2025, language }),
    error: TypeError, field: 'holiday' },
  { call: (s, language) => s.makeCalendar(null, { from: 2025, to: 2025, language }), error: TypeError,
    field: 'choices' },
  { call: (s, language) => s.makeCalendar({}, { from: '2025', to: 2026, language }),
    error: TypeError, field: 'from' },
  { call: (s) => s.makeCalendar({}, 2025), error: TypeError, field: 'range' },
  { call: (s, language) => s.makeCalendar({}, { from: 1899, to: 1900, language }), error: RangeError,
    field: 'from' },
  { call: (s, language) => s.makeCalendar({}, { from: 2025, to: 2299, language }), error: RangeError,
    field: 'to' },
  { call: (s, language) => s.makeCalendar({}, { from: 2026, to: 2025, language }), error: RangeError,
    field: 'to', cliFile: ['2026', '2025'] },
  { call: (s, language) => s.makeCalendar({ calendar: 'model', holidays: true },
    { from: -5, to: 2, language }),
  error: RangeError, field: 'from', cliFile: ['--calendar=model', '--holidays', '-5', '2'] },
];

// The command's refusal of the case's input, in the language.
function commandRefusal(entry, language) {
  return withScratch((folder) => {
    if (entry.rows) {
      writeText(path.join(folder, 'rows'), entry.rows.map((row) => `${row}\n`).join(''));
    }
    const args = entry.cli ?? entry.cliFile;
    const fileArgs = entry.cli?.[0] === 'convert' ? args : ['-o', 'out.ics', ...args];
    const run = cli(fileArgs, { language, cwd: folder });
    assert.notEqual(run.status, 0, run.stdout + run.stderr);
    if (entry.cliFile) {
      return run.stdout.trimEnd();
    }
    const line = run.stderr.split('\n')[0];
    assert.ok(line.startsWith('moonsheet-cli: '), run.stderr);
    return line.slice('moonsheet-cli: '.length);
  });
}

describe('bad input is refused', () => {
  CASES.forEach((entry, index) => {
    test(`case ${index}: ${entry.error.name} of ${entry.field}: ${entry.call.toString()}`, async () => {
      const messages = {};
      for (const language of ['ko', 'en']) {
        let caught = null;
        try {
          entry.call(selenday, language);
        } catch (error) {
          caught = error;
        }
        assert.ok(caught !== null, `${language}: nothing was thrown`);
        assert.equal(caught.constructor, entry.error, `${language}: ${caught.stack}`);
        assert.equal(caught.field, entry.field, `${language}: ${caught.message}`);
        assert.ok(caught.message.length > 0);
        if (entry.cli || entry.cliFile) {
          assert.equal(caught.message, commandRefusal(entry, language), language);
        }
        if (entry.server) {
          const refused = await server.refusal(entry.server, language);
          assert.equal(refused.status, 400, `${language}: ${JSON.stringify(refused)}`);
          assert.deepEqual({ field: caught.field, message: caught.message },
            { field: refused.field, message: refused.message }, language);
        }
        messages[language] = caught.message;
      }
      // Both languages are asked for where the caller can choose one.
      if (entry.field !== 'language' && entry.field !== 'options' && entry.field !== 'range') {
        assert.notEqual(messages.ko, messages.en);
      }
    });
  });

  test('a call before the core is ready is refused, and works once it is', () => {
    const project = process.env.SELENDAY_PROJECT;
    const entry = createRequire(path.join(project, 'package.json')).resolve('selenday');
    const script = `
      const selenday = await import(${JSON.stringify(pathToFileURL(entry).href)});
      let early;
      try { selenday.toLunar('2024-02-10'); } catch (error) { early = error; }
      await selenday.ready;
      console.log(JSON.stringify({ name: early?.name, message: early?.message,
        later: selenday.toLunar('2024-02-10').day }));`;
    const run = spawnSync(process.execPath, ['--input-type=module', '-e', script],
      { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const result = JSON.parse(run.stdout);
    assert.equal(result.name, 'Error');
    assert.match(result.message, /ready/);
    assert.equal(result.later, 1);
  });
});
