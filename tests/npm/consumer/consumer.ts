// SPDX-License-Identifier: MIT
// A TypeScript program that uses selenday as its users do, through the
// package's exports map and its declarations. run() gathers what it finds
// into one plain object; the tests run it in Node and, bundled by esbuild, in
// a browser, and compare the two. Each wrong call carries @ts-expect-error:
// were the declarations too loose to refuse it, tsc --strict would fail on
// the unused directive.
import {
  holidays,
  init,
  makeCalendar,
  ready,
  solarTerms,
  toLunar,
  toLunarRange,
  toSolar,
  type CalendarChoices,
  type LunarDate,
  type LunarRange,
  type SelendayError,
  type SolarDate,
} from 'selenday';

interface Refusal {
  name: string;
  field: string;
  message: string;
}

function refusal(call: () => unknown): Refusal | string {
  try {
    return `answered ${JSON.stringify(call())}`;
  } catch (caught) {
    const error = caught as SelendayError;
    return { name: error.name, field: error.field, message: error.message };
  }
}

// What a range holds, summed up: its length, the days of leap months, the
// first days of months, and a checksum of every column.
function rangeSummary(range: LunarRange) {
  let leapDays = 0;
  let firstDays = 0;
  let checksum = 0;
  for (let i = 0; i < range.length; ++i) {
    leapDays += range.leap[i];
    firstDays += range.day[i] === 1 ? 1 : 0;
    checksum = (checksum * 31 + range.year[i] * 400 + range.month[i] * 31 + range.day[i]
      + range.monthDays[i]) % 1000000007;
  }
  return { from: range.from, to: range.to, length: range.length, leapDays, firstDays, checksum };
}

export async function run(): Promise<Record<string, unknown>> {
  await ready;
  await init();
  const dates = ['1900-01-01', '1900-01-31', '2016-02-08', '2017-02-26', '2023-03-22', '2033-08-25',
    '2050-12-31', '2298-12-31'];
  const lunar: Record<string, LunarDate> = {};
  const model: Record<string, LunarDate> = {};
  const english: Record<string, LunarDate> = {};
  for (const date of dates) {
    lunar[date] = toLunar(date);
    model[date] = toLunar(date, { calendar: 'model' });
    english[date] = toLunar(date, { language: 'en' });
  }
  const fromDate = toLunar(new Date(2024, 1, 10));
  const fromFields = toLunar({ year: 2024, month: 2, day: 10 });
  const monthDays: 29 | 30 = fromDate.monthDays;
  const solar: SolarDate[] = [
    toSolar({ year: 2023, month: 2, day: 1, leap: true }),
    toSolar({ year: 2024, month: 1, day: 1 }),
    toSolar({ year: 2033, month: 11, day: 1, leap: true }, { calendar: 'official' }),
    toSolar({ year: 1899, month: 12, day: 1 }),
  ];
  const choices: CalendarChoices = {
    rows: ['11.30/전날/별세:2019/알림:1@18:00 할아버지 제사', '윤6.10/생년:1950 할머니 생신'],
    holidays: true,
    terms: true,
    days: '1,15,last',
    remind: '7,1',
  };
  const file = makeCalendar(choices, { from: 2025, to: 2027 })
    .split('\r\n').filter((line) => !line.startsWith('DTSTAMP:')).join('\n');
  const refusals = {
    shortMonth: refusal(() => toSolar({ year: 2024, month: 1, day: 30 }, { language: 'en' })),
    noLeapMonth: refusal(() => toSolar({ year: 2016, month: 1, day: 1, leap: true })),
    beforeRange: refusal(() => toLunar('1899-12-31')),
    notADate: refusal(() => toLunar('2023-02-30', { language: 'en' })),
    badRow: refusal(() => makeCalendar({ rows: ['13.1 누구'] }, { from: 2025, to: 2025 })),
    // @ts-expect-error: a number is not a date
    numberAsDate: refusal(() => toLunar(20240210)),
    // @ts-expect-error: there are two calendars
    unknownCalendar: refusal(() => toLunar('2024-02-10', { calendar: 'dangi' })),
    // @ts-expect-error: a lunar date needs its day
    noDay: refusal(() => toSolar({ year: 2024, month: 1 })),
    // @ts-expect-error: leap is true or false
    leapAsNumber: refusal(() => toSolar({ year: 2024, month: 1, day: 1, leap: 1 })),
    // @ts-expect-error: the choices have no such name
    unknownChoice: refusal(() => makeCalendar({ holiday: true }, { from: 2025, to: 2025 })),
    // @ts-expect-error: the range takes years as numbers
    yearAsText: refusal(() => makeCalendar({}, { from: '2025', to: 2025 })),
  };
  return {
    lunar,
    model,
    english,
    fromDate,
    fromFields,
    monthDays,
    solar,
    holidays: holidays(2025),
    modelHolidays: holidays(2033, { calendar: 'model' }),
    terms: solarTerms(2025),
    range: rangeSummary(toLunarRange('1900-01-01', '2298-12-31')),
    modelRange: rangeSummary(toLunarRange({ year: 1, month: 1, day: 1 }, '2298-12-31',
      { calendar: 'model' })),
    file,
    refusals,
  };
}
