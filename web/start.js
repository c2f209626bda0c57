// The page's first script, run as the page is read, before it is first
// drawn: the language and, where it is sure, the text view, so that the
// opening rows built into the page (build-page.mjs) show at once, in the
// page's language, while the page's own script is still to run.
import { choose } from './language.js';
import { surelyTextView } from './layout.js';
import { terminalOptions } from './terminal-options.js';

document.documentElement.lang = choose(location.hash, navigator.languages ?? [navigator.language]);
if (surelyTextView({ columns: terminalOptions.cols })) document.body.dataset.layout = 'text-view';
