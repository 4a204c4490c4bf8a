// The corpus of real files (bench/fetch-data puts it into bench/data/corpus) and its kinds:
// "js", "jsx", "ts", "tsx" and "d.ts". A .js file is "jsx" when an independent parser finds JSX
// in it; the kinds are computed once and kept in bench/data/corpus/kinds.json.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const corpusDir = path.join(here, 'data', 'corpus');
export const peers = createRequire(path.join(here, 'peers', 'package.json'));

export function babelOptions(file) {
  const dts = /\.d\.[mc]?ts$/.test(file);
  return {
    sourceType: 'unambiguous',
    errorRecovery: true,
    allowReturnOutsideFunction: true,
    plugins: [['typescript', { dts }], 'jsx', 'decorators', 'explicitResourceManagement',
      'importAttributes', 'sourcePhaseImports', 'deferredImportEvaluation'],
  };
}

function hasJsx(node) {
  const stack = [node];
  while (stack.length) {
    const n = stack.pop();
    if (!n || typeof n !== 'object') continue;
    if (Array.isArray(n)) {
      for (const x of n) stack.push(x);
      continue;
    }
    if (typeof n.type === 'string' && n.type.startsWith('JSX')) return true;
    for (const k in n) {
      if (k !== 'loc' && k !== 'start' && k !== 'end' && k !== 'extra') stack.push(n[k]);
    }
  }
  return false;
}

export function loadCorpus() {
  const manifestPath = path.join(corpusDir, 'manifest.json');
  if (!fs.existsSync(manifestPath)) throw new Error('no corpus: run bench/fetch-data first');
  const { files } = JSON.parse(fs.readFileSync(manifestPath, 'utf8'));
  const kindsPath = path.join(corpusDir, 'kinds.json');
  const kinds = fs.existsSync(kindsPath) ? JSON.parse(fs.readFileSync(kindsPath, 'utf8')) : {};
  let computed = false;
  const babel = peers('@babel/parser');
  for (const f of files) {
    f.abs = path.join(corpusDir, f.path);
    if (kinds[f.path]) {
      f.kind = kinds[f.path];
      continue;
    }
    computed = true;
    if (/\.d\.[mc]?ts$/.test(f.ext)) f.kind = 'd.ts';
    else if (f.ext === '.tsx') f.kind = 'tsx';
    else if (/\.[mc]?ts$/.test(f.ext)) f.kind = 'ts';
    else if (f.ext === '.jsx') f.kind = 'jsx';
    else {
      let jsx = false;
      const text = fs.readFileSync(f.abs, 'utf8');
      if (text.includes('<')) {
        try {
          jsx = hasJsx(babel.parse(text, { ...babelOptions(f.path), plugins: ['jsx'] }).program);
        } catch {
          jsx = false;
        }
      }
      f.kind = jsx ? 'jsx' : 'js';
    }
    kinds[f.path] = f.kind;
  }
  if (computed) fs.writeFileSync(kindsPath, JSON.stringify(kinds));
  return files;
}

export const KINDS = ['js', 'jsx', 'ts', 'tsx', 'd.ts'];
