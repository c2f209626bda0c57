// Which of the page's two renderings of the game is shown: the 80x25
// terminal, or the text view for small and touch screens; the switch
// between them, and the terminal opened and fitted to the window.

// The emulator's screen at a font size, in CSS pixels, worked out as the
// emulator works it out: a canvas's measure of 'W' and of the font's
// height, taken to the screen's pixels and back; null where there is no
// canvas to measure with. Known before the emulator opens, it lets the
// emulator open at the size it is fitted to, and a fit change the font once.
const screenMeasurer = (family, columns, rows) => {
  let context = null;
  try { context = new OffscreenCanvas(1, 1).getContext('2d'); } catch { /* none */ }
  return (size) => {
    if (!context) return null;
    context.font = `${size}px ${family}`;
    const glyph = context.measureText('W');
    const ratio = window.devicePixelRatio;
    const cellHeight = Math.ceil((glyph.fontBoundingBoxAscent + glyph.fontBoundingBoxDescent) * ratio);
    return { width: Math.round(glyph.width * ratio * columns / ratio), height: Math.round(cellHeight * rows / ratio) };
  };
};

// Narrower cells are too small to read.
const minCellWidth = 8;
const storageKey = 'hostage-layout';

// A page opened from disk may be refused storage: then nothing is kept.
// A name it does not know (an older page's) is no choice.
const chosen = () => {
  let name = null;
  try { name = localStorage.getItem(storageKey); } catch { /* not kept */ }
  return name === 'terminal' || name === 'text-view' ? name : null;
};

// Whether the page will show the text view, known before its script has
// run: the player chose it, or made no choice and has a touch screen or a
// window where even a terminal that filled its width, less the fit's
// margin, would have cells under the smallest width.
export const surelyTextView = ({ columns }) => {
  const name = chosen();
  if (name !== null) return name === 'text-view';
  return matchMedia('(pointer: coarse)').matches || (document.documentElement.clientWidth - 16) / columns <= minCellWidth;
};

// The window as the page is laid out in it, not innerWidth, which a phone
// widens to show a page wider than itself; and the height the visual
// viewport leaves, which a soft keyboard shrinks.
const room = () => ({
  width: document.documentElement.clientWidth,
  height: Math.min(document.documentElement.clientHeight, window.visualViewport?.height ?? Infinity),
});

// The text view inside what the visual viewport shows, above a soft
// keyboard (see page.css).
export const keepInViewport = () => {
  const view = window.visualViewport;
  const root = document.documentElement;
  root.style.setProperty('--view-top', `${view ? view.offsetTop : 0}px`);
  root.style.setProperty('--view-height', `${room().height}px`);
};

// The layout `name` shown, and the switch saying which.
export const markLayout = (name) => {
  document.body.dataset.layout = name;
  document.getElementById('layout').setAttribute('aria-pressed', String(name === 'text-view'));
};

