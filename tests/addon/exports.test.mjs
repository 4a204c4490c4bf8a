import assert from 'node:assert/strict';
import { test } from 'node:test';

import { quern } from './load.mjs';

test('the module exports the two functions and the task class', () => {
  assert.deepEqual(Object.keys(quern).sort(),
    ['IsReactCompilerRequiredTask', 'isReactCompilerRequired', 'isReactCompilerRequiredSync']);
  assert.equal(typeof quern.isReactCompilerRequiredSync, 'function');
  assert.equal(typeof quern.isReactCompilerRequired, 'function');
  assert.equal(typeof quern.IsReactCompilerRequiredTask, 'function');
  assert.equal(quern.isReactCompilerRequired.name, 'isReactCompilerRequired');
  assert.equal(quern.isReactCompilerRequiredSync.name, 'isReactCompilerRequiredSync');
});

test('the task class cannot be constructed', () => {
  assert.throws(() => new quern.IsReactCompilerRequiredTask(), (e) => {
    assert.ok(e instanceof Error);
    assert.equal(e.message, 'Class contains no `constructor`, can not new it!');
    assert.equal(e.code, undefined);
    return true;
  });
});

const bufferMessages = ['Failed to create reference from Buffer', 'Failed to get Buffer pointer and length'];

for (const [what, arg] of [['a string', 'const A = () => <div/>'], ['a number', 5], ['nothing', undefined],
  ['a plain object', {}], ['an array', [1, 2]]]) {
  test(`the synchronous export throws for ${what} instead of a Buffer`, () => {
    assert.throws(() => quern.isReactCompilerRequiredSync(arg), (e) => {
      assert.ok(bufferMessages.includes(e.message), e.message);
      assert.equal(typeof e.code, 'string');
      assert.notEqual(e.code, 'Ok');
      return true;
    });
  });
  test(`the asynchronous export throws for ${what} instead of a Buffer`, () => {
    assert.throws(() => quern.isReactCompilerRequired(arg), (e) => bufferMessages.includes(e.message));
  });
}

test('a signal that is not an object fails to wrap', () => {
  assert.throws(() => quern.isReactCompilerRequired(Buffer.from('a'), 5), (e) => {
    assert.equal(e.message, 'Wrap AbortSignal failed');
    assert.equal(typeof e.code, 'string');
    return true;
  });
});

test('typed arrays and Buffers over a larger ArrayBuffer are read as their own bytes', () => {
  const big = Buffer.from('xxxfunction App() { return <div/>; }yyy');
  const view = big.subarray(3, big.length - 3);
  assert.equal(quern.isReactCompilerRequiredSync(view), true);
});
