import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inChild } from './run-child.mjs';

// Nesting of every kind, a million levels deep: far beyond any stack, so the parse must end in
// its fatal error (the answer false), on the main thread and on a worker-pool thread.
const LEVELS = 1000000;
const kinds = {
  parens: `'function App() { return ' + '('.repeat(N) + '<div/>' + ')'.repeat(N) + '; }'`,
  brackets: `'function App() { x = ' + '['.repeat(N) + ']'.repeat(N) + '; useX(); }'`,
  objects: `'function App() { x = ' + '{a:'.repeat(N) + '0' + '}'.repeat(N) + '; useX(); }'`,
  blocks: `'function App() { ' + '{'.repeat(N) + 'useX();' + '}'.repeat(N) + ' }'`,
  jsx: `'function App() { return ' + '<a>'.repeat(N) + '</a>'.repeat(N) + '; }'`,
  unary: `'function App() { x = ' + '!'.repeat(N) + 'a; useX(); }'`,
  await: `'async function App() { ' + 'await '.repeat(N) + 'a; useX(); }'`,
  conditionals: `'function App() { x = ' + 'a ? '.repeat(N) + 'a' + ' : a'.repeat(N) + '; useX(); }'`,
  arrowBodies: `'function App() { x = ' + 'a => '.repeat(N) + 'a; useX(); }'`,
  types: `'function App() { let x: ' + 'A<'.repeat(N) + 'B' + '>'.repeat(N) + '; useX(); }'`,
  functions: `'function App() { ' + 'function f() { '.repeat(N) + '}'.repeat(N) + ' useX(); }'`,
  classes: `'function App() { ' + 'class A { m() { '.repeat(N) + '} }'.repeat(N) + ' useX(); }'`,
  templates: `'function App() { x = ' + '\`\${'.repeat(N) + 'a' + '}\`'.repeat(N) + '; useX(); }'`,
  patterns: `'function App() { const ' + '['.repeat(N) + 'a' + ']'.repeat(N) + ' = b; useX(); }'`,
  calls: `'function App() { x = ' + 'f('.repeat(N) + ')'.repeat(N) + '; useX(); }'`,
  members: `'function App() { x = ' + 'a['.repeat(N) + '0' + ']'.repeat(N) + '; useX(); }'`,
  typeLiterals: `'type T = ' + '{ a: '.repeat(N) + 'B' + ' }'.repeat(N) + ';'`,
  namespaces: `'namespace A { '.repeat(N) + '}'.repeat(N)`,
  newExprs: `'function App() { x = ' + 'new '.repeat(N) + 'A; useX(); }'`,
  spreads: `'function App() { x = ' + '[...'.repeat(N) + 'a' + ']'.repeat(N) + '; useX(); }'`,
};

test('a million levels of every kind of nesting end in an answer, synchronously and on the pool', () => {
  const body = `const N = ${LEVELS}; const out = {};
    const kinds = {${Object.entries(kinds).map(([k, v]) => `${k}: () => ${v}`).join(',\n')}};
    (async () => {
      for (const [k, make] of Object.entries(kinds)) {
        const buf = Buffer.from(make());
        out[k] = [quern.isReactCompilerRequiredSync(buf), await quern.isReactCompilerRequired(buf)];
      }
      console.log(JSON.stringify(out));
    })();`;
  const answers = inChild(body, { timeoutMs: 120000 });
  for (const k of Object.keys(kinds)) assert.deepEqual(answers[k], [false, false], k);
});

test('moderate nesting still parses and answers true', () => {
  const body = `const N = 200; const out = {};
    const kinds = {${Object.entries(kinds).filter(([k]) => !['typeLiterals', 'namespaces'].includes(k))
      .map(([k, v]) => `${k}: () => ${v}`).join(',\n')}};
    (async () => {
      for (const [k, make] of Object.entries(kinds)) {
        const buf = Buffer.from(make());
        out[k] = [quern.isReactCompilerRequiredSync(buf), await quern.isReactCompilerRequired(buf)];
      }
      console.log(JSON.stringify(out));
    })();`;
  const answers = inChild(body);
  for (const [k, a] of Object.entries(answers)) assert.deepEqual(a, [true, true], k);
});
