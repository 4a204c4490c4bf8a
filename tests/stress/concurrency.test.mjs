import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inChild } from './run-child.mjs';

test('10,000 concurrent asynchronous calls with random aborts all settle', () => {
  const body = `
    const yes = Buffer.from('export const App = () => <div>{useX()}</div>;');
    const no = Buffer.from('export const a = [1, 2, 3].map((x) => x * 2);');
    let seed = 12345;
    const rand = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const shared = new AbortController();
    const calls = [];
    for (let i = 0; i < 10000; i++) {
      const r = rand();
      const signal = r < 0.3 ? shared.signal : r < 0.7 ? new AbortController().signal : undefined;
      const p = quern.isReactCompilerRequired(i % 2 ? yes : no, signal);
      calls.push(p.then((v) => (v === (i % 2 === 1) ? 'ok' : 'wrong'),
        (e) => (e.name === 'AbortError' && e.code === 'Cancelled' ? 'aborted' : 'error: ' + e.message)));
      if (i === 5000) setImmediate(() => shared.abort());
    }
    // aborts of controllers of their own, at random moments
    const own = [];
    for (let i = 0; i < 2000; i++) {
      const c = new AbortController();
      own.push(quern.isReactCompilerRequired(yes, c.signal).then(() => 'ok', (e) => e.name === 'AbortError' ? 'aborted' : 'error'));
      setTimeout(() => c.abort(), Math.floor(rand() * 5));
    }
    Promise.all([...calls, ...own]).then((results) => {
      const counts = {};
      for (const r of results) counts[r] = (counts[r] ?? 0) + 1;
      console.log(JSON.stringify(counts));
    });`;
  const counts = inChild(body, { timeoutMs: 120000 });
  assert.equal(counts.wrong, undefined);
  assert.equal(Object.keys(counts).filter((k) => k.startsWith('error')).length, 0, JSON.stringify(counts));
  assert.equal((counts.ok ?? 0) + (counts.aborted ?? 0), 12000);
  console.log(`settled: ${JSON.stringify(counts)}`);
});

test('the module loads and answers in several worker threads at once and in the main thread', () => {
  const body = `
    const { Worker } = require('node:worker_threads');
    const sources = ['function App() { return <div/>; }', 'const a = 1;', 'export default () => useX();',
      'function useY() { return useState(0); }', 'class C { render() { return <div/>; } }'];
    const expected = sources.map((s) => quern.isReactCompilerRequiredSync(Buffer.from(s)));
    const workerSrc = \`
      const { parentPort, workerData } = require('node:worker_threads');
      const quern = require(workerData.addon);
      (async () => {
        const out = [];
        for (let round = 0; round < 200; round++) {
          for (const s of workerData.sources) {
            const buf = Buffer.from(s);
            out.push(quern.isReactCompilerRequiredSync(buf) === await quern.isReactCompilerRequired(buf));
          }
        }
        parentPort.postMessage(workerData.sources.map((s) => quern.isReactCompilerRequiredSync(Buffer.from(s))).concat(out.every(Boolean)));
      })();\`;
    const workers = Array.from({ length: 6 }, () => new Promise((resolve, reject) => {
      const w = new Worker(workerSrc, { eval: true, workerData: { addon: process.argv[1], sources } });
      w.on('message', resolve);
      w.on('error', reject);
    }));
    const main = [];
    for (let round = 0; round < 500; round++) for (const s of sources) main.push(quern.isReactCompilerRequiredSync(Buffer.from(s)));
    Promise.all(workers).then((answers) => console.log(JSON.stringify({ expected, answers, mainOk: main.every((a, i) => a === expected[i % sources.length]) })));`;
  const r = inChild(body, { timeoutMs: 120000 });
  assert.equal(r.mainOk, true);
  assert.deepEqual(r.expected, [true, false, true, true, false]);
  for (const a of r.answers) assert.deepEqual(a, [...r.expected, true]);
});
