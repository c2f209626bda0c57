// Headless Chromium with the built page open, and what the page said and
// asked for while it ran.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const buildDir = resolve(process.env.HOSTAGE_WEB_BUILD ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build-web'));
export const pageFile = join(buildDir, 'hostage.html');
export const pageUrl = pathToFileURL(pageFile).href;

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'hostage-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width: 1024, height: 720 },
    // A page that hangs fails its test in seconds, not minutes.
    protocolTimeout: 15000,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab on `url`, noting every console error, uncaught exception and
// request for anything but the page itself.
export async function openPage(browser, url = pageUrl) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('request', (request) => {
    const asked = request.url();
    if (asked !== url && !asked.startsWith('data:')) problems.push(`request: ${asked}`);
  });
  page.on('requestfailed', (request) => problems.push(`failed request: ${request.url()}`));
  await page.goto(url);
  return { page, problems };
}
