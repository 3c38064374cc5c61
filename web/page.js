// The page around the game: crisp whole-number scaling, keyboard focus, the
// message log, the in-page message box, sound unlock and a read-only state
// hook for the browser test. Loaded before mirkvault.js, which reads Module.
'use strict';

(function () {
  const VIEW_W = 320, VIEW_H = 371;
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const statusEl = document.getElementById('status');
  const logEl = document.getElementById('log');
  const modal = document.getElementById('modal');
  const modalOk = document.getElementById('modal-ok');

  // --- scaling ---------------------------------------------------------------
  // The largest whole number that fits: pixels stay square and sharp.
  function fit() {
    const full = document.fullscreenElement === stage;
    const availW = full ? window.innerWidth : stage.clientWidth;
    const availH = full ? window.innerHeight : window.innerHeight - 120;
    const scale = Math.max(1, Math.floor(Math.min(availW / VIEW_W, availH / VIEW_H)));
    canvas.style.width = VIEW_W * scale + 'px';
    canvas.style.height = VIEW_H * scale + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch((e) => log('fullscreen: ' + e.message));
    canvas.focus();
  });

  // --- keyboard ----------------------------------------------------------------
  // The game listens on the canvas; a click anywhere but a button hands it the keys.
  document.addEventListener('mousedown', (e) => {
    if (!(e.target instanceof HTMLButtonElement)) canvas.focus();
  });
  const PAGE_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown', 'Home', 'End']);
  // The arrows and space belong to the game, never to scrolling.
  window.addEventListener('keydown', (e) => {
    if (PAGE_KEYS.has(e.key) && !(e.target instanceof HTMLButtonElement)) e.preventDefault();
  }, { capture: true });

  // --- sound ---------------------------------------------------------------------
  // Browsers keep audio suspended until a gesture: resume it at the first one.
  function unlockSound() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const type of ['keydown', 'mousedown', 'touchend'])
    window.addEventListener(type, unlockSound, { capture: true });

  // --- message log ----------------------------------------------------------------
  function log(text) {
    logEl.textContent += text + '\n';
    logEl.scrollTop = logEl.scrollHeight;
  }

  // --- message box --------------------------------------------------------------
  // The game's message boxes: shown over the page; the game holds its frames
  // until OK, as it does behind a modal window natively.
  let modalOpen = false;
  function showMessage(caption, text, isError) {
    document.getElementById('modal-caption').textContent = caption;
    document.getElementById('modal-text').textContent = text;
    modal.hidden = false;
    modalOpen = true;
    modalOk.focus();
    log((isError ? '[error] ' : '') + caption + ': ' + text);
  }
  modalOk.addEventListener('click', () => {
    modal.hidden = true;
    modalOpen = false;
    canvas.focus();
  });

  function setStatus(text) {
    statusEl.textContent = text || '';
  }

  // --- the module -----------------------------------------------------------------
  window.Module = {
    canvas: canvas,
    print: (text) => { console.log(text); log(text); },
    printErr: (text) => { console.warn(text); log(text); },
    setStatus: setStatus,
    mirkvaultShowMessage: showMessage,
    mirkvaultModalOpen: () => modalOpen,
    mirkvaultEnded: () => {
      ended = true;
      setStatus('The game has ended. Reload the page to play again.');
      log('The game has ended.');
    },
    onRuntimeInitialized: () => {
      ready = true;
      setStatus('');
    },
  };
  let ended = false;
  let ready = false;  // the module's exports can be called

  window.addEventListener('error', (e) => setStatus('Error: ' + e.message));

  // Read-only view of the game's state, for tests and the curious.
  window.mirkvault = Object.freeze({
    state() {
      if (!ready) return null;
      const s = JSON.parse(Module.UTF8ToString(Module._mirkvault_state()));
      s.ended = ended;
      return s;
    },
    ended: () => ended,
  });
})();
