#!/usr/bin/env node
// The add-on's benchmark over the corpus (bench/fetch-data): throughput of
// isReactCompilerRequiredSync per kind of file and in all, beside the peers a user could pick for
// the same question, measured in the same run:
//   - oxc-parser's native parse, reading only its errors, in the mode that deserialises no tree
//     (experimentalLazy) and with raw transfer (rawTransfer), which has a far smaller fixed cost
//     per call; the ratio is taken against the faster of the two;
//   - @babel/parser with the check's walk in JavaScript (bench/babel-walk.mjs).
// Then isReactCompilerRequired with 1, 2, 4 and 8 pool threads and many files in flight, the
// fixed cost of one call on a tiny file, and peak resident memory per MB of input.
//
//   node bench/addon-bench.mjs [BUILD_DIR] [--quick] [--parts=throughput,fixed,pool,memory]
//                              [--pool-order=corpus|size]
//
// The module measured is BUILD_DIR/quern.node. Without BUILD_DIR it is build-release/, which the
// bench first brings up to date with scripts/build-addon: the release module that `npm install`
// builds, which is what users get. The first line names the module and its build type, so that
// figures of a test build (RelWithDebInfo) are not taken for those of the release module.
// --parts runs only the named parts, each with the output of the full run.
//
// The pool part starts the files in corpus order by default. A round then lasts at least until
// the largest file, started late, is done: typescript.js alone is a seventh of the corpus and
// comes after four fifths of it, which bounds the speed-up of 4 threads near 3x however well
// they share the work. --pool-order=size starts the largest files first, so that the figures
// show how the threads scale rather than where that file lies.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { walk } from './babel-walk.mjs';
import { babelOptions, KINDS, loadCorpus, peers } from './corpus.mjs';

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const allParts = ['throughput', 'fixed', 'pool', 'memory'];
const poolOrder = args.find((a) => a.startsWith('--pool-order='))?.slice('--pool-order='.length) ?? 'corpus';
if (poolOrder !== 'corpus' && poolOrder !== 'size') throw new Error(`unknown pool order ${poolOrder}`);
const partsArg = args.find((a) => a.startsWith('--parts='));
const parts = partsArg ? partsArg.slice('--parts='.length).split(',').filter(Boolean) : allParts;
for (const p of parts) {
  if (!allParts.includes(p)) throw new Error(`unknown part ${p}: the parts are ${allParts.join(', ')}`);
}
const repo = path.join(import.meta.dirname, '..');
const givenDir = args.find((a) => !a.startsWith('--'));
const buildDir = path.resolve(givenDir ?? path.join(repo, 'build-release'));
const addonPath = path.join(buildDir, 'quern.node');
const self = import.meta.filename;

