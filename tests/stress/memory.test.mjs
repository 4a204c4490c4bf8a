import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inChild } from './run-child.mjs';

// Resident memory over 100,000 calls must level off. The per-thread atom store keeps every
// distinct short text it is given (numeric literals, JSX text and names) for the life of the
// thread, up to its budget: the test feeds distinct texts on purpose and reports the growth.
test('resident memory levels off over 100,000 calls', () => {
  const body = `
    const samples = [];
    const rss = () => process.memoryUsage.rss();
    const fixed = Buffer.from('function App({ a }) { const [x, setX] = useState(1.5); return <div title="t">{a} text {x}</div>; }');
    for (let i = 1; i <= 100000; i++) {
      // every tenth call brings texts the store has not seen
      const src = i % 10 ? fixed : Buffer.from('function App() { return <p id="n' + i + '">' + i + ' ' + (i * 7) + '</p>; }');
      quern.isReactCompilerRequiredSync(src);
      if (i % 10000 === 0) samples.push(rss());
    }
    console.log(JSON.stringify(samples));`;
  const samples = inChild(body, { timeoutMs: 120000 });
  const mib = samples.map((b) => (b / 1048576).toFixed(1));
  console.log(`resident MiB every 10,000 calls: ${mib.join(' ')}`);
  // from 50,000 to 100,000 calls: at most 16 MiB more (the store's growth included)
  assert.ok(samples[9] - samples[4] < 16 * 1048576, mib.join(' '));
});
