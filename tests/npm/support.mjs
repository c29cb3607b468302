// SPDX-License-Identifier: MIT
// What the npm package's Node tests share: the package as a user installs it
// (the tarball installed into a scratch project, found through its exports
// map), the native library's answers (selenday_answers), moonsheet-cli and
// moonsheet-server.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { pathToFileURL } from 'node:url';

function need(name) {
  const value = process.env[name];
  if (!value) {
    throw new Error(`${name} is not set: run the tests through ctest`);
  }
  return value;
}

// The installed package, resolved from the scratch project as its own code
// would resolve `import 'selenday'`, and loaded.
export async function loadSelenday() {
  const project = need('SELENDAY_PROJECT');
  const entry = createRequire(path.join(project, 'package.json')).resolve('selenday');
  const selenday = await import(pathToFileURL(entry).href);
  await selenday.ready;
  return selenday;
}

function run(program, args, options = {}) {
  return execFileSync(program, args, { encoding: 'utf8', maxBuffer: 1 << 30, ...options });
}

// The native library's answer for every STEP-th solar day of the years:
// {date, year, month, day, leap, long ('-': not written), back ('-': none)}
// or {date, status} for a day the official calendar refuses.
export function librarySolarDays(calendar, first, last, step = 1) {
  const text = run(need('SELENDAY_ANSWERS'), ['solar', calendar, String(first), String(last),
    String(step)]);
  return text.trimEnd().split('\n').map((line) => {
    const fields = line.split('\t');
    if (fields[1].startsWith('!')) {
      return { date: fields[0], status: Number(fields[1].slice(1)) };
    }
    return {
      date: fields[0],
      year: Number(fields[1]),
      month: Number(fields[2]),
      day: Number(fields[3]),
      leap: fields[4] === '1',
      long: fields[5],
      back: fields[6],
    };
  });
}

// LunarToSolarOfficial's answer for days 1, 29 and 30 of every month,
// ordinary and leap, of the lunar years: {year, month, leap, day, solar} or
// with status instead of solar.
export function libraryLunarDays(first, last) {
  const text = run(need('SELENDAY_ANSWERS'), ['lunar', 'official', String(first), String(last)]);
  return text.trimEnd().split('\n').map((line) => {
    const [year, month, leap, day, answer] = line.split('\t');
    const entry = { year: Number(year), month: Number(month), leap: leap === '1', day: Number(day) };
    if (answer.startsWith('!')) {
      entry.status = Number(answer.slice(1));
    } else {
      entry.solar = answer;
    }
    return entry;
  });
}

// What moonsheet-cli prints and exits with, in the language asked for.
export function cli(args, { language = 'ko', cwd } = {}) {
  const environment = { ...process.env, LC_ALL: language === 'en' ? 'en_US.UTF-8' : 'ko_KR.UTF-8' };
  const result = spawnSync(need('MOONSHEET_CLI'), args, { encoding: 'utf8', env: environment, cwd,
    maxBuffer: 1 << 30 });
  if (result.error) {
    throw result.error;
  }
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

// How long moonsheet-server may take to start listening, and to stop.
const SERVER_START_MS = 30000;
const SERVER_STOP_MS = 60000;
// The server's options that lift its limits per client address: every
// request of the tests comes from 127.0.0.1, and a refused calendar counts
// against the creations of its minute too.
const SERVER_NO_LIMITS = ['--create-limit', '0', '--create-daily-limit', '0',
  '--store-daily-bytes', '0'];

// moonsheet-server as its clients meet it, with a state folder of its own,
// on a free port of 127.0.0.1 that it takes itself and its log names (so no
// other program can take it first). refusal(choices, language) POSTs the
// choices as a new calendar's JSON and gives the server's refusal, {status,
// field, message}; stop() ends the server and removes its folder.
export async function startServer() {
  const state = mkdtempSync(path.join(tmpdir(), 'selenday-npm-server-'));
  const logPath = path.join(state, 'server.log');
  const log = openSync(logPath, 'a');
  let server;
  try {
    server = spawn(need('MOONSHEET_SERVER'), ['--listen', '127.0.0.1:0', '--state', state,
      '--site', path.join(state, 'no-site'), ...SERVER_NO_LIMITS],
    { stdio: ['ignore', 'ignore', log] });
  } finally {
    closeSync(log);
  }
  const ended = new Promise((resolve) => {
    server.on('exit', resolve);
  });
  // SIGTERM; a server that does not stop in time is killed, and that fails
  // the tests. The wait's timer holds no test run open once the server ends.
  const stop = async () => {
    let stopped = true;
    if (server.exitCode === null && server.signalCode === null) {
      server.kill('SIGTERM');
      stopped = await Promise.race([ended.then(() => true),
        sleep(SERVER_STOP_MS, false, { ref: false })]);
      if (!stopped) {
        server.kill('SIGKILL');
        await ended;
      }
    }
    rmSync(state, { recursive: true, force: true });
    if (!stopped) {
      throw new Error('moonsheet-server did not stop on SIGTERM');
    }
  };
  let port = null;
  for (const deadline = Date.now() + SERVER_START_MS; port === null;) {
    const found = /"event":"listening","port":(\d+)/.exec(readFileSync(logPath, 'utf8'));
    if (found) {
      port = Number(found[1]);
    } else if (server.exitCode !== null || Date.now() > deadline) {
      const text = readFileSync(logPath, 'utf8');
      await stop();
      throw new Error(`moonsheet-server did not start: ${text}`);
    } else {
      await sleep(50);
    }
  }
  const refusal = async (choices, language) => {
    const answer = await fetch(`http://127.0.0.1:${port}/api/calendars`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'Accept-Language': language },
      body: JSON.stringify(choices),
    });
    const body = await answer.json();
    return { status: answer.status, field: body.field, message: body.error };
  };
  return { refusal, stop };
}

// A scratch folder for the block, removed after it.
export function withScratch(block) {
  const folder = mkdtempSync(path.join(tmpdir(), 'selenday-npm-'));
  try {
    return block(folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

export function readText(file) {
  return readFileSync(file, 'utf8');
}

export function writeText(file, text) {
  writeFileSync(file, text, 'utf8');
}

// The lines of an iCalendar text but its DTSTAMP lines (the time of writing).
export function withoutStamps(text) {
  return text.split('\r\n').filter((line) => !line.startsWith('DTSTAMP:')).join('\r\n');
}

// The ISO date of a day number counted from 1970-01-01.
export function isoOfDay(dayNumber) {
  return new Date(dayNumber * 86400000).toISOString().slice(0, 10);
}

// The day number of YYYY-MM-DD (from 1970-01-01), for years 1 on.
export function dayOfIso(iso) {
  const date = new Date(0);
  date.setUTCFullYear(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10)));
  return Math.round(date.getTime() / 86400000);
}
