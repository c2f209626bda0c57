// The page's language, and the page's own words in each: English when the
// page's address asks for it (#en) or when the browser's languages put
// English before Russian; Russian, the game's original, otherwise.

// "en" or "ru" from the address's fragment, else from the browser's
// languages in their order of preference ("en-GB", "ru", ...).
export function choose(fragment, languages) {
  if (fragment === '#en' || fragment === '#ru') return fragment.slice(1);
  for (const tag of languages) {
    const language = tag.toLowerCase().split('-')[0];
    if (language === 'en' || language === 'ru') return language;
  }
  return 'ru';
}

export const other = (language) => (language === 'en' ? 'ru' : 'en');

export const words = {
  ru: {
    title: 'Заложник на дне',
    game: 'Игра',
    how: 'Команды набирайте латинскими буквами в нижнем регистре и нажимайте Enter. '
      + 'Backspace стирает букву, Esc — всю строку, <kbd>help</kbd> — список команд.',
    ended: 'Игра окончена.',
    again: 'Сыграть ещё раз',
    reader: 'Поддержка программ чтения с экрана в терминале',
    gameSoFar: 'Ход игры',
    command: 'Команда',
    erase: 'Стереть строку (Esc)',
    layout: 'Текстовый вид',
    layoutNote: '— для телефона и программ чтения с экрана',
    menu: 'Меню',
    smallCells: 'В этом окне буквы терминала мельче, чем можно прочесть: текстовый вид здесь удобнее.',
    keyWait: 'Enter — дальше',
    endWait: 'нажмите «Сыграть ещё раз»',
    commandWait: 'команда, например look',
    latinOnly: 'Команды набирайте латинскими буквами: переключите клавиатуру на английский.',
    switchTo: 'Играть по-английски',
    newGame: 'Новая игра',
    newGameQuestion: 'Начать новую игру? Эта игра будет потеряна.',
    newGameYes: 'Начать новую',
    newGameNo: 'Продолжить эту',
    // The emulator's, in its screen-reader mode.
    tooMuchOutput: 'Слишком много строк, чтобы их зачитать: читайте строки терминала по одной',
    unavailable: 'В этом браузере игра не пойдёт: в нём нет WebAssembly или он выключен.',
    // Shown with scripts off, in both languages (build-page.mjs).
    noScript: 'Игре нужен JavaScript: включите его в браузере и откройте страницу снова.',
  },
  en: {
    title: 'Hostage in the Underworld',
    game: 'Game',
    how: 'Type commands in lower-case Latin letters and press Enter. '
      + 'Backspace erases a letter, Esc the whole line, <kbd>help</kbd> lists the commands.',
    ended: 'Game over.',
    again: 'Play again',
    reader: 'Screen-reader support in the terminal view',
    gameSoFar: 'The game so far',
    command: 'Command',
    erase: 'Erase the line (Esc)',
    layout: 'Text view',
    layoutNote: '— for phones and screen readers',
    menu: 'Menu',
    smallCells: 'In this window the terminal\'s letters are too small to read: the text view suits it better.',
    keyWait: 'Press Enter to continue',
    endWait: 'press Play again for a new game',
    commandWait: 'a command, such as look',
    latinOnly: 'Commands are typed in Latin letters: switch the keyboard to English.',
    switchTo: 'Play in Russian',
    newGame: 'New game',
    newGameQuestion: 'Start a new game? This one will be lost.',
    newGameYes: 'Start a new one',
    newGameNo: 'Go on with this one',
    tooMuchOutput: 'Too many rows to read out: read the terminal\'s rows one by one',
    unavailable: 'The game cannot run in this browser: it has no WebAssembly, or has it turned off.',
    noScript: 'The game needs JavaScript: turn it on in the browser and open the page again.',
  },
};
