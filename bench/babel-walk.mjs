// The check's rules in JavaScript over an @babel/parser tree (parsed with
// createParenthesizedExpressions): true when, inside a component or hook, the tree holds JSX or a
// call of a plain identifier beginning with "use". Used by the answer comparison and as the
// benchmark's second peer.
const isName = (s) => (s.length >= 3 && s.startsWith('use')) || (s.length > 0 && s[0] >= 'A' && s[0] <= 'Z');
const SKIP = new Set(['loc', 'start', 'end', 'extra', 'range', 'leadingComments', 'trailingComments',
  'innerComments', 'comments', 'tokens', 'errors']);

// The flag a node gives the walk of itself, or undefined when it keeps the inherited one.
function flagOf(node, parent, inherited) {
  switch (node.type) {
    case 'FunctionDeclaration':
    case 'TSDeclareFunction':
      // `export default function app() {}` is a function expression to the check
      if (parent?.type === 'ExportDefaultDeclaration') return inherited || (node.id ? isName(node.id.name) : false);
      return node.id ? isName(node.id.name) : inherited;
    case 'VariableDeclarator': {
      const init = node.init;
      if (!init || (init.type !== 'FunctionExpression' && init.type !== 'ArrowFunctionExpression')) return undefined;
      return node.id.type === 'Identifier' && isName(node.id.name);
    }
    case 'FunctionExpression':
      return node.id && isName(node.id.name) ? true : undefined;
    case 'ExportDefaultDeclaration':
      return true;
    default:
      return undefined;
  }
}

export function walk(program) {
  const stack = [{ node: program, parent: null }];
  let inComponent = false;
  while (stack.length) {
    const item = stack.pop();
    if (item.restore !== undefined) {
      inComponent = item.restore;
      continue;
    }
    const { node, parent } = item;
    if (Array.isArray(node)) {
      for (let i = node.length - 1; i >= 0; i--) stack.push({ node: node[i], parent });
      continue;
    }
    if (!node || typeof node !== 'object' || typeof node.type !== 'string') continue;
    if (inComponent && (node.type === 'JSXElement' || node.type === 'JSXFragment')) return true;
    if (inComponent && node.type === 'CallExpression' && node.callee.type === 'Identifier' &&
        node.callee.name.length >= 3 && node.callee.name.startsWith('use')) {
      return true;
    }
    const flag = flagOf(node, parent, inComponent);
    if (flag !== undefined && flag !== inComponent) {
      stack.push({ restore: inComponent });
      inComponent = flag;
    }
    const keys = Object.keys(node).filter((k) => !SKIP.has(k) && k !== 'type');
    for (let i = keys.length - 1; i >= 0; i--) {
      const v = node[keys[i]];
      if (v && typeof v === 'object') stack.push({ node: v, parent: node });
    }
  }
  return false;
}

