// The text view: the game's plain lines as rows of text that wrap to the
// page's width, newest at the bottom, and a text field for the command
// beside the prompt. What the field holds goes to the game on Enter as the
// keys it is made of, then Enter, so the game's own editor takes the line
// and the rows show the game's echo. `words` are the page's (language.js).
// `history`: the lines sent so far in this game, oldest first, for ArrowUp
// and ArrowDown to step through; `onHistory(lines)` hears of each line
// added to them, with them all.
import { cleanLine, createHistory, gameTakes } from './field.js';
import { createReadingPlace } from './reading-place.js';
import { createRowsBox } from './row-elements.js';
import { describeRows } from './rows.js';
import { terminalOptions } from './terminal-options.js';

// As many rows as the terminal keeps in its scrollback: a long game costs
// no more.
const { scrollback: keptRows } = terminalOptions;

export const createTextView = ({ send, words, history = [], onHistory = () => {} }) => {
  const log = document.getElementById('text-view-log');
  const rowsBox = createRowsBox(document.getElementById('rows'), keptRows);
  const form = document.getElementById('command');
  const prompt = document.getElementById('prompt');
  const field = document.getElementById('field');
  const esc = document.getElementById('esc');
  const hint = document.getElementById('field-hint');
  const decoder = new TextDecoder();
  const sent = createHistory(history, onHistory);

  // Said over the field while it holds letters the game would drop.
  const showHint = () => {
    const shown = gameTakes(cleanLine(field.value)) ? '' : words.latinOnly;
    if (hint.textContent !== shown) hint.textContent = shown;
  };
  const setField = (text) => {
    field.value = text;
    showHint();
  };

  // The row still being written (the prompt, while a line is typed), and
  // the rows of a paragraph whose last row has yet to come.
  let open = '';
  let held = [];
  // The game's opening, built into the page, stands until the game's own
  // rows take its place.
  let builtOpening = true;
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

  const showPrompt = () => {
    const shown = typed === null ? '' : `${open.trimEnd()} ${typed}`.trimEnd();
    if (prompt.textContent !== shown) prompt.textContent = shown;
    form.dataset.wait = typed === null ? 'key' : 'line';
    const hint = typed === null ? words.keyWait : words.commandWait;
    if (field.placeholder !== hint) field.placeholder = hint;
  };

  const { keepLastInView, keepPlace } = createReadingPlace(log, document.getElementById('rows'));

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

  // A line with letters the game would drop stays in the field, with the
  // hint beside it, rather than reach the game as less than was typed.
  const enter = (event) => {
    event.preventDefault();
    const line = cleanLine(field.value);
    if (!gameTakes(line)) return;
    pending.push({ kind: 'line', text: line });
    sent.add(line);
    setField('');
    dispatch();
  };
  const erase = () => {
    setField('');
    sent.edited();
    pending.push({ kind: 'esc' });
    dispatch();
  };
  // The field shows the line `by` steps newer or older in the history (its
  // caret at the end, as a value set puts it).
  const step = (by) => {
    const line = sent.step(by, field.value);
    if (line !== null) setField(line);
  };
  // Enter is taken from the key, as a sandbox without forms blocks the
  // submit; the submit stays for a soft keyboard's send key that comes
  // without an Enter key. A key that is part of a composition (WebKit tells
  // the one that ends it by keyCode 229 alone) is the composition's: its
  // Enter, its Esc, its arrows among the keyboard's words.
  field.addEventListener('keydown', (event) => {
    const composing = event.isComposing || event.keyCode === 229;
    if (composing || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'Enter') enter(event);
    else if (event.key === 'Escape') {
      event.preventDefault();
      erase();
    } else if ((event.key === 'ArrowUp' || event.key === 'ArrowDown') && !event.shiftKey) {
      event.preventDefault();
      step(event.key === 'ArrowUp' ? -1 : 1);
    }
  });
  field.addEventListener('input', () => {
    sent.edited();
    showHint();
  });
  form.addEventListener('submit', enter);
  esc.addEventListener('click', () => {
    erase();
    field.focus();
  });
  // A tap on the rows is for reading them: it opens no soft keyboard. A
  // click gives the field the keyboard, as a desktop's does.
  let touched = false;
  log.addEventListener('pointerdown', (event) => { touched = event.pointerType !== 'mouse'; });
  log.addEventListener('click', () => {
    if (window.getSelection()?.toString()) return;  // selecting text, not tapping
    if (typed === null && idle) {
      pending.push({ kind: 'line', text: '' });
      dispatch();
    }
    if (!touched) field.focus();
  });

  return {
    // More of the game's lines, and what its command line holds (null when
    // it waits for any key).
    lines(bytes, line) {
      const text = open + decoder.decode(bytes, { stream: true });
      const lines = text.split('\n');
      open = lines.pop();
      const { rows, held: rest } = describeRows([...held, ...lines]);
      held = rest;
      if (builtOpening) {
        builtOpening = false;
        rowsBox.clear();
      }
      if (rows.length > 0) {
        rowsBox.append(rows);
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
      const line = cleanLine(field.value, { typing: true });
      setField('');
      sent.edited();
      if (line === '') return;
      pending.push({ kind: 'keys', text: line });
      dispatch();
    },
    focus() { field.focus({ preventScroll: true }); },
    keepLastInView,
    keepPlace,
    // The game is over: nothing typed reaches it, and the field no longer
    // asks for a key or a command.
    ended() {
      field.disabled = true;
      esc.disabled = true;
      field.placeholder = words.endWait;
      form.dataset.wait = 'none';
    },
    // A new game: nothing of the last one, nothing it was sent, no lines
    // to step back to.
    reset() {
      sent.clear();
      field.disabled = false;
      esc.disabled = false;
      rowsBox.clear();
      builtOpening = false;
      open = '';
      held = [];
      typed = null;
      setIdle(false);
      pending.length = 0;
      setField('');
      showPrompt();
    },
  };
};
