// The terminal emulator's options, the same for the page and for the
// bench's reference pages: an 80x25 screen in the game's colours.
export const terminalOptions = {
  rows: 25,
  cols: 80,
  fontSize: 16,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace',
  theme: { foreground: '#aaaaaa', background: '#000000', cursor: '#aaaaaa' },
  scrollback: 10000,
  cursorBlink: false,
  altClickMovesCursor: false,
};
