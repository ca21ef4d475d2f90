// Controllers through the Gamepad API: every controller with the standard mapping is read once
// an animation frame, and what changed (its buttons, its left stick) goes to the backend, which
// makes keys of it as the desktop does (web_pads.cpp), held ones repeating. Controllers come
// and go while the page runs. One without the standard mapping is named in the page as not
// supported, since its buttons could be anything. Using a controller hides the touch controls.
'use strict';

(function () {
  const page = window.holvikiituri;
  const note = document.getElementById('pad-note');
  const Slots = 4;
  const StickFull = 32767;
  const UsedLevel = 0.5;  // a stick pushed this far counts as the controller being used

  const last = new Array(Slots).fill(null);  // what was handed over: 'buttons x y', or null
  const unsupported = new Set();
  let reading = false;

  function showUnsupported() {
    note.hidden = unsupported.size === 0;
    note.textContent = [...unsupported].map((id) => words('Ohjainta ei tueta (ei vakiokarttaa):') + ' ' + id).join('; ');
  }

  function read() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let any = false;
    for (let slot = 0; slot < Slots; ++slot) {
      const pad = pads[slot];
      if (!pad || !pad.connected) {
        if (last[slot] !== null && page.module()) page.module()._hk_web_pad_gone(page.backend, slot);
        last[slot] = null;
        continue;
      }
      any = true;
      if (pad.mapping !== 'standard') {
        if (!unsupported.has(pad.id)) {
          unsupported.add(pad.id);
          showUnsupported();
        }
        continue;
      }
      let buttons = 0;
      pad.buttons.forEach((b, i) => { if (i < 32 && b.pressed) buttons |= 1 << i; });
      const x = Math.round((pad.axes[0] || 0) * StickFull);
      const y = Math.round((pad.axes[1] || 0) * StickFull);
      const state = buttons + ' ' + x + ' ' + y;
      if (state === last[slot] || !page.module()) continue;
      last[slot] = state;
      page.module()._hk_web_pad(page.backend, slot, buttons >>> 0, x, y);
      if (buttons !== 0 || Math.max(Math.abs(x), Math.abs(y)) > UsedLevel * StickFull) {
        if (page.showTouchControls) page.showTouchControls(false);
      }
    }
    // Read on while a controller is there; the next one to come starts it again.
    reading = any;
    if (reading) requestAnimationFrame(read);
  }

  function start() {
    if (!reading) {
      reading = true;
      requestAnimationFrame(read);
    }
  }
  window.addEventListener('gamepadconnected', start);
  window.addEventListener('gamepaddisconnected', (e) => {
    unsupported.delete(e.gamepad && e.gamepad.id);
    showUnsupported();
    start();
  });
  page.readControllers = start;
  start();
})();