// ---- children: pool throughput and memory ----------------------------------------------------
if (process.env.QUERN_BENCH_CHILD === 'pool') {
  const quern = createRequire(import.meta.url)(addonPath);
  const bufs = loadCorpus().map((f) => fs.readFileSync(f.abs));
  if (process.env.QUERN_BENCH_ORDER === 'size') bufs.sort((a, b) => b.length - a.length);
  const total = bufs.reduce((n, b) => n + b.length, 0);
  const rounds = Number(process.env.QUERN_BENCH_ROUNDS);
  const inFlight = 256;
  const once = async () => {
    let next = 0;
    const worker = async () => {
      while (next < bufs.length) await quern.isReactCompilerRequired(bufs[next++]);
    };
    await Promise.all(Array.from({ length: inFlight }, worker));
  };
  await once();
  const times = [];
  for (let r = 0; r < rounds; r++) {
    const t0 = process.hrtime.bigint();
    await once();
    times.push(Number(process.hrtime.bigint() - t0) / 1e9);
  }
  times.sort((a, b) => a - b);
  console.log(JSON.stringify({ mbps: total / 1e6 / times[times.length >> 1] }));
  process.exit(0);
}
if (process.env.QUERN_BENCH_CHILD === 'memory') {
  const quern = createRequire(import.meta.url)(addonPath);
  const buf = fs.readFileSync(process.env.QUERN_BENCH_FILE);
  quern.isReactCompilerRequiredSync(Buffer.from('const a = 1;'));
  // The peak is the process's own high-water mark, reset to the current size right before the
  // call. getrusage's maxRSS would not do: Linux carries it over from the parent across fork and
  // exec, so a child of a large parent reports the parent's peak.
  const status = (field) => {
    const m = fs.readFileSync('/proc/self/status', 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return m ? Number(m[1]) : undefined;
  };
  let reset = false;
  try {
    fs.writeFileSync('/proc/self/clear_refs', '5');
    reset = true;
  } catch {}
  const before = reset ? status('VmRSS') : process.resourceUsage().maxRSS;
  quern.isReactCompilerRequiredSync(buf);
  const after = reset ? status('VmHWM') : process.resourceUsage().maxRSS;
  console.log(JSON.stringify({ bytes: buf.length, growthKiB: after - before }));
  process.exit(0);
}

// ---- the main run ----------------------------------------------------------------------------
if (givenDir === undefined) {
  const r = spawnSync(path.join(repo, 'scripts', 'build-addon'), [], {
    env: { ...process.env, QUERN_BUILD_DIR: buildDir }, stdio: ['ignore', 'ignore', 'inherit'],
  });
  if (r.status !== 0) throw new Error('scripts/build-addon failed');
}
const buildType = (() => {
  try {
    const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
    return cache.match(/^CMAKE_BUILD_TYPE:\w+=(.*)$/m)?.[1] || 'unknown';
  } catch {
    return 'unknown';
  }
})();
console.log(`module: ${addonPath} (${buildType} build)`);
if (buildType !== 'Release') {
  console.log('  not the release module users get: figures are not representative');
}
const quern = createRequire(import.meta.url)(addonPath);
const oxc = peers('oxc-parser');
const babel = peers('@babel/parser');

const files = loadCorpus().map((f) => {
  const buf = fs.readFileSync(f.abs);
  return { ...f, buf, text: buf.toString('utf8'), name: path.basename(f.path) };
});
const rounds = quick ? 1 : 5;

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[s.length >> 1];
}

// Seconds for one pass of `fn` over `set`: the median of several rounds after a warm-up.
function timeOver(set, fn) {
  for (const f of set) fn(f);
  const times = [];
  for (let r = 0; r < rounds; r++) {
    const t0 = process.hrtime.bigint();
    for (const f of set) fn(f);
    times.push(Number(process.hrtime.bigint() - t0) / 1e9);
  }
  return median(times);
}

const engines = {
  quern: (f) => quern.isReactCompilerRequiredSync(f.buf),
  // The lazy result holds its transfer buffer until disposed, as oxc advises doing at once; left to
  // the garbage collector, thousands of buffers pile up and the allocation of the next one fails.
  oxcLazy: (f) => {
    const r = oxc.parseSync(f.name, f.text, { experimentalLazy: true, lang: oxcLang(f) });
    const n = r.errors.length;
    r.dispose();
    return n;
  },
  oxcRaw: (f) => oxc.parseSync(f.name, f.text, { rawTransfer: true, lang: oxcLang(f) }).errors.length,
  babel: (f) => {
    try {
      return walk(babel.parse(f.text, { ...babelOptions(f.path), createParenthesizedExpressions: true }).program);
    } catch {
      return false;
    }
  },
};

function oxcLang(f) {
  return { js: 'jsx', jsx: 'jsx', ts: 'tsx', tsx: 'tsx', 'd.ts': 'dts' }[f.kind];
}

const groups = [['all', files], ...KINDS.map((k) => [k, files.filter((f) => f.kind === k)])];
console.log(`corpus: ${files.length} files, ${(files.reduce((n, f) => n + f.buf.length, 0) / 1e6).toFixed(1)} MB; ` +
  `median of ${rounds} rounds`);
