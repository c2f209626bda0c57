// The elements of the text view's rows (rows.js describes them, row-html.js
// makes their HTML), in a box that keeps at most `keptRows` of the screen's
// rows, a paragraph counting each of its own and going as a whole.
import { rowHtml } from './row-html.js';
import { rowCount } from './rows.js';

const template = document.createElement('template');
// The screen's rows an element shows: a paragraph's are its children.
const rowsOf = (element) => (element.classList.contains('paragraph') ? element.childElementCount : 1);

export const createRowsBox = (box, keptRows) => {
  // The screen's rows in the box.
  let shown = 0;
  return {
    append(descriptions) {
      // Of a batch longer than the box keeps, only its last rows.
      let batch = 0;
      let first = descriptions.length;
      while (first > 0 && batch + rowCount(descriptions[first - 1]) <= keptRows) batch += rowCount(descriptions[--first]);
      template.innerHTML = descriptions.slice(first).map(rowHtml).join('');
      box.append(template.content);
      shown += batch;
      while (shown > keptRows) {
        shown -= rowsOf(box.firstElementChild);
        box.firstElementChild.remove();
      }
    },
    clear() {
      box.replaceChildren();
      shown = 0;
    },
  };
};
