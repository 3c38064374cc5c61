// The page around the game: crisp whole-number scaling, keyboard focus, the
// on-screen controls of a touch screen, the message log, the in-page message
// box, sound unlock, the settings kept in the browser's storage, the offline
// copy (sw.js) and a read-only state hook for the browser test. Run once the
// page is read and before mirkvault.js, which reads Module.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const statusEl = document.getElementById('status');
  const logEl = document.getElementById('log');
  const modal = document.getElementById('modal');
  const modalOk = document.getElementById('modal-ok');

  // --- on-screen controls ------------------------------------------------------
  // The buttons come with the list of controls, written from the game's
  // table (each carries its action's name); on a touch screen they stand
  // beside the game in landscape and under it in portrait. A key or a
  // gamepad puts them away; the next touch brings them back.
  const play = document.getElementById('play');
  const touch = document.getElementById('touch');
  play.appendChild(touch);
  let touchShown = false;
  function showTouch(on) {
    if (on === touchShown) return;
    touchShown = on;
    touch.hidden = !on;
    document.documentElement.classList.toggle('touch', on);
    if (!on) releaseAll();
    fit();
  }

  // Each finger holds at most one control; a control is held while any
  // finger is on it. A finger sliding over the pad moves to the control
  // under it.
  const fingerOn = new Map();  // pointerId -> action name or null
  const fingers = new Map();   // action name -> how many fingers hold it
  function hold(action, down) {
    if (!action) return;
    const n = (fingers.get(action) || 0) + (down ? 1 : -1);
    fingers.set(action, Math.max(0, n));
    if (down ? n !== 1 : n !== 0) return;
    touch.querySelector(`[data-action="${action}"]`).classList.toggle('down', down);
    if (ready && !ended) Module.ccall('mirkvault_action', 'number', ['string', 'number'], [action, down ? 1 : 0]);
  }
  function releaseAll() {
    for (const action of fingerOn.values()) hold(action, false);
    fingerOn.clear();
  }
  const actionAt = (x, y) => {
    const el = document.elementFromPoint(x, y);
    const button = el && el.closest('#touch [data-action]');
    return button ? button.dataset.action : null;
  };
  touch.addEventListener('pointerdown', (e) => {
    const button = e.target.closest('[data-action]');
    e.preventDefault();  // no focus taken from the game, no mouse events after
    if (!button) return;
    fingerOn.set(e.pointerId, button.dataset.action);
    hold(button.dataset.action, true);
  });
  touch.addEventListener('pointermove', (e) => {
    if (!fingerOn.has(e.pointerId) || !e.target.closest('.pad')) return;
    const was = fingerOn.get(e.pointerId), now = actionAt(e.clientX, e.clientY);
    const onPad = now && touch.querySelector('.pad').contains(touch.querySelector(`[data-action="${now}"]`));
    const next = onPad ? now : was;
    if (next === was) return;
    hold(was, false);
    fingerOn.set(e.pointerId, next);
    hold(next, true);
  });
  for (const type of ['pointerup', 'pointercancel']) {
    touch.addEventListener(type, (e) => {
      if (!fingerOn.has(e.pointerId)) return;
      hold(fingerOn.get(e.pointerId), false);
      fingerOn.delete(e.pointerId);
    });
  }
  touch.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') showTouch(true); }, { capture: true });
  window.addEventListener('keydown', (e) => { if (e.isTrusted) showTouch(false); }, { capture: true });
  window.addEventListener('gamepadconnected', () => showTouch(false));
  // A gamepad in use (a button pressed or a stick pushed) puts them away too.
  setInterval(() => {
    if (!touchShown || !navigator.getGamepads) return;
    for (const pad of navigator.getGamepads()) {
      if (pad && (pad.buttons.some((b) => b.pressed) || pad.axes.some((a) => Math.abs(a) > 0.5))) {
        showTouch(false);
        return;
      }
    }
  }, 250);

  // --- scaling ---------------------------------------------------------------
  // The largest whole number of device pixels for each of the game's that
  // fits beside the on-screen controls: pixels stay square and sharp on
  // high-density screens too.
  function fit() {
    const full = document.fullscreenElement === play;
    const ratio = window.devicePixelRatio || 1;
    let availW, availH;
    if (touchShown) {
      const pad = touch.querySelector('.pad'), buttons = touch.querySelector('.buttons');
      if (window.innerWidth > window.innerHeight) {
        availW = window.innerWidth - pad.offsetWidth - buttons.offsetWidth;
        availH = window.innerHeight;
      } else {
        availW = window.innerWidth;
        availH = window.innerHeight - Math.max(pad.offsetHeight, buttons.offsetHeight);
      }
    } else {
      availW = full ? window.innerWidth : stage.clientWidth;
      availH = full ? window.innerHeight : window.innerHeight - 120;
    }
    const w = canvas.width, h = canvas.height;
    const scale = Math.max(1, Math.floor(Math.min(availW * ratio / w, availH * ratio / h)));
    canvas.style.width = w * scale / ratio + 'px';
    canvas.style.height = h * scale / ratio + 'px';
  }
  window.addEventListener('resize', fit);
  // The game makes the canvas the view alone while its log is hidden.
  // (Set again to the size it has, as the game does when it opens its
  // window, the canvas needs no new fit, and the page is not laid out for it.)
  new MutationObserver((changes) => {
    if (changes.some((c) => c.oldValue !== canvas.getAttribute(c.attributeName))) fit();
  }).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'], attributeOldValue: true });
  document.addEventListener('fullscreenchange', fit);
  showTouch(matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0);
  fit();

  // Fullscreen takes the game with its controls; a phone is asked to turn
  // to landscape where the browser lets a page ask.
  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      play.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape').catch(() => {});
      }).catch((e) => log('fullscreen: ' + e.message));
    }
    canvas.focus();
  });

  // --- keyboard ----------------------------------------------------------------
  // The game listens on the canvas; a click anywhere but a button hands it the keys.
  document.addEventListener('mousedown', (e) => {
    if (!(e.target instanceof HTMLButtonElement)) canvas.focus();
  });
  // A tap on the game sends no mouse events after it: the keys of a
  // keyboard joined to a tablet go to the game all the same.
  canvas.addEventListener('pointerdown', () => canvas.focus());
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
  for (const type of ['keydown', 'mousedown', 'touchend', 'pointerup'])
    window.addEventListener(type, unlockSound, { capture: true });

  // --- message log ----------------------------------------------------------------
  // Scrolled to the newest line at the next frame: reading the height at
  // once would lay the page out in the middle of the game's own work.
  let logScroll = 0;
  function log(text) {
    logEl.textContent += text + '\n';
    if (!logScroll) logScroll = requestAnimationFrame(() => { logScroll = 0; logEl.scrollTop = logEl.scrollHeight; });
  }

  // --- message box --------------------------------------------------------------
  // The game's message boxes: shown over the page; the game holds its frames
  // until OK, as it does behind a modal window natively.
  let modalOpen = false;
  // Boxes shown in one frame (a level refused, then why, then the game's
  // end) wait their turn as they would natively, one after another.
  const waitingMessages = [];
  let afterMessages = null;
  function showMessage(caption, text, isError) {
    if (modalOpen) {
      waitingMessages.push([caption, text, isError]);
      return;
    }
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
    if (waitingMessages.length) {
      showMessage(...waitingMessages.shift());
      return;
    }
    canvas.focus();
    if (afterMessages) afterMessages();
  });

  function setStatus(text) {
    statusEl.textContent = text || '';
  }

  // --- settings and progress -------------------------------------------------------
  // The sound, the log's visibility and the furthest level reached live in
  // the browser's storage: the game reads them from its own files, written
  // here before it starts, and the page saves what changes as it plays.
  const KEPT = [
    { key: 'mirkvault.settings', file: 'mirkvault_settings_file', text: 'mirkvault_settings' },
    { key: 'mirkvault.progress', file: 'mirkvault_progress_file', text: 'mirkvault_progress' },
  ];
  function storage() {
    try { return window.localStorage; } catch { return null; }
  }
  const savedText = new Map();  // key -> the text last stored
  function restoreSettings() {
    for (const kept of KEPT) {
      const text = storage() && storage().getItem(kept.key);
      savedText.set(kept.key, text);
      if (!text) continue;
      const file = Module.ccall(kept.file, 'string', [], []);
      if (!file) continue;
      try {
        Module.FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
        Module.FS.writeFile(file, text);
      } catch (e) {
        log(kept.key + ': ' + e.message);
      }
    }
  }
  function saveSettings() {
    if (!ready || !storage()) return;
    for (const kept of KEPT) {
      const text = Module.ccall(kept.text, 'string', [], []);
      if (!text || text === savedText.get(kept.key)) continue;
      try {
        storage().setItem(kept.key, text);
        savedText.set(kept.key, text);
      } catch (e) {
        log(kept.key + ': ' + e.message);
      }
    }
  }
  setInterval(saveSettings, 500);
  window.addEventListener('pagehide', saveSettings);

  // --- the module -----------------------------------------------------------------
  window.Module = {
    canvas: canvas,
    print: (text) => { console.log(text); log(text); },
    printErr: (text) => { console.warn(text); log(text); },
    setStatus: setStatus,
    mirkvaultShowMessage: showMessage,
    mirkvaultModalOpen: () => modalOpen,
    mirkvaultEnded: () => {
      saveSettings();
      ended = true;
      releaseAll();
      setStatus('The game has ended. Reload the page to play again.');
      log('The game has ended.');
    },
    // Before main: the game reads its settings as it starts.
    onRuntimeInitialized: () => {
      ready = true;
      restoreSettings();
      setStatus('');
    },
  };
  let ended = false;
  let ready = false;  // the module's exports can be called

  window.addEventListener('error', (e) => setStatus('Error: ' + e.message));

  // The page and the game kept for offline play; a new build replaces them.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => log('offline copy: ' + e.message));
    });
  }

  // --- levels of one's own ---------------------------------------------------------
  // A level file is played, or a level drawn, by the game started as the
  // desktop starts it: the page reloads with ?play or ?edit, writes the file
  // into the game's file system and names it on the command line
  // (mirkvault FILE.lev, mirkvault --edit FILE.lev). The game then reads
  // it, and refuses a damaged one, with its own loader and its own words.
  // The file to play waits in the tab's storage across the reload; the
  // level being edited lives in the browser's storage: its file as last
  // opened or saved, and the editor's autosave while changes are unsaved,
  // offered back on the next visit.
  const PLAY_KEY = 'mirkvault.play';
  const EDIT_KEY = 'mirkvault.editor';
  const NEW_LEVEL_NAME = 'new-level.lev';
  const picker = document.getElementById('level-picker');
  const kept = document.getElementById('kept');

  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  // A file's name as the game's file system takes it.
  const fileName = (name) => name.replace(/[\/\\\x00-\x1f]/g, '_').replace(/^\.+$/, '_') || NEW_LEVEL_NAME;
  function readRecord(store, key) {
    try { return JSON.parse(store.getItem(key)); } catch { return null; }
  }
  function writeRecord(store, key, record) {
    try {
      if (record) store.setItem(key, JSON.stringify(record)); else store.removeItem(key);
      return true;
    } catch (e) {
      log('storage: ' + e.message);
      return false;
    }
  }
  const tabStorage = () => { try { return window.sessionStorage; } catch { return null; } };

  // What this visit runs: ?play with a file waiting, ?edit, or the game.
  const asked = new URLSearchParams(location.search);
  let fileMode = null;
  let playRecord = null, editRecord = storage() ? readRecord(storage(), EDIT_KEY) : null;
  if (asked.has('play') && tabStorage()) {
    playRecord = readRecord(tabStorage(), PLAY_KEY);
    if (playRecord) fileMode = 'play';
  } else if (asked.has('edit')) {
    if (!editRecord) editRecord = { name: NEW_LEVEL_NAME, file: null, kept: null };
    fileMode = 'edit';
  }
  if (!fileMode && location.search) history.replaceState(null, '', location.pathname);
  const playPath = playRecord && '/play/' + fileName(playRecord.name);
  const editPath = editRecord && '/edit/' + fileName(editRecord.name);
  if (fileMode === 'play') Module.arguments = [playPath];
  if (fileMode === 'edit') Module.arguments = ['--edit', editPath];

  function writeFile(file, bytes) {
    Module.FS.mkdirTree(file.slice(0, file.lastIndexOf('/')) || '/');
    Module.FS.writeFile(file, bytes);
  }
  // Before main: the file named on the command line, and the editor's
  // autosave where the editor looks for it.
  function writeLevelFiles() {
    try {
      if (fileMode === 'play') writeFile(playPath, fromBase64(playRecord.bytes));
      if (fileMode === 'edit') {
        // The folder always: a new level's file is made there when saved.
        Module.FS.mkdirTree('/edit');
        if (editRecord.file) writeFile(editPath, fromBase64(editRecord.file));
        for (const [file, bytes] of Object.entries(editRecord.kept || {})) writeFile(file, fromBase64(bytes));
      }
    } catch (e) {
      log('level file: ' + e.message);
    }
  }

  function editorInfo() {
    return ready && !ended ? JSON.parse(Module.UTF8ToString(Module._mirkvault_editor())) : null;
  }
  // The editor's autosave copied into the browser's storage as it changes;
  // none there when the editor has nothing unsaved.
  let autosaveFiles = null;
  function keepEditorWork() {
    if (fileMode !== 'edit' || !ready) return;
    const info = editorInfo();
    if (info) autosaveFiles = info.autosave;
    if (!autosaveFiles) return;
    // Saved: the editor's last autosave may stay in its folder, the same
    // as the file; nothing is left to offer back.
    let work = info && !info.unsaved ? null : {};
    for (const file of work ? autosaveFiles : []) {
      try { work[file] = toBase64(Module.FS.readFile(file)); } catch { work = null; break; }
    }
    if (JSON.stringify(work) === JSON.stringify(editRecord.kept)) return;
    editRecord.kept = work;
    writeRecord(storage(), EDIT_KEY, editRecord);
  }
  setInterval(keepEditorWork, 500);
  window.addEventListener('pagehide', keepEditorWork);

  // A file the game wrote for the player (the editor's Ctrl+S): the
  // browser downloads it under its own name. The edited level's bytes are
  // kept as its file for the next visit.
  function handOver(file) {
    let bytes;
    try {
      bytes = Module.FS.readFile(file);
    } catch (e) {
      showMessage('Save', file + ': ' + e.message, true);
      return;
    }
    const name = file.slice(file.lastIndexOf('/') + 1);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    log('downloaded ' + name);
    if (fileMode === 'edit' && file === editPath) {
      editRecord.file = toBase64(bytes);
      writeRecord(storage(), EDIT_KEY, editRecord);
    }
  }

  function start(mode) {
    location.assign(location.pathname + '?' + mode);
  }
  // Work kept from the last visit would be lost to another level: asked first.
  function mayDropKept() {
    const record = storage() && readRecord(storage(), EDIT_KEY);
    return !(record && record.kept) ||
      window.confirm(`The unsaved changes to ${record.name} will be lost. Go on?`);
  }
  let picking = null;
  picker.addEventListener('change', async () => {
    const file = picker.files[0];
    picker.value = '';
    if (!file) return;
    const bytes = toBase64(new Uint8Array(await file.arrayBuffer()));
    if (picking === 'play') {
      if (!tabStorage() || !writeRecord(tabStorage(), PLAY_KEY, { name: file.name, bytes })) return;
    } else if (!writeRecord(storage(), EDIT_KEY, { name: file.name, file: bytes, kept: null })) {
      return;
    }
    start(picking);
  });
  function pick(mode) {
    picking = mode;
    picker.click();
  }
  document.getElementById('play-file').addEventListener('click', () => pick('play'));
  document.getElementById('edit-file').addEventListener('click', () => { if (mayDropKept()) pick('edit'); });
  document.getElementById('edit-new').addEventListener('click', () => {
    if (!mayDropKept()) return;
    if (writeRecord(storage(), EDIT_KEY, { name: NEW_LEVEL_NAME, file: null, kept: null })) start('edit');
  });
  const back = document.getElementById('back');
  back.addEventListener('click', () => {
    keepEditorWork();
    location.assign(location.pathname);
  });
  document.getElementById('kept-edit').addEventListener('click', () => start('edit'));
  document.getElementById('kept-drop').addEventListener('click', () => {
    writeRecord(storage(), EDIT_KEY, null);
    kept.hidden = true;
  });

  if (fileMode) {
    back.hidden = false;
    document.getElementById('hint').textContent = fileMode === 'edit'
      ? `Editing ${editRecord.name}: Ctrl+S downloads it, T play-tests, F1 lists the keys, Escape leaves the editor.`
      : `Playing ${playRecord.name}: Escape ends it and brings back the game.`;
  } else if (editRecord && editRecord.kept) {
    document.getElementById('kept-text').textContent = `Unsaved changes to ${editRecord.name} are kept from your last visit.`;
    kept.hidden = false;
  }
  // The editor's keys are the game's, not the browser's (save the page,
  // open a file, its help).
  const EDITOR_KEYS = new Set(['s', 'o', 'z', 'y']);
  window.addEventListener('keydown', (e) => {
    if (fileMode !== 'edit' || e.target !== canvas) return;
    if (((e.ctrlKey || e.metaKey) && EDITOR_KEYS.has(e.key.toLowerCase())) || e.key === 'F1' || e.key === 'F2') e.preventDefault();
  }, { capture: true });

  Module.mirkvaultHandOver = handOver;
  const gameStarts = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    gameStarts();
    writeLevelFiles();
  };
  // The editor or the level played has ended: back to the game.
  const gameEnds = Module.mirkvaultEnded;
  Module.mirkvaultEnded = () => {
    keepEditorWork();
    gameEnds();
    if (!fileMode) return;
    // The boxes the end leaves are read first.
    afterMessages = () => location.replace(location.pathname);
    if (!modalOpen) afterMessages();
  };

  // Read-only view of the game's state, for tests and the curious.
  window.mirkvault = Object.freeze({
    state() {
      if (!ready) return null;
      const s = JSON.parse(Module.UTF8ToString(Module._mirkvault_state()));
      s.ended = ended;
      return s;
    },
    settings: () => (ready ? Module.ccall('mirkvault_settings', 'string', [], []) : null),
    ended: () => ended,
    editor: editorInfo,
  });
})();
