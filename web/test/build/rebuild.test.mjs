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

const build = () => execFileSync('cmake', ['--build', buildDir, '--target', 'hostage_html'], { stdio: 'pipe' });

// Builds the page, `changed` made newer than it; says whether the page was
// put together again.
const rebuilt = (changed) => {
  const before = statSync(pageFile).mtimeMs;
  let restore = () => {};
  if (changed) {
    const path = join(webDir, changed);
    const { atime, mtime } = statSync(path);
    const newer = new Date(before + 1000);
    utimesSync(path, newer, newer);
    restore = () => utimesSync(path, atime, mtime);
  }
  try {
    build();
  } finally {
    restore();
  }
  return statSync(pageFile).mtimeMs !== before;
};

// The page as built is newer than every source.
test('with no source newer than the page, the build leaves it alone', () => {
  build();
  assert.equal(rebuilt(null), false);
});

for (const source of sources) {
  test(`a change to ${source} rebuilds the page`, () => {
    assert.equal(rebuilt(source), true);
  });
}
