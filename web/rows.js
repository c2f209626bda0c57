// The text view's rows, from the game's plain lines: which rows make one
// paragraph, which are spaced titles, and how each of the others keeps its
// blanks. Pure, so that the page's build can lay out the opening the same
// way; row-elements.js makes the elements.
//
// A line is one row of the screen. It may end in a mark, a C0 control that
// no row holds otherwise (src/console/plain_view.hpp): the row's paragraph
// goes on in the next row, or the row is a spaced title, its letters one
// blank apart and its words two or more.
import { terminalOptions } from './terminal-options.js';

export const continuesMark = '\x1e';
export const spacedMark = '\x1f';

const { cols: columns } = terminalOptions;

// A row's leading blanks are a box that keeps their width while the view
// is wide enough and narrows with it otherwise, so that a centred row stays
// centred and a right-aligned one right-aligned.
const leadOf = (text) => {
  const rest = text.trimStart();
  const lead = text.length - rest.length;
  if (lead === 0 || rest.length === 0) return { lead: '', leadWidth: null, rest: text };
  const share = lead / Math.max(lead, columns - rest.length);
  const leadWidth = `max(0px, min(${lead}ch, calc((100% - ${rest.length}ch) * ${share.toFixed(4)})))`;
  return { lead: text.slice(0, lead), leadWidth, rest };
};

// A spaced title breaks only between its words; a word wider than the view
// draws its letters closer, down to no blank between them.
const spaced = (text) => {
  const { lead, leadWidth, rest } = leadOf(text);
  const parts = rest.split(/( {2,})/);
  const words = parts.filter((_, i) => i % 2 === 0);
  const gaps = parts.filter((_, i) => i % 2 === 1);
  const longest = words.reduce((a, b) => (b.length > a.length ? b : a));
  const blanks = (longest.length - 1) / 2;
  const wordSpacing = blanks > 0
    ? `max(-1ch, min(0px, calc((100cqw - ${longest.length}ch) / ${blanks})))`
    : null;
  return { kind: 'spaced', lead, leadWidth, words, gaps, wordSpacing };
};

// The rows of `lines` (whole rows, each with its mark) as the view shows
// them: { kind: 'paragraph', rows }, { kind: 'spaced', ... } or
// { kind: 'row', lead, leadWidth, text }. The rows after the last one that
// ends a paragraph wait for the rest of it: they come back as `held`.
export const describeRows = (lines) => {
  let end = lines.length;
  while (end > 0 && lines[end - 1].endsWith(continuesMark)) --end;
  const rows = [];
  let paragraph = null;
  for (const line of lines.slice(0, end)) {
    if (line.endsWith(continuesMark)) {
      paragraph ??= { kind: 'paragraph', rows: [] };
      paragraph.rows.push(line.slice(0, -1));
      continue;
    }
    if (paragraph) {
      paragraph.rows.push(line);
      rows.push(paragraph);
      paragraph = null;
    } else if (line.endsWith(spacedMark)) {
      rows.push(spaced(line.slice(0, -1)));
    } else {
      const { lead, leadWidth, rest } = leadOf(line);
      rows.push({ kind: 'row', lead, leadWidth, text: rest });
    }
  }
  return { rows, held: lines.slice(end) };
};

// How many of the screen's rows a description shows.
export const rowCount = (description) => (description.kind === 'paragraph' ? description.rows.length : 1);
