import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inChild } from './run-child.mjs';

// Chains of a million operands build trees a million levels deep; the walk must cope.
test('chains of a million operands', () => {
  const N = 1000000;
  const body = `const N = ${N};
    const cases = {
      binary: 'function App() { x = ' + 'a + '.repeat(N) + '<div/>; }',
      members: 'function App() { x' + '.b'.repeat(N) + '; useX(); }',
      optional: 'function App() { x' + '?.b'.repeat(N) + '; useX(); }',
      calls: 'function App() { f' + '()'.repeat(N) + '; useX(); }',
      sequence: 'function App() { (' + 'a, '.repeat(N) + '<div/>); }',
      elseIf: 'function App() { ' + 'if (a) {} else '.repeat(N) + 'useX(); }',
      statements: 'function App() { ' + 'a;'.repeat(N) + ' useX(); }',
      jsxSiblings: 'function App() { return <div>' + '<a/>'.repeat(N) + '</div>; }',
      arguments: 'function App() { f(' + 'a, '.repeat(N) + 'useX()); }',
      union: 'type T = ' + 'A | '.repeat(N) + 'B;\\nexport default () => <div/>;',
    };
    // a = a = ... nests to the right, parsed by recursion: the guard ends it (the answer false)
    cases.assignments = 'function App() { ' + 'a = '.repeat(N) + 'useX(); }';
    const out = {};
    for (const [k, src] of Object.entries(cases)) out[k] = quern.isReactCompilerRequiredSync(Buffer.from(src));
    console.log(JSON.stringify(out));`;
  const answers = inChild(body, { timeoutMs: 120000 });
  for (const [k, a] of Object.entries(answers)) assert.equal(a, k !== 'assignments', k);
});

test('a 64 MB file', () => {
  const body = `const unit = 'export function Item({ value }: { value: number }) {\\n' +
      '  const [state, setState] = useState(value);\\n' +
      '  return <li onClick={() => setState(state + 1)}>{state}</li>;\\n}\\n';
    const src = Buffer.from('const a = 1;\\n' + unit.repeat(Math.ceil((64 << 20) / unit.length)));
    const t0 = process.hrtime.bigint();
    const sync = quern.isReactCompilerRequiredSync(src);
    const ms = Number(process.hrtime.bigint() - t0) / 1e6;
    quern.isReactCompilerRequired(src).then((a) => console.log(JSON.stringify({ sync, async: a, bytes: src.length, ms })));`;
  const r = inChild(body, { timeoutMs: 120000 });
  assert.equal(r.sync, true);
  assert.equal(r.async, true);
  console.log(`64 MB file: ${r.bytes} bytes checked in ${r.ms.toFixed(0)} ms`);
});
