// The frame viewer's controls: the steps and jumps between frames, the slider and the frame's
// number, playing at the game's pace, the picture of the frame before, the keys (the arrows
// step, with shift ten frames; space plays and pauses) and "Play from here", which opens the
// game at the frame shown: the script replayed up to it, then the keyboard takes over. Loaded
// after viewer.js, whose window.holvikiituriViewer brings the viewer to a frame.
'use strict';

(function () {
  const viewer = window.holvikiituriViewer;
  const $ = (id) => document.getElementById(id);
  const slider = $('slider');
  const frameInput = $('frame');

  function step(by, clicked) {
    if (viewer.frames > 0) viewer.go(viewer.frame + by, clicked);
  }

  function jump(kind, direction, clicked) {
    for (let f = viewer.frame + direction; f >= 1 && f <= viewer.frames; f += direction) {
      if (viewer.marked(f, kind)) {
        viewer.go(f, clicked);
        return;
      }
    }
  }

  // --- playing at the game's pace -------------------------------------------------------------

  let playClock = 0;
  let owed = 0;
  function tick(now) {
    if (!viewer.playing) return;
    owed += (now - playClock) / 1000;
    playClock = now;
    const frameSeconds = viewer.module()._hk_viewer_frame_seconds();
    const frames = Math.floor(owed / frameSeconds);
    if (frames > 0) {
      owed -= frames * frameSeconds;
      viewer.go(viewer.frame + frames);
      if (viewer.frame >= viewer.frames) setPlaying(false);
    }
    requestAnimationFrame(tick);
  }
  function setPlaying(on) {
    if (on && (!viewer.ready || viewer.frame >= viewer.frames)) return;
    viewer.playing = on;
    $('play').textContent = on ? words('Tauko') : words('Toista');
    $('play').setAttribute('aria-pressed', on ? 'true' : 'false');
    if (on) {
      playClock = performance.now();
      owed = 0;
      requestAnimationFrame(tick);
    } else {
      viewer.go(viewer.frame);
    }
  }

  // --- buttons, slider and keys ---------------------------------------------------------------

  for (const b of document.querySelectorAll('[data-step]')) {
    b.addEventListener('click', (e) => step(Number(b.dataset.step), e.timeStamp));
  }
  for (const b of document.querySelectorAll('[data-jump]')) {
    b.addEventListener('click', (e) => jump(b.dataset.jump, Number(b.dataset.dir), e.timeStamp));
  }
  $('play').addEventListener('click', () => setPlaying(!viewer.playing));
  $('previous-picture').addEventListener('click', () => {
    viewer.previousPicture = !viewer.previousPicture;
    $('previous-picture').setAttribute('aria-pressed', viewer.previousPicture ? 'true' : 'false');
    if (viewer.ready) viewer.go(viewer.frame);
  });
  // A clicked button must not keep space and the arrows.
  for (const b of document.querySelectorAll('button')) b.addEventListener('click', () => b.blur());
  slider.addEventListener('input', () => viewer.go(Number(slider.value)));
  frameInput.addEventListener('change', () => viewer.go(Number(frameInput.value)));

  window.addEventListener('keydown', (e) => {
    if (!viewer.ready || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.target === frameInput && !['ArrowLeft', 'ArrowRight'].includes(e.key)) return;
    if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
      e.preventDefault();
      const by = (e.shiftKey ? 10 : 1) * (e.key === 'ArrowLeft' ? -1 : 1);
      step(by, e.timeStamp);
    } else if (e.key === ' ') {
      e.preventDefault();
      setPlaying(!viewer.playing);
    }
  });

  // The game page at this frame: the first viewer.frame polls replayed, then the keyboard.
  $('play-from-here').addEventListener('click', () => {
    if (!viewer.ready) return;
    const game = new URL('index.html', location.href);
    game.searchParams.set('play', viewer.scriptUrl());
    game.searchParams.set('take-over', String(viewer.frame));
    window.open(game.href, '_blank');
  });
})();
