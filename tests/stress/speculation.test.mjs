import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inChild } from './run-child.mjs';

// The shapes on which a literal reading of the speculative attempts takes exponential or
// quadratic time, at sizes growing fourfold up to half a megabyte: each ends in an answer. At the
// smallest size each is placed in a component that calls a hook, so the answer also shows that
// the shape parsed (true) or met its fatal error (false).
const families = {
  condArrows: [`'x = ' + 'c ? (a) : T => '.repeat(N) + '0;'`, true],
  typeArgsInCalls: [`'x = ' + 'f<{ ['.repeat(N) + 'k' + ']: 0 }>()'.repeat(N) + ';'`, true],
  angleChain: [`'x = ' + 'a<'.repeat(N) + 'a;'`, true],
  angleChainClosed: [`'x = ' + 'a<'.repeat(N) + 'a' + '>'.repeat(N) + ';'`, true],
  annotatedArrowItems: [`'(a' + ', b: T => 1'.repeat(N) + ') => 0;'`, true],
  inferExtends: [`'type T = ' + 'A extends infer U extends ('.repeat(N) + 'B' + ') ? X : Y'.repeat(N) + ';'`, true],
  asyncGenericDefaults: [`'x = ' + 'async <T,>(a = '.repeat(N) + '0' + ')'.repeat(N) + ';'`, true],
  destructuredDefaultsInFnTypes: [`'let x: ' + '({ a = '.repeat(N) + '0' + ' }) => 0'.repeat(N) + ';'`, true],
  asyncCalls: [`'x = ' + 'async('.repeat(N) + 'x' + ')'.repeat(N) + ';'`, true],
  parenArrows: [`'x = ' + '('.repeat(N) + 'a' + ') => a'.repeat(N) + ';'`, true],
  // without "=>" no generic arrow can end the attempts: the fatal error
  genericArrows: [`'x = ' + '<T,>('.repeat(N) + 'x' + ')'.repeat(N) + ';'`, false],
};

test('every hostile speculation shape ends in an answer at growing sizes', () => {
  const body = `const out = {};
    const families = {${Object.entries(families).map(([k, [v]]) => `${k}: (N) => ${v}`).join(',\n')}};
    (async () => {
      for (const [k, make] of Object.entries(families)) {
        out[k] = [];
        for (let n = 100; ; n *= 4) {
          const text = make(n);
          if (text.length > 600000) break;
          const buf = Buffer.from('function App() { useX(); ' + text + ' }');
          out[k].push([quern.isReactCompilerRequiredSync(buf), await quern.isReactCompilerRequired(buf)]);
        }
      }
      console.log(JSON.stringify(out));
    })();`;
  const answers = inChild(body, { timeoutMs: 240000 });
  for (const [k, [, small]] of Object.entries(families)) {
    const rows = answers[k];
    assert.ok(rows.length >= 3, k);
    assert.deepEqual(rows[0], [small, small], k);
    for (const [sync, async] of rows) assert.equal(sync, async, k);
  }
});
