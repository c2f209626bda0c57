// The command field's rules on their own: a line's clean-up, what the game
// takes, and stepping through the lines sent.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cleanLine, createHistory, gameTakes } from '../field.js';

test('a line is cleaned up as the game\'s commands are written', () => {
  const cases = [
    // [typed, sent with Enter, handed over mid-line]
    ['look', 'look', 'look'],
    ['look ', 'look', 'look '],
    ['  look', 'look', 'look'],
    ['Look', 'look', 'look'],
    ['EAST', 'east', 'east'],
    ['take  hammer', 'take hammer', 'take hammer'],
    ['\ttake \u00a0 Hammer  ', 'take hammer', 'take hammer '],
    ['   ', '', ''],
    ['', '', ''],
    // Only Latin capitals: the game drops the others anyway.
    ['ДЩЩЛ Look', 'ДЩЩЛ look', 'ДЩЩЛ look'],
    ['say "HI!" 2', 'say "hi!" 2', 'say "hi!" 2'],
  ];
  for (const [typed, line, mid] of cases) {
    assert.equal(cleanLine(typed), line, JSON.stringify(typed));
    assert.equal(cleanLine(typed, { typing: true }), mid, `${JSON.stringify(typed)} mid-line`);
  }
});

test('the game takes printable ASCII and nothing else', () => {
  for (const [line, taken] of [
    ['', true], ['look', true], [' ~!"#$%&\'()*+,-./09:;<=>?@AZ[\\]^_`az{|}', true],
    ['дщщл', false], ['loжok', false], ['café', false], ['look\u00a0door', false], ['tab\there', false], ['\x7f', false],
  ]) assert.equal(gameTakes(line), taken, JSON.stringify(line));
});

// Each case plays steps on a history started from `from`: a line added
// (`add`), an arrow (`up`, `down`, each with what the field shows then) or
// the field edited; `shows` is what each arrow gives (null: nothing there),
// `kept` the lines at the end.
test('the lines sent, newest first, and back to the line begun', () => {
  const cases = [
    {
      name: 'up through them all, then down to what was begun',
      from: ['look', 'north'],
      steps: [['up', 'ta'], ['up', 'north'], ['up', 'look'], ['down', 'look'], ['down', 'north'], ['down', 'ta']],
      shows: ['north', 'look', null, 'north', 'ta', null],
      kept: ['look', 'north'],
    },
    {
      name: 'blanks and a repeat of the line before are not kept again',
      from: [],
      steps: [['add', 'look'], ['add', ''], ['add', 'look'], ['add', 'north'], ['add', 'look'], ['up', ''], ['up', 'look'], ['up', 'north'], ['up', 'look']],
      shows: ['look', 'north', 'look', null],
      kept: ['look', 'north', 'look'],
    },
    {
      name: 'a recalled line edited is the line being typed',
      from: ['look', 'north'],
      steps: [['up', ''], ['edit'], ['down', 'northe'], ['up', 'northe'], ['down', 'north']],
      shows: ['north', null, 'north', 'northe'],
      kept: ['look', 'north'],
    },
    {
      name: 'a line sent starts again past the newest',
      from: ['look'],
      steps: [['up', 'x'], ['add', 'look'], ['up', ''], ['down', 'look']],
      shows: ['look', 'look', ''],
      kept: ['look'],
    },
    { name: 'nothing sent yet', from: [], steps: [['up', 'lo'], ['down', 'lo']], shows: [null, null], kept: [] },
  ];
  for (const c of cases) {
    const heard = [];
    const history = createHistory(c.from, (lines) => heard.push(lines));
    const shows = [];
    for (const [what, text] of c.steps) {
      if (what === 'add') history.add(text);
      else if (what === 'edit') history.edited();
      else shows.push(history.step(what === 'up' ? -1 : 1, text));
    }
    assert.deepEqual(shows, c.shows, c.name);
    assert.deepEqual(heard.at(-1) ?? c.from, c.kept, c.name);
  }
});

test('each line kept is told with all the lines, and a new game has none', () => {
  const from = ['look'];
  const heard = [];
  const history = createHistory(from, (lines) => heard.push(lines));
  history.add('north');
  history.add('north');
  history.add('take key');
  assert.deepEqual(heard, [['look', 'north'], ['look', 'north', 'take key']]);
  assert.deepEqual(from, ['look'], 'the lines it started from are the caller\'s');
  history.clear();
  assert.equal(history.step(-1, ''), null);
  history.add('look');
  assert.deepEqual(heard.at(-1), ['look']);
});
