// The page around the game's WebAssembly build: file systems, audio and full screen on the first
// touch, pause while hidden, and the host bridge. The game's own code knows nothing of this file.
'use strict';
(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  let runtimeReady = false, navReady = false, dataReady = false, started = false;

  // Arguments for main from the address: ?scene=GameMode1&seed=3 -> --scene GameMode1 --seed 3.
  function mainArguments() {
    const args = [];
    const q = new URLSearchParams(location.search);
    // The game starts at its menu, as on the desktop's `make play`.
    if (!q.has('scene')) args.push('--scene', 'MainMenu');
    for (const name of ['scene', 'seed', 'msaa', 'fps', 'verbose']) {
      if (!q.has(name)) continue;
      args.push('--' + name);
      const v = q.get(name);
      if (v !== '' && name !== 'fps' && name !== 'verbose') args.push(v);
    }
    return args;
  }

  function startIfReady() {
    if (started || !runtimeReady || !navReady || !dataReady) return;
    started = true;
    status.style.display = 'none';
    try {
      Module.callMain(mainArguments());
    } catch (e) {
      // emscripten ends main with 'unwind' when the frame loop takes over.
      if (e !== 'unwind' && !(e && e.name === 'ExitStatus')) {
        console.error('pesthouse: main failed:', e);
        status.textContent = 'The game failed to start: ' + e;
        status.style.display = 'flex';
      }
    }
  }

  // Saves: the data directory lives on IndexedDB. It is read in before main, and written back after
  // every commit of the preferences store (one write in flight at a time, the latest wins).
  let syncing = false, again = false;
  function persistData() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('pesthouse: saving to IndexedDB failed:', err);
      if (again) { again = false; persistData(); }
    });
  }

  window.Module = {
    canvas,
    print: (t) => console.log(t),
    printErr: (t) => console.error(t),
    setStatus: (t) => { if (!started) status.textContent = t || 'Loading…'; },
    phPersistData: persistData,
    preRun: [() => {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('pesthouse-data');
      FS.syncfs(true, (err) => {
        if (err) console.error('pesthouse: reading saves from IndexedDB failed:', err);
        dataReady = true;
        Module.removeRunDependency('pesthouse-data');
        startIfReady();
      });
    }],
    onRuntimeInitialized: () => { runtimeReady = true; startIfReady(); },
  };

  // SDL 2.26 expects this helper from a newer emscripten: it resumes an audio context on the first
  // user gesture, which browsers require before sound may play.
  const contexts = new Set();
  function resumeAll() { for (const c of contexts) if (c.state === 'suspended' && !document.hidden) c.resume(); }
  window.autoResumeAudioContext = Module.autoResumeAudioContext = (ctx) => { contexts.add(ctx); };

  let firstTouchDone = false;
  function firstTouch() {
    resumeAll();
    if (firstTouchDone) return;
    firstTouchDone = true;
    // Full screen and landscape on phones; refused requests (desktop, iframes, tests) are fine.
    const el = document.documentElement;
    if (matchMedia('(pointer: coarse)').matches && el.requestFullscreen && !document.fullscreenElement) {
      el.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(() => {});
    }
  }
  for (const ev of ['touchstart', 'pointerdown', 'keydown']) window.addEventListener(ev, firstTouch, { capture: true });

  // Hidden page: the frames stop (no animation frames are delivered) and the sound is suspended;
  // SDL tells the game it lost focus, which pauses it.
  document.addEventListener('visibilitychange', () => {
    for (const c of contexts) {
      if (document.hidden) c.suspend(); else c.resume();
    }
  });

  // The host bridge. A web or WebView host sets functions on window.PesthouseHost before the game
  // calls them: GameVideo1(arg) (a rewarded video), ChaPing(), KeFu(), MoreGame(), QuitGame(); each
  // gets the call's string arguments. A method left out falls back to the game's stand-in (the
  // advert card that counts down and rewards, as on the desktop). Whatever the host has to say
  // comes back through PesthouseHost.report(object, message, arg), e.g.
  // report('AndroidObj', 'AdSuccessCallBack', arg) once a video was watched; the return value says
  // whether the game took it (malformed reports are refused and logged).
  window.PesthouseHost = Object.assign(window.PesthouseHost || {}, {
    report: (object, message, arg) =>
      started && Module.ccall('ph_host_report', 'number', ['string', 'string', 'string'],
        [String(object ?? ''), String(message ?? ''), String(arg ?? '')]) === 1,
  });

  window.PesthouseShell = {
    navReady: () => { navReady = true; startIfReady(); },
  };
})();
