// SPDX-License-Identifier: MIT
// The installed package against the native Selenday library, both ways:
// every day of 1900-2050 on both calendars, a spread over 2051-2298 and over
// the model's whole range, the ends of each range, and the lunar dates that
// do not exist.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';

import { dayOfIso, isoOfDay, libraryLunarDays, librarySolarDays, loadSelenday } from './support.mjs';

// What LunarToSolarOfficial returns for a day 30 its month lacks and for a
// leap month its year lacks (selenday.h).
const DAY_BEYOND_MONTH = 6;
const NO_SUCH_LEAP_MONTH = 7;

// The last day both calendars convert.
const LAST_DAY = dayOfIso('2298-12-31');

let selenday;
before(async () => {
  selenday = await loadSelenday();
});

function lunarFields(lunar) {
  return { year: lunar.year, month: lunar.month, day: lunar.day, leap: lunar.leap };
}

// The days of each lunar month, counted from the library's answers for
// consecutive days: the run of days from its day 1 to the next month's day 1.
function monthLengths(days) {
  const lengths = new Map();
  let start = -1;
  for (let i = 0; i < days.length; ++i) {
    if (days[i].day === 1) {
      if (start >= 0) {
        const first = days[start];
        lengths.set(`${first.year}/${first.month}/${first.leap}`, i - start);
      }
      start = i;
    }
  }
  return lengths;
}

// Every day answered by the library: toLunar gives its lunar date and the
// month's length as the days themselves count it (consecutive days), as the
// export's long-month flag says (where it wrote one) and as the month's last
// day lies (spread days); toSolar gives the day back, as LunarToSolar does.
function checkDays(days, calendar, { consecutive = true } = {}) {
  const lengths = consecutive ? monthLengths(days) : new Map();
  let counted = 0;
  for (const expected of days) {
    const lunar = selenday.toLunar(expected.date, { calendar });
    assert.deepEqual(lunarFields(lunar), lunarFields(expected), `${calendar} ${expected.date}`);
    const length = lengths.get(`${expected.year}/${expected.month}/${expected.leap}`);
    if (length !== undefined) {
      assert.equal(lunar.monthDays, length, `${calendar} ${expected.date}: the month's days`);
      counted += 1;
    }
    if (expected.long !== '-') {
      assert.equal(lunar.monthDays, 29 + Number(expected.long), `${calendar} ${expected.date}`);
    }
    const solar = selenday.toSolar(lunarFields(expected), { calendar });
    assert.equal(solar.iso, expected.date, `${calendar} lunar ${JSON.stringify(lunarFields(expected))}`);
    assert.equal(expected.back, expected.date, `the library's own LunarToSolar of ${expected.date}`);
    // The month's last day, where the range still holds it.
    if (!consecutive && dayOfIso(expected.date) + lunar.monthDays - expected.day <= LAST_DAY) {
      const last = selenday.toSolar({ ...lunarFields(expected), day: lunar.monthDays }, { calendar });
      assert.equal(dayOfIso(last.iso) - dayOfIso(expected.date), lunar.monthDays - expected.day,
        `${calendar} ${expected.date}: the month's last day`);
      if (lunar.monthDays === 29) {
        assert.throws(() => selenday.toSolar({ ...lunarFields(expected), day: 30 }, { calendar }),
          (error) => error instanceof RangeError && error.field === 'day', `${calendar} ${expected.date}`);
      }
    }
  }
  return counted;
}

describe('every day of 1900-2050', () => {
  for (const calendar of ['official', 'model']) {
    test(`${calendar}: toLunar and toSolar equal the library's answers`, () => {
      const days = librarySolarDays(calendar, 1900, 2050);
      assert.equal(days.length, dayOfIso('2051-01-01') - dayOfIso('1900-01-01'));
      const counted = checkDays(days, calendar);
      // Every month but the partial ones at either end had its length checked.
      assert.ok(counted > days.length - 60, `${counted} of ${days.length} days`);
    });

    test(`${calendar}: toLunarRange gives the same columns`, () => {
      const days = librarySolarDays(calendar, 1900, 2050);
      const range = selenday.toLunarRange('1900-01-01', '2050-12-31', { calendar });
      assert.equal(range.length, days.length);
      assert.equal(range.from, '1900-01-01');
      assert.equal(range.to, '2050-12-31');
      const lengths = monthLengths(days);
      days.forEach((expected, i) => {
        const got = {
          year: range.year[i], month: range.month[i], day: range.day[i], leap: range.leap[i] === 1,
        };
        assert.deepEqual(got, lunarFields(expected), `${calendar} ${expected.date}`);
        const length = lengths.get(`${expected.year}/${expected.month}/${expected.leap}`);
        if (length !== undefined) {
          assert.equal(range.monthDays[i], length, `${calendar} ${expected.date}`);
        }
      });
    });
  }

  test('official: the lunar dates that do not exist are refused as the library refuses them', () => {
    let refused = 0;
    for (const entry of libraryLunarDays(1900, 2050)) {
      const date = { year: entry.year, month: entry.month, day: entry.day, leap: entry.leap };
      const label = JSON.stringify(date);
      if (entry.solar !== undefined) {
        assert.equal(selenday.toSolar(date).iso, entry.solar, label);
        continue;
      }
      const field = entry.status === DAY_BEYOND_MONTH ? 'day'
        : entry.status === NO_SUCH_LEAP_MONTH ? 'leap' : 'date';
      assert.throws(() => selenday.toSolar(date), (error) => error instanceof RangeError
        && error.field === field && error.message.length > 0, label);
      refused += 1;
    }
    // Each year lacks a leap month for at least 11 of the 12 numbers (three
    // days asked for each), and about half the months lack day 30.
    assert.ok(refused > 151 * 11 * 3 + 500, `${refused} refusals`);
  });

  test('model: day 30 of a short month and a missing leap month are refused, never rolled over', () => {
    const days = librarySolarDays('model', 1900, 2050);
    const lengths = monthLengths(days);
    const leapMonths = new Set(days.filter((day) => day.leap).map((day) => `${day.year}/${day.month}`));
    let checked = 0;
    for (const [key, length] of lengths) {
      const [year, month, leap] = key.split('/');
      // Whole lunar years only: the leap month of 1899 or of 2050 may lie outside.
      if (Number(year) < 1900 || Number(year) > 2049) {
        continue;
      }
      const date = { year: Number(year), month: Number(month), day: 30, leap: leap === 'true' };
      if (length === 29) {
        assert.throws(() => selenday.toSolar(date, { calendar: 'model' }),
          (error) => error instanceof RangeError && error.field === 'day', key);
        checked += 1;
      }
      if (leap === 'false' && !leapMonths.has(`${year}/${month}`)) {
        assert.throws(() => selenday.toSolar({ ...date, day: 1, leap: true }, { calendar: 'model' }),
          (error) => error instanceof RangeError && error.field === 'leap', key);
        checked += 1;
      }
    }
    assert.ok(checked > 1000, `${checked} refusals`);
  });
});

