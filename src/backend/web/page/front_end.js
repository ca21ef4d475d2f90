// What the page adds around the game, never into its canvas: the line of what the game waits
// for, the help card (F1 or the ? button), the pause (P, the button, a hidden page, a page that
// lost the focus it had) with the picture dimmed, the first start's hint, and the player's
// settings kept in the browser: the palette, the volume and the keys (as a controls file's
// text). The game's backend hands over the words in the player's language (page.texts) and
// whether it holds the game (page.held).
'use strict';

(function () {
  const page = window.holvikiituri;
  const Prefix = 'holvikiituri:';
  const ControlsKey = Prefix + 'controls';
  const PaletteKey = Prefix + 'palette';
  const VolumeKey = Prefix + 'volume';
  const HintKey = Prefix + 'help-hint-shown';
  const HintMs = 8000;
  const BannerMs = 1500;
  // The controls in the order of the help card's rows and of the controls file.
  const Controls = ['up', 'down', 'left', 'right', 'gear', 'quit', 'pause', 'help', 'quieter',
                    'louder', 'rewind'];
  const FirstControlRow = 2;  // after the card's title and heading

  // The page's own words in the page's language, where the catalogue has them.
  function words(message) {
    const site = window.holvikiituriSite;
    return site && typeof site.words === 'function' ? site.words(message) : message;
  }

  const stage = document.getElementById('stage');
  const waitLine = document.getElementById('wait-line');
  const helpCard = document.getElementById('help');
  const pauseMark = document.getElementById('pause-mark');
  const hint = document.getElementById('hint');
  const settings = document.getElementById('settings');
  const paletteSelect = document.getElementById('palette');
  const volumeSlider = document.getElementById('volume');
  const keysTable = document.getElementById('keys');

  function stored(key, fallback) {
    try {
      const value = localStorage.getItem(key);
      return value === null ? fallback : value;
    } catch (e) {
      return fallback;
    }
  }
  function store(key, value) {
    try { localStorage.setItem(key, value); } catch (e) { /* no storage */ }
  }

  // What tests read: the texts as the game gave them, and whether it holds.
  page.front = { wait: '', help: [], pause: [], hint: '', paused: false, helpShown: false };

  // A call into the module; strings go over as UTF-8 in the module's memory, and a function
  // that gives a text back gives it as a string. Called directly, not through ccall: the game
  // sleeps meanwhile (ASYNCIFY), and these calls only read or set what it finds when it wakes.
  const GivesText = new Set(['hk_web_set_controls', 'hk_web_place_name']);
  function call(name, ...args) {
    const module = page.module();
    if (module === null) return undefined;
    const allocated = [];
    const values = args.map((a) => {
      if (typeof a !== 'string') return a;
      const bytes = new TextEncoder().encode(a);
      const address = module._malloc(bytes.length + 1);
      module.HEAPU8.set(bytes, address);
      module.HEAPU8[address + bytes.length] = 0;
      allocated.push(address);
      return address;
    });
    const result = module['_' + name](...values);
    for (const address of allocated) module._free(address);
    return GivesText.has(name) ? module.UTF8ToString(result) : result;
  }

  // --- the words of the game's front end ---------------------------------------------------

  function showHelp(rows) {
    const table = helpCard.querySelector('table');
    table.textContent = '';
    rows.forEach((row, i) => {
      const tr = table.insertRow();
      const [text, keys] = row.split('\t');
      const first = tr.insertCell();
      first.textContent = text;
      if (keys === undefined) {
        first.colSpan = 2;
        if (i === 0) first.className = 'headline';
      } else {
        tr.insertCell().textContent = keys;
      }
    });
  }

  function showKeys() {
    keysTable.textContent = '';
    Controls.forEach((control, i) => {
      const row = page.front.help[FirstControlRow + i];
      if (row === undefined) return;
      const [text, keys] = row.split('\t');
      const tr = keysTable.insertRow();
      tr.insertCell().textContent = text;
      tr.insertCell().textContent = keys || '';
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = words('Vaihda');
      button.dataset.control = control;
      button.addEventListener('click', () => pickKey(control, button));
      tr.insertCell().appendChild(button);
    });
  }

  page.texts = function (wait, help, pause, hintText) {
    Object.assign(page.front, {
      wait, help: help.split('\n'), pause: pause.split('\n'), hint: hintText,
    });
    showHint();
    waitLine.textContent = wait;
    showHelp(page.front.help);
    pauseMark.textContent = '';
    page.front.pause.forEach((line, i) => {
      const p = document.createElement(i === 0 ? 'strong' : 'p');
      p.textContent = line;
      pauseMark.appendChild(p);
    });
    if (!settings.hidden) showKeys();
  };

  page.held = function (paused, help) {
    Object.assign(page.front, { paused, helpShown: help });
    stage.classList.toggle('held', paused || help);
    helpCard.hidden = !help;
    pauseMark.hidden = !paused || help;
  };

  let bannerTimer = null;
  let hintShowing = false;
  function banner(text, ms) {
    hint.textContent = text;
    hint.hidden = false;
    hintShowing = false;
    clearTimeout(bannerTimer);
    bannerTimer = setTimeout(() => { hint.hidden = true; hintShowing = false; }, ms);
  }

  // The first start's hint names the help key ("F1: help"); on a touch screen, the "?" button
  // that stands for it. It waits for the program's texts: an empty banner is an empty box.
  let hintDue = false;
  function hintText() {
    const text = page.front.hint;
    const touch = document.body.classList.contains('touch');
    return touch && text.includes(':') ? '?' + text.slice(text.indexOf(':')) : text;
  }
  function showHint() {
    if (!hintDue || !page.front.hint) return;
    hintDue = false;
    banner(hintText(), HintMs);
    hintShowing = true;
  }
  page.touchChanged = function () {
    if (hintShowing) hint.textContent = hintText();
  };

  // --- the volume ----------------------------------------------------------------------------

  function setVolume(percent) {
    const v = Math.max(0, Math.min(100, Math.round(percent / 10) * 10));
    volumeSlider.value = String(v);
    store(VolumeKey, String(v));
    page.setVolume(v);
    return v;
  }
  page.volumeStep = function (step) {
    const v = setVolume(Number(volumeSlider.value) + 10 * step);
    banner(words('Äänenvoimakkuus') + ' ' + v + ' %', BannerMs);
  };
  volumeSlider.addEventListener('input', () => setVolume(Number(volumeSlider.value)));
  setVolume(Number(stored(VolumeKey, '100')));

  // --- the palette and the keys --------------------------------------------------------------

  paletteSelect.value = stored(PaletteKey, 'standard');
  if (paletteSelect.selectedIndex < 0) paletteSelect.value = 'standard';
  paletteSelect.addEventListener('change', () => {
    store(PaletteKey, paletteSelect.value);
    call('hk_web_set_palette', paletteSelect.value);
  });

  // The controls file's text: a line for each control the player gave keys.
  function controlsText() {
    return stored(ControlsKey, '');
  }
  function setControl(control, place) {
    const lines = controlsText().split('\n').filter((l) => l.trim() !== '' &&
                                                           l.split('=')[0].trim() !== control);
    lines.push(control + ' = ' + place);
    const text = lines.join('\n') + '\n';
    store(ControlsKey, text);
    call('hk_web_set_controls', text);
  }

  // The next key pressed becomes the control's; Esc keeps the keys it had. The page hears keys
  // before the game does (this listener comes first), so the game never sees that key.
  let picking = null;
  window.addEventListener('keydown', (e) => {
    if (picking === null) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    const { control, button } = picking;
    picking = null;
    button.textContent = words('Vaihda');
    if (e.code === 'Escape') return;
    const place = call('hk_web_place_name', e.code);
    if (place) setControl(control, place);
  }, true);
  window.addEventListener('keyup', (e) => {
    if (picking !== null) e.stopImmediatePropagation();
  }, true);
  function pickKey(control, button) {
    button.textContent = words('Paina näppäintä');
    picking = { control, button };
  }

  document.getElementById('keys-reset').addEventListener('click', () => {
    store(ControlsKey, '');
    call('hk_web_set_controls', '');
  });

  // --- buttons, focus, visibility ------------------------------------------------------------

  function openSettings(open) {
    settings.hidden = !open;
    if (open) showKeys();
  }
  document.getElementById('settings-button').addEventListener('click', () => openSettings(settings.hidden));
  document.getElementById('settings-close').addEventListener('click', () => openSettings(false));
  document.getElementById('help-button').addEventListener('click', () => call('hk_web_toggle_help'));
  document.getElementById('pause-button').addEventListener('click', () => call('hk_web_toggle_pause'));
  // A clicked button must not take the game's space and Enter.
  for (const button of settings.querySelectorAll('button, select, input')) {
    button.addEventListener('change', () => button.blur());
    button.addEventListener('click', () => { if (button.tagName === 'BUTTON') button.blur(); });
  }

  window.addEventListener('blur', () => call('hk_web_focus', 0));
  window.addEventListener('focus', () => call('hk_web_focus', 1));
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') call('hk_web_hidden');
  });

  // The program starts with the player's palette and keys; the first start says F1 is help.
  page.prepareStart = function (fs, args) {
    fs.writeFile('/controls', controlsText());
    args.push('--palette', paletteSelect.value);
    setTimeout(() => {
      if (document.hasFocus()) call('hk_web_focus', 1);
      if (stored(HintKey, null) === null) {
        store(HintKey, '1');
        hintDue = true;
        showHint();
      }
    }, 0);
  };
})();