if (parts.includes('throughput')) {
  console.log('kind      files    MB   quern MB/s  oxc lazy   oxc raw  babel MB/s   quern/oxc  quern/babel');
  for (const [name, set] of groups) {
    if (set.length === 0) continue;
    const mb = set.reduce((n, f) => n + f.buf.length, 0) / 1e6;
    const r = {};
    for (const [e, fn] of Object.entries(engines)) {
      if (e === 'babel' && quick && name !== 'all') continue;
      r[e] = mb / timeOver(set, fn);
    }
    const cell = (v) => (v === undefined ? '-' : v.toFixed(1)).padStart(10);
    const ratio = (a, b) => (a === undefined || b === undefined ? '-' : (a / b).toFixed(2) + 'x').padStart(11);
    const oxcBest = Math.max(r.oxcLazy ?? 0, r.oxcRaw ?? 0) || undefined;
    console.log(`${name.padEnd(6)} ${String(set.length).padStart(7)} ${mb.toFixed(1).padStart(6)} ` +
      `${cell(r.quern)} ${cell(r.oxcLazy)} ${cell(r.oxcRaw)} ${cell(r.babel)} ${ratio(r.quern, oxcBest)} ` +
      `${ratio(r.quern, r.babel)}`);
  }
}

// The fixed cost of one call on a tiny component.
if (parts.includes('fixed')) {
  const tiny = Buffer.from('export function A() { return <div className="x">hi</div>; }\n');
  const n = 200000;
  for (let i = 0; i < 10000; i++) quern.isReactCompilerRequiredSync(tiny);
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < n; i++) quern.isReactCompilerRequiredSync(tiny);
  const us = Number(process.hrtime.bigint() - t0) / 1e3 / n;
  console.log(`\nfixed cost: ${us.toFixed(2)} µs per synchronous call on a ${tiny.length}-byte component`);
}

// The asynchronous export with many files in flight, per pool size.
if (parts.includes('pool')) {
  const syncMbps = (files.reduce((n, f) => n + f.buf.length, 0) / 1e6) / timeOver(files, engines.quern);
  const order = poolOrder === 'size' ? ', largest first' : '';
  console.log(`\nasynchronous, 256 files in flight${order} (synchronous: ${syncMbps.toFixed(1)} MB/s):`);
  for (const threads of [1, 2, 4, 8]) {
    const r = spawnSync(process.execPath, [self, buildDir], {
      env: { ...process.env, QUERN_BENCH_CHILD: 'pool', UV_THREADPOOL_SIZE: String(threads),
        QUERN_BENCH_ROUNDS: String(quick ? 2 : 5), QUERN_BENCH_ORDER: poolOrder },
      encoding: 'utf8', maxBuffer: 1 << 26,
    });
    if (r.status !== 0) throw new Error(r.stderr);
    const { mbps } = JSON.parse(r.stdout);
    console.log(`  ${threads} threads: ${mbps.toFixed(1)} MB/s, ${(mbps / syncMbps).toFixed(2)}x the synchronous throughput`);
  }
}

// Peak resident memory while checking the largest files, above the process's baseline.
if (parts.includes('memory')) {
  const largest = [...files].sort((a, b) => b.buf.length - a.buf.length).slice(0, quick ? 2 : 5);
  console.log('\npeak resident memory while checking a file, above the baseline:');
  for (const f of largest) {
    const r = spawnSync(process.execPath, [self, buildDir], {
      env: { ...process.env, QUERN_BENCH_CHILD: 'memory', QUERN_BENCH_FILE: f.abs }, encoding: 'utf8',
    });
    if (r.status !== 0) throw new Error(r.stderr);
    const { bytes, growthKiB } = JSON.parse(r.stdout);
    console.log(`  ${f.path} (${(bytes / 1e6).toFixed(1)} MB): +${(growthKiB / 1024).toFixed(1)} MiB, ` +
      `${(growthKiB * 1024 / bytes).toFixed(1)}x the file's size`);
  }
}
