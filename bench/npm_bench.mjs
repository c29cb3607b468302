// SPDX-License-Identifier: MIT
// The npm package's figures against its budgets, and against
// Intl.DateTimeFormat('ko-KR-u-ca-dangi') in the same run: the time to import
// it and await ready, single toLunar calls, toLunarRange over the official
// calendar's whole range, and the days of 1900-2050 on which Intl's dangi
// calendar differs from the official one. Run by scripts/bench-npm.
//
//   node bench/npm_bench.mjs PACKAGE_ENTRY TARBALL
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [entry, tarball] = process.argv.slice(2);
if (!entry || !tarball) {
  console.error('usage: node bench/npm_bench.mjs PACKAGE_ENTRY TARBALL');
  process.exit(2);
}
const entryUrl = pathToFileURL(entry).href;

// The budgets of the package.
const BUDGET = {
  tarballBytes: 400 * 1000,
  loadMilliseconds: 50,
  singleRatio: 10,
  rangeRatio: 100,
};
const LOAD_RUNS = 15;
const ROUNDS = 3;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function localDates(first, last) {
  const dates = [];
  for (let date = new Date(first, 0, 1); date.getFullYear() <= last;
    date = new Date(date.getFullYear(), date.getMonth(), date.getDate() + 1)) {
    dates.push(date);
  }
  return dates;
}

