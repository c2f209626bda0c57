// The page's script once it has read the rest of the page: the page's
// words in its language and, where it is sure, the text view, then the
// page's own script (page.js), which the page holds as text. The opening
// rows are built into the page (build-page.mjs), so in the text view they
// stand in the page's first frame, and the page's script, most of the
// file, is compiled and run after it; elsewhere it runs at once, as the
// terminal opens with it. The policy lets it run by the hash of its text.
import { choose } from './language.js';
import { markLayout, surelyTextView } from './layout.js';
import { terminalOptions } from './terminal-options.js';
import { showWords } from './words-shown.js';

// The page is built with its words in one language already.
const language = choose(location.hash, navigator.languages ?? [navigator.language]);
if (language !== document.documentElement.lang) showWords(language);
// The text view, fitted by first-fit.js.
const textView = surelyTextView({ columns: terminalOptions.cols });
if (textView) markLayout('text-view');

let ran = false;
const run = () => {
  if (ran) return;
  ran = true;
  const script = document.createElement('script');
  script.textContent = document.getElementById('page-script').textContent;
  document.body.append(script);
};
if (textView && document.visibilityState !== 'hidden') {
  requestAnimationFrame(() => setTimeout(run));
  // A tab that stops getting frames starts all the same.
  document.addEventListener('visibilitychange', run, { once: true });
  setTimeout(run, 1000);
} else {
  run();
}
