import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { addonPath, quern } from './load.mjs';

const yes = Buffer.from('const A = () => <div/>;');
const no = Buffer.from('const a = 1;');

test('the asynchronous export agrees with the synchronous one, with no signal or null', async () => {
  for (const buf of [yes, no]) {
    const expected = quern.isReactCompilerRequiredSync(buf);
    assert.equal(await quern.isReactCompilerRequired(buf), expected);
    assert.equal(await quern.isReactCompilerRequired(buf, null), expected);
    assert.equal(await quern.isReactCompilerRequired(buf, undefined), expected);
    assert.equal(await quern.isReactCompilerRequired(buf, new AbortController().signal), expected);
  }
});

test('the call replaces the signal\'s onabort handler', () => {
  const c = new AbortController();
  const before = () => {};
  c.signal.onabort = before;
  const p = quern.isReactCompilerRequired(yes, c.signal);
  assert.equal(typeof c.signal.onabort, 'function');
  assert.notEqual(c.signal.onabort, before);
  assert.equal(c.signal.onabort.name, 'onabort');
  return p;
});

test('a signal already aborted does not prevent the check', async () => {
  const c = new AbortController();
  c.abort();
  assert.equal(await quern.isReactCompilerRequired(yes, c.signal), true);
});

test('aborting after the work finished leaves the answer; a second abort is harmless', async () => {
  const c = new AbortController();
  assert.equal(await quern.isReactCompilerRequired(yes, c.signal), true);
  c.abort();
  c.signal.onabort?.call(c.signal);
  c.signal.onabort?.call(c.signal);
});

// Cancellation of queued work, in a child process with a pool of one thread that a long check
// keeps busy, so that which tasks are still queued is certain.
const child = String.raw`
const quern = require(process.argv[1]);
const long = Buffer.from('function App() {\n' + 'x = a + b * c;\n'.repeat(400000) + '}\n');
const c = new AbortController();
const first = quern.isReactCompilerRequired(long);
const queued = [1, 2, 3].map(() => quern.isReactCompilerRequired(Buffer.from('const A = () => <div/>;'), c.signal));
const other = quern.isReactCompilerRequired(Buffer.from('const A = () => <div/>;'), new AbortController().signal);
setImmediate(() => c.abort());
Promise.allSettled([first, ...queued, other]).then((results) => {
  console.log(JSON.stringify(results.map((r) => r.status === 'fulfilled'
    ? { value: r.value }
    : { name: r.reason.name, message: r.reason.message, code: r.reason.code })));
});
`;

test('aborting while queued rejects every queued task of the signal with AbortError', () => {
  const r = spawnSync(process.execPath, ['-e', child, addonPath],
    { env: { ...process.env, UV_THREADPOOL_SIZE: '1' }, encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  const abort = { name: 'AbortError', message: 'AbortError', code: 'Cancelled' };
  assert.deepEqual(JSON.parse(r.stdout), [{ value: false }, abort, abort, abort, { value: true }]);
});

test('many calls on one signal settle, and the signal can abort afterwards', async () => {
  const c = new AbortController();
  const answers = await Promise.all(Array.from({ length: 200 }, (_, i) =>
    quern.isReactCompilerRequired(i % 2 ? yes : no, c.signal)));
  answers.forEach((a, i) => assert.equal(a, i % 2 === 1));
  c.abort();
});
