// The text view's rows as rows.js describes them from the game's marked
// plain lines, without a browser, as the page's build may use it: which
// rows make a paragraph, a paragraph whose last row is still to come, a
// spaced title's words, a row's leading blanks.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { continuesMark as goesOn, describeRows, spacedMark as spaced } from '../../rows.js';

const cases = [
  {
    name: 'a paragraph, then a row as it stands',
    lines: [`Drawing room. Chic.${goesOn}`, `Very chic.${goesOn}`, 'The end.', ''],
    rows: [{ kind: 'paragraph', rows: ['Drawing room. Chic.', 'Very chic.', 'The end.'] }, { kind: 'row', text: '' }],
    held: [],
  },
  {
    name: 'a paragraph whose last row has not come is held, whole',
    lines: ['? look', `Hallway.${goesOn}`, `A real prison.${goesOn}`],
    rows: [{ kind: 'row', text: '? look' }],
    held: [`Hallway.${goesOn}`, `A real prison.${goesOn}`],
  },
  {
    name: 'the held rows and the rest make one paragraph',
    lines: [`Hallway.${goesOn}`, `A real prison.${goesOn}`, 'The cupboard.'],
    rows: [{ kind: 'paragraph', rows: ['Hallway.', 'A real prison.', 'The cupboard.'] }],
    held: [],
  },
  {
    name: 'a spaced title: its words, the blanks between them, its lead',
    lines: [`   H I D D E N  I N  A  B O X${spaced}`],
    rows: [{ kind: 'spaced', lead: '   ', words: ['H I D D E N', 'I N', 'A', 'B O X'], gaps: ['  ', '  ', '  '] }],
    held: [],
  },
  {
    name: 'words three blanks apart',
    lines: [`G A M E   O V E R${spaced}`],
    rows: [{ kind: 'spaced', lead: '', words: ['G A M E', 'O V E R'], gaps: ['   '] }],
    held: [],
  },
  {
    name: 'an indented row keeps its blanks apart from its text',
    lines: ['      Best regards.', '  Help:'],
    rows: [{ kind: 'row', lead: '      ', text: 'Best regards.' }, { kind: 'row', lead: '  ', text: 'Help:' }],
    held: [],
  },
];

test('the rows described from the plain lines', () => {
  for (const c of cases) {
    const { rows, held } = describeRows(c.lines);
    // Only what the case names, of each description.
    const seen = rows.map((row, i) => Object.fromEntries(Object.keys(c.rows[i] ?? {}).map((key) => [key, row[key]])));
    assert.deepEqual(seen, c.rows, c.name);
    assert.deepEqual(held, c.held, c.name);
  }
});
