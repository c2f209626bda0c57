// A browser with the built page open, and what the page said and asked for
// while it ran. HOSTAGE_BROWSER picks the engine: chromium (the default),
// firefox or webkit, each the build that Debian packages. HOSTAGE_FONTS
// picks the fonts: the machine's (the default), or `named`, only the
// families the page names (DejaVu and Liberation), as on a machine that
// has no others.
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { launchWebKit } from './webdriver.mjs';

export const buildDir = resolve(process.env.HOSTAGE_WEB_BUILD ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build-web'));
export const pageFile = join(buildDir, 'hostage.html');
export const pageUrl = pathToFileURL(pageFile).href;
// The page in each language, whatever the browser's own languages.
export const pageIn = (language) => `${pageUrl}#${language}`;

// A copy of the page (or of the page file `from`) that runs `script` before
// any script of its own (which every engine's driver can open, where not
// every one can run a script first), in `language`.
// The script's hash joins those the page's policy lets run.
export function pageRunningFirst(name, script, { from = pageFile, language = 'ru' } = {}) {
  const copy = join(buildDir, 'run-first', `${name}.html`);
  mkdirSync(dirname(copy), { recursive: true });
  const hash = `'sha256-${createHash('sha256').update(script).digest('base64')}'`;
  const html = readFileSync(from, 'utf8')
    .replace('<head>', () => `<head><script>${script}</script>`)
    .replace(/(Content-Security-Policy" content="[^"]*script-src )/, (policy) => `${policy}${hash} `);
  writeFileSync(copy, html);
  return `${pathToFileURL(copy).href}#${language}`;
}

export const engine = process.env.HOSTAGE_BROWSER ?? 'chromium';
export const engines = ['chromium', 'firefox', 'webkit'];
if (!engines.includes(engine)) throw new Error(`HOSTAGE_BROWSER is ${engine}, not one of ${engines.join(', ')}`);

const fontSets = ['machine', 'named'];
const fonts = process.env.HOSTAGE_FONTS ?? 'machine';
if (!fontSets.includes(fonts)) throw new Error(`HOSTAGE_FONTS is ${fonts}, not one of ${fontSets.join(', ')}`);
// The machine's font configuration with every font rejected but those the
// page names; the browsers read it from the environment they inherit.
if (fonts === 'named') {
  const accepted = ['DejaVu Sans', 'DejaVu Sans Mono', 'DejaVu Serif', 'Liberation Mono', 'Liberation Sans', 'Liberation Serif']
    .map((family) => `<acceptfont><pattern><patelt name="family"><string>${family}</string></patelt></pattern></acceptfont>`);
  const config = join(mkdtempSync(join(tmpdir(), 'hostage-fonts-')), 'fonts.conf');
  writeFileSync(config, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><pattern/></rejectfont>${accepted.join('')}</selectfont>
</fontconfig>
`);
  process.env.FONTCONFIG_FILE = config;
  process.on('exit', () => rmSync(dirname(config), { recursive: true, force: true }));
}

const viewport = { width: 1024, height: 720 };
// A page that hangs fails its test in seconds, not minutes.
const protocolTimeout = 15000;

function launchChromium(profile) {
  const args = [
    '--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: viewport,
    protocolTimeout,
  });
}

// Over WebDriver BiDi; Firefox keeps its profile under HOME, so HOME is the
// run's own.
function launchFirefox(profile, prefs) {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true,
    env: { ...process.env, HOME: profile },
    extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false, ...prefs },
    defaultViewport: viewport,
    protocolTimeout,
  });
}

// `firefoxPrefs`: more of Firefox's preferences, for Firefox.
export async function launch({ firefoxPrefs = {} } = {}) {
  if (engine === 'webkit') return launchWebKit(viewport);
  const profile = mkdtempSync(join(tmpdir(), `hostage-${engine}-`));
  const browser = await (engine === 'firefox' ? launchFirefox(profile, firefoxPrefs) : launchChromium(profile));
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab on `url` (the Russian page unless asked), noting every console
// error, uncaught exception and request for anything but the page itself:
// not even for a data: URI, as the game's code is compiled from the page's
// own script, not fetched (WebKit's driver tells of no requests). The one
// allowed is the page's empty icon, which Firefox loads, and which keeps
// it from asking a server for one.
// The page starts a game of its own, not one an earlier test's page kept
// in the same storage (WebKit's driver has one tab for all), unless
// `keptGames`.
const kIcon = 'data:,';
export async function openPage(browser, url = pageIn('ru'), { beforeLoad, keptGames = false } = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('request', (request) => {
    const asked = request.url();
    // The page itself, whatever fragment its address has.
    const page = (address) => address.split('#')[0];
    if (page(asked) !== page(url) && asked !== kIcon) problems.push(`request: ${asked.slice(0, 80)}`);
  });
  page.on('requestfailed', (request) => problems.push(`failed request: ${request.url()}`));
  await beforeLoad?.(page);
  await page.goto(url);
  await pageScriptRan(page);
  // Once the page has taken up its game, if it has one to take (the game's
  // page says so by its state), so that it writes none back.
  const settled = () => !document.getElementById('command') || document.body.dataset.state !== undefined;
  if (!keptGames) await page.waitForFunction(settled, { timeout: 10000 });
  // A page's own new game is kept only once it has had a key.
  const dropped = !keptGames && await page.evaluate(() => {
    try {
      if (!Object.keys(localStorage).some((key) => key.startsWith('hostage-game:'))) return false;
      for (const storage of [localStorage, sessionStorage]) {
        for (const name of Object.keys(storage).filter((key) => key.startsWith('hostage-game'))) storage.removeItem(name);
      }
      return true;
    } catch {
      return false;
    }
  });
  if (dropped) await page.reload();
  return { page, problems };
}

// The game's page runs its own script once it is unpacked, in the text
// view after the page's first frame: then `window.hostage` is there, or
// the page says that the game cannot run. Another page (one framing it)
// has nothing to wait for.
export const pageScriptRan = (page) => page.waitForFunction(
  () => !document.getElementById('page-script') || window.hostage !== undefined || document.body.dataset.state === 'unavailable',
  { polling: 10 },
);
