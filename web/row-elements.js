// The elements of the text view's rows (rows.js describes them), in a box
// that keeps at most `keptRows` of the screen's rows, a paragraph counting
// each of its own and going as a whole. Every row of the screen is an element of class "row",
// its text the row's, whatever it is part of; page.css lays a paragraph's
// rows out as the screen's where the view is 80 columns wide or more and
// joined otherwise, so that a joined paragraph copies as one.
import { rowCount } from './rows.js';

const withLead = (element, { lead, leadWidth }) => {
  if (lead === '') return;
  const box = document.createElement('span');
  box.className = 'lead';
  box.textContent = lead;
  box.style.width = leadWidth;
  element.append(box);
};

const span = (className, text) => {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
};

export const rowElement = (description) => {
  const element = document.createElement('div');
  switch (description.kind) {
    case 'paragraph':
      element.className = 'paragraph';
      description.rows.forEach((text, i) => {
        if (i > 0) element.append(' ');
        element.append(span('row', text));
      });
      break;
    case 'spaced':
      element.className = 'row spaced';
      withLead(element, description);
      if (description.wordSpacing) element.style.setProperty('--letter-blanks', description.wordSpacing);
      description.words.forEach((word, i) => {
        if (i > 0) element.append(description.gaps[i - 1]);
        element.append(span('word', word));
      });
      break;
    default:
      element.className = 'row';
      withLead(element, description);
      element.append(description.text);
  }
  return element;
};

export const createRowsBox = (box, keptRows) => {
  // The screen's rows in the box, and in each of its elements.
  let shown = 0;
  const counts = new WeakMap();
  return {
    append(descriptions) {
      // Of a batch longer than the box keeps, only its last rows.
      let batch = 0;
      let first = descriptions.length;
      while (first > 0 && batch + rowCount(descriptions[first - 1]) <= keptRows) batch += rowCount(descriptions[--first]);
      const elements = descriptions.slice(first).map((description) => {
        const element = rowElement(description);
        counts.set(element, rowCount(description));
        return element;
      });
      box.append(...elements);
      shown += batch;
      while (shown > keptRows) {
        shown -= counts.get(box.firstElementChild);
        box.firstElementChild.remove();
      }
    },
    clear() {
      box.replaceChildren();
      shown = 0;
    },
  };
};
