// What the game page and the frame viewer share: fetching the input script of ?play=URL.
'use strict';

window.holvikiituriSite = {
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
