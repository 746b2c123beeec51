// The page on a touch screen, and the control bar on any width: an Esc button in the bar
// (pressed twice, so that a stray tap never ends the show), a tap on the picture showing or
// hiding the bar, after the credits a tap offering Replay, a swipe left or right seeking five
// seconds back or on, and on a phone held upright a line over the credits saying to turn it
// (their 80 columns are too small to read across a portrait screen; turned, the credits take
// the screen at the text raster's own 9:5, as wide as it allows). The bar's height is kept
// in --bar for the picture's size (web/page.css); hiding the bar keeps its room.
'use strict';

(function () {
  const hook = window.rovuruva;
  const controls = window.rovuruvaControls;
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('controls');
  const StepRetraces = 350;     // five seconds of the 70.086 Hz clock, as the arrow keys
  const ConfirmMs = 3000;       // how long the Esc button waits for its second press
  const SwipePx = 40;           // a swipe moves at least this far, mostly sideways
  const TapPx = 12;             // a tap moves less than this
  const GestureMs = 800;

  // --- Esc: the key the intro ends on, as if pressed on the keyboard.
  const esc = document.createElement('button');
  esc.id = 'esc';
  esc.type = 'button';
  const escIdle = () => {
    esc.textContent = 'Esc';
    esc.setAttribute('aria-label', 'End the show (Esc; press twice)');
    esc.title = 'End the show, as the Esc key does (press twice)';
    esc.classList.remove('armed');
  };
  escIdle();
  bar.appendChild(esc);
  let armedTimer = 0;
  function pressEsc() {
    const send = (type) => window.dispatchEvent(new KeyboardEvent(type, { code: 'Escape', key: 'Escape', bubbles: true }));
    send('keydown');
    setTimeout(() => send('keyup'), 60);
  }
  esc.addEventListener('click', () => {
    if (hook.state !== 'running') return;
    if (!esc.classList.contains('armed')) {
      esc.classList.add('armed');
      esc.textContent = 'End?';
      esc.setAttribute('aria-label', 'Press again to end the show');
      armedTimer = setTimeout(escIdle, ConfirmMs);
      return;
    }
    clearTimeout(armedTimer);
    escIdle();
    pressEsc();
  });

  // --- Replay, offered over the picture after the credits.
  const replay = document.createElement('button');
  replay.id = 'replay-offer';
  replay.type = 'button';
  replay.textContent = 'Replay';
  replay.setAttribute('aria-label', 'Replay the intro from the start');
  replay.hidden = true;
  document.getElementById('stage').appendChild(replay);
  // Only a press that began on it (or the keyboard's): the tap that brought the offer up ends
  // over it, and its click is not a yes.
  let pressedOnReplay = false;
  replay.addEventListener('pointerdown', () => { pressedOnReplay = true; });
  replay.addEventListener('click', (event) => {
    const asked = pressedOnReplay || event.detail === 0;
    pressedOnReplay = false;
    if (!asked) return;
    replay.hidden = true;
    if (controls.replay) controls.replay();
    else controls.seek(0);
  });

  // --- Taps and swipes on the picture (touch and pen; the mouse has the bar and the keys).
  let down = null;
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse') return;
    down = { x: event.clientX, y: event.clientY, at: event.timeStamp, id: event.pointerId };
  });
  canvas.addEventListener('pointercancel', () => { down = null; });
  canvas.addEventListener('pointerup', (event) => {
    if (!down || event.pointerId !== down.id) return;
    const dx = event.clientX - down.x;
    const dy = event.clientY - down.y;
    const quick = event.timeStamp - down.at < GestureMs;
    down = null;
    if (hook.state !== 'running' && hook.state !== 'ended') return;
    if (quick && Math.abs(dx) >= SwipePx && Math.abs(dx) > 2 * Math.abs(dy)) {
      controls.seek(controls.frame() + (dx > 0 ? StepRetraces : -StepRetraces));
      return;
    }
    if (Math.hypot(dx, dy) >= TapPx) return;
    if (hook.state === 'ended') {
      document.body.classList.remove('bar-tucked');
      replay.hidden = false;
      replay.focus();
      return;
    }
    document.body.classList.toggle('bar-tucked');
  });
  setInterval(() => { if (hook.state !== 'ended') replay.hidden = true; }, 250);

  // --- The credits on a phone held upright: the text raster (720 wide) asks to be turned.
  const turn = document.createElement('p');
  turn.id = 'turn-hint';
  turn.textContent = 'Turn the phone sideways to read the credits.';
  turn.hidden = true;
  document.getElementById('stage').appendChild(turn);
  const upright = window.matchMedia ? window.matchMedia('(orientation: portrait) and (pointer: coarse)') : { matches: false };
  // Turned, the credits take the screen at the text raster's own shape (web/page.css).
  setInterval(() => {
    // The text raster after the Esc: the credits (the opening's text screen comes before it).
    const shown = hook.state === 'running' || hook.state === 'ended';
    const esc = shown ? Module._rovuruva_esc_at() : 0;
    const credits = shown && canvas.width === 720 && esc !== 0 && controls.frame() >= esc;
    turn.hidden = !(credits && upright.matches);
    document.body.classList.toggle('credits', credits);
  }, 250);

  // --- Enter and Space on the buttons added to the bar (here and in web/moment-link.js) press
  // the button, and never reach the intro, as on the bar's own.
  document.addEventListener('DOMContentLoaded', () => {
    for (const button of document.querySelectorAll('#esc, #link, #replay-offer')) {
      button.addEventListener('keydown', (event) => {
        if (event.code === 'Space' || event.code === 'Enter') event.stopPropagation();
      });
    }
  });

  // --- The bar's height, for the picture's size beside it.
  const measure = () => {
    // A bar tucked away keeps its room (its visibility only), so the picture does not move.
    const height = bar.hidden || getComputedStyle(bar).position !== 'fixed' ? 0 : bar.offsetHeight;
    document.documentElement.style.setProperty('--bar', `${height}px`);
  };
  if (window.ResizeObserver) new ResizeObserver(measure).observe(bar);
  window.addEventListener('resize', measure);
  new MutationObserver(measure).observe(bar, { attributes: true, attributeFilter: ['hidden'] });
  measure();
})();
