// The viewer's controls on the page: a bar under the canvas (play and pause, a seek bar marked
// with the page starts and the closing, the time, mute and volume, the sound card, the scaler,
// full screen, a picture and the run to download) and the same keys as the window. What they do is the
// machine's viewer (host/common/watching/viewer), the window's too; this file only asks it and shows
// what it says.
// The bar hides in full screen (or with the window filled, where there is no full screen) and
// comes back when the mouse moves.
'use strict';

(function () {
  const hook = window.rovuruva;
  // The viewer's actions by name, from the program's own table (rovuruva-table.js).
  const table = window.rovuruvaTable;
  const Action = table.actions;

  const style = document.createElement('style');
  style.textContent = `
    #stage { bottom: 44px; }
    #screen { width: min(100vw, calc((100vh - 44px) * 4 / 3)); height: min(calc(100vh - 44px), calc(100vw * 3 / 4)); }
    body.filled #stage { bottom: 0; }
    body.filled #stage #screen { width: min(100vw, calc(100vh * 4 / 3)); height: min(100vh, calc(100vw * 3 / 4)); }
    #controls { position: fixed; left: 0; right: 0; bottom: 0; height: 44px; display: flex; gap: 8px;
                align-items: center; padding: 0 10px; box-sizing: border-box; background: #141414;
                color: #c8c8c8; font: 14px/1 monospace; transition: opacity 0.3s; }
    #controls[hidden] { display: none; }
    body.filled #stage #controls { position: absolute; background: rgba(20, 20, 20, 0.85); opacity: 0; }
    body.filled #stage #controls.shown { opacity: 1; }
    #controls button, #controls select { background: #2a2a2a; color: #e0e0e0; border: 1px solid #444;
                                         font: inherit; padding: 4px 8px; cursor: pointer; }
    #seek-box { position: relative; flex: 1; display: flex; align-items: center; }
    #seek { width: 100%; margin: 0; }
    #marks { position: absolute; left: 0; right: 0; top: 0; height: 6px; pointer-events: none; }
    #marks span { position: absolute; top: 0; width: 1px; height: 6px; background: #8a8a8a; }
    #marks span.closing { background: #d07030; width: 2px; }
    #volume { width: 80px; }
    #frame { min-width: 8ch; text-align: right; }
  `;
  document.head.appendChild(style);

  const bar = document.createElement('div');
  bar.id = 'controls';
  bar.hidden = true;
  bar.innerHTML = `
    <button id="play" title="Pause and go on (P, Pause; . one frame on while paused)">Pause</button>
    <div id="seek-box"><div id="marks"></div>
      <input id="seek" type="range" min="0" max="9000" value="0" aria-label="Seek"
             title="Seek (Left and Right: 5 s; PgUp and PgDn: pages; Home: the start)"></div>
    <span id="frame" title="The time shown">00:00.00</span>
    <button id="mute" title="Sound off and on (M)">Mute</button>
    <input id="volume" type="range" min="0" max="100" value="100" aria-label="Volume" title="Volume (- and =)">
    <select id="card" aria-label="Sound card" title="The sound card (the run starts again)">
      <option value="gus">Ultrasound</option><option value="sb">Sound Blaster</option><option value="none">No card</option>
    </select>
    <select id="scaler" aria-label="Picture" title="The picture: sharp pixels or a VGA monitor's scan lines">
      <option value="sharp">Sharp</option><option value="crt">CRT</option><option value="crt-mask">CRT grille</option>
    </select>
    <button id="full" title="Full screen (F11, double click)">Full screen</button>
    <button id="shot" title="Download the frame as a PNG (F12, Print)">Picture</button>
    <button id="save-run" title="Download the run so far, for rovuruva-capture --run (F2)">Save run</button>`;
  document.getElementById('stage').appendChild(bar);
  const $ = (id) => document.getElementById(id);

  const params = new URLSearchParams(location.search);
  $('card').value = table.cards.includes(params.get('card')) ? params.get('card') : table.cards[0];
  $('scaler').value = table.scalers.includes(params.get('scaler')) ? params.get('scaler') : table.scalers[0];

  const state = { dragging: false, marked: '' };
  // After an action: the bar says what the viewer now says; a seek asked for flushes what the
  // sound's player still holds, and takes the page from its last screen back to the run.
  function after() {
    if (Module._rovuruva_seeking()) {
      hook.control({ flush: true });
      if (hook.state === 'ended') hook.state = 'running';
    }
    show();
  }
  function show() {
    const paused = Module._rovuruva_paused() !== 0;
    if (paused !== state.paused) hook.control({ held: paused });
    state.paused = paused;
    const level = Module._rovuruva_sound_level();
    if (level !== state.level) hook.control({ gain: level / 100 });
    state.level = level;
    state.muted = Module._rovuruva_muted() !== 0;
    state.volume = Module._rovuruva_volume();
    $('play').textContent = UTF8ToString(Module._rovuruva_play_label());
    $('mute').textContent = state.muted ? 'Unmute' : 'Mute';
    $('mute').setAttribute('aria-pressed', String(state.muted));
    $('volume').value = state.volume;
  }
  const controls = {
    state,
    frame() { return Module._rovuruva_frame(); },
    time() { return UTF8ToString(Module._rovuruva_time()); },
    pageStarts() {
      const starts = [];
      for (let i = 0; i < Module._rovuruva_page_count(); i++) starts.push(Module._rovuruva_page_start(i));
      return starts;
    },
    setPaused(paused) {
      Module._rovuruva_pause(paused ? 1 : 0);
      after();
    },
    play() {
      Module._rovuruva_act(Action.Pause);
      after();
    },
    step() { Module._rovuruva_act(Action.Step); after(); },
    seek(frame) {
      // Within the bar: a frame past it (or past 32 bits) is the run's end.
      Module._rovuruva_seek(Math.min(Math.max(0, Math.round(frame)), Module._rovuruva_length()));
      after();
      $('seek').value = frame;
    },
    setVolume(volume, muted) {
      Module._rovuruva_sound(Math.round(volume), muted ? 1 : 0);
      after();
    },
    mute() { Module._rovuruva_act(Action.Mute); after(); },
    picture() { Module._rovuruva_act(Action.Pictures); after(); },
    saveRun() { Module._rovuruva_act(Action.SaveRun); after(); },
    runText() { return UTF8ToString(Module._rovuruva_run_text()); },
    // The canvas holds the frame at its own size (320x200, or the 720x400 text raster).
    download(stem) {
      document.getElementById('screen').toBlob((blob) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = `${stem}.png`;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      }, 'image/png');
    },
    // A saved run: its text as a file, for rovuruva-capture --run.
    downloadRun(stem, text) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      link.download = `${stem}.txt`;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    },
    // The same keys as the window, by the same table; true when the key was the viewer's.
    key(event, down) {
      if (event.code === 'F11') {
        if (down && !event.repeat && hook.state !== 'loading' && hook.state !== 'ready') hook.toggleFullscreen();
        return true;
      }
      if (hook.state === 'loading' || hook.state === 'ready') return false;
      const plain = !(event.ctrlKey || event.altKey || event.metaKey);
      if (!state.codeText) state.codeText = Module._malloc(64);
      stringToUTF8(event.code, state.codeText, 64);
      const ours = down ? Module._rovuruva_viewer_key(state.codeText, plain ? 1 : 0, event.repeat ? 1 : 0) !== 0
                        : state.held.has(event.code);
      if (down && ours) state.held.add(event.code);
      if (!down) state.held.delete(event.code);
      if (ours && down) after();
      return ours;
    },
  };
  state.held = new Set();  // the viewer's keys down: their releases are the viewer's too
  window.rovuruvaControls = controls;

  $('play').addEventListener('click', () => controls.play());
  $('mute').addEventListener('click', () => controls.mute());
  $('volume').addEventListener('input', () => controls.setVolume(Number($('volume').value), false));
  $('seek').addEventListener('input', () => { state.dragging = true; });
  $('seek').addEventListener('change', () => {
    state.dragging = false;
    controls.seek(Number($('seek').value));
  });
  $('full').addEventListener('click', () => hook.toggleFullscreen());
  $('shot').addEventListener('click', () => controls.picture());
  $('save-run').addEventListener('click', () => controls.saveRun());
  // Another card is another machine: the page starts again with it, seed and all.
  $('card').addEventListener('change', () => {
    const next = new URLSearchParams(location.search);
    next.set('card', $('card').value);
    location.search = next.toString();
  });
  // The scaler is the page's too: it starts again with it.
  $('scaler').addEventListener('change', () => {
    const next = new URLSearchParams(location.search);
    next.set('scaler', $('scaler').value);
    location.search = next.toString();
  });
  for (const button of bar.querySelectorAll('button, select, input')) {
    button.addEventListener('keydown', (event) => { if (event.code === 'Space' || event.code === 'Enter') event.stopPropagation(); });
  }

  // In full screen the bar shows while the mouse moves, and for two seconds after.
  let hideTimer = 0;
  document.addEventListener('mousemove', () => {
    bar.classList.add('shown');
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => bar.classList.remove('shown'), 2000);
  });

  // The seek bar's marks: the page starts the run reaches, and where the closing begins once
  // Esc is in the run; its range is the run's.
  function mark() {
    const starts = controls.pageStarts();
    const esc = Module._rovuruva_esc_at();
    const end = Module._rovuruva_length();
    const key = `${starts.length}:${esc}:${end}`;
    if (key === state.marked) return;
    $('seek').max = end;
    const marks = $('marks');
    marks.textContent = '';
    const put = (at, kind, title) => {
      const tick = document.createElement('span');
      tick.style.left = `${(100 * at) / end}%`;
      if (kind) tick.className = kind;
      tick.title = title;
      marks.appendChild(tick);
    };
    starts.forEach((start, i) => put(start, '', `page ${i + 1}`));
    if (esc) put(esc, 'closing', 'the closing');
    state.marked = key;
  }

  setInterval(() => {
    if (hook.state !== 'running' && hook.state !== 'ended') return;
    bar.hidden = false;
    mark();
    show();
    $('frame').textContent = controls.time();
    if (!state.dragging) $('seek').value = controls.frame();
  }, 100);
})();
