// The page around the game: crisp whole-number scaling, keyboard focus, the
// on-screen controls of a touch screen, the message log, the in-page message
// box, sound unlock, the settings and replays kept in the browser's storage, the offline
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
  const bar = document.getElementById('bar');
  // The element fullscreen, where the browser has it (feature-tested: some
  // know it only by its webkit name, Safari on an iPhone not at all).
  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  const canFullscreen = (typeof play.requestFullscreen === 'function' || typeof play.webkitRequestFullscreen === 'function') &&
    (document.fullscreenEnabled || document.webkitFullscreenEnabled) !== false;
  // A touch screen's layout (the game filling the screen, the controls
  // beside or under it) stays once a finger is seen: a key or a pad puts
  // only the controls away, and the view takes their room.
  let touchShown = false, touchLayout = false;
  function showTouch(on) {
    if (on && !touchLayout) {
      touchLayout = true;
      document.documentElement.classList.add('touch');
      // The bar (the fullscreen button) in a corner of the play area of
      // its own, never over the view.
      play.appendChild(bar);
    }
    if (on === touchShown) return;
    touchShown = on;
    touch.hidden = !on;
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
  // fits the room the page has for it: pixels stay square and sharp on
  // high-density screens too. The room is measured from the page around the
  // view (the window, the heading above, the bar under it, the on-screen
  // controls beside or under it), never from the canvas, whose size is the
  // answer: measured from it, a fit could only keep or lower the scale.
  const heading = document.querySelector('h1');
  function room() {
    const full = fullscreenElement() === play;
    const width = document.documentElement.clientWidth, height = window.innerHeight;
    if (full || touchLayout) {
      let w = full ? play.clientWidth : width, h = full ? play.clientHeight : height;
      if (touchLayout) {
        // Beside the view in landscape: the pad, and the buttons under the
        // bar; over and under it in portrait: the bar, then the pad and
        // the buttons. Hidden controls take no room.
        const pad = touch.querySelector('.pad'), buttons = touch.querySelector('.buttons');
        const barShown = !document.getElementById('fullscreen').hidden;
        const size = (el) => el.getBoundingClientRect();
        const barW = barShown ? size(bar).width + 16 : 0, barH = barShown ? size(bar).height + 16 : 0;
        if (getComputedStyle(play).gridTemplateAreas.includes('stage stage')) {
          h -= barH + (touchShown ? Math.max(size(pad).height, size(buttons).height) : 0);
        } else {
          w -= (touchShown ? size(pad).width : 0) + Math.max(touchShown ? size(buttons).width : 0, barW);
        }
      }
      return { w, h };
    }
    // A window: the view and the bar under it on screen together, the
    // heading above; as wide as the page less its margins.
    const main = play.parentElement, style = getComputedStyle(main);
    const above = parseFloat(style.paddingTop) + heading.getBoundingClientRect().height +
      parseFloat(getComputedStyle(heading).marginTop) + parseFloat(getComputedStyle(heading).marginBottom);
    const below = bar.getBoundingClientRect().height + parseFloat(getComputedStyle(bar).marginTop) + 8;
    return { w: width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight), h: height - above - below };
  }
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const { w: availW, h: availH } = room();
    const w = canvas.width, h = canvas.height;
    // In device pixels, and a hair of rounding forgiven: 1.25 x 1366.4 is
    // 1708 pixels, not 1707.99.
    const scale = Math.max(1, Math.floor(Math.min((availW * ratio + 0.01) / w, (availH * ratio + 0.01) / h)));
    canvas.style.width = w * scale / ratio + 'px';
    canvas.style.height = h * scale / ratio + 'px';
    canvas.dataset.scale = scale;
  }
  window.addEventListener('resize', fit);
  // The game makes the canvas the view alone while its log is hidden.
  // (Set again to the size it has, as the game does when it opens its
  // window, the canvas needs no new fit, and the page is not laid out for it.)
  new MutationObserver((changes) => {
    if (changes.some((c) => c.oldValue !== canvas.getAttribute(c.attributeName))) fit();
  }).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'], attributeOldValue: true });
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('webkitfullscreenchange', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) visualViewport.addEventListener('resize', fit);
  showTouch(matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0);
  fit();

  // --- fullscreen ---------------------------------------------------------------
  // One way in and out for the button, F11 and Alt+Return (and the game's
  // own fullscreen action, which it hands to the page): the play area with
  // its controls, at a whole scale like the window. Where the browser has no
  // element fullscreen (Safari on an iPhone has none), the button goes: a
  // touch screen's layout fills the window already.
  const fullscreenButton = document.getElementById('fullscreen');
  function enterFullscreen() {
    try {
      const asked = play.requestFullscreen ? play.requestFullscreen({ navigationUI: 'hide' }) : play.webkitRequestFullscreen();
      // A phone is asked to turn to landscape where the browser lets a page ask.
      Promise.resolve(asked).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape').catch(() => {});
      }).catch((e) => log('fullscreen: ' + e.message));
    } catch (e) {
      log('fullscreen: ' + e.message);
    }
  }
  function leaveFullscreen() {
    try {
      const done = document.exitFullscreen ? document.exitFullscreen() : document.webkitExitFullscreen();
      Promise.resolve(done).catch((e) => log('fullscreen: ' + e.message));
    } catch (e) {
      log('fullscreen: ' + e.message);
    }
  }
  function toggleFullscreen() {
    if (!canFullscreen) return;
    if (fullscreenElement()) leaveFullscreen(); else enterFullscreen();
    canvas.focus();
  }
  if (!canFullscreen) fullscreenButton.hidden = true;
  fullscreenButton.addEventListener('click', toggleFullscreen);
  // Taken before the game sees them (it would put its bare canvas full
  // screen), and before the browser (whose F11 hides its own frame only).
  window.addEventListener('keydown', (e) => {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullscreen();
    }
  }, { capture: true });
  // Escape in full screen is the browser's way out of it, not the game's
  // quit: a player leaving full screen keeps the game.
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && fullscreenElement()) e.stopImmediatePropagation();
  }, { capture: true });
  window.addEventListener('keyup', (e) => {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }, { capture: true });

  // --- keyboard ----------------------------------------------------------------
  // The game listens on the canvas; a click anywhere but a button hands it the keys.
  document.addEventListener('mousedown', (e) => {
    if (!(e.target instanceof HTMLButtonElement)) canvas.focus();
  });
  // A tap on the game sends no mouse events after it: the keys of a
  // keyboard joined to a tablet go to the game all the same.
  canvas.addEventListener('pointerdown', () => canvas.focus());
  const PAGE_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown', 'Home', 'End']);
  // While the game has the keys, the arrows and space are its own, never
  // the page's scrolling; elsewhere they scroll the page as they always do.
  window.addEventListener('keydown', (e) => {
    if (PAGE_KEYS.has(e.key) && e.target === canvas) e.preventDefault();
  }, { capture: true });
  // Tab walks the game's menu as a page's widgets are walked: down to the
  // last entry, then out of the game to the page; Shift+Tab up, and out
  // before the first. In play Tab has nothing to do in the game and leaves
  // it (which pauses it). Elsewhere (the controls' list, the editor) Tab is
  // the game's.
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab' || e.target !== canvas || e.ctrlKey || e.altKey || e.metaKey || !ready || ended) return;
    if (fileMode === 'edit') return;
    const s = window.mirkvault.state();
    const playing = !s.menu && s.mode === 10 && !s.paused;
    const leave = playing || (s.menu && (e.shiftKey ? s.menu.focus === 0 : s.menu.focus === s.menu.count - 1));
    // Never the game's Tab for these: the browser moves the focus, or the
    // light moves up.
    e.stopImmediatePropagation();
    if (leave) return;
    e.preventDefault();
    if (!e.shiftKey) {
      Module.ccall('mirkvault_action', 'number', ['string', 'number'], ['menu_down', 1]);
      Module.ccall('mirkvault_action', 'number', ['string', 'number'], ['menu_down', 0]);
    } else {
      Module.ccall('mirkvault_action', 'number', ['string', 'number'], ['menu_up', 1]);
      Module.ccall('mirkvault_action', 'number', ['string', 'number'], ['menu_up', 0]);
    }
  }, { capture: true });
  window.addEventListener('keyup', (e) => {
    if (e.key === 'Tab' && e.target === canvas && fileMode !== 'edit') e.stopImmediatePropagation();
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
    if (ended && !again.hidden) again.focus(); else canvas.focus();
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
    mirkvaultFullscreen: toggleFullscreen,
    mirkvaultEnded: () => {
      saveSettings();
      ended = true;
      releaseAll();
      log('The game has ended.');
      if (fileMode) return;
      setStatus('The game has ended.');
      again.hidden = false;
      if (!modalOpen) again.focus();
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

  // After Escape or Exit: the game from its start again in the same page
  // (an installed page has no reload, and a phone's pull to refresh is
  // the game's), its settings and progress as it saved them.
  const again = document.getElementById('again');
  again.addEventListener('click', () => {
    if (!ended) return;
    again.hidden = true;
    setStatus('');
    ended = false;
    if (!Module.ccall('mirkvault_restart', 'number', [], [])) {
      ended = true;
      setStatus('The game could not start again.');
      return;
    }
    canvas.focus();
    fit();
  });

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
  // level being edited lives in the browser's storage: its name and file as
  // last opened or saved, and the editor's autosave while changes are
  // unsaved, offered back on the next visit. A new level has no name until
  // its first save asks for one (the editor started on the folder /edit):
  // the download, and the level kept, then go by that name.
  const PLAY_KEY = 'mirkvault.play';
  const REPLAY_KEY = 'mirkvault.replay';
  const EDIT_KEY = 'mirkvault.editor';
  const EDIT_FOLDER = '/edit';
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
  let replayRecord = null;
  if (asked.has('play') && tabStorage()) {
    playRecord = readRecord(tabStorage(), PLAY_KEY);
    if (playRecord) fileMode = 'play';
  } else if (asked.has('replay') && tabStorage()) {
    // A replay watched, as mirkvault --replay FILE watches it.
    replayRecord = readRecord(tabStorage(), REPLAY_KEY);
    if (replayRecord) fileMode = 'replay';
  } else if (asked.has('edit')) {
    if (!editRecord) editRecord = { name: null, file: null, kept: null };
    fileMode = 'edit';
  }
  if (!fileMode && location.search) history.replaceState(null, '', location.pathname);
  const playPath = playRecord && '/play/' + fileName(playRecord.name);
  let editPath = editRecord && (editRecord.name ? EDIT_FOLDER + '/' + fileName(editRecord.name) : EDIT_FOLDER);
  // The level as the page names it.
  const editName = () => editRecord.name || 'a new level';
  const replayPath = replayRecord && '/replay/' + fileName(replayRecord.name);
  if (fileMode === 'play') Module.arguments = [playPath];
  if (fileMode === 'replay') Module.arguments = ['--replay', replayPath];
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
      if (fileMode === 'replay') writeFile(replayPath, fromBase64(replayRecord.bytes));
      if (fileMode === 'edit') {
        // The folder always: a new level's file is made there when saved.
        Module.FS.mkdirTree(EDIT_FOLDER);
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
  // kept as its file for the next visit, under the name it was saved by
  // (a new level's first save and F12 give it one).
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
    const info = fileMode === 'edit' ? editorInfo() : null;
    if (info && file === info.file) {
      editPath = file;
      editRecord.name = name;
      editRecord.file = toBase64(bytes);
      writeRecord(storage(), EDIT_KEY, editRecord);
      showEditHint();
    }
  }

  function start(mode) {
    location.assign(location.pathname + '?' + mode);
  }
  // Work kept from the last visit would be lost to another level: asked first.
  function mayDropKept() {
    const record = storage() && readRecord(storage(), EDIT_KEY);
    return !(record && record.kept) ||
      window.confirm(`The unsaved changes to ${record.name || 'a new level'} will be lost. Go on?`);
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
    if (writeRecord(storage(), EDIT_KEY, { name: null, file: null, kept: null })) start('edit');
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

  function showEditHint() {
    document.getElementById('hint').textContent = editRecord.name
      ? `Editing ${editRecord.name}: Ctrl+S downloads it, F12 under another name, T play-tests, F1 lists the keys, ` +
        'Escape leaves the editor.'
      : 'Editing a new level: Ctrl+S asks for its name and downloads it, T play-tests, F1 lists the keys, ' +
        'Escape leaves the editor.';
  }
  if (fileMode) {
    back.hidden = false;
    if (fileMode === 'edit') showEditHint();
    else if (fileMode === 'replay') {
      document.getElementById('hint').textContent =
        `Watching ${replayRecord.name}: F1 lists the keys, Escape ends it and brings back the game.`;
    } else document.getElementById('hint').textContent = `Playing ${playRecord.name}: Escape ends it and brings back the game.`;
  } else if (editRecord && editRecord.kept) {
    document.getElementById('kept-text').textContent = `Unsaved changes to ${editName()} are kept from your last visit.`;
    kept.hidden = false;
  }
  // The editor's keys are the game's, not the browser's (save the page,
  // open a file, its help, the browser's tools on F12).
  const EDITOR_KEYS = new Set(['s', 'o', 'z', 'y']);
  const EDITOR_F_KEYS = new Set(['F1', 'F2', 'F12']);
  window.addEventListener('keydown', (e) => {
    if (fileMode !== 'edit' || e.target !== canvas) return;
    if (((e.ctrlKey || e.metaKey) && EDITOR_KEYS.has(e.key.toLowerCase())) || EDITOR_F_KEYS.has(e.key)) e.preventDefault();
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

  // --- replays --------------------------------------------------------------------
  // The game keeps its runs as the desktop does, in replays/ beside the
  // settings (the last five, each level's fastest finish). The browser's
  // storage keeps that folder across visits: written back before the game
  // starts, copied as it changes. A run is watched by the game started as
  // `mirkvault --replay FILE` (the file waiting in the tab's storage across
  // the reload, as a level file to play does), or downloaded.
  const REPLAYS_KEY = 'mirkvault.replays';
  const runsList = document.getElementById('runs');
  const runWatch = document.getElementById('run-watch');
  const runDownload = document.getElementById('run-download');
  const replayPicker = document.getElementById('replay-picker');
  function replaysFolder() {
    const file = Module.ccall('mirkvault_settings_file', 'string', [], []);
    return file ? file.slice(0, file.lastIndexOf('/')) + '/replays' : null;
  }
  // The kept runs as their files say them: name -> base64 bytes.
  function keptRuns() {
    const folder = ready ? replaysFolder() : null;
    const runs = {};
    if (!folder) return runs;
    let names = [];
    try { names = Module.FS.readdir(folder); } catch { return runs; }
    for (const name of names.filter((n) => n.endsWith('.mvr')).sort()) {
      try { runs[name] = toBase64(Module.FS.readFile(folder + '/' + name)); } catch { /* going as it is read */ }
    }
    return runs;
  }
  // What a kept file holds, in words.
  function runLabel(name) {
    let m = /^last-(\d+)\.mvr$/.exec(name);
    if (m) return m[1] === '1' ? 'the last run' : `the run ${m[1]} back`;
    m = /^best-level(\d+)\.mvr$/.exec(name);
    if (m) return `the fastest finish of level ${m[1]}`;
    m = /^pack-\w+-best-level(\d+)\.mvr$/.exec(name);
    if (m) return `a pack's fastest finish of level ${m[1]}`;
    return name;
  }
  let storedRuns = null;  // the JSON last stored
  let storeSaid = false;
  function showRuns(runs) {
    const names = Object.keys(runs);
    const chosen = runsList.value;
    runsList.replaceChildren(...(names.length ? names : ['']).map((name) => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name ? `${runLabel(name)} (${name})` : 'none kept yet';
      return option;
    }));
    if (names.includes(chosen)) runsList.value = chosen;
    runWatch.disabled = runDownload.disabled = !names.length;
  }
  function restoreReplays() {
    const text = storage() && storage().getItem(REPLAYS_KEY);
    storedRuns = text;
    let runs = {};
    try { runs = JSON.parse(text) || {}; } catch { runs = {}; }
    const folder = replaysFolder();
    if (folder) {
      for (const [name, bytes] of Object.entries(runs)) {
        try { writeFile(folder + '/' + fileName(name), fromBase64(bytes)); } catch (e) { log('replays: ' + e.message); }
      }
    }
    showRuns(runs);
  }
  function keepReplays() {
    if (!ready) return;
    const runs = keptRuns();
    const text = JSON.stringify(runs);
    if (text === storedRuns) return;
    showRuns(runs);
    if (!storage()) return;
    try {
      storage().setItem(REPLAYS_KEY, text);
      storedRuns = text;
    } catch (e) {
      if (!storeSaid) log('replays: ' + e.message);
      storeSaid = true;
    }
  }
  setInterval(keepReplays, 1000);
  window.addEventListener('pagehide', keepReplays);

  function watch(name, bytes) {
    if (tabStorage() && writeRecord(tabStorage(), REPLAY_KEY, { name, bytes })) start('replay');
  }
  document.getElementById('watch-file').addEventListener('click', () => replayPicker.click());
  replayPicker.addEventListener('change', async () => {
    const file = replayPicker.files[0];
    replayPicker.value = '';
    if (file) watch(file.name, toBase64(new Uint8Array(await file.arrayBuffer())));
  });
  runWatch.addEventListener('click', () => {
    const name = runsList.value, runs = keptRuns();
    if (runs[name]) watch(name, runs[name]);
  });
  runDownload.addEventListener('click', () => {
    const folder = replaysFolder();
    if (folder && runsList.value) handOver(folder + '/' + runsList.value);
  });
  const replaysStart = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    replaysStart();
    restoreReplays();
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
