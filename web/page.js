// The page around the game: loading bar, saved progress on IndexedDB, touch and screen
// handling. The program calls Module.morphwaySave after a frame that wrote preferences and
// Module.morphwayRacing when a race scene starts or ends.
'use strict';
(function () {
  const SAVE_DIR = '/save';
  const canvas = document.getElementById('canvas');
  const loader = document.getElementById('loader');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');

  function showError(text) {
    loader.classList.remove('gone');
    status.textContent = text;
    status.classList.add('error');
  }

  // Query flags become the program's flags: ?autoplay&seed=3 -> --autoplay --seed 3.
  const args = [];
  for (const [key, value] of new URLSearchParams(location.search)) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  }

  // Saved progress: one IndexedDB-backed folder, read before main, written after each batch
  // of writes and whenever the page is hidden. One sync at a time; a request during one
  // runs once more after it.
  let storageOk = true;
  let syncing = false;
  let again = false;
  function save() {
    if (!storageOk) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('Saved progress: cannot write the browser storage: ' + err);
      else if (Module.onSaved) Module.onSaved();
      if (again) { again = false; save(); }
    });
  }

  function mountSave() {
    const FS = Module.FS;
    FS.mkdir(SAVE_DIR);
    try {
      FS.mount(FS.filesystems.IDBFS, {}, SAVE_DIR);
    } catch (e) {
      storageOk = false;
      console.error('Saved progress: the browser storage cannot be opened (' + e +
                    '); progress lasts until the page closes');
      return;
    }
    Module.addRunDependency('saved-progress');
    FS.syncfs(true, function (err) {
      if (err) {
        storageOk = false;
        console.error('Saved progress: the browser storage cannot be read (' + err +
                      '); progress lasts until the page closes');
      }
      Module.removeRunDependency('saved-progress');
    });
  }

  // Fullscreen and a screen that stays on while racing; both need the page to be visible,
  // fullscreen also a tap, so it is asked for on the first tap of a race.
  let racing = false;
  let wakeLock = null;
  async function holdWake() {
    if (!racing || wakeLock || document.visibilityState !== 'visible' || !navigator.wakeLock) return;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', function () { wakeLock = null; });
    } catch (e) { /* refused (battery saver, no permission): the race goes on */ }
  }
  function releaseWake() {
    if (wakeLock) wakeLock.release().catch(function () {});
    wakeLock = null;
  }
  function askFullscreen() {
    if (!racing || document.fullscreenElement || !document.documentElement.requestFullscreen) return;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    if (screen.orientation && screen.orientation.lock)
      screen.orientation.lock('portrait').catch(function () {});
  }

  // Browsers start audio only from a user gesture: resume it on the first tap.
  function resumeAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  function onTap() {
    resumeAudio();
    askFullscreen();
  }
  canvas.addEventListener('pointerdown', onTap, { passive: true });
  canvas.addEventListener('touchend', resumeAudio, { passive: true });
  window.addEventListener('keydown', resumeAudio);

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') { save(); releaseWake(); } else holdWake();
  });
  window.addEventListener('pagehide', save);

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountSave],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (12/345)" while the assets come in.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, '') || 'Loading…';
    },
    monitorRunDependencies: function (left) {
      if (left === 0) status.textContent = 'Starting…';
    },
    onRuntimeInitialized: function () { fill.style.width = '100%'; },
    morphwaySave: save,
    morphwayRacing: function (on) {
      racing = !!on;
      if (racing) holdWake(); else releaseWake();
      loader.classList.add('gone');
    },
    onAbort: function (what) { showError('The game stopped: ' + what); },
  };
  window.addEventListener('error', function (e) { showError('The game stopped: ' + e.message); });
  if (typeof WebAssembly !== 'object') showError('This browser cannot run WebAssembly.');
})();
