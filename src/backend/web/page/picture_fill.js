// The picture's size on the page. It keeps its 4:3 shape and takes the largest whole multiple
// of 640 x 480 device pixels that fits, as long as that fills most of the room; where it would
// leave much of the room black (a phone, a laptop of 768 lines) it fills the room exactly, and
// sharply: the picture is first made a whole multiple larger pixel by pixel (the canvas #sharp),
// and only that is scaled smoothly to the exact size, so that the 8 x 16 text stays readable. The
// button "Tarkat pikselit" keeps it to whole multiples (the choice is kept).
'use strict';

(function () {
  const page = window.holvikiituri;
  const Width = 640;
  const Height = 480;
  const WholeKey = 'holvikiituri:whole-multiples';

  const stage = document.getElementById('stage');
  const picture = stage.querySelector('canvas');
  const sharp = document.getElementById('sharp');
  const sharpContext = sharp.getContext('2d', { alpha: false });
  const wholeButton = document.getElementById('whole-multiples');

  let wholeOnly = false;
  try { wholeOnly = localStorage.getItem(WholeKey) === '1'; } catch (e) { /* no storage */ }

  // The scale for a room of `width` x `height` device pixels: { scale, whole }.
  page.fillRule = page.fillRule || function (width, height, onlyWhole) {
    const exact = Math.min(width / Width, height / Height);
    const whole = Math.max(1, Math.floor(exact));
    if (onlyWhole || exact < 1 || whole / exact >= 0.85) return { scale: whole, whole: true };
    return { scale: exact, whole: false };
  };

  let sharpOn = false;

  function copyToSharp() {
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(picture, 0, 0, sharp.width, sharp.height);
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = { width: stage.clientWidth * ratio, height: stage.clientHeight * ratio };
    const { scale, whole } = page.fillRule(room.width, room.height, wholeOnly);
    const cssWidth = (Width * scale / ratio) + 'px';
    const cssHeight = (Height * scale / ratio) + 'px';
    sharpOn = !whole;
    picture.hidden = sharpOn;
    sharp.hidden = !sharpOn;
    const shown = sharpOn ? sharp : picture;
    shown.style.width = cssWidth;
    shown.style.height = cssHeight;
    if (sharpOn) {
      const steps = Math.ceil(scale);
      if (sharp.width !== Width * steps) {
        sharp.width = Width * steps;
        sharp.height = Height * steps;
      }
      copyToSharp();
    }
    page.pictureScale = { scale, whole, ratio };
  }

  page.onDrawn = () => { if (sharpOn) copyToSharp(); };
  page.fit = fit;

  function showWhole() {
    wholeButton.setAttribute('aria-pressed', wholeOnly ? 'true' : 'false');
  }
  wholeButton.addEventListener('click', () => {
    wholeOnly = !wholeOnly;
    try { localStorage.setItem(WholeKey, wholeOnly ? '1' : '0'); } catch (e) { /* no storage */ }
    showWhole();
    fit();
  });
  showWhole();

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  fit();
})();
