// SPDX-License-Identifier: MIT
// The types of selenday: the Korean lunisolar calendar, answered by
// Selenday's C++ core compiled to WebAssembly.

/** The calendar to convert with: the official one (1900–2298, the default) or Selenday's model (1–2298). */
export type CalendarName = 'official' | 'model';

/** The language of messages and 간지 names: Korean (the default) or English. */
export type Language = 'ko' | 'en';

export interface Options {
  calendar?: CalendarName;
  language?: Language;
}

/** A solar (Gregorian) date: `YYYY-MM-DD`, a `Date` (its local date) or its fields. */
export type SolarInput = string | Date | { year: number; month: number; day: number };

/** The 간지 names of a lunar date, in the language asked for. */
export interface Ganji {
  /** The lunar year's name: `'갑진년'`, or `'Gap-jin year'`. */
  year: string;
  /** The lunar year's animal: `'용띠'`, or `'the year of the Dragon'`. */
  animal: string;
  /** The solar day's name: `'갑자일'`, or `'Gap-ja day'`. */
  day: string;
}

export interface LunarDate {
  year: number;
  /** 1 to 12. */
  month: number;
  /** 1 to 30. */
  day: number;
  /** A day of a leap month (윤달). */
  leap: boolean;
  /** The days of the lunar month: 29 or 30. */
  monthDays: 29 | 30;
  ganji: Ganji;
}

export interface LunarInput {
  year: number;
  month: number;
  day: number;
  /** The leap month of that number; false when left out. */
  leap?: boolean;
}

export interface SolarDate {
  year: number;
  month: number;
  day: number;
  /** `YYYY-MM-DD`. */
  iso: string;
}

/** The lunar dates of every day of a range, one element per day from `from` on. */
export interface LunarRange {
  /** The first and the last day, `YYYY-MM-DD`. */
  from: string;
  to: string;
  length: number;
  year: Int32Array;
  month: Uint8Array;
  day: Uint8Array;
  /** 1 for a day of a leap month. */
  leap: Uint8Array;
  monthDays: Uint8Array;
}

/** A day of the year as a calendar file of holidays or terms carries it. */
export interface NamedDay {
  /** `YYYY-MM-DD`. */
  date: string;
  /** Its title in the file: `'설날'`, `'추석 연휴'`, `'동지'`. */
  name: string;
}

export interface SolarTerm extends NamedDay {
  /** 0 for 입춘 (the sun at 315°), each next 15° further, to 23 for 대한. */
  index: number;
}

/** What a calendar file holds beside its years, in the names of the server's JSON API. */
export interface CalendarChoices {
  calendar?: CalendarName;
  /** Events-file lines: `'3.15 아버지 생신'`, `'11.30/전날/별세:2019/알림:1@18:00 할아버지 제사'`. */
  rows?: string[];
  holidays?: boolean;
  terms?: boolean;
  markLeap?: boolean;
  /** The marked lunar days: `'1,15,last'`, `'none'`. */
  days?: string;
  /** Days before each family day: `'7,1'`, `'none'`. */
  remind?: string;
  /** The reminders' time of day, `HH:MM`. */
  remindAt?: string;
}

export interface CalendarRange {
  /** The first and the last solar year of the file. */
  from: number;
  to: number;
  language?: Language;
}

/** A refusal: a `RangeError` or `TypeError` that names the field at fault. */
export interface SelendayError extends Error {
  field: string;
}

/** Settles when the core is loaded; every function below may be called after it. */
export const ready: Promise<void>;
/** The same promise as `ready`. */
export function init(): Promise<void>;

export function toLunar(date: SolarInput, options?: Options): LunarDate;
export function toSolar(date: LunarInput, options?: Options): SolarDate;
/** Today's local date and its lunar date. */
export function today(options?: Options): { solar: SolarDate; lunar: LunarDate };
export function toLunarRange(from: SolarInput, to: SolarInput, options?: Options): LunarRange;
/** The holidays of the solar year, with the days of 연휴 around 설날 and 추석, in date order. */
export function holidays(year: number, options?: Options): NamedDay[];
/** The 24 terms of the solar year, in date order. */
export function solarTerms(year: number, options?: Options): SolarTerm[];
/** The iCalendar file of the choices for the solar years from..to, as moonsheet-cli writes it. */
export function makeCalendar(choices: CalendarChoices, range: CalendarRange): string;
