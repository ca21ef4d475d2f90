// The picture's size on the page, by the fill rule every front end shares (FillPicture in the
// module): the largest 4:3 picture that fits the room, in its device pixels. Where that is a whole
// multiple of 640 x 480 it is shown so, pixel for pixel; otherwise (a phone, a laptop of 768
// lines) the picture is first made the next whole multiple larger pixel by pixel (the canvas
// #sharp) and only that is scaled smoothly to the exact size, so that the 8 x 16 text stays
// readable. The button "Tarkat pikselit" keeps it to whole multiples (the choice is kept).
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

  // The module's answer: six ints in its memory.
  function fillRule(width, height) {
    const module = page.module();
    const at = module._hk_web_fill_picture(Math.floor(width), Math.floor(height), wholeOnly ? 0 : 1) >> 2;
    const [x, y, w, h, prescale, smooth] = module.HEAP32.subarray(at, at + 6);
    return { x, y, w, h, prescale, smooth: smooth !== 0 };
  }

  let sharpOn = false;

  function copyToSharp() {
    // The canvas forgets the setting whenever its size is set.
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(picture, 0, 0, sharp.width, sharp.height);
  }

  function fit() {
    if (!page.module()) return;  // the module gives the rule; page.attach fits again
    const ratio = window.devicePixelRatio || 1;
    const fill = fillRule(stage.clientWidth * ratio, stage.clientHeight * ratio);
    sharpOn = fill.smooth;
    picture.hidden = sharpOn;
    sharp.hidden = !sharpOn;
    const shown = sharpOn ? sharp : picture;
    shown.style.width = (fill.w / ratio) + 'px';
    shown.style.height = (fill.h / ratio) + 'px';
    // Smaller than the picture itself: shrunk smoothly rather than by dropped pixels.
    picture.style.imageRendering = fill.w < Width ? 'auto' : '';
    if (sharpOn) {
      if (sharp.width !== Width * fill.prescale) {
        sharp.width = Width * fill.prescale;
        sharp.height = Height * fill.prescale;
      }
      copyToSharp();
    }
    page.pictureFill = { ...fill, ratio };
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
