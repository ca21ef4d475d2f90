// The game page's offer to send the session's first game to the hall. When the first game has
// ended (its game-over or completion screen is drawn) a form asks for a name; only the player's
// click sends the recording, to this site's /api/runs. The hall plays the first game of the
// recording itself, so what it lists is what those keys give. Loaded after page.js.
'use strict';

(function () {
  const page = window.holvikiituri;
  const Width = 640;
  // Text row 10 of the screen (pixels 144 to 159) as lit and dark pixels, FNV-1a of its bits,
  // on the two screens that end a game: "G A M E  O V E R" and the completion's words.
  const BandTop = 144;
  const BandRows = 16;
  const EndScreens = new Set([0x03cd77c4, 0xd65f8b87]);
  const MaxNameCharacters = 40;

  let offered = false;

  function bandSignature(heap, address) {
    let hash = 0x811c9dc5;
    for (let y = BandTop; y < BandTop + BandRows; ++y) {
      for (let x = 0; x < Width; x += 8) {
        let bits = 0;
        for (let b = 0; b < 8; ++b) {
          const at = address + 4 * (y * Width + x + b);
          if (heap[at] | heap[at + 1] | heap[at + 2]) bits |= 128 >> b;
        }
        hash = Math.imul(hash ^ bits, 0x01000193) >>> 0;
      }
    }
    return hash;
  }

  function element(tag, text, attributes = {}) {
    const e = document.createElement(tag);
    if (text !== null) e.textContent = text;
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    return e;
  }

  // The form, below the buttons of the page.
  const form = element('form', null, { id: 'hall-offer', hidden: '' });
  const label = element('label', 'Nimi ');
  const name = element('input', null, {
    id: 'hall-name', maxlength: String(MaxNameCharacters), autocomplete: 'nickname',
    title: '1–40 merkkiä, jotka peli osaa näyttää; ei lainausmerkkiä',
  });
  label.append(name);
  const send = element('button', 'Lähetä', { type: 'submit', id: 'hall-send' });
  const later = element('button', 'Ei nyt', { type: 'button', id: 'hall-later' });
  const answer = element('p', '', { class: 'answer', role: 'status', id: 'hall-answer' });
  form.append(
    element('p', 'Peli päättyi. Lähetetäänkö sen nauhoitus Halliin?'),
    element('p', 'Halli pelaa tämän sivun ensimmäisen pelin itse ja listaa sen, minkä peli siitä ' +
                 'näyttää. Nimessä 1–40 merkkiä, ei lainausmerkkejä.'),
    label, document.createTextNode(' '), send, document.createTextNode(' '), later, answer);
  document.body.append(form);

  // Keys typed into the form are the form's: the game's own key handler (on the window, in the
  // capture phase, added when the game starts) never sees them.
  window.addEventListener('keydown', (e) => {
    if (form.contains(e.target)) e.stopImmediatePropagation();
  }, true);

  function offer() {
    offered = true;
    form.hidden = false;
    page.hallOffered = true;
  }

  const draw = page.draw;
  page.draw = function (address) {
    draw(address);
    if (!offered && EndScreens.has(bandSignature(window.Module.HEAPU8, address))) offer();
  };

  later.addEventListener('click', () => { form.hidden = true; });

  form.addEventListener('submit', async (e) => {
    e.preventDefault();
    send.disabled = true;
    answer.replaceChildren('Lähetetään…');
    try {
      const response = await fetch('/api/runs', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ name: name.value, script: page.recording() }),
      });
      const reply = await response.json().catch(() => ({}));
      if (response.status === 201) {
        const viewer = element('a', 'katso ajo', { href: String(reply.viewer) });
        const board = element('a', 'Halli', { href: 'hall.html?start=' + Number(reply.start) });
        answer.replaceChildren('Ajo on Hallissa: ' + reply.score + ' mk. ', viewer, ' · ', board);
      } else {
        answer.replaceChildren('Halli ei ottanut ajoa (' + response.status + '): ' +
                               String(reply.error || response.statusText));
        send.disabled = false;
      }
      page.hallAnswer = response.status;
    } catch (error) {
      answer.replaceChildren('Halli ei vastaa: ' + String(error.message || error));
      send.disabled = false;
      page.hallAnswer = 0;
    }
  });
})();
