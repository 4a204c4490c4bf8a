import assert from 'node:assert/strict';
import { test } from 'node:test';

import { quern } from './load.mjs';

const check = (bytes) => quern.isReactCompilerRequiredSync(Buffer.from(bytes));

test('an empty Buffer and a lone byte-order mark answer false', () => {
  assert.equal(check([]), false);
  assert.equal(check([0xef, 0xbb, 0xbf]), false);
});

test('a leading byte-order mark is dropped', () => {
  const src = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('const A = () => <div/>;')]);
  assert.equal(quern.isReactCompilerRequiredSync(src), true);
});

test('invalid UTF-8 is replaced, not thrown', () => {
  // in a string literal: still a valid program
  const src = Buffer.concat([Buffer.from('function App() { const s = "'), Buffer.from([0xff, 0xc0, 0x80]),
    Buffer.from('"; return <div/>; }')]);
  assert.equal(quern.isReactCompilerRequiredSync(src), true);
  // as code: U+FFFD is no identifier character, a syntax error
  assert.equal(check([0x66, 0xff, 0x28, 0x29]), false);
});

test('the text is copied: changing the Buffer after the call does not change the answer', async () => {
  const buf = Buffer.from('function App() { return <div/>; }');
  const p = quern.isReactCompilerRequired(buf);
  buf.fill(0x20);
  assert.equal(await p, true);
});
