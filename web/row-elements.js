// The elements of the text view's rows (rows.js describes them, row-html.js
// makes their HTML), in a box that keeps at most `keptRows` of the screen's
// rows, a paragraph counting each of its own and going as a whole.
import { rowHtml } from './row-html.js';
import { rowCount } from './rows.js';

const template = document.createElement('template');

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
      const kept = descriptions.slice(first);
      template.innerHTML = kept.map(rowHtml).join('');
      const elements = [...template.content.children];
      elements.forEach((element, i) => counts.set(element, rowCount(kept[i])));
      box.append(template.content);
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
