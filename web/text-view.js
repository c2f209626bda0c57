// The text view: the game's plain lines as rows of text that wrap to the
// page's width, newest at the bottom, and a text field for the command
// beside the prompt. What the field holds goes to the game on Enter as the
// keys it is made of, then Enter, so the game's own editor takes the line
// and the rows show the game's echo. `words` are the page's (language.js).
import { rowParts } from './rows.js';
import { terminalOptions } from './terminal-options.js';

// As many rows as the terminal keeps in its scrollback: a long game costs
// no more.
const { scrollback: keptRows } = terminalOptions;

export const createTextView = ({ send, words }) => {
  const log = document.getElementById('text-view-log');
  const rowsBox = document.getElementById('rows');
  const form = document.getElementById('command');
  const prompt = document.getElementById('prompt');
  const field = document.getElementById('field');
  const esc = document.getElementById('esc');
  const decoder = new TextDecoder();

  // The row still being written (the prompt, while a line is typed).
  let open = '';
  // What the game's command line holds, or null when the game waits for
  // any key rather than for a command.
  let typed = null;
  // The game waits for the player with nothing queued (shown on the form
  // for whoever watches the page).
  let idle = false;
  const setIdle = (value) => {
    idle = value;
    form.dataset.idle = String(value);
  };
  // What the player did that the game has yet to take, in order.
  const pending = [];

  const row = (text) => {
    const element = document.createElement('div');
    element.className = 'row';
    const parts = rowParts(text);
    if (parts.lead !== undefined) {
      const box = document.createElement('span');
      box.className = 'lead';
      box.textContent = parts.lead;
      box.style.width = parts.width;
      element.append(box, parts.rest);
    } else {
      element.textContent = text;
    }
    return element;
  };

  const showPrompt = () => {
    const shown = typed === null ? '' : `${open.trimEnd()} ${typed}`.trimEnd();
    if (prompt.textContent !== shown) prompt.textContent = shown;
    form.dataset.wait = typed === null ? 'key' : 'line';
    const hint = typed === null ? words.keyWait : words.commandWait;
    if (field.placeholder !== hint) field.placeholder = hint;
  };

  // The rows are laid out from the bottom up (see page.css), so the browser
  // keeps the last in view as rows come and the size changes; this brings
  // it back after the player has scrolled away, at the next frame, when
  // the rows are laid out anyway.
  let scrollOwed = false;
  const keepLastInView = () => {
    if (scrollOwed) return;
    scrollOwed = true;
    requestAnimationFrame(() => {
      scrollOwed = false;
      log.scrollTop = log.scrollHeight;
    });
  };

  // Hands the game the next thing the player did, once it waits for it.
  const dispatch = () => {
    if (!idle || pending.length === 0) return;
    const next = pending.shift();
    let keys;
    if (next.kind === 'esc') keys = '\x1b';
    else if (typed !== null) keys = next.text + (next.kind === 'line' ? '\r' : '');
    // A wait for any key takes the line's Enter with all that was typed.
    else keys = next.kind === 'line' ? '\r' : '';
    if (keys === '') {
      dispatch();
      return;
    }
    setIdle(false);
    send(keys);
  };

  const enter = (event) => {
    event.preventDefault();
    pending.push({ kind: 'line', text: field.value });
    field.value = '';
    dispatch();
  };
  // Enter is taken from the key, as a sandbox without forms blocks the
  // submit; the submit stays for a soft keyboard's send key that comes
  // without an Enter key. A key that ends a composition (WebKit tells it
  // by keyCode 229 alone) is the composition's.
  field.addEventListener('keydown', (event) => {
    const composing = event.isComposing || event.keyCode === 229;
    if (event.key === 'Enter' && !composing && !event.altKey && !event.ctrlKey && !event.metaKey) enter(event);
  });
  form.addEventListener('submit', enter);
  esc.addEventListener('click', () => {
    field.value = '';
    pending.push({ kind: 'esc' });
    dispatch();
    field.focus();
  });
  log.addEventListener('click', () => {
    if (window.getSelection()?.toString()) return;  // selecting text, not tapping
    if (typed === null && idle) {
      pending.push({ kind: 'line', text: '' });
      dispatch();
    }
    field.focus();
  });

  return {
    // More of the game's lines, and what its command line holds (null when
    // it waits for any key).
    lines(bytes, line) {
      const text = open + decoder.decode(bytes, { stream: true });
      const rows = text.split('\n');
      open = rows.pop();
      if (rows.length > 0) {
        rowsBox.append(...rows.slice(-keptRows).map(row));
        for (let extra = rowsBox.childElementCount - keptRows; extra > 0; --extra) rowsBox.firstElementChild.remove();
        keepLastInView();
      }
      typed = line === null ? null : decoder.decode(line);
      showPrompt();
    },
    // The game waits for the player, nothing queued.
    waiting() {
      setIdle(true);
      dispatch();
    },
    // Keys reached the game some other way.
    keysQueued() { setIdle(false); },
    // What the field holds, handed to the game's command line without its
    // Enter: the terminal shows it as typed there.
    handOver() {
      if (field.value === '') return;
      pending.push({ kind: 'keys', text: field.value });
      field.value = '';
      dispatch();
    },
    focus() { field.focus({ preventScroll: true }); },
    keepLastInView,
    // The game is over: nothing typed reaches it, and the field no longer
    // asks for a key or a command.
    ended() {
      field.disabled = true;
      esc.disabled = true;
      field.placeholder = '';
      form.dataset.wait = 'none';
    },
    // A new game: nothing of the last one, nothing it was sent.
    reset() {
      field.disabled = false;
      esc.disabled = false;
      rowsBox.replaceChildren();
      open = '';
      typed = null;
      setIdle(false);
      pending.length = 0;
      field.value = '';
      showPrompt();
    },
  };
};
