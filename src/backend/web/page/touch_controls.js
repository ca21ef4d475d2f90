// The touch controls, drawn by the page beside the picture, never over it: a thrust pad, the
// landing gear (space) and the keys the game's screen needs (Enter, Backspace and Esc while a
// line is typed; q in flight and in the menus). Each control holds its key while a finger is on
// it, as a held key (the backend repeats it by the game's one rule), each finger on its own, so
// one thumb can thrust while the other works the gear. A finger on the pad presses the direction
// it points to from the pad's middle (the larger of the two), so a finger that slides turns the
// thrust without lifting; a diagonal presses one direction only, since the game takes one key a
// frame. The controls show with the first touch and go when a key or a controller is used.
'use strict';

(function () {
  const page = window.holvikiituri;
  const touch = document.getElementById('touch');
  const pad = document.getElementById('touch-pad');
  const keys = document.getElementById('touch-keys');
  const DeadZone = 0.15;  // of the pad's width round its middle, where nothing is pressed

  // The keys each thing the game waits for shows beyond the pad and the gear.
  const ScreenKeys = {
    line: ['enter', 'backspace', 'esc'],
    flight: ['q'],
    choice: ['q'],
  };

  const fingers = new Map();  // pointerId -> the data-key it holds, or null
  let shown = false;

  function element(key) {
    return touch.querySelector(`[data-key="${key}"]`);
  }

  function hold(pointerId, key) {
    const before = fingers.get(pointerId) ?? null;
    if (before === key) return;
    if (before !== null) {
      element(before).classList.remove('held');
      page.control(before, false);
    }
    fingers.set(pointerId, key);
    if (key !== null) {
      element(key).classList.add('held');
      page.control(key, true);
    }
  }

  function letGo(pointerId) {
    hold(pointerId, null);
    fingers.delete(pointerId);
  }

  function letAllGo() {
    for (const pointerId of [...fingers.keys()]) letGo(pointerId);
  }

  function padDirection(e) {
    const r = pad.getBoundingClientRect();
    const dx = e.clientX - (r.left + r.width / 2);
    const dy = e.clientY - (r.top + r.height / 2);
    if (Math.max(Math.abs(dx), Math.abs(dy)) < DeadZone * r.width) return null;
    if (Math.abs(dx) > Math.abs(dy)) return dx < 0 ? 'left' : 'right';
    return dy < 0 ? 'up' : 'down';
  }

  function grab(e, key) {
    e.preventDefault();
    e.target.setPointerCapture?.(e.pointerId);
    hold(e.pointerId, key);
  }

  pad.addEventListener('pointerdown', (e) => grab(e, padDirection(e)));
  pad.addEventListener('pointermove', (e) => {
    if (fingers.has(e.pointerId)) hold(e.pointerId, padDirection(e));
  });
  keys.addEventListener('pointerdown', (e) => {
    const button = e.target.closest('[data-key]');
    if (button !== null) grab(e, button.dataset.key);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    touch.addEventListener(type, (e) => letGo(e.pointerId));
  }
  // No long-press menu, no selection, no scrolling or zooming from the controls.
  touch.addEventListener('contextmenu', (e) => e.preventDefault());
  touch.addEventListener('touchstart', (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });

  function showKeysFor(what) {
    const wanted = new Set(ScreenKeys[what] || []);
    for (const button of keys.querySelectorAll('[data-key]')) {
      const key = button.dataset.key;
      const on = key === 'space' || wanted.has(key);
      if (!on && button.classList.contains('held')) {
        for (const [pointerId, held] of fingers) if (held === key) letGo(pointerId);
      }
      button.hidden = !on;
    }
  }
  page.followAwaiting(showKeysFor);
  showKeysFor(page.awaiting);

  function show(on) {
    if (on === shown) return;
    shown = on;
    if (!on) letAllGo();
    document.body.classList.toggle('touch', on);
    if (page.fit) page.fit();
    if (page.touchChanged) page.touchChanged();
  }
  page.showTouchControls = show;

  window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') show(true); }, true);
  // A key of a real keyboard hides them; not the text of a phone's keyboard in the line field.
  window.addEventListener('keydown', (e) => {
    if (e.keyCode === 229 || e.key === 'Unidentified' || e.target === page.lineField) return;
    show(false);
  }, true);
})();
