// The terminal emulator's script as the page holds it, packed, until the
// terminal is first wanted (emulator.js runs it): its style sheet goes
// into the page's head before the page's own, which may override it, and
// its class is handed over in an event as this script runs.
import { Terminal } from '@xterm/xterm';
import css from 'hostage-emulator-css';

const style = document.createElement('style');
style.textContent = css;
document.head.prepend(style);
document.dispatchEvent(new CustomEvent('hostage-emulator', { detail: Terminal }));
