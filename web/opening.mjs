// The game's opening rows, as the text view shows them when the game first
// waits for the player: the game itself run in Node.js (its glue and its
// WebAssembly, as the page has them) up to that wait, in one language.
// `glue` is the game's glue without its WebAssembly, `wasm` the bytes.
export async function openingRows({ glue, wasm, language }) {
  const { default: createHostage } = await import(`data:text/javascript;base64,${Buffer.from(glue).toString('base64')}`);
  const decoder = new TextDecoder();
  let text = '';
  let waited;
  const waiting = new Promise((resolve) => { waited = resolve; });
  // The game's terminal as far as the opening goes: no keys, and the
  // first wait the end.
  const bridge = {
    write() {},
    lines(bytes) { text += decoder.decode(bytes, { stream: true }); },
    takeKeys() { return { bytes: new Uint8Array(0), whole: false }; },
    awaitKeys() {
      waited();
      return new Promise(() => {});
    },
    ended() { throw new Error('the game ended before it waited for the player'); },
  };
  const instantiateWasm = (imports, receive) => {
    WebAssembly.instantiate(wasm, imports).then(({ instance, module }) => receive(instance, module));
    return {};
  };
  const game = await createHostage({ bridge, instantiateWasm });
  game.ccall('hostage_play', null, ['number'], [language === 'en' ? 1 : 0], { async: true });
  await waiting;
  // The rows the text view makes of it; the last, still open, is not one.
  const rows = text.split('\n');
  rows.pop();
  return rows;
}
