// The page's keys over the picture on F1, as the window's F1 overlay shows them: the rows of
// the program's own key table (rovuruva-table.js, made from host/common/watching/viewer_keys),
// in the text mode's spirit, white on a dimmed panel. F1 shows and hides it; it never reaches
// the intro, nor the browser's own help.
(function () {
  'use strict';
  const table = window.rovuruvaTable;
  const style = document.createElement('style');
  style.textContent = `
    #key-list { position: absolute; z-index: 5; margin: 0; padding: 0.6em 1em; max-width: 96vw;
                box-sizing: border-box; overflow: auto; max-height: 90vh; white-space: pre;
                background: rgba(0, 0, 0, 0.78); color: #fcfcfc; border: 1px solid #555;
                font: clamp(9px, 2.2vw, 16px)/1.35 monospace; }
    #key-list[hidden] { display: none; }
  `;
  document.head.appendChild(style);

  const Column = 16;
  const lines = ["The page's keys (F1 hides this)", ''];
  for (const key of table.keys) lines.push(key.label.padEnd(Column, ' ') + key.what);

  const list = document.createElement('pre');
  list.id = 'key-list';
  list.hidden = true;
  list.setAttribute('role', 'dialog');
  list.setAttribute('aria-label', "The page's keys");
  list.textContent = lines.join('\n');
  document.getElementById('stage').appendChild(list);

  function toggle() { list.hidden = !list.hidden; }
  // Ahead of the page's own key handling (capture phase), the release swallowed with the press.
  function key(event, down) {
    if (event.code !== 'F1') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (down && !event.repeat) toggle();
  }
  window.addEventListener('keydown', (event) => key(event, true), true);
  window.addEventListener('keyup', (event) => key(event, false), true);

  window.rovuruvaKeyList = { shown: () => !list.hidden, lines: () => list.textContent.split('\n'), toggle };
})();
