// The terminal emulator, which the page holds packed (build-page.mjs), most
// of the page's bytes: a phone's browser reads the page's first frame
// sooner for not reading it whole. It is unpacked and run only when first
// wanted, as a script of its own (emulator-script.js), which the page's
// policy lets run by the hash of its text.
import packed from 'hostage-emulator';
import { unpack } from './unpack.js';

let loaded = null;

// Run once the page is parsed: run before, it holds the parser, and the
// game's start with it.
const parsed = () => (document.readyState === 'loading'
  ? new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }))
  : null);

// Settles with the emulator's Terminal class.
export const loadEmulator = () => {
  loaded ??= Promise.all([unpack(packed), parsed()]).then(([bytes]) => {
    const text = new TextDecoder().decode(bytes);
    let Terminal = null;
    const take = (event) => { Terminal = event.detail; };
    document.addEventListener('hostage-emulator', take);
    const script = document.createElement('script');
    script.textContent = text;
    document.head.append(script);
    script.remove();
    document.removeEventListener('hostage-emulator', take);
    if (!Terminal) throw new Error('the terminal emulator did not run');
    return Terminal;
  });
  return loaded;
};