describe('beyond 2050', () => {
  test('official: every 13th day of 2051-2298 both ways', () => {
    const days = librarySolarDays('official', 2051, 2298, 13);
    assert.ok(days.length > 6900);
    checkDays(days, 'official', { consecutive: false });
  });

  test('model: every 97th day of its range, years 1 to 2298, both ways', () => {
    const days = librarySolarDays('model', 1, 2298, 97);
    assert.ok(days.length > 8600);
    checkDays(days, 'model', { consecutive: false });
  });

  test('toLunarRange over whole ranges agrees with single days', () => {
    for (const [calendar, from, to] of [['official', '1900-01-01', '2298-12-31'],
      ['model', '0001-01-01', '2298-12-31']]) {
      const range = selenday.toLunarRange(from, to, { calendar });
      assert.equal(range.length, dayOfIso(to) - dayOfIso(from) + 1);
      const first = dayOfIso(from);
      for (let i = 0; i < range.length; i += 1009) {
        const lunar = selenday.toLunar(isoOfDay(first + i), { calendar });
        assert.deepEqual([range.year[i], range.month[i], range.day[i], range.leap[i] === 1,
          range.monthDays[i]], [lunar.year, lunar.month, lunar.day, lunar.leap, lunar.monthDays],
        `${calendar} ${isoOfDay(first + i)}`);
      }
    }
  });
});

describe('the ends of each range', () => {
  const cases = [
    { calendar: 'official', first: '1900-01-01', last: '2298-12-31', before: '1899-12-31', after: '2299-01-01' },
    { calendar: 'model', first: '0001-01-01', last: '2298-12-31', before: '0000-12-31', after: '2299-01-01' },
  ];
  for (const { calendar, first, last, before: outsideBefore, after } of cases) {
    test(`${calendar}: ${first} and ${last} convert both ways, the days beside them are refused`, () => {
      for (const date of [first, last]) {
        const year = Number(date.slice(0, 4));
        const [expected] = librarySolarDays(calendar, year, year, 1)
          .filter((day) => day.date === date);
        const lunar = selenday.toLunar(date, { calendar });
        assert.deepEqual(lunarFields(lunar), lunarFields(expected), date);
        assert.equal(selenday.toSolar(lunarFields(lunar), { calendar }).iso, date);
      }
      for (const date of [outsideBefore, after]) {
        assert.throws(() => selenday.toLunar(date, { calendar }),
          (error) => error instanceof RangeError && error.field === 'date', date);
      }
      assert.throws(() => selenday.toLunarRange(outsideBefore, last, { calendar }),
        (error) => error instanceof RangeError && error.field === 'from');
      assert.throws(() => selenday.toLunarRange(first, after, { calendar }),
        (error) => error instanceof RangeError && error.field === 'to');
    });
  }
});

describe('the forms of a solar date', () => {
  test('an ISO string, a Date (its local date) and the fields give the same answer', () => {
    for (const iso of ['1900-01-31', '2017-02-26', '2024-02-10', '2298-12-31']) {
      const [year, month, day] = iso.split('-').map(Number);
      const expected = selenday.toLunar(iso);
      assert.deepEqual(selenday.toLunar({ year, month, day }), expected, iso);
      assert.deepEqual(selenday.toLunar(new Date(year, month - 1, day, 23, 59)), expected, iso);
      assert.deepEqual(selenday.toLunar(new Date(year, month - 1, day, 0, 0)), expected, iso);
    }
  });

  test('today() is the lunar date of the local date', () => {
    // Read around the call, so that midnight between the two reads shows.
    let before;
    let result;
    let after;
    do {
      before = new Date();
      result = selenday.today();
      after = new Date();
    } while (before.getDate() !== after.getDate());
    assert.equal(result.solar.year, before.getFullYear());
    assert.equal(result.solar.month, before.getMonth() + 1);
    assert.equal(result.solar.day, before.getDate());
    assert.deepEqual(result.lunar, selenday.toLunar(result.solar.iso));
  });
});
