// The recordings: not part of what the first frame waits for. The program
// holds only their headers (the audio library opens them as silence of the
// right length); after the first frame the page fetches the files (their
// name carries a stamp of their bytes; each byte is the difference from the
// one before, which compresses better) and writes them into the program's
// memory, and the library converts them when the page is idle.
function startSounds(page) {
  const meta = document.querySelector('meta[name="tindara-sounds"]');
  page.sounds = 'none';
  const wanted = () => page.options.sounds && meta && page.game._WebSoundByteCount && page.game._WebSoundByteCount() > 0 &&
                       page.game._FsoundWebHoldSamples;
  return {
    // Before the game opens its sounds.
    hold() {
      if (!wanted()) return;
      page.game._FsoundWebHoldSamples();
      page.sounds = 'waiting';
      page.on('first-frame', fetchSounds);
    },
  };

  async function fetchSounds() {
    page.sounds = 'loading';
    try {
      const response = await fetch(meta.content);
      if (!response.ok) throw new Error(`${meta.content}: ${response.status}`);
      const bytes = new Uint8Array(await response.arrayBuffer());
      const count = page.game._WebSoundByteCount();
      if (bytes.length !== count) throw new Error(`${meta.content} has ${bytes.length} bytes, not ${count}`);
      let sum = 0;
      for (let i = 0; i < bytes.length; ++i) {
        sum = (sum + bytes[i]) & 255;
        bytes[i] = sum;
      }
      // The headers the program holds (all it holds there) must be these files'.
      const at = page.game._WebSoundBytes();
      const memory = page.game.HEAPU8;
      for (let i = 0; i < count; ++i) {
        if (memory[at + i] !== 0 && memory[at + i] !== bytes[i]) throw new Error(`${meta.content} is another build's`);
      }
      memory.set(bytes, at);
      page.game._FsoundWebSamplesArrived();
      page.sounds = 'ready';
    } catch (e) {
      // The game plays on with its sounds silent, in time.
      page.sounds = 'failed';
    }
    page.emit('sounds', page.sounds);
  }
}
