// Names and passwords from any keyboard. While the game reads a line, the page keeps a text
// field focused over the picture, so that a tap on the picture opens a phone's keyboard, and
// takes from it what comes as text rather than as keys: a phone keyboard's letters, an input
// method's composition (shown as it grows, taken back as it changes), dictation, pasting. Each
// character goes to the game as a typed key would, in code page 437; one without a code is
// dropped. Keys the game takes itself (with a hardware keyboard) never reach the field.
// Outside line input the field is gone, so no keyboard opens.
'use strict';

(function () {
  const page = window.holvikiituri;
  const stage = document.getElementById('stage');

  const field = document.createElement('input');
  field.id = 'line-field';
  field.type = 'text';
  field.hidden = true;
  field.tabIndex = -1;
  field.setAttribute('aria-hidden', 'true');
  for (const [name, value] of [['autocomplete', 'off'], ['autocapitalize', 'off'],
    ['autocorrect', 'off'], ['spellcheck', 'false'], ['enterkeyhint', 'done']]) {
    field.setAttribute(name, value);
  }
  stage.appendChild(field);

  let on = false;
  let composed = [];  // the codes of the composition under way that the game has been given

  function codes(text) {
    const out = [];
    for (const ch of text) {
      const code = page.module()._hk_web_cp437(ch.codePointAt(0));
      if (code >= 0) out.push(code);
    }
    return out;
  }

  // Brings the game's line from the codes `from` to the codes `to`: back over what differs,
  // then the rest of `to`.
  function retype(from, to) {
    let same = 0;
    while (same < from.length && same < to.length && from[same] === to[same]) ++same;
    for (let i = same; i < from.length; ++i) page.pressKey('backspace');
    for (let i = same; i < to.length; ++i) page.module()._hk_web_type(page.backend, to[i]);
  }

  field.addEventListener('beforeinput', (e) => {
    if (e.isComposing) return;
    if (e.inputType.startsWith('delete')) {
      e.preventDefault();
      page.pressKey('backspace');
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      e.preventDefault();
      page.pressKey('enter');
    }
  });
  field.addEventListener('input', (e) => {
    const now = codes(field.value);
    retype(composed, now);
    if (e.isComposing) {
      composed = now;
    } else {
      composed = [];
      field.value = '';
    }
  });
  field.addEventListener('compositionend', () => {
    retype(composed, codes(field.value));
    composed = [];
    field.value = '';
  });
  // Kept focused while the line is read, also after a click on the page's buttons.
  field.addEventListener('blur', () => {
    if (on) setTimeout(() => { if (on) field.focus({ preventScroll: true }); }, 0);
  });

  page.followAwaiting((what) => {
    const reading = what === 'line';
    if (reading === on) return;
    on = reading;
    composed = [];
    field.value = '';
    if (on) {
      field.hidden = false;
      field.focus({ preventScroll: true });
    } else {
      field.blur();
      field.hidden = true;
    }
  });
  page.lineField = field;
})();
