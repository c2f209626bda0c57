// The page is rebuilt when any file it is made of changes: each file of
// web/ (its scripts, HTML and CSS, and what puts them together), made newer
// than the page in turn, makes the next build put the page together again;
// with none newer, the build leaves the page as it is.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, statSync, utimesSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { buildDir, pageFile } from '../browser.mjs';
import { webDir } from '../../page-parts.mjs';

// The npm manifests serve the tests too; the emulator's files they bring
// are sources in their own right.
const notThePage = ['.gitignore', 'package.json', 'package-lock.json'];
const sources = readdirSync(webDir, { withFileTypes: true })
  .filter((entry) => entry.isFile() && !notThePage.includes(entry.name))
  .map((entry) => entry.name);

// Builds the page; says whether it was put together again.
const rebuilt = (changed) => {
  // Newer than every source, which are older than now.
  const before = new Date(Math.floor(Date.now() / 1000) * 1000);
  utimesSync(pageFile, before, before);
  let restore = () => {};
  if (changed) {
    const path = join(webDir, changed);
    const { atime, mtime } = statSync(path);
    const newer = new Date(before.getTime() + 1000);
    utimesSync(path, newer, newer);
    restore = () => utimesSync(path, atime, mtime);
  }
  try {
    execFileSync('cmake', ['--build', buildDir, '--target', 'hostage_html'], { stdio: 'pipe' });
  } finally {
    restore();
  }
  return statSync(pageFile).mtimeMs !== before.getTime();
};

test('with no source newer than the page, the build leaves it alone', () => {
  rebuilt(null);
  assert.equal(rebuilt(null), false);
});

for (const source of sources) {
  test(`a change to ${source} rebuilds the page`, () => {
    assert.equal(rebuilt(source), true);
  });
}
