#!/usr/bin/env node
// Parses every corpus file with quern (quern-batch) and with an independent parser (@babel/parser
// with its typescript and jsx plugins) and compares their verdicts: a fatal error on one side and
// a clean parse on the other is a disagreement to investigate.
//
//   node bench/compare-parsers.mjs [BUILD_DIR]   (default build/)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { babelOptions, loadCorpus, peers } from './corpus.mjs';

const buildDir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '..', 'build'));
const files = loadCorpus();
const babel = peers('@babel/parser');

const run = spawnSync(path.join(buildDir, 'tools', 'quern-batch'), [],
  { input: files.map((f) => f.abs).join('\n'), encoding: 'utf8', maxBuffer: 1 << 30 });
if (run.status !== 0) throw new Error(`quern-batch failed: ${run.stderr}`);
const quern = new Map();
for (const line of run.stdout.split('\n')) {
  if (!line) continue;
  const [file, status, error] = line.split('\t');
  quern.set(file, { fatal: status === 'fatal', error });
}

const classes = {};
const examples = {};
for (const f of files) {
  const text = fs.readFileSync(f.abs, 'utf8');
  let b;
  try {
    const ast = babel.parse(text, babelOptions(f.path));
    b = ast.errors?.length ? 'recoverable' : 'clean';
  } catch (e) {
    b = 'fatal';
    f.babelError = e.message;
  }
  const q = quern.get(f.abs);
  const key = `babel ${b} / quern ${q.fatal ? 'fatal' : 'ok'}`;
  classes[key] = (classes[key] ?? 0) + 1;
  if (q.fatal !== (b === 'fatal')) {
    (examples[key] ??= []).push(`${f.path}\n    quern: ${q.error ?? 'ok'}\n    babel: ${f.babelError ?? b}`);
  }
}
console.log(`${files.length} files`);
for (const [k, n] of Object.entries(classes).sort()) console.log(`  ${k}: ${n}`);
for (const [k, list] of Object.entries(examples)) {
  console.log(`\n== ${k} (${list.length})`);
  for (const e of list) console.log(`  ${e}`);
}
