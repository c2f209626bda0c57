// A row of the text view as the screen set it: its leading blanks are a box
// that keeps their width while the page is wide enough and narrows with it
// otherwise, so a centred row stays centred and a right-aligned one
// right-aligned; the rest wraps. Pure, so that the page's build can make
// the opening rows the same way the text view makes the game's.
import { terminalOptions } from './terminal-options.js';

const { cols: columns } = terminalOptions;

// { text } for a row set as it is; { lead, rest, width } for one whose
// `lead` blanks go in a box of CSS width `width`.
export function rowParts(text) {
  const rest = text.trimStart();
  const lead = text.length - rest.length;
  if (lead === 0 || rest.length === 0) return { text };
  const share = lead / Math.max(lead, columns - rest.length);
  return {
    lead: text.slice(0, lead),
    rest,
    width: `max(0px, min(${lead}ch, calc((100% - ${rest.length}ch) * ${share.toFixed(4)})))`,
  };
}

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// The row as HTML, for a page that has it before any script runs.
export function rowHtml(text) {
  const parts = rowParts(text);
  if (parts.lead === undefined) return `<div class="row">${escapeHtml(parts.text)}</div>`;
  return `<div class="row"><span class="lead" style="width: ${parts.width}">${parts.lead}</span>${escapeHtml(parts.rest)}</div>`;
}