function iso(date) {
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-`
    + String(date.getDate()).padStart(2, '0');
}

// The best of the rounds, in microseconds per item.
function timePerItem(items, call) {
  let best = Infinity;
  let sink = 0;
  for (let round = 0; round < ROUNDS; ++round) {
    const start = performance.now();
    for (const item of items) {
      sink += call(item);
    }
    best = Math.min(best, (performance.now() - start) * 1000 / items.length);
  }
  if (Number.isNaN(sink)) {
    throw new Error('no answers');
  }
  return best;
}

// Each load in a fresh Node process, from before the import to ready: the
// time that passed, and the processor time of all the process's threads.
function loadTimes(url) {
  const script = `const cpu = process.cpuUsage();
    const start = performance.now();
    const selenday = await import(${JSON.stringify(url)});
    await selenday.ready;
    const wall = performance.now() - start;
    const used = process.cpuUsage(cpu);
    console.log(wall, (used.user + used.system) / 1000);`;
  const wall = [];
  const processor = [];
  for (let run = 0; run < LOAD_RUNS; ++run) {
    const result = spawnSync(process.execPath, ['--input-type=module', '-e', script],
      { encoding: 'utf8' });
    if (result.status !== 0) {
      throw new Error(result.stderr);
    }
    const [elapsed, used] = result.stdout.trim().split(' ').map(Number);
    wall.push(elapsed);
    processor.push(used);
  }
  return { wall, processor };
}

const dangi = new Intl.DateTimeFormat('ko-KR-u-ca-dangi',
  { year: 'numeric', month: 'numeric', day: 'numeric' });

// Intl's lunar date of a day: {year, month, day, leap}.
function intlLunar(date) {
  const parts = {};
  for (const part of dangi.formatToParts(date)) {
    parts[part.type] = part.value;
  }
  const leap = parts.month.startsWith('윤');
  return {
    year: Number(parts.relatedYear),
    month: Number(leap ? parts.month.slice(1) : parts.month),
    day: Number(parts.day),
    leap,
  };
}

function lunarText({ year, month, day, leap }) {
  return `${year}-${leap ? '윤' : ''}${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

function row(figure, measured, budget, met) {
  return `| ${figure} | ${measured} | ${budget} | ${met ? 'met' : 'missed'} |`;
}

const tarballBytes = statSync(tarball).size;
const loads = loadTimes(entryUrl);
// What Node itself takes to import a module that does nothing, for scale.
const emptyModule = path.join(mkdtempSync(path.join(os.tmpdir(), 'selenday-bench-')), 'empty.mjs');
writeFileSync(emptyModule, 'export const ready = Promise.resolve();\n');
const emptyLoads = loadTimes(pathToFileURL(emptyModule).href);
rmSync(path.dirname(emptyModule), { recursive: true });
const selenday = await import(entryUrl);
await selenday.ready;

const days = localDates(1900, 2050);
const isoDays = days.map(iso);
const intlSingle = timePerItem(days, (date) => dangi.formatToParts(date).length);
const toLunarDate = timePerItem(days, (date) => selenday.toLunar(date).day);
const toLunarIso = timePerItem(isoDays, (text) => selenday.toLunar(text).day);

const wholeRange = localDates(1900, 2298);
let rangeBest = Infinity;
for (let round = 0; round < ROUNDS + 2; ++round) {
  const start = performance.now();
  const range = selenday.toLunarRange('1900-01-01', '2298-12-31');
  rangeBest = Math.min(rangeBest, performance.now() - start);
  if (range.length !== wholeRange.length) {
    throw new Error(`${range.length} days, not ${wholeRange.length}`);
  }
}
const intlRangeStart = performance.now();
for (const date of wholeRange) {
  dangi.formatToParts(date);
}
const intlRange = performance.now() - intlRangeStart;

// The days on which Intl differs from the official calendar, as runs of
// consecutive days.
const differing = [];
for (const date of days) {
  const ours = selenday.toLunar(date);
  const theirs = intlLunar(date);
  if (ours.year !== theirs.year || ours.month !== theirs.month || ours.day !== theirs.day
    || ours.leap !== theirs.leap) {
    const last = differing[differing.length - 1];
    const previous = new Date(date.getFullYear(), date.getMonth(), date.getDate() - 1);
    if (last && last.to === iso(previous)) {
      last.to = iso(date);
      last.days += 1;
    } else {
      differing.push({ from: iso(date), to: iso(date), days: 1, ours: lunarText(ours),
        theirs: lunarText(theirs) });
    }
  }
}
const differingDays = differing.reduce((sum, run) => sum + run.days, 0);

const loadMedian = median(loads.wall);
console.log(`Node ${process.version} (ICU ${process.versions.icu}), ${os.cpus()[0].model}, `
  + `${os.cpus().length} cores, load average ${os.loadavg().map((v) => v.toFixed(1)).join(' ')}`);
console.log();
console.log('| figure | measured | budget | |');
console.log('|---|---:|---:|---|');
console.log(row('packed tarball', `${(tarballBytes / 1000).toFixed(1)} KB`,
  `≤ ${BUDGET.tarballBytes / 1000} KB`, tarballBytes <= BUDGET.tarballBytes));
console.log(row(`import + \`await ready\`, median of ${LOAD_RUNS} fresh processes `
  + `(${Math.min(...loads.wall).toFixed(1)} to ${Math.max(...loads.wall).toFixed(1)} ms; `
  + `processor time ${median(loads.processor).toFixed(1)} ms; an empty module `
  + `${median(emptyLoads.wall).toFixed(1)} ms, ${median(emptyLoads.processor).toFixed(1)} ms)`,
`${loadMedian.toFixed(1)} ms`, `≤ ${BUDGET.loadMilliseconds} ms`,
loadMedian <= BUDGET.loadMilliseconds));
console.log(row('`toLunar(date)`, one call, every day of 1900–2050',
  `${toLunarDate.toFixed(3)} µs (Intl ${intlSingle.toFixed(2)} µs: ${(intlSingle / toLunarDate).toFixed(0)}×)`,
  `≥ ${BUDGET.singleRatio}× Intl`, intlSingle / toLunarDate >= BUDGET.singleRatio));
console.log(row('`toLunar("YYYY-MM-DD")`, one call, the same days',
  `${toLunarIso.toFixed(3)} µs (${(intlSingle / toLunarIso).toFixed(0)}×)`,
  `≥ ${BUDGET.singleRatio}× Intl`, intlSingle / toLunarIso >= BUDGET.singleRatio));
console.log(row(`\`toLunarRange\`, 1900–2298 (${wholeRange.length.toLocaleString('en')} days)`,
  `${rangeBest.toFixed(2)} ms (Intl ${intlRange.toFixed(0)} ms: ${(intlRange / rangeBest).toFixed(0)}×)`,
  `≥ ${BUDGET.rangeRatio}× Intl`, intlRange / rangeBest >= BUDGET.rangeRatio));
console.log();
console.log(`Intl's dangi calendar differs from the official calendar on ${differingDays} of `
  + `${days.length.toLocaleString('en')} days of 1900–2050, in ${differing.length} runs:`);
console.log();
console.log('| solar days | days | official (selenday) | Intl dangi on the first day |');
console.log('|---|---:|---|---|');
for (const run of differing) {
  const span = run.from === run.to ? run.from : `${run.from} – ${run.to}`;
  console.log(`| ${span} | ${run.days} | ${run.ours} | ${run.theirs} |`);
}
