// The board of the hall (holvikiituri-hall): the ranked runs of one start level from
// /api/board, each linked to the viewer at its last frame. Names come from anyone and are
// shown as text only; a link goes to this site's viewer or nowhere.
//   hall.html[?start=LEVEL][&practice=1]
'use strict';

(function () {
  const LastLevel = 25;
  const Completed = 26;  // the level a completed game reached
  const Limit = 100;

  // What tests read: the entries shown, and whether the board has been loaded.
  const hall = { loaded: false, entries: [], error: null };
  window.holvikiituriHall = hall;

  const rows = document.querySelector('#board tbody');
  const status = document.getElementById('status');
  const startSelect = document.getElementById('start');
  const practiceBox = document.getElementById('practice');

  const params = new URLSearchParams(location.search);
  for (let level = 1; level <= LastLevel; ++level) {
    const option = document.createElement('option');
    option.value = option.textContent = String(level);
    startSelect.append(option);
  }
  const asked = Number(params.get('start'));
  startSelect.value = String(Number.isInteger(asked) && asked >= 1 && asked <= LastLevel ? asked : 1);
  practiceBox.checked = params.get('practice') === '1';

  function cell(row, text, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.append(td);
    return td;
  }

  // The viewer link of an entry, if it is one of this site's.
  function viewerLink(entry) {
    const url = new URL(String(entry.viewer), location.href);
    if (url.origin !== location.origin || !url.pathname.endsWith('/viewer.html')) return null;
    return url.href;
  }

  function show(entries) {
    rows.replaceChildren();
    for (const e of entries) {
      const row = document.createElement('tr');
      cell(row, String(e.rank), 'rank');
      cell(row, String(e.name), 'name');
      cell(row, e.score + ' mk', 'score');
      cell(row, e.level === Completed ? 'läpi' : String(e.level), 'level');
      cell(row, String(e.frames), 'frames');
      cell(row, String(e.submitted).replace('T', ' ').replace('Z', ' UTC'), 'submitted');
      const watch = cell(row, '', 'watch');
      const href = viewerLink(e);
      if (href !== null) {
        const link = document.createElement('a');
        link.href = href;
        link.textContent = 'Katso';
        link.title = 'Ajo katselimessa, sen viimeisessä ruudussa';
        watch.append(link);
      }
      rows.append(row);
    }
    status.textContent = entries.length === 0 ? 'Tältä radalta ei ole vielä ajoja.' : '';
  }

  async function load() {
    const query = new URLSearchParams({ start: startSelect.value, limit: String(Limit) });
    if (practiceBox.checked) query.set('practice', '1');
    hall.loaded = false;
    try {
      const response = await fetch('/api/board?' + query);
      if (!response.ok) throw new Error('HTTP ' + response.status);
      const entries = await response.json();
      hall.entries = entries;
      hall.error = null;
      show(entries);
    } catch (e) {
      hall.error = String(e.message || e);
      rows.replaceChildren();
      status.textContent = 'Halli ei vastaa: ' + hall.error;
    }
    hall.loaded = true;
  }

  function changed() {
    const url = new URL(location.href);
    url.searchParams.set('start', startSelect.value);
    if (practiceBox.checked) url.searchParams.set('practice', '1');
    else url.searchParams.delete('practice');
    history.replaceState(null, '', url.href);
    load();
  }
  startSelect.addEventListener('change', changed);
  practiceBox.addEventListener('change', changed);
  load();
})();
