// Which of the page's two renderings of the game is shown: the 80x25
// terminal, or the transcript for small and touch screens; the switch
// between them, and the terminal fitted to the window.
'use strict';
// What the emulator measures of the font's cell at `size` (a canvas's
// measure of 'W', as it takes it) with the screen's pixel ratio, as a
// string; null where there is no canvas to measure with.
const fontMeasurer = (family, size) => {
  let context = null;
  try { context = new OffscreenCanvas(1, 1).getContext('2d'); } catch { /* none */ }
  return () => {
    if (!context) return null;
    context.font = `${size}px ${family}`;
    const glyph = context.measureText('W');
    return `${glyph.width} ${glyph.fontBoundingBoxAscent + glyph.fontBoundingBoxDescent} ${window.devicePixelRatio}`;
  };
};

window.createLayout = ({ term, transcript }) => {
  const root = document.documentElement;
  const body = document.body;
  const box = document.getElementById('terminal');
  const aside = document.getElementById('aside');
  const toggle = document.getElementById('layout');
  const coarse = matchMedia('(pointer: coarse)');
  // Narrower cells are too small to read.
  const minCellWidth = 8;
  const storageKey = 'hostage-layout';

  // A page opened from disk may be refused storage: then nothing is kept.
  const chosen = () => {
    try { return localStorage.getItem(storageKey); } catch { return null; }
  };
  const keep = (name) => {
    try { localStorage.setItem(storageKey, name); } catch { /* not kept */ }
  };

  // The window as the page is laid out in it, not innerWidth, which a phone
  // widens to show a page wider than itself; and the height the visual
  // viewport leaves, which a soft keyboard shrinks.
  const room = () => ({
    width: root.clientWidth,
    height: Math.min(root.clientHeight, window.visualViewport?.height ?? Infinity),
  });

  // The cells' width the terminal would have, in CSS pixels.
  let cellWidth = 0;
  const baseFontSize = term.options.fontSize;
  // The terminal as large as the window allows, in whole pixels of font
  // size, up to twice the size of the smallest cells it is shown with, and
  // with the lines that go with it under it or, when that gives it more
  // room (a short, wide window), beside it. The cap leaves zoom room to work
  // in: zoomed to 200%, the window holds half the CSS pixels, and the cells
  // either keep at least the smallest width, which is then as large on the
  // screen as the cap was, or give way to the transcript's larger text.
  // Scaled from the size it opens with, measured anew each time: scaled
  // from the size it has, it would depend on the sizes that came before.
  // Each fit costs the emulator two measures of the font and a full redraw,
  // so a fit for the same window, layout and font as the last is not done
  // again.
  const fontMeasure = fontMeasurer(term.options.fontFamily, baseFontSize);
  let fittedFor = null;
  const fitTerminal = () => {
    const { width, height } = room();
    const font = fontMeasure();
    const fitFor = font === null ? null : `${width} ${height} ${body.dataset.layout} ${font}`;
    if (fitFor !== null && fitFor === fittedFor) return;
    fittedFor = fitFor;
    term.options.fontSize = baseFontSize;
    const screen = box.getBoundingClientRect();
    const baseCellWidth = box.querySelector('.xterm-screen').getBoundingClientRect().width / term.cols;
    const scaleWith = (place) => {
      body.dataset.aside = place;
      // Lines beside the terminal that are taller than the window would
      // push it down as they are centred.
      if (place === 'beside' && aside.offsetHeight > height) return 0;
      return place === 'beside'
        ? Math.min((width - aside.offsetWidth - 32) / screen.width, (height - 16) / screen.height)
        : Math.min((width - 16) / screen.width, (height - aside.offsetHeight - 40) / screen.height);
    };
    const under = scaleWith('under');
    const beside = scaleWith('beside');
    body.dataset.aside = beside > under ? 'beside' : 'under';
    const largest = Math.floor(2 * minCellWidth * baseFontSize / baseCellWidth);
    const size = Math.max(6, Math.min(largest, Math.floor(baseFontSize * Math.max(under, beside))));
    cellWidth = baseCellWidth * (size / baseFontSize);
    term.options.fontSize = size;
  };

  const show = (name) => {
    const was = body.dataset.layout;
    if (was === name) return;
    // A line begun in the field goes on in the terminal's command line.
    if (was === 'transcript') transcript.handOver();
    body.dataset.layout = name;
    toggle.setAttribute('aria-pressed', String(name === 'transcript'));
    if (name === 'terminal') {
      fitTerminal();
      term.refresh(0, term.rows - 1);
    } else {
      transcript.keepLastInView();
    }
  };
  const preferred = () => chosen() ?? (coarse.matches || cellWidth < minCellWidth ? 'transcript' : 'terminal');

  const focus = () => {
    if (body.dataset.layout === 'transcript') transcript.focus();
    else term.focus();
  };

  // The transcript stays inside what the visual viewport shows, above a
  // soft keyboard, with its last rows and the field in view.
  const followViewport = () => {
    const view = window.visualViewport;
    root.style.setProperty('--view-top', `${view ? view.offsetTop : 0}px`);
    root.style.setProperty('--view-height', `${room().height}px`);
    transcript.keepLastInView();
  };

  const resized = () => {
    fitTerminal();
    followViewport();
    // Until the player chooses, the window decides.
    if (chosen() === null) show(preferred());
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
    const name = body.dataset.layout === 'transcript' ? 'terminal' : 'transcript';
    keep(name);
    show(name);
    focus();
  });

  // Fitted first as it is shown in the terminal layout, the one a desktop
  // gets, so that showing it needs no second fit.
  body.dataset.layout = 'terminal';
  fitTerminal();
  followViewport();
  show(preferred());
  return { focus };
};
