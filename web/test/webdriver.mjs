// WebKit for the tests: WebKitWebDriver and its MiniBrowser on an X display
// of their own, driven over W3C WebDriver with plain HTTP, behind the small
// part of a puppeteer page that the tests and the bench use.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

const kMiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const kCallTimeoutMs = 15000;

// WebDriver's codes for the keys that are not characters.
const kKeyCodes = {
  Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004', Delete: '\uE017', Home: '\uE011', End: '\uE010',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', PageUp: '\uE00E', PageDown: '\uE00F',
  Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D',
  F1: '\uE031', F2: '\uE032', F3: '\uE033', F4: '\uE034', F5: '\uE035', F6: '\uE036',
  F7: '\uE037', F8: '\uE038', F9: '\uE039', F10: '\uE03A', F11: '\uE03B', F12: '\uE03C',
};
const keyValue = (key) => kKeyCodes[key] ?? (/^Key[A-Z]$/.test(key) ? key.slice(3).toLowerCase() : key);

const freePort = () => new Promise((resolve, reject) => {
  const server = createServer();
  server.on('error', reject);
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

// An X server on the first free display; resolves to its name once ready.
function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '3840x2400x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it was ready`)));
    xvfb.stdio[3].on('data', (data) => {
      said += data;
      if (said.includes('\n')) resolve({ process: xvfb, display: `:${said.trim()}` });
    });
  });
}

class WebDriverSession {
  constructor(base) { this.base = base; }

  async call(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(kCallTimeoutMs),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value?.error}: ${value?.message}`);
    return value;
  }
}

// The function's source and its arguments, run in the page; a promise it
// returns is awaited.
const script = (fn, prefix = '') => `${prefix}return (${fn}).apply(null, arguments);`;

class WebDriverPage {
  #session;
  #viewport = null;

  constructor(session) {
    this.#session = session;
    this.keyboard = {
      down: (key) => this.#keys([{ type: 'keyDown', value: keyValue(key) }]),
      up: (key) => this.#keys([{ type: 'keyUp', value: keyValue(key) }]),
      press: (key) => this.#keys([{ type: 'keyDown', value: keyValue(key) }, { type: 'keyUp', value: keyValue(key) }]),
      type: (text) => this.#keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
    };
    this.mouse = {
      click: (x, y) => this.#pointer([
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ]),
    };
  }

  #pointer(actions) {
    return this.#session.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  }

  #keys(actions) {
    return this.#session.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  // WebDriver tells neither what a page writes to its console nor what it
  // requests: nothing is ever reported.
  on() {}

  async goto(url) {
    await this.#session.call('POST', '/url', { url });
    if (this.#viewport) await this.setViewport(this.#viewport);
  }

  async reload() {
    await this.#session.call('POST', '/refresh', {});
  }

  evaluate(fn, ...args) {
    return this.#session.call('POST', '/execute/sync', { script: script(fn), args });
  }

  $eval(selector, fn, ...args) {
    return this.#session.call('POST', '/execute/sync', {
      script: `const element = document.querySelector(${JSON.stringify(selector)});
        if (!element) throw new Error('no element matches the selector');
        return (${fn}).apply(null, [element, ...arguments]);`,
      args,
    });
  }

  async waitForFunction(fn, options = {}, ...args) {
    const until = Date.now() + (options.timeout || 30000);
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out waiting for ${fn}`);
      await sleep(10);
    }
  }

  waitForSelector(selector) {
    return this.waitForFunction((s) => document.querySelector(s) !== null, {}, selector);
  }

  async click(selector) {
    const element = await this.#session.call('POST', '/element', { using: 'css selector', value: selector });
    const id = Object.values(element)[0];
    await this.#session.call('POST', `/element/${id}/click`, {});
  }

  // The window made large enough that its page has this size.
  // The window reports its new size before the page has seen it: the page's
  // size is read once it has stopped changing.
  async setViewport({ width, height }) {
    this.#viewport = { width, height };
    let rect = { width, height };
    for (let attempt = 0; attempt < 3; ++attempt) {
      await this.#session.call('POST', '/window/rect', rect);
      let inner = null;
      for (let still = 0; still < 3; await sleep(20)) {
        const seen = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
        still = inner && seen[0] === inner[0] && seen[1] === inner[1] ? still + 1 : 0;
        inner = seen;
      }
      if (inner[0] === width && inner[1] === height) return;
      // A page still at its old size would ask for a window of no size.
      rect = { width: Math.max(width, rect.width + width - inner[0]), height: Math.max(height, rect.height + height - inner[1]) };
    }
  }

  title() {
    return this.#session.call('GET', '/title');
  }

  async screenshot({ path }) {
    writeFileSync(path, Buffer.from(await this.#session.call('GET', '/screenshot'), 'base64'));
  }

  // The next page opens in the same window.
  async close() {
    await this.#session.call('POST', '/url', { url: 'about:blank' });
  }
}

export async function launchWebKit({ width, height }) {
  const display = process.env.DISPLAY ? null : await startDisplay();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: 'ignore',
    env: { ...process.env, ...(display ? { DISPLAY: display.display } : {}) },
  });
  const stop = () => {
    driver.kill();
    display?.process.kill();
  };
  try {
    const root = new WebDriverSession(`http://127.0.0.1:${port}`);
    let created;
    for (let tries = 0; !created; ++tries) {
      created = await root.call('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: kMiniBrowser, args: ['--automation'] },
          },
        },
      }).catch(async (error) => {
        // The driver takes a moment to listen.
        if (tries > 100) throw error;
        await sleep(50);
      });
    }
    const session = new WebDriverSession(`http://127.0.0.1:${port}/session/${created.sessionId}`);
    let open = null;
    const browser = {
      async newPage() {
        open = new WebDriverPage(session);
        await open.setViewport({ width, height });
        return open;
      },
      version: () => `MiniBrowser ${created.capabilities.browserVersion}`,
    };
    return {
      browser,
      async close() {
        await session.call('DELETE', '').catch(() => {});
        stop();
      },
    };
  } catch (error) {
    stop();
    throw error;
  }
}
