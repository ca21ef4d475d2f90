// What the game page and the frame viewer share: their language and words, and fetching the
// input script of ?play=URL.
'use strict';

(function () {
  const LanguageKey = 'holvikiituri:language';
  // The catalogues, from words.js (made from po/*.po at build time): language -> message ->
  // translation. Finnish has none: its words are the messages themselves.
  const catalogues = window.holvikiituriWords || { fi: {} };
  const languages = Object.keys(catalogues).sort((a, b) => (a === 'fi' ? -1 : b === 'fi' ? 1 : a < b ? -1 : 1));

  // The player's choice kept in the browser, else the first of the browser's languages that has
  // a catalogue (en-GB takes en), else Finnish.
  function chooseLanguage() {
    let kept = null;
    try { kept = localStorage.getItem(LanguageKey); } catch (e) { /* no storage */ }
    if (kept !== null && catalogues[kept]) return kept;
    for (const wanted of navigator.languages || [navigator.language || '']) {
      const code = String(wanted).toLowerCase();
      if (catalogues[code]) return code;
      const base = code.split('-')[0];
      if (catalogues[base]) return base;
    }
    return 'fi';
  }
  const language = chooseLanguage();

  // A message in the page's language, or in `other`.
  function words(message, other) {
    const table = catalogues[other || language] || {};
    return Object.prototype.hasOwnProperty.call(table, message) && table[message] !== ''
      ? table[message] : message;
  }

  // The marked elements of a page in its language: their text and their title, aria-label and
  // placeholder.
  function translatePage(root) {
    document.documentElement.lang = language;
    for (const e of root.querySelectorAll('[data-words]')) {
      if (e.childElementCount === 0 && e.textContent.trim() !== '') {
        e.textContent = words(e.textContent.trim());
      } else {
        // An element with children: only its own first text.
        for (const node of e.childNodes) {
          if (node.nodeType === Node.TEXT_NODE && node.textContent.trim() !== '') {
            const text = node.textContent;
            node.textContent = text.replace(text.trim(), words(text.trim()));
            break;
          }
        }
      }
      for (const name of ['title', 'aria-label', 'placeholder']) {
        if (e.hasAttribute(name)) e.setAttribute(name, words(e.getAttribute(name)));
      }
    }
    document.title = words(document.title);
  }

  // The switch to the next language: its label is that language's own name for itself; a click
  // keeps the choice and loads the page again in it.
  function languageSwitch(button) {
    const next = languages[(languages.indexOf(language) + 1) % languages.length];
    button.textContent = words('Suomeksi', next);
    button.lang = next;
    button.hidden = languages.length < 2;
    button.addEventListener('click', () => {
      try { localStorage.setItem(LanguageKey, next); } catch (e) { /* no storage */ }
      location.reload();
    });
  }

  window.words = words;
  window.holvikiituriSite = {
    language,
    languages,
    words,
    translatePage,
    languageSwitch,
    // The URL of ?play=`param`, absolute or relative to the page. A "%" that begins no escape
    // is the character itself ("100%.script"): the browser would send it as it is, which no
    // server takes for a name.
    scriptUrl(param) {
      return new URL(param.replace(/%(?![0-9A-Fa-f]{2})/g, '%25'), location.href);
    },

    // The file name at the end of the script's URL, as the player named the file.
    scriptName(param) {
      const url = this.scriptUrl(param);
      const last = url.pathname.split('/').pop();
      try {
        return decodeURIComponent(last);
      } catch (e) {
        return last;
      }
    },

    // The bytes of the script at `param`, which must come from this site.
    async fetchScript(param) {
      const url = this.scriptUrl(param);
      if (url.origin !== location.origin) {
        throw new Error('?play= takes a script from this site only: ' + url.href);
      }
      const response = await fetch(url.href);
      if (!response.ok) throw new Error('cannot fetch ' + url.href + ': ' + response.status);
      return new Uint8Array(await response.arrayBuffer());
    },
  };
})();
