// The page's own words in `language`, on the page.
import { words as allWords } from './page-words.js';

export function showWords(language) {
  const words = allWords[language];
  document.documentElement.lang = language;
  document.title = words.title;
  document.getElementById('terminal').setAttribute('aria-label', words.game);
  document.getElementById('how').innerHTML = words.how;
  document.getElementById('again').textContent = words.again;
  document.getElementById('reader-text').textContent = words.reader;
  document.getElementById('text-view').setAttribute('aria-label', words.game);
  document.getElementById('text-view-log').setAttribute('aria-label', words.gameSoFar);
  document.getElementById('field-label').textContent = words.command;
  document.getElementById('esc').setAttribute('aria-label', words.erase);
  document.getElementById('layout').textContent = words.layout;
  document.getElementById('layout-note').textContent = words.layoutNote;
  document.getElementById('language').textContent = words.switchTo;
  document.getElementById('small-cells').textContent = words.smallCells;
  document.getElementById('menu').textContent = words.menu;
  document.getElementById('new-game').textContent = words.newGame;
}
