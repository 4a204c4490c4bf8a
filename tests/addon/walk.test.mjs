import assert from 'node:assert/strict';
import { test } from 'node:test';

import { quern } from './load.mjs';

// [source, answer]: JSX or a `useX()` call inside a component or hook makes the answer true.
const cases = [
  // function declarations: the name decides, for the function's own body
  ['function App() { return <div/>; }', true],
  ['function app() { return <div/>; }', false],
  ['function useThing() { return useState(0); }', true],
  ['function use() { return <div/>; }', true],
  ['function user() { return <div/>; }', true],
  ['function Ärger() { return <div/>; }', false],
  ['function _App() { return <div/>; }', false],
  ['function $App() { return <div/>; }', false],
  ['function App() { function inner() { return <div/>; } }', false],
  ['function app() { function Inner() { return <div/>; } }', true],
  ['export function App() { return <div/>; }', true],
  ['function App(): JSX.Element;\nfunction App() { return <div/>; }', true],
  // variable declarators with a function or arrow as the value
  ['const App = () => <div/>;', true],
  ['const app = () => <div/>;', false],
  ['let App = function () { return <div/>; };', true],
  ['var useX = () => { useEffect(); };', true],
  ['const App = memo(() => <div/>);', false],
  ['const App = (() => <div/>);', false],
  ['const App = (() => <div/>) as any;', false],
  ['const { App } = () => <div/>;', false],
  ['const [App] = [() => <div/>];', false],
  ['function App() { const render = () => <div/>; return render(); }', false],
  ['function app() { const Render = () => <div/>; }', true],
  ['const App = () => { const x = memo(() => <div/>); };', true],
  ['for (const App = () => <div/>; ;) break;', true],
  ['for (const app = () => <div/>; ;) break;', false],
  ['function f() { using App = () => <div/>; }', true],
  ['async function f() { await using App = () => <div/>; }', true],
  // function expressions: a name can only add to the flag
  ['function App() { const x = function Inner() { return <div/>; }; }', true],
  ['const x = function Inner() { return <div/>; };', true],
  ['const x = function inner() { return <div/>; };', false],
  ['function App() { const x = function inner() { return <div/>; }; }', false],
  ['const app = function App() { return <div/>; };', true],
  ['foo(function App() { return <div/>; });', true],
  ['foo(function () { return <div/>; });', false],
  // arrows, classes, methods and wrappers inherit the flag
  ['function App() { return items.map((i) => <li/>); }', true],
  ['items.map((i) => <li/>);', false],
  ['class App extends Component { render() { return <div/>; } }', false],
  ['function App() { class X { render() { return <div/>; } } }', true],
  ['const App = { render() { return <div/>; } };', false],
  ['function App() { const o = { get x() { return <div/>; } }; }', true],
  // default exports of every kind
  ['export default () => <div/>;', true],
  ['export default function () { return <div/>; }', true],
  ['export default function app() { return <div/>; }', true],
  ['export default class { render() { return <div/>; } }', true],
  ['export default class app { render() { return <div/>; } }', true],
  ['export default <div/>;', true],
  ['export default (<div/>);', true],
  ['export default interface X { a: typeof useX }', false],
  ['export default memo(() => <div/>);', true],
  ['export = () => <div/>;', false],
  ['<div/>;', false],
  ['const x = <div/>;', false],
  // hook calls: a plain identifier beginning with "use"
  ['function App() { useState(); }', true],
  ['function App() { user(); }', true],
  ['function App() { React.useState(); }', false],
  ['function App() { (useState)(); }', false],
  ['function App() { useX?.(); }', false],
  ['function App() { new useThing(); }', false],
  ['function App() { useX`a`; }', false],
  ['function App() { us(); }', false],
  ['function App() { a(useX()); }', true],
  ['function App() { a.b[useX()]; }', true],
  ['function App() { a?.b(useX()); }', true],
  ['useState();', false],
  // expression positions everywhere
  ['function App() { return (<div/>); }', true],
  ['function App({ fallback = <div/> }) {}', true],
  ['function App(x = <div/>) {}', true],
  ['function App() { const [a = useX()] = b; }', true],
  ['function App() { for (const x of useX()) {} }', true],
  ['function App() { return <div attr={useX()} />; }', true],
  ['function App() { return <></>; }', true],
  ['function App() { if (a) { while (b) { try {} catch { throw <div/>; } } } }', true],
  ['function App() { return { [useX()]: 1 }; }', true],
  ['function App() { class C { x = <div/>; } }', true],
  ['function App() { class C { @dec(<div/>) m() {} } }', true],
  ['function App() { class C extends useMixin() {} }', true],
  ['function App() { enum E { A = useX() } }', true],
  ['function App() { label: { useX(); } }', true],
  ['function App() { switch (a) { case useX(): } }', true],
  ['function App() { return a ? b : <div/>; }', true],
  ['function App() { return `${useX()}`; }', true],
  ['function App() { return tag`${<div/>}`; }', true],
  ['function App() { let x: typeof y = useX(); }', true],
  ['function App() { interface I { [useX()]: string } }', true],
  ['namespace N { export function App() { return <div/>; } }', true],
  ['declare module "m" { function app(): void; }', false],
  ['import { useX } from "x";\nexport const App = () => useX();', true],
  ['@dec(() => <div/>) class C {}', false],
  // fatal syntax errors answer false; recoverable ones don't matter
  ['function App() { return <div/>; } a b', false],
  ['function App() { return <div/>', true],
  ['return 1; function App() { return <div/>; }', true],
  ['', false],
];

test('the walk answers the table of sources', () => {
  const wrong = [];
  for (const [src, expected] of cases) {
    const got = quern.isReactCompilerRequiredSync(Buffer.from(src));
    if (got !== expected) wrong.push(`${JSON.stringify(src)}: expected ${expected}, got ${got}`);
  }
  assert.deepEqual(wrong, []);
});

test('a deep tree is walked without exhausting the stack', () => {
  const depth = 100000;
  const src = 'function App() { return ' + 'a + '.repeat(depth) + '<div/>; }';
  assert.equal(quern.isReactCompilerRequiredSync(Buffer.from(src)), true);
  const chain = 'function App() { x' + '.b'.repeat(depth) + '; useX(); }';
  assert.equal(quern.isReactCompilerRequiredSync(Buffer.from(chain)), true);
  const elses = 'function App() { ' + 'if (a) {} else '.repeat(depth) + 'useX(); }';
  assert.equal(quern.isReactCompilerRequiredSync(Buffer.from(elses)), true);
});
