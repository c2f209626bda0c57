// The command field's rules, apart from the page: the clean-up a line gets
// before it goes to the game, which letters the game takes, and the lines
// sent that ArrowUp and ArrowDown step through.

// A line as the game's commands are written: no blanks at either end, one
// between words, Latin letters in lower case. A soft keyboard's habits
// (a space after a picked word, a capital to start with, a no-break space)
// are undone; no command has capitals or doubled blanks, so nothing a
// player could mean is lost. Other letters are left for the game to refuse.
// `typing`: the line is still being typed (handed to the terminal's command
// line mid-line), so a blank at its end stays, as the next word follows it.
export function cleanLine(text, { typing = false } = {}) {
  const folded = text.replace(/\s+/g, ' ').replace(/[A-Z]/g, (letter) => letter.toLowerCase());
  return typing ? folded.trimStart() : folded.trim();
}

// The game's command line takes printable ASCII and drops anything else.
export const gameTakes = (line) => /^[\x20-\x7e]*$/.test(line);

// The lines sent in this game, oldest first (`lines` to start from), and
// the player's place in them while stepping back. A blank line, or one the
// same as the line before it, is not kept again. `onChange(lines)` hears
// of every line kept, with them all.
export function createHistory(lines, onChange) {
  const kept = [...lines];
  // kept.length: past the newest, at the line the player is typing.
  let place = kept.length;
  let typing = '';
  return {
    add(line) {
      if (line !== '' && line !== kept.at(-1)) {
        kept.push(line);
        onChange([...kept]);
      }
      place = kept.length;
      typing = '';
    },
    // The line `by` steps newer (1) or older (-1) than the one the field
    // shows (`shown`), or null when there is none; past the newest, what
    // the player had begun typing.
    step(by, shown) {
      const to = place + by;
      if (to < 0 || to > kept.length) return null;
      if (place === kept.length) typing = shown;
      place = to;
      return to === kept.length ? typing : kept[to];
    },
    // The player changed what the field shows: that is now the line being
    // typed, whichever line it started as.
    edited() { place = kept.length; },
    clear() {
      kept.length = 0;
      place = 0;
      typing = '';
    },
  };
}
