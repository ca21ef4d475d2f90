// What the game page and the frame viewer share: fetching the input script of ?play=URL.
'use strict';

window.holvikiituriSite = {
  // The bytes of the script at `param` (absolute, or relative to the page), which must come
  // from this site.
  async fetchScript(param) {
    const url = new URL(param, location.href);
    if (url.origin !== location.origin) {
      throw new Error('?play= takes a script from this site only: ' + url.href);
    }
    const response = await fetch(url.href);
    if (!response.ok) throw new Error('cannot fetch ' + url.href + ': ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  },
};
