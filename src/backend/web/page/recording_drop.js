// Playing one's own recording: an input script from the file picker, or dropped on the picture,
// is replayed at normal pace from the program's start and then handed to the keyboard, as
// ?play= does. The game under way cannot be taken back to its start, so the page opens again
// and takes the script from the tab's session storage as it starts (page.takeOwnRecording).
'use strict';

(function () {
  const page = window.holvikiituri;
  const stage = document.getElementById('stage');
  const picker = document.getElementById('own-recording');
  const Key = 'holvikiituri:own-recording';

  page.takeOwnRecording = function () {
    let text = null;
    try {
      text = sessionStorage.getItem(Key);
      sessionStorage.removeItem(Key);
    } catch (e) { /* no storage */ }
    return text === null ? null : Uint8Array.from(text, (ch) => ch.charCodeAt(0));
  };

  async function play(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    try {
      sessionStorage.setItem(Key, text);
    } catch (e) {
      page.error(file.name + ': ' + e.message);
      return;
    }
    page.saveFiles();
    const url = new URL(location.href);
    url.searchParams.delete('play');
    location.replace(url.href);
  }

  picker.addEventListener('change', () => {
    if (picker.files.length > 0) play(picker.files[0]).catch((e) => page.error(e.message));
    picker.blur();
  });
  stage.addEventListener('dragover', (e) => {
    e.preventDefault();
    stage.classList.add('dragging');
  });
  stage.addEventListener('dragleave', () => stage.classList.remove('dragging'));
  stage.addEventListener('drop', (e) => {
    e.preventDefault();
    stage.classList.remove('dragging');
    const file = e.dataTransfer.files[0];
    if (file) play(file).catch((err) => page.error(err.message));
  });
})();
