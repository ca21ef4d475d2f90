// The installable, offline page: the version of the files the page runs
// (window.holvikiituri.version), and the service worker (sw.js) that keeps them. A new version
// the worker has fetched is taken only between games (the game waits in its menus): at once,
// with a reload, while nothing has been played since the page opened; once a game is under
// way, not before it is over, and then for the next time the page opens. The scores live in the browser's storage,
// which no version touches.
'use strict';

(function () {
  const page = window.holvikiituri;
  const WaitCheckMs = 1000;

  page.version = self.holvikiituriVersion || null;
  page.worker = 'none';  // 'none', 'installing', 'ready' (the page's files are kept offline)
  // No game is under way while the game waits for a choice in its menus; by then every file
  // of the page is loaded, so none can come from the next version. Nothing has been played
  // while the game has taken no key.
  page.betweenGames = () => Boolean(page.module()) && page.awaiting === 'choice';
  const openedUnplayed = () => page.betweenGames() && !/^(key|text) /m.test(page.recording());

  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const workers = navigator.serviceWorker;
  const hadController = workers.controller !== null;
  let reloadOnTake = false;
  let waitCheck = null;

  function takeWhenBetweenGames(registration) {
    const waiting = registration.waiting;
    if (waiting === null) return;
    if (!page.betweenGames()) {
      if (waitCheck === null) {
        waitCheck = setInterval(() => takeWhenBetweenGames(registration), WaitCheckMs);
      }
      return;
    }
    clearInterval(waitCheck);
    waitCheck = null;
    reloadOnTake = openedUnplayed();
    waiting.postMessage('take-version');
  }

  function follow(registration) {
    const installing = registration.installing;
    if (installing === null) return;
    page.worker = 'installing';
    installing.addEventListener('statechange', () => {
      if (installing.state === 'installed') takeWhenBetweenGames(registration);
      if (installing.state === 'activated') page.worker = 'ready';
    });
  }

  workers.addEventListener('controllerchange', () => {
    // The first worker of a first visit takes the page as it is; a new version reloads only a
    // page that nothing has been played on.
    if (hadController && reloadOnTake && openedUnplayed()) location.reload();
  });

  workers.register('sw.js', { updateViaCache: 'none' }).then((registration) => {
    if (registration.active !== null) page.worker = 'ready';
    follow(registration);
    registration.addEventListener('updatefound', () => follow(registration));
    takeWhenBetweenGames(registration);
  }).catch(() => { /* no worker: the page plays online only */ });
})();
