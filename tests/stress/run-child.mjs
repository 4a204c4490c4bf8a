// Runs a check in a child process, so that a crash, a hang or a blown stack is a test failure
// rather than the end of the test runner: the child prints the answers as JSON.
import { spawnSync } from 'node:child_process';

import { addonPath } from '../addon/load.mjs';

export function inChild(body, { timeoutMs = 60000, env = {} } = {}) {
  const script = `const quern = require(process.argv[1]);\n${body}`;
  const r = spawnSync(process.execPath, ['-e', script, addonPath], {
    encoding: 'utf8', timeout: timeoutMs, maxBuffer: 1 << 26, env: { ...process.env, ...env },
  });
  if (r.error) throw r.error;
  if (r.status !== 0) throw new Error(`child exited with ${r.status} (${r.signal}): ${r.stderr.slice(0, 2000)}`);
  return JSON.parse(r.stdout);
}
