// The page's first script, at the top of its body: the text view fitted to
// the visual viewport, whichever view start.js then shows. Run before the
// rest of the page is there, the layout it reads to fit is of next to
// nothing, and the page's first frame lays the page out once.
import { keepInViewport } from './layout.js';

keepInViewport();
