#!/usr/bin/env node
// A second, small implementation of the check's walk in JavaScript over an independent parser's
// tree (@babel/parser with typescript and jsx), run beside the module over the corpus: every
// file where both parsers parse cleanly and the answers differ is listed.
//
//   node bench/compare-answers.mjs [BUILD_DIR]   (default build/)
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { walk } from './babel-walk.mjs';
import { babelOptions, loadCorpus, peers } from './corpus.mjs';

const buildDir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '..', 'build'));
const quern = createRequire(import.meta.url)(path.join(buildDir, 'quern.node'));
const babel = peers('@babel/parser');

const files = loadCorpus();
let both = 0;
let trueAnswers = 0;
const differ = [];
for (const f of files) {
  const bytes = fs.readFileSync(f.abs);
  let ast;
  try {
    ast = babel.parse(bytes.toString('utf8'), { ...babelOptions(f.path), createParenthesizedExpressions: true });
    if (ast.errors?.length) continue;
  } catch {
    continue;
  }
  const mine = quern.isReactCompilerRequiredSync(bytes);
  const theirs = walk(ast.program);
  both++;
  if (mine) trueAnswers++;
  if (mine !== theirs) differ.push(`${f.path}: module ${mine}, babel walk ${theirs}`);
}
console.log(`${files.length} files, ${both} parsed cleanly by the independent parser; ` +
  `${trueAnswers} answered true by the module; ${differ.length} answers differ`);
for (const d of differ) console.log(`  ${d}`);
