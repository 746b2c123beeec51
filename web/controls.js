// The viewer's controls on the page: a bar under the canvas (play and pause, a seek bar marked
// with the page starts and the closing, mute and volume, the sound card, full screen, a
// picture to download) and the same keys as the window. Seeking replays the run from its seed
// and input log in the machine (host/common/replay_session); this file only asks for it.
// The bar hides in full screen and comes back when the mouse moves.
'use strict';

(function () {
  const hook = window.rovuruva;
  const StepRetraces = 350;   // five seconds of the 70.086 Hz clock
  const PageGrace = 35;       // half a second into a page still counts as its start
  const VolumeStep = 10;

  const style = document.createElement('style');
  style.textContent = `
    #stage { bottom: 44px; }
    #screen { width: min(100vw, calc((100vh - 44px) * 4 / 3)); height: min(calc(100vh - 44px), calc(100vw * 3 / 4)); }
    #stage:fullscreen { bottom: 0; }
    #stage:fullscreen #screen { width: min(100vw, calc(100vh * 4 / 3)); height: min(100vh, calc(100vw * 3 / 4)); }
    #controls { position: fixed; left: 0; right: 0; bottom: 0; height: 44px; display: flex; gap: 8px;
                align-items: center; padding: 0 10px; box-sizing: border-box; background: #141414;
                color: #c8c8c8; font: 14px/1 monospace; transition: opacity 0.3s; }
    #controls[hidden] { display: none; }
    #stage:fullscreen #controls { position: absolute; background: rgba(20, 20, 20, 0.85); opacity: 0; }
    #stage:fullscreen #controls.shown { opacity: 1; }
    #controls button, #controls select { background: #2a2a2a; color: #e0e0e0; border: 1px solid #444;
                                         font: inherit; padding: 4px 8px; cursor: pointer; }
    #seek-box { position: relative; flex: 1; display: flex; align-items: center; }
    #seek { width: 100%; margin: 0; }
    #marks { position: absolute; left: 0; right: 0; top: 0; height: 6px; pointer-events: none; }
    #marks span { position: absolute; top: 0; width: 1px; height: 6px; background: #8a8a8a; }
    #marks span.closing { background: #d07030; width: 2px; }
    #volume { width: 80px; }
    #frame { min-width: 7ch; text-align: right; }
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
    <span id="frame">0</span>
    <button id="mute" title="Sound off and on (M)">Mute</button>
    <input id="volume" type="range" min="0" max="100" value="100" aria-label="Volume" title="Volume (- and =)">
    <select id="card" aria-label="Sound card" title="The sound card (the run starts again)">
      <option value="gus">Ultrasound</option><option value="sb">Sound Blaster</option><option value="none">No card</option>
    </select>
    <button id="full" title="Full screen (F11, double click)">Full screen</button>
    <button id="shot" title="Download the frame as a PNG (F12, Print)">Picture</button>`;
  document.getElementById('stage').appendChild(bar);
  const $ = (id) => document.getElementById(id);

  const params = new URLSearchParams(location.search);
  $('card').value = ['gus', 'sb', 'none'].includes(params.get('card')) ? params.get('card') : 'gus';

  const state = { paused: false, muted: false, volume: 100, dragging: false, markedFor: -1 };
  const controls = {
    state,
    frame() { return Module._rovuruva_frame(); },
    pageStarts() {
      const starts = [];
      for (let i = 0; i < Module._rovuruva_page_count(); i++) starts.push(Module._rovuruva_page_start(i));
      return starts;
    },
    setPaused(paused) {
      state.paused = paused;
      Module._rovuruva_pause(paused ? 1 : 0);
      hook.control({ held: paused });
      $('play').textContent = paused ? 'Play' : 'Pause';
    },
    step() { if (state.paused) Module._rovuruva_step(); },
    seek(frame) {
      frame = Math.max(0, Math.round(frame));
      hook.control({ flush: true });
      Module._rovuruva_seek(frame);
      if (hook.state === 'ended') hook.state = 'running';
      $('seek').value = frame;
    },
    previousPage() {
      const at = controls.frame();
      let found = 0;
      for (const start of controls.pageStarts()) if (start + PageGrace < at) found = start;
      controls.seek(found);
    },
    nextPage() {
      const at = controls.frame();
      const next = controls.pageStarts().find((start) => start > at);
      if (next !== undefined) controls.seek(next);
    },
    setVolume(volume, muted) {
      state.volume = Math.max(0, Math.min(100, volume));
      state.muted = muted;
      hook.control({ gain: muted ? 0 : state.volume / 100 });
      $('volume').value = state.volume;
      $('mute').textContent = muted ? 'Unmute' : 'Mute';
    },
    // The canvas holds the frame at its own size (320x200, or the 720x400 text raster).
    picture() {
      const frame = controls.frame();
      document.getElementById('screen').toBlob((blob) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = `rovuruva-${String(frame).padStart(6, '0')}.png`;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      }, 'image/png');
    },
    // The same keys as the window; true when the key was the viewer's.
    key(event, down) {
      if (event.ctrlKey || event.altKey || event.metaKey) return false;
      const ours = ['Pause', 'KeyP', 'Period', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home',
                    'KeyM', 'Minus', 'Equal', 'NumpadSubtract', 'NumpadAdd', 'F12', 'PrintScreen', 'F11'];
      if (!ours.includes(event.code)) return false;
      if (!down || hook.state === 'loading' || hook.state === 'ready') return true;
      switch (event.code) {
        case 'Pause': case 'KeyP': if (!event.repeat) controls.setPaused(!state.paused); break;
        case 'Period': controls.step(); break;
        case 'ArrowLeft': controls.seek(controls.frame() - StepRetraces); break;
        case 'ArrowRight': controls.seek(controls.frame() + StepRetraces); break;
        case 'PageUp': controls.previousPage(); break;
        case 'PageDown': controls.nextPage(); break;
        case 'Home': controls.seek(0); break;
        case 'KeyM': if (!event.repeat) controls.setVolume(state.volume, !state.muted); break;
        case 'Minus': case 'NumpadSubtract': controls.setVolume(state.volume - VolumeStep, false); break;
        case 'Equal': case 'NumpadAdd': controls.setVolume(state.volume + VolumeStep, false); break;
        case 'F12': case 'PrintScreen': if (!event.repeat) controls.picture(); break;
        case 'F11': if (!event.repeat) hook.toggleFullscreen(); break;
      }
      return true;
    },
  };
  window.rovuruvaControls = controls;

  $('play').addEventListener('click', () => controls.setPaused(!state.paused));
  $('mute').addEventListener('click', () => controls.setVolume(state.volume, !state.muted));
  $('volume').addEventListener('input', () => controls.setVolume(Number($('volume').value), false));
  $('seek').addEventListener('input', () => { state.dragging = true; });
  $('seek').addEventListener('change', () => {
    state.dragging = false;
    controls.seek(Number($('seek').value));
  });
  $('full').addEventListener('click', () => hook.toggleFullscreen());
  $('shot').addEventListener('click', () => controls.picture());
  // Another card is another machine: the page starts again with it, seed and all.
  $('card').addEventListener('change', () => {
    const next = new URLSearchParams(location.search);
    next.set('card', $('card').value);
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

  // The seek bar's marks: the page starts, and where the closing begins once Esc is in the run.
  function mark() {
    const starts = controls.pageStarts();
    if (!starts.length) return;
    const esc = Module._rovuruva_esc_at();
    const last = starts[starts.length - 1];
    const end = Math.max(last + 700, esc ? esc + 700 : 0);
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
    state.markedFor = esc;
  }

  setInterval(() => {
    if (hook.state !== 'running' && hook.state !== 'ended') return;
    bar.hidden = false;
    if (state.markedFor !== Module._rovuruva_esc_at()) mark();
    const frame = controls.frame();
    $('frame').textContent = String(frame);
    if (!state.dragging) $('seek').value = frame;
  }, 100);
})();
