// Where the player reads in the text view's rows. The rows are laid out
// from the bottom up (see page.css), so the browser keeps the last in view
// as rows come and the size changes; a player who has scrolled back keeps
// the row they read at the top of the view when the view changes its size
// (a soft keyboard opening, the phone turned), which rewraps the rows and
// would move it.
export function createReadingPlace(log, rowsBox) {
  // The row at the top of the view and the share of it above the view's
  // top (a row rewrapped at another width keeps the same share), or null
  // while the last row is in view.
  let place = null;
  const logTop = () => log.getBoundingClientRect().top + log.clientTop;
  // Within a pixel of the bottom, as fractional sizes leave it.
  const atBottom = () => rowsBox.getBoundingClientRect().bottom <= log.getBoundingClientRect().bottom + 1;
  // The first row whose bottom is below the view's top.
  const topRow = () => {
    const rows = rowsBox.children;
    const top = logTop();
    let low = 0;
    let high = rows.length - 1;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (rows[middle].getBoundingClientRect().bottom <= top) low = middle + 1;
      else high = middle;
    }
    return rows[low] ?? null;
  };
  // Where keepPlace scrolled to: not the player's scrolling, and noted
  // again, rounded to the engine's pixels, it would drift change by change.
  let placed = null;
  const note = () => {
    if (log.scrollTop === placed) return;
    placed = null;
    const row = atBottom() ? null : topRow();
    if (row === null) {
      place = null;
      return;
    }
    const { top, height } = row.getBoundingClientRect();
    place = { row, share: height > 0 ? (logTop() - top) / height : 0 };
  };
  log.addEventListener('scroll', note, { passive: true });

  // Brings the last row back after the player has scrolled away, at the
  // next frame, when the rows are laid out anyway.
  let scrollOwed = false;
  const keepLastInView = () => {
    if (scrollOwed) return;
    scrollOwed = true;
    requestAnimationFrame(() => {
      scrollOwed = false;
      log.scrollTop = log.scrollHeight;
    });
  };

  return {
    keepLastInView,
    // The view's size changed: the last row stays in view, or the row read
    // at the top stays there.
    keepPlace() {
      if (place === null || !place.row.isConnected) {
        keepLastInView();
        return;
      }
      const { top, height } = place.row.getBoundingClientRect();
      log.scrollTop += top + place.share * height - logTop();
      placed = log.scrollTop;
    },
  };
}
