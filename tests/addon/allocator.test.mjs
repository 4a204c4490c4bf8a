import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { addonPath } from './load.mjs';

// jemalloc reads _RJEM_MALLOC_CONF and prints its statistics as JSON at exit. A process that
// checks a 4 MiB text through the module shows jemalloc serving large and small allocations that
// a process which only loads the module does not make.
function arenaStats(call) {
  const script = `const q = require(process.argv[1]);
    if (${call}) q.isReactCompilerRequiredSync(Buffer.from('function App() { return <div/>; }\\n'.repeat(120000)));`;
  const r = spawnSync(process.execPath, ['-e', script, addonPath], {
    env: { ...process.env, _RJEM_MALLOC_CONF: 'stats_print:true,stats_print_opts:J' },
    encoding: 'utf8', maxBuffer: 64 << 20,
  });
  assert.equal(r.status, 0, r.stderr.slice(0, 2000));
  const json = JSON.parse(r.stderr.slice(r.stderr.indexOf('{')));
  return Object.values(json.jemalloc['stats.arenas'])[0];
}

// The sanitizer build of the module allocates through the sanitizer runtime instead.
test('allocations made inside the module are served by jemalloc', { skip: process.env.QUERN_ADDON_SANITIZED === '1' }, () => {
  const idle = arenaStats(false);
  const busy = arenaStats(true);
  assert.ok(busy.large.nmalloc > idle.large.nmalloc, 'the text and the arena are large allocations');
  assert.ok(busy.small.nmalloc > idle.small.nmalloc + 10, 'the parse makes small allocations');
});
