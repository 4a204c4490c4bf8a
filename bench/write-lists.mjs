#!/usr/bin/env node
// Writes bench/data/corpus/KIND.list (one absolute path per line) for the C++ benchmarks, from the
// corpus manifest and its kinds.
import fs from 'node:fs';
import path from 'node:path';

import { corpusDir, KINDS, loadCorpus } from './corpus.mjs';

const files = loadCorpus();
for (const kind of KINDS) {
  const list = files.filter((f) => f.kind === kind).map((f) => f.abs);
  fs.writeFileSync(path.join(corpusDir, `${kind}.list`), list.join('\n') + '\n');
  console.log(`bench/data/corpus/${kind}.list: ${list.length} files`);
}
