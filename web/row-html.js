// The text view's rows (rows.js describes them) as HTML: the one way they
// are made, whether the page's build puts the game's opening into the page
// or the text view adds the game's rows as they come, so that the game
// takes the opening over unchanged. Every row of the screen is an element
// of class "row", its text the row's, whatever it is part of; page.css
// lays a paragraph's rows out as the screen's where the view is 80 columns
// wide or more and joined otherwise, so that a joined paragraph copies as
// one. Pure: it runs in the build too.

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// Blanks only, with their width worked out from the row's lengths.
const leadHtml = ({ lead, leadWidth }) => (lead === '' ? '' : `<span class="lead" style="width: ${leadWidth}">${lead}</span>`);

const spanHtml = (className, text) => `<span class="${className}">${escapeHtml(text)}</span>`;

export const rowHtml = (description) => {
  switch (description.kind) {
    case 'paragraph':
      return `<div class="paragraph">${description.rows.map((text) => spanHtml('row', text)).join(' ')}</div>`;
    case 'spaced': {
      const { wordSpacing, words, gaps } = description;
      const style = wordSpacing ? ` style="--letter-blanks: ${wordSpacing}"` : '';
      const text = words.map((word, i) => (i > 0 ? gaps[i - 1] : '') + spanHtml('word', word)).join('');
      return `<div class="row spaced"${style}>${leadHtml(description)}${text}</div>`;
    }
    default:
      return `<div class="row">${leadHtml(description)}${escapeHtml(description.text)}</div>`;
  }
};