// `onOpen` is called once the emulator has opened, with its textarea.
export const createLayout = ({ term, textView, onOpen }) => {
  const root = document.documentElement;
  const body = document.body;
  const box = document.getElementById('terminal');
  const textViewBox = document.getElementById('text-view');
  const aside = document.getElementById('aside');
  const toggle = document.getElementById('layout');
  const smallCells = document.getElementById('small-cells');
  const coarse = matchMedia('(pointer: coarse)');
  // A choice not kept (cells too small to read) holds for this load.
  let choice = null;
  const chosenNow = () => choice ?? chosen();
  const keep = (name) => {
    try { localStorage.setItem(storageKey, name); } catch { /* not kept */ }
  };

  // The cells' width the terminal would have, in CSS pixels.
  let cellWidth = 0;
  const baseFontSize = term.options.fontSize;
  const screenAt = screenMeasurer(term.options.fontFamily, term.cols, term.rows);
  // Whether the emulator's screen is as screenAt works it out: checked once
  // it has opened; if not, each fit measures the screen the emulator draws.
  let predictable = screenAt(baseFontSize) !== null;
  // The terminal's padding and border, around the emulator's screen.
  const edges = () => {
    const style = getComputedStyle(box);
    const sum = (...names) => names.reduce((total, name) => total + parseFloat(style[name]), 0);
    return {
      width: sum('paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'),
      height: sum('paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth'),
    };
  };
  // The terminal as large as the window allows, in whole pixels of font
  // size, up to twice the size of the smallest cells it is shown with, and
  // with the lines that go with it under it or, when that gives it more
  // room (a short, wide window), beside it. The cap leaves zoom room to work
  // in: zoomed to 200%, the window holds half the CSS pixels, and the cells
  // either keep at least the smallest width, which is then as large on the
  // screen as the cap was, or give way to the text view's larger text.
  // Scaled from its screen at the options' font size, never from the size
  // it has, which would make it depend on the sizes that came before. A
  // change of font costs the emulator its measures and a full redraw, so a
  // fit for the same window and font as the last is not done again.
  let fittedFor = null;
  const fitTerminal = () => {
    // With no scrollbars: a terminal fitted for a larger window overflows
    // this one until it is fitted again, and the scrollbars it brings would
    // narrow the window and the lines it is fitted to.
    root.style.overflow = 'hidden';
    try {
      fitTerminalInRoom();
    } finally {
      root.style.overflow = '';
    }
  };
  const fitTerminalInRoom = () => {
    const { width, height } = room();
    const base = screenAt(baseFontSize);
    const fitFor = base === null ? null : `${width} ${height} ${base.width} ${base.height} ${window.devicePixelRatio}`;
    if (fitFor !== null && fitFor === fittedFor) return;
    fittedFor = fitFor;
    const around = edges();
    let shown = base;
    // Measured on the emulator's screen, once it has one.
    if (!predictable && !opened) return;
    if (!predictable) {
      term.options.fontSize = baseFontSize;
      shown = box.querySelector('.xterm-screen').getBoundingClientRect();
    }
    const screen = { width: shown.width + around.width, height: shown.height + around.height };
    const baseCellWidth = shown.width / term.cols;
    const scaleWith = (place) => {
      body.dataset.aside = place;
      // Lines beside the terminal that are taller than the window would
      // push it down as they are centred.
      if (place === 'beside' && aside.offsetHeight > height) return 0;
      return place === 'beside'
        ? Math.min((width - aside.offsetWidth - 32) / screen.width, (height - 16) / screen.height)
        : Math.min((width - 16) / screen.width, (height - aside.offsetHeight - 40) / screen.height);
    };
    // The lines as the terminal layout shows them, whichever layout is shown:
    // fitted in the text view's, where fewer show, the terminal would be
    // found larger than it can be, and the page would switch to it.
    body.dataset.fitting = '';
    const under = scaleWith('under');
    const beside = scaleWith('beside');
    delete body.dataset.fitting;
    body.dataset.aside = beside > under ? 'beside' : 'under';
    const largest = Math.floor(2 * minCellWidth * baseFontSize / baseCellWidth);
    const size = Math.max(6, Math.min(largest, Math.floor(baseFontSize * Math.max(under, beside))));
    cellWidth = baseCellWidth * (size / baseFontSize);
    term.options.fontSize = size;
  };
  // The emulator opens once, the first time the terminal is shown, at the
  // size fitted for the window; at once where its screen cannot be worked
  // out before it has one. Until then (on a phone, say) its script does not
  // run. Its module is in the page's own script, so it opens in a microtask,
  // before the page is drawn.
  let opening = false;
  let opened = false;
  const openTerminal = () => {
    if (opening) return;
    opening = true;
    term.open(box).then(terminalOpened);
  };
  const terminalOpened = () => {
    opened = true;
    onOpen();
    if (predictable) {
      const shown = box.querySelector('.xterm-screen').getBoundingClientRect();
      const expected = screenAt(term.options.fontSize);
      if (Math.abs(shown.width - expected.width) < 0.01 && Math.abs(shown.height - expected.height) < 0.01) return;
    }
    predictable = false;
    fittedFor = null;
    fitTerminal();
  };

  const show = (name) => {
    const was = body.dataset.layout;
    if (was === name) return;
    // The keyboard, on the view hidden, goes to the one shown.
    const hadKeyboard = box.contains(document.activeElement) || textViewBox.contains(document.activeElement);
    // A line begun in the field goes on in the terminal's command line.
    if (was === 'text-view') textView.handOver();
    markLayout(name);
    if (name === 'terminal') {
      openTerminal();
      fitTerminal();
      term.refresh(0, term.rows - 1);
    } else {
      textView.keepLastInView();
    }
    if (hadKeyboard) focus();
    sayIfSmall();
  };
  // The terminal shown with cells too small to read, as the player chose
  // it, says so.
  const sayIfSmall = () => {
    smallCells.hidden = body.dataset.layout !== 'terminal' || cellWidth >= minCellWidth;
  };
  const preferred = () => chosenNow() ?? (coarse.matches || cellWidth < minCellWidth ? 'text-view' : 'terminal');

  const focus = () => {
    if (body.dataset.layout === 'text-view') textView.focus();
    else term.focus();
  };

  // The text view stays inside what the visual viewport shows, above a
  // soft keyboard, with its last rows and the field in view.
  const followViewport = () => {
    keepInViewport();
    textView.keepPlace();
  };

  const resized = () => {
    fitTerminal();
    followViewport();
    // Until the player chooses, the window decides.
    if (chosenNow() === null) show(preferred());
    sayIfSmall();
  };
  // Again a frame on: WebKit tells of a new size before its layout has it.
  window.addEventListener('resize', () => {
    resized();
    requestAnimationFrame(resized);
  });
  // The first fit may come before the font is ready, and measure another.
  document.fonts?.ready.then(resized);
  window.visualViewport?.addEventListener('resize', resized);
  window.visualViewport?.addEventListener('scroll', followViewport);
  coarse.addEventListener('change', resized);

  toggle.addEventListener('click', () => {
    const name = body.dataset.layout === 'text-view' ? 'terminal' : 'text-view';
    choice = name;
    show(name);
    // Cells too small to read are no layout to open with next time.
    if (name === 'text-view' || cellWidth >= minCellWidth) keep(name);
    focus();
  });

  // Fitted in the terminal layout, the one a desktop gets.
  body.dataset.layout = 'terminal';
  if (predictable) fitTerminal();
  else openTerminal();
  if (preferred() === 'terminal') openTerminal();
  followViewport();
  show(preferred());
  return { focus };
};
