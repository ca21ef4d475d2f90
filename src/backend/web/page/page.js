// The page around the game: the canvas and its scale, sound, the files kept in the browser's
// storage, the buttons, messages and error reports, and the start of the program (with
// ?play=URL, an input script replayed before the keyboard takes over; &take-over=N, only its
// first N polls, at full speed; &ghost=URL, a script whose taxi is raced as an outline;
// &practice=1, backspace steps back three seconds). The game's backend (web_backend.cpp) calls
// the functions of window.holvikiituri; front_end.js adds the help, the wait line, the pause
// and the player's settings.
'use strict';

(function () {
  const Width = 640;
  const Height = 480;
  const StoragePrefix = 'holvikiituri:';
  const MuteKey = StoragePrefix + 'mute';
  const ToneLevel = 0.25;  // a steady tone's peak, well below full scale
  const RampSeconds = 0.003;  // fade at each start and end of a tone: no clicks
  const LeadSeconds = 0.01;  // a note never starts in the audio's past
  const LowPassHz = 5000;  // takes the edge off the square's upper harmonics
  const PlayScript = '/play.script';
  const GhostScript = '/ghost.script';
  const GhostColour = 'rgba(255, 255, 255, 0.5)';  // each outline pixel halfway to white

  const stage = document.getElementById('stage');
  const canvas = document.querySelector('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const ghostCanvas = document.getElementById('ghost');
  const ghostContext = ghostCanvas.getContext('2d');
  const statusLine = document.getElementById('status');
  const errorBox = document.getElementById('error');
  const errorText = document.getElementById('error-text');
  const resetButton = document.getElementById('reset-scores');
  const noticeBox = document.getElementById('notice');
  const messageBox = document.getElementById('message');
  const muteButton = document.getElementById('mute');
  const soundNote = document.getElementById('sound-note');
  const site = window.holvikiituriSite;
  site.translatePage(document);
  site.languageSwitch(document.getElementById('language'));

  // What tests and measurements read: frames of play so far (once the game runs), pictures
  // drawn, when the first was drawn (ms since navigation), the end, any error report, the
  // note of a score that could not be kept, the ghost's outline as last drawn (picture pixels)
  // and the line of news.
  const page = {
    frames: 0,
    draws: 0,
    firstDrawn: null,
    ended: false,
    errorText: null,
    noticeText: null,
    ghostPoints: [],
    statusText: '',
  };
  window.holvikiituri = page;

  function showError(text) {
    page.errorText = String(text);
    errorText.textContent = page.errorText;
    errorBox.hidden = false;
  }
  // What went wrong, from anything thrown: the program's own exceptions reach the page as bare
  // numbers, which say nothing.
  function describe(thrown) {
    if (thrown instanceof Error) return thrown.message || thrown.name;
    if (typeof thrown === 'number') return 'the program stopped on an error it did not report';
    return String(thrown);
  }
  window.addEventListener('error', (e) => showError(e.message || describe(e.error)));
  window.addEventListener('unhandledrejection', (e) => showError(describe(e.reason)));

  function showNotice(text) {
    page.noticeText = text;
    noticeBox.textContent = text === null ? '' : text;
    noticeBox.hidden = text === null;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      // With the touch controls shown, the whole page, or there would be nothing to touch.
      const whole = document.body.classList.contains('touch') ? document.documentElement : stage;
      if (whole.requestFullscreen) whole.requestFullscreen().catch(() => {});
    }
  }

  // --- the backend's side -------------------------------------------------------------------

  let module = null;
  let image = null;

  page.module = () => module;
  page.attach = function (m, animationFramesAddress, framesAddress, backend) {
    module = m;
    page.backend = backend;
    if (page.fit) page.fit();
    // A 64-bit count, low word first.
    Object.defineProperty(page, 'frames', {
      get: () => module.HEAPU32[framesAddress >> 2] + module.HEAPU32[(framesAddress >> 2) + 1] * 2 ** 32,
      configurable: true,
    });
    // The game draws at most once per count of this.
    const tick = () => {
      module.HEAPU32[animationFramesAddress >> 2] += 1;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  };

  // What the game waits for, as the backend says: 'nothing', 'choice' (a menu), 'go-on' (a
  // screen to read), 'line' (a typed line), 'flight' or 'replay'. The page's parts follow it.
  page.awaiting = 'nothing';
  const awaitingFollowers = [];
  page.followAwaiting = (follower) => awaitingFollowers.push(follower);
  page.setAwaiting = function (what) {
    page.awaiting = what;
    for (const follower of awaitingFollowers) follower(what);
  };

  // A key by its input-script name ("enter", "up", "q"), as the page's own controls press it.
  page.pressKey = function (name) {
    if (module !== null) module.ccall('hk_web_key', null, ['number', 'string'], [page.backend, name]);
  };
  // One of the page's controls (touch or controller) held down or let go, by the same names.
  page.control = function (name, down) {
    if (module !== null) {
      module.ccall('hk_web_control', null, ['number', 'string', 'number'], [page.backend, name, down ? 1 : 0]);
    }
  };

  page.draw = function (address) {
    const buffer = module.HEAPU8.buffer;
    if (image === null || image.data.buffer !== buffer || image.data.byteOffset !== address) {
      image = new ImageData(new Uint8ClampedArray(buffer, address, Width * Height * 4),
                            Width, Height);
    }
    context.putImageData(image, 0, 0);
    if (page.onDrawn) page.onDrawn();
    page.draws += 1;
    if (page.firstDrawn === null) page.firstDrawn = performance.now();
  };

  // The ghost's taxi on the canvas over the picture, never in it: its outline's picture pixels
  // lightened halfway to white, as the window draws it.
  page.ghost = function (address, count) {
    ghostContext.clearRect(0, 0, Width, Height);
    ghostContext.fillStyle = GhostColour;
    const points = [];
    for (let i = 0; i < count; ++i) {
      const x = module.HEAP32[(address >> 2) + 2 * i];
      const y = module.HEAP32[(address >> 2) + 2 * i + 1];
      points.push([x, y]);
      ghostContext.fillRect(x, y, 1, 1);
    }
    page.ghostPoints = points;
  };

  // A level's time against the best, what a practice run keeps: beside the picture.
  page.status = function (text) {
    page.statusText = text;
    statusLine.textContent = text;
  };

  // Sound: one square-wave oscillator (the browser's is band-limited) through an envelope that
  // ramps at every start and end, so that neither a note nor a change of pitch clicks. Notes
  // follow one another on the audio clock. Browsers allow sound only after a key or a click.
  const sound = { context: null, oscillator: null, envelope: null, master: null, next: 0 };
  let muted = false;
  try { muted = localStorage.getItem(MuteKey) === '1'; } catch (e) { /* no storage */ }

  function showMute() {
    muteButton.textContent = muted ? words('Ääni päälle') : words('Ääni pois');
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  showMute();

  function startSound() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    if (sound.context === null) {
      const c = new AudioContextClass();
      const oscillator = c.createOscillator();
      oscillator.type = 'square';
      const envelope = c.createGain();
      envelope.gain.value = 0;
      const filter = c.createBiquadFilter();
      filter.type = 'lowpass';
      filter.frequency.value = LowPassHz;
      const master = c.createGain();
      master.gain.value = gain();
      oscillator.connect(envelope).connect(filter).connect(master).connect(c.destination);
      oscillator.start();
      Object.assign(sound, { context: c, oscillator, envelope, master, next: 0 });
      // Kept in its place when it goes, so that nothing under the finger moves mid-click.
      const shown = () => { soundNote.style.visibility = c.state === 'running' ? 'hidden' : ''; };
      c.addEventListener('statechange', shown);
      shown();
    }
    if (sound.context.state !== 'running') {
      sound.context.resume().catch(() => {});
      // Older iOS starts a context's output only once a buffer is played in the handler.
      const silence = sound.context.createBufferSource();
      silence.buffer = sound.context.createBuffer(1, 1, sound.context.sampleRate);
      silence.connect(sound.context.destination);
      silence.start();
    }
  }
  // Browsers allow sound only from the handler of a key, a click or the end of a touch (iOS
  // only so), so every one of those tries; until the sound runs, the page says that it starts
  // with the first key or touch.
  for (const type of ['keydown', 'pointerdown', 'pointerup', 'touchend', 'click']) {
    window.addEventListener(type, startSound, true);
  }

  page.tone = function (hz, soundSeconds, silentSeconds) {
    const c = sound.context;
    if (c === null || c.state !== 'running') return;
    const start = Math.max(sound.next, c.currentTime + LeadSeconds);
    if (soundSeconds > 0 && hz > 0) {
      const ramp = Math.min(RampSeconds, soundSeconds / 2);
      const gain = sound.envelope.gain;
      gain.setValueAtTime(0, start);
      sound.oscillator.frequency.setValueAtTime(hz, start);
      gain.linearRampToValueAtTime(ToneLevel, start + ramp);
      gain.setValueAtTime(ToneLevel, start + soundSeconds - ramp);
      gain.linearRampToValueAtTime(0, start + soundSeconds);
    }
    sound.next = start + Math.max(0, soundSeconds) + Math.max(0, silentSeconds);
  };

  // The volume, 0 to 100 per cent (front_end.js keeps it); the gain is its square, so that
  // the steps sound about even.
  let volume = 100;
  function gain() {
    return muted ? 0 : (volume / 100) * (volume / 100);
  }
  function applyGain() {
    if (sound.master !== null) {
      sound.master.gain.setTargetAtTime(gain(), sound.context.currentTime, 0.01);
    }
  }
  page.setVolume = function (percent) {
    volume = Math.max(0, Math.min(100, percent));
    applyGain();
  };

  muteButton.addEventListener('click', () => {
    muted = !muted;
    try { localStorage.setItem(MuteKey, muted ? '1' : '0'); } catch (e) { /* no storage */ }
    applyGain();
    showMute();
  });

  // Files kept in the browser's storage: each one whole under one key, so that a table is
  // never half written; the page's file system holds the working copy.
  const kept = new Map();  // name -> { last: the bytes last stored, as char codes; fromStorage }
  const CannotKeep = words('Tuloksia ei voitu tallentaa selaimeen (sen tallennustila on täynnä tai estetty): ne säilyvät vain niin kauan kuin tämä sivu on auki.');

  function bytesToString(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    return s;
  }

  // A file with no shipped copy (an empty path) is there only once it has been stored.
  page.keepFile = function (name, shippedPath) {
    let stored = null;
    try { stored = localStorage.getItem(StoragePrefix + name); } catch (e) { /* no storage */ }
    let bytes = null;
    if (stored !== null) {
      bytes = Uint8Array.from(stored, (ch) => ch.charCodeAt(0));
    } else if (shippedPath !== '') {
      bytes = module.FS.readFile(shippedPath);
    }
    if (bytes !== null) module.FS.writeFile(name, bytes);
    kept.set(name, { last: bytes === null ? null : bytesToString(bytes), fromStorage: stored !== null });
  };

  page.saveFiles = function () {
    if (module === null) return;
    let failed = false;
    for (const [name, file] of kept) {
      let bytes;
      try { bytes = module.FS.readFile(name); } catch (e) { continue; }
      const text = bytesToString(bytes);
      if (text === file.last) continue;
      try {
        localStorage.setItem(StoragePrefix + name, text);
        file.last = text;
        file.fromStorage = true;
      } catch (e) {
        // Storage full (any page of this site can fill it) or refused: the game goes on with
        // its own copy, and the player is told; the next save tries again.
        failed = true;
      }
    }
    if (failed) showNotice(CannotKeep);
    else if (page.noticeText === CannotKeep) showNotice(null);
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') page.saveFiles();
  });
  window.addEventListener('pagehide', () => page.saveFiles());

  // An error report that names a file read from the browser's storage: the stored bytes cannot
  // be read (an empty table, one cut short), and would stop every visit the same way. The page
  // offers to forget them, so that the next start takes the shipped file.
  function offerReset(report) {
    const names = [...kept].filter(([name, file]) => file.fromStorage && report.includes(name))
      .map(([name]) => name);
    if (names.length === 0) return;
    resetButton.hidden = false;
    resetButton.onclick = () => {
      for (const name of names) {
        try { localStorage.removeItem(StoragePrefix + name); } catch (e) { /* no storage */ }
      }
      startAgain();
    };
    resetButton.focus();
  }

  // --- buttons and messages ---------------------------------------------------------------

  // The input script of everything played so far.
  page.recording = function () {
    if (module === null) return '';
    return module.UTF8ToString(module._hk_web_recording());
  };

  document.getElementById('record').addEventListener('click', () => {
    const blob = new Blob([page.recording()], { type: 'text/plain' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    const stamp = new Date().toISOString().replace(/[:.]/g, '-');
    link.download = 'holvikiituri-' + stamp + '.script';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  // The recording in the frame viewer, at its last frame. The script goes over as a blob URL of
  // this page, which the viewer (same site) can fetch while this page is open.
  document.getElementById('open-viewer').addEventListener('click', () => {
    const blob = new Blob([page.recording()], { type: 'text/plain' });
    const viewer = new URL('viewer.html', location.href);
    viewer.searchParams.set('play', URL.createObjectURL(blob));
    viewer.searchParams.set('frame', 'end');
    window.open(viewer.href, '_blank');
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  window.addEventListener('keydown', (e) => {
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      toggleFullscreen();
    }
  });
  // A clicked button must not take the game's space and Enter.
  for (const button of document.querySelectorAll('#controls button')) {
    button.addEventListener('click', () => button.blur());
  }

  function startAgain() {
    const url = new URL(location.href);
    for (const name of ['play', 'take-over', 'ghost']) url.searchParams.delete(name);
    location.href = url.href;
  }
  // The practice switch starts the game again, with or without practice.
  const practiceButton = document.getElementById('practice');
  const practising = new URLSearchParams(location.search).get('practice') === '1';
  practiceButton.textContent = practising ? words('Harjoittelu päällä') : words('Harjoittelu pois');
  practiceButton.setAttribute('aria-pressed', practising ? 'true' : 'false');
  practiceButton.addEventListener('click', () => {
    const url = new URL(location.href);
    if (practising) url.searchParams.delete('practice'); else url.searchParams.set('practice', '1');
    location.href = url.href;
  });
  document.getElementById('restart').addEventListener('click', startAgain);

  const showEnd = function () {
    page.ended = true;
    messageBox.hidden = false;
    document.getElementById('restart').focus();
  };

  // --- the program --------------------------------------------------------------------------

  async function run() {
    // The game's texts in the page's language.
    const args = ['--language', site.language];
    const params = new URLSearchParams(location.search);
    if (page.prepareStart) page.prepareStart(window.Module.FS, args);
    const play = params.get('play');
    const own = page.takeOwnRecording ? page.takeOwnRecording() : null;
    if (own !== null) {
      window.Module.FS.writeFile(PlayScript, own);
      args.push('--play', PlayScript);
    } else if (play !== null) {
      window.Module.FS.writeFile(PlayScript, await site.fetchScript(play));
      args.push('--play', PlayScript);
      const takeOver = params.get('take-over');
      if (takeOver !== null) args.push('--take-over', takeOver);
    }
    const ghost = params.get('ghost');
    if (ghost !== null) {
      window.Module.FS.writeFile(GhostScript, await site.fetchScript(ghost));
      args.push('--ghost', GhostScript);
    }
    if (practising) args.push('--practice');
    window.Module.callMain(args);
  }

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    onAbort: (what) => showError('holvikiituri: ' + describe(what)),
    onRuntimeInitialized: () => run().catch((e) => showError('holvikiituri: ' + describe(e))),
  };
  page.error = (report) => {
    showError(report);
    offerReset(page.errorText);
  };
  page.finish = showEnd;
})();
