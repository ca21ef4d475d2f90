// The frame viewer: any frame of an input script, with every pixel the rules read in it. The
// game's module (holvikiituri.js, the same as the game page's) plays the script once and then
// brings the program to whatever frame is asked for (src/app/viewer_api.cpp); this page draws
// the picture, marks the probes over it, and shows the keys around the frame and the game
// state with what changed since the frame before.
//   viewer.html?play=URL[&frame=N]   a script from this site, opened at frame N (or "end": the
//                                    last frame)
// or a script from the file picker or dropped on the page. The buttons, keys and slider that
// move between frames are viewer_controls.js's, which calls the functions of
// window.holvikiituriViewer.
'use strict';

(function () {
  const Width = 640;
  const Height = 480;
  const Marks = { crash: 1, landing: 2, level: 4 };
  const StripFrames = 8;  // frames shown on each side of the current one in the key strip
  const ScaleKey = 'holvikiituri:viewer-scale';
  const ColourNames = [
    words('musta'), words('sininen'), words('vihreä'), words('syaani'), words('punainen'),
    words('magenta'), words('ruskea'), words('vaaleanharmaa'), words('tummanharmaa'),
    words('vaaleansininen'), words('vaaleanvihreä'), words('vaaleansyaani'),
    words('vaaleanpunainen'), words('vaaleanmagenta'), words('keltainen'), words('valkoinen'),
  ];
  // The members of a frame's dump that are not fields of the game's state.
  const FrameMembers = new Set(['frame', 'key', 'probes', 'probesDropped']);

  const site = window.holvikiituriSite;
  site.translatePage(document);
  const $ = (id) => document.getElementById(id);
  const screenCanvas = $('screen');
  const screenContext = screenCanvas.getContext('2d', { alpha: false });
  const marksCanvas = $('marks');
  const marksContext = marksCanvas.getContext('2d');
  const slider = $('slider');
  const frameInput = $('frame');
  const tip = $('tip');

  // What tests and measurements read.
  const viewer = {
    ready: false,      // a script is loaded and a frame drawn
    frame: 0,
    frames: 0,
    snapshots: 0,
    loadMs: null,      // playing the script through once
    probes: [],        // the frame's probe log as the dump has it
    scale: 2,
    playing: false,
    previousPicture: false,  // the picture of the frame before under this frame's marks
    lastStep: null,    // { from, to, drawnMs, paintedMs } of the last button or key step
    errorText: null,
  };
  window.holvikiituriViewer = viewer;

  let module = null;
  let palette = null;    // [[r, g, b], ...]
  let palette32 = null;  // each colour as the canvas's 32-bit RGBA
  let image = null;
  let marks = null;      // a byte a frame: Marks
  const keyTexts = new Map();

  function showError(text) {
    viewer.errorText = String(text);
    $('error').textContent = viewer.errorText;
    $('error').hidden = false;
  }
  window.addEventListener('error', (e) => showError(e.message || 'error'));
  window.addEventListener('unhandledrejection', (e) => showError(String(e.reason)));

  // --- loading --------------------------------------------------------------------------------

  // The script loaded, as the game page can fetch it: the ?play= address, or a blob of its bytes.
  let scriptUrl = null;

  function load(bytes, name, frame, url = null) {
    $('error').hidden = true;
    if (scriptUrl !== null && scriptUrl.startsWith('blob:')) URL.revokeObjectURL(scriptUrl);
    scriptUrl = url !== null ? url : URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    const address = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, address);
    const started = performance.now();
    const frames = module._hk_viewer_load(address, bytes.length);
    viewer.loadMs = performance.now() - started;
    module._free(address);
    const problem = module.UTF8ToString(module._hk_viewer_error());
    if (frames < 0) {
      showError(name + ': ' + problem);
      return;
    }
    viewer.frames = frames;
    viewer.snapshots = module._hk_viewer_snapshots();
    marks = module.HEAPU8.slice(module._hk_viewer_marks(), module._hk_viewer_marks() + frames);
    keyTexts.clear();
    $('name').textContent = name + ': ' + frames + ' ' + words('ruutua') + (problem ? ' – ' + problem : '');
    $('frames').textContent = String(frames);
    slider.max = String(Math.max(1, frames));
    frameInput.max = String(Math.max(1, frames));
    slider.disabled = frameInput.disabled = frames === 0;
    if (frames === 0) {
      showError(name + ': ' + words('ei yhtään ruutua') + (problem ? ' (' + problem + ')' : ''));
      return;
    }
    go(frame);
    viewer.ready = true;
  }

  async function loadFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const url = new URL(location.href);
    url.searchParams.delete('play');
    url.searchParams.delete('frame');
    history.replaceState(null, '', url.href);
    load(bytes, file.name, 1);
  }

  $('file').addEventListener('change', (e) => {
    if (e.target.files.length > 0) loadFile(e.target.files[0]).catch((err) => showError(err.message));
    e.target.blur();
  });
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    const file = e.dataTransfer.files[0];
    if (file) loadFile(file).catch((err) => showError(err.message));
  });

  // --- one frame ------------------------------------------------------------------------------

  function keyText(frame) {
    if (!keyTexts.has(frame)) keyTexts.set(frame, JSON.parse(module.UTF8ToString(module._hk_viewer_key(frame))));
    return keyTexts.get(frame);
  }

  function drawPicture() {
    if (image === null) image = screenContext.createImageData(Width, Height);
    const address = viewer.previousPicture ? module._hk_viewer_previous_pixels() : module._hk_viewer_pixels();
    const indices = module.HEAPU8.subarray(address, address + Width * Height);
    const out = new Uint32Array(image.data.buffer);
    for (let i = 0; i < out.length; ++i) out[i] = palette32[indices[i] & 15];
    screenContext.putImageData(image, 0, 0);
  }

  // A mark per probe: a square ring in the colour found, framed by a contrasting line, one
  // screen pixel clear of the pixel read (which stays visible). `markBox` is its place on the
  // mark canvas, in that canvas's pixels.
  function unit() {
    return viewer.scale * (window.devicePixelRatio || 1);
  }
  function markBox(p) {
    const u = unit();
    const ring = Math.max(2, Math.round(u / 2));
    const inset = u + ring;
    return { x: p.x * u - inset, y: p.y * u - inset, size: u + 2 * inset, ring };
  }
  viewer.markBox = markBox;
  function drawMarks() {
    marksContext.clearRect(0, 0, marksCanvas.width, marksCanvas.height);
    for (const p of viewer.probes) {
      if (p.colour < 0) continue;
      const [r, g, b] = palette[p.colour];
      const light = r * 0.3 + g * 0.59 + b * 0.11 > 110;
      const box = markBox(p);
      marksContext.fillStyle = light ? '#000' : '#fff';
      frame(box.x - 1, box.y - 1, box.size + 2, 1);
      marksContext.fillStyle = `rgb(${r},${g},${b})`;
      frame(box.x, box.y, box.size, box.ring);
    }
  }
  function frame(x, y, size, width) {
    marksContext.fillRect(x, y, size, width);
    marksContext.fillRect(x, y + size - width, size, width);
    marksContext.fillRect(x, y, width, size);
    marksContext.fillRect(x + size - width, y, width, size);
  }

  function colourText(c) {
    return c < 0 ? words('ruudun ulkopuolella') : c + ' ' + ColourNames[c];
  }

  function fillProbes() {
    const list = $('probes');
    list.textContent = '';
    viewer.probes.forEach((p, i) => {
      const item = document.createElement('li');
      item.dataset.index = String(i);
      if (p.colour >= 0) {
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.background = `rgb(${palette[p.colour].join(',')})`;
        item.append(swatch);
      }
      item.append(`${p.rule} (${p.x}, ${p.y}): ${colourText(p.colour)}`);
      item.addEventListener('mouseenter', () => showTip([p], p.x, p.y));
      item.addEventListener('mouseleave', hideTip);
      list.append(item);
    });
    $('probe-count').textContent = '(' + viewer.probes.length + ')';
  }

  function valueText(v) {
    return JSON.stringify(v);
  }

  function fillState(state, before) {
    const body = $('state').tBodies[0];
    body.textContent = '';
    for (const [name, value] of Object.entries(state)) {
      if (FrameMembers.has(name)) continue;
      const row = body.insertRow();
      row.dataset.field = name;
      const was = before[name];
      if (valueText(was) !== valueText(value)) {
        row.className = 'changed';
        row.title = words('ennen:') + ' ' + valueText(was);
      }
      row.insertCell().textContent = name;
      row.insertCell().textContent = name === 'highScores'
        ? value.map((e) => `${e.name} ${e.score}`).join(', ')
        : valueText(value);
    }
  }

  function fillKeys() {
    const strip = $('keys');
    strip.textContent = '';
    const first = Math.max(1, Math.min(viewer.frame - StripFrames, viewer.frames - 2 * StripFrames));
    const last = Math.min(viewer.frames, first + 2 * StripFrames);
    for (let f = first; f <= last; ++f) {
      const item = document.createElement('li');
      const text = keyText(f);
      item.dataset.frame = String(f);
      if (text !== 'idle') item.classList.add('key');
      if (f === viewer.frame) item.classList.add('current');
      const number = document.createElement('small');
      number.textContent = String(f);
      item.append(number, text === 'idle' ? '·' : text.replace(/^key /, ''));
      item.title = `${words('ruutu')} ${f}: ${text}`;
      item.addEventListener('click', () => go(f));
      strip.append(item);
    }
  }

  // Brings the viewer to a frame; `clicked` is the time of the click or key that asked for it.
  function go(frame, clicked = null) {
    const from = viewer.frame;
    frame = Math.max(1, Math.min(viewer.frames, Number.isNaN(frame) ? 1 : Math.round(frame)));
    module._hk_viewer_seek(frame);
    viewer.frame = frame;
    drawPicture();
    const state = JSON.parse(module.UTF8ToString(module._hk_viewer_frame_json()));
    viewer.probes = state.probes;
    drawMarks();
    if (clicked !== null) {
      const step = { from, to: frame, drawnMs: performance.now() - clicked, paintedMs: null };
      viewer.lastStep = step;
      requestAnimationFrame(() => { step.paintedMs = performance.now() - clicked; });
    }
    const before = JSON.parse(module.UTF8ToString(module._hk_viewer_previous_json()));
    fillState(state, before);
    fillProbes();
    fillKeys();
    slider.value = String(frame);
    frameInput.value = String(frame);
    if (!viewer.playing) {
      const url = new URL(location.href);
      if (url.searchParams.has('play')) {
        url.searchParams.set('frame', String(frame));
        history.replaceState(null, '', url.href);
      }
    }
  }

  // What viewer_controls.js calls: the move to a frame, the module, the script's address and
  // whether a frame is marked as of a kind of Marks (where the jumps stop).
  viewer.go = go;
  viewer.module = () => module;
  viewer.scriptUrl = () => scriptUrl;
  viewer.marked = (frame, kind) => (marks[frame - 1] & Marks[kind]) !== 0;

  // --- hover ----------------------------------------------------------------------------------

  function showTip(probes, x, y) {
    tip.textContent = probes.map((p) => `${p.rule} (${p.x}, ${p.y})\n  ${colourText(p.colour)}`).join('\n');
    tip.style.left = ((x + 12) * viewer.scale) + 'px';
    tip.style.top = ((y + 6) * viewer.scale) + 'px';
    tip.hidden = false;
    for (const item of $('probes').children) {
      item.classList.toggle('hover', probes.includes(viewer.probes[Number(item.dataset.index)]));
    }
  }
  function hideTip() {
    tip.hidden = true;
    for (const item of $('probes').children) item.classList.remove('hover');
  }

  marksCanvas.addEventListener('mousemove', (e) => {
    const x = e.offsetX / viewer.scale, y = e.offsetY / viewer.scale;
    const reach = Math.max(3, 8 / viewer.scale);
    let best = null, bestDistance = Infinity;
    for (const p of viewer.probes) {
      const d = Math.hypot(p.x + 0.5 - x, p.y + 0.5 - y);
      if (d < bestDistance) [best, bestDistance] = [p, d];
    }
    if (best === null || bestDistance > reach) {
      hideTip();
      return;
    }
    showTip(viewer.probes.filter((p) => p.x === best.x && p.y === best.y), best.x, best.y);
  });
  marksCanvas.addEventListener('mouseleave', hideTip);

  // --- scale ----------------------------------------------------------------------------------

  function setScale(scale) {
    viewer.scale = scale;
    try { localStorage.setItem(ScaleKey, String(scale)); } catch (e) { /* no storage */ }
    const ratio = window.devicePixelRatio || 1;
    for (const c of [screenCanvas, marksCanvas]) {
      c.style.width = (Width * scale) + 'px';
      c.style.height = (Height * scale) + 'px';
    }
    marksCanvas.width = Math.round(Width * scale * ratio);
    marksCanvas.height = Math.round(Height * scale * ratio);
    for (const b of document.querySelectorAll('[data-scale]')) {
      b.setAttribute('aria-pressed', Number(b.dataset.scale) === scale ? 'true' : 'false');
    }
    if (viewer.ready) drawMarks();
  }
  for (const b of document.querySelectorAll('[data-scale]')) {
    b.addEventListener('click', () => setScale(Number(b.dataset.scale)));
  }

  // --- start ----------------------------------------------------------------------------------

  // The screens in the page's language.
  function setLanguage(code) {
    const bytes = new TextEncoder().encode(code);
    const address = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, address);
    module._hk_viewer_language(address, bytes.length);
    module._free(address);
  }

  async function start() {
    setLanguage(site.language);
    const base = module._hk_viewer_palette();
    palette = [];
    palette32 = new Uint32Array(16);
    const bytes = new Uint8Array(palette32.buffer);
    for (let i = 0; i < 16; ++i) {
      const rgb = Array.from(module.HEAPU8.subarray(base + 3 * i, base + 3 * i + 3));
      palette.push(rgb);
      bytes.set([rgb[0], rgb[1], rgb[2], 255], 4 * i);
    }
    const params = new URLSearchParams(location.search);
    const play = params.get('play');
    if (play !== null) {
      const site = window.holvikiituriSite;
      const name = site.scriptUrl(play).protocol === 'blob:' ? words('nauhoitus') : site.scriptName(play);
      const frame = params.get('frame') === 'end' ? Infinity : Number(params.get('frame')) || 1;
      load(await site.fetchScript(play), name || play, frame, site.scriptUrl(play).href);
    }
  }

  let stored = null;
  try { stored = Number(localStorage.getItem(ScaleKey)); } catch (e) { /* no storage */ }
  setScale([1, 2, 3].includes(stored) ? stored : (window.innerWidth >= 1700 ? 2 : 1));

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    onAbort: (what) => showError('holvikiituri: ' + what),
    onRuntimeInitialized: () => {
      module = window.Module;
      start().catch((e) => showError('holvikiituri: ' + e.message));
    },
  };
})();
