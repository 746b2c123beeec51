// Links to a moment of the run: an address ending in #t=mm:ss.cc (or #t=seconds) or #page=N
// opens the run there, by the same replay as a seek on the bar; the bar's Link button copies
// such a link to the frame on the screen. The query (seed, card, press, ...) stays as it is,
// so a link with a seed shows the same run. The time is read by the program's own reader
// (the capture tool's --from reads it too), a time past the run's end opens at the end, and
// what names no moment, or names one past the end, is said on the start screen.
'use strict';

(function () {
  const hook = window.rovuruva;
  const controls = window.rovuruvaControls;
  const RetracesPerSecond = 25175000 / 359200;  // the dot clock over the dots in a frame

  // The frame a #t= time names, and whether the time lies past the run's end (the frame
  // then the end's); null when it is not a time.
  function timeFrame(time) {
    const bytes = 4 * time.length + 1;
    const text = Module._malloc(bytes + 4);
    stringToUTF8(time, text + 4, bytes);
    const frame = Module._rovuruva_moment_frame(text + 4, text);
    const pastEnd = HEAPU32[text >> 2] === 1;
    Module._free(text);
    return frame < 0 ? null : { frame, pastEnd };
  }

  // The frame a fragment names, or null when it names none.
  function frameOf(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ''));
    const time = fields.get('t');
    if (time !== null) {
      const found = timeFrame(time);
      return found ? found.frame : null;
    }
    const page = fields.get('page');
    if (page !== null && /^\d+$/.test(page)) {
      const starts = controls.pageStarts();
      const n = Number(page);
      return n >= 1 && n <= starts.length ? starts[n - 1] : null;
    }
    return null;
  }

  // What the start screen says of the address's moment: a line when it names none, or names
  // a time past the run's end; null when it is usable (or there is none).
  function unusable(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ''));
    const time = fields.get('t');
    const said = (value) => JSON.stringify(value).slice(1, -1);
    if (time !== null) {
      const found = timeFrame(time);
      if (!found) return `t=${said(time)}: not a time (mm:ss.cc or seconds); the run starts at its beginning`;
      if (found.pastEnd) return `t=${said(time)}: past the run's end; the run opens at its end, ${timeOf(found.frame)}`;
      return null;
    }
    const page = fields.get('page');
    if (page !== null && frameOf(fragment) === null) {
      return `page=${said(page)}: not a page from 1 to ${controls.pageStarts().length}; the run starts at its beginning`;
    }
    return null;
  }

  function timeOf(frame) {
    const hundredths = Math.round((frame / RetracesPerSecond) * 100);
    const minutes = Math.floor(hundredths / 6000);
    const seconds = (hundredths % 6000) / 100;
    return `${String(minutes).padStart(2, '0')}:${seconds.toFixed(2).padStart(5, '0')}`;
  }

  // The address of the frame on the screen.
  function linkHere() {
    const url = new URL(location.href);
    url.hash = `t=${timeOf(controls.frame())}`;
    return url.toString();
  }

  function go(fragment) {
    const frame = frameOf(fragment);
    if (frame === null) {
      if (fragment && fragment !== '#') console.warn(`rovuruva: ${fragment} names no moment of the run (#t=mm:ss.cc or #page=N)`);
      return false;
    }
    controls.seek(frame);
    hook.moment = { fragment, frame };
    return true;
  }

  // The address's moment, once the run is under way (its first screen drawn).
  const opened = location.hash;
  if (opened) {
    const wait = setInterval(() => {
      if (hook.state === 'failed') clearInterval(wait);
      if (hook.state !== 'running' || hook.frames === 0) return;
      clearInterval(wait);
      go(opened);
    }, 10);
  }
  window.addEventListener('hashchange', () => {
    if (hook.state === 'running' || hook.state === 'ended') go(location.hash);
  });

  // The bar's Link button.
  const bar = document.getElementById('controls');
  const button = document.createElement('button');
  button.id = 'link';
  button.type = 'button';
  button.textContent = 'Link';
  button.title = 'Copy a link to this moment';
  button.setAttribute('aria-label', 'Copy a link to this moment');
  bar.insertBefore(button, document.getElementById('esc'));
  const status = document.createElement('span');
  status.className = 'visually-hidden';
  status.setAttribute('role', 'status');
  bar.appendChild(status);
  button.addEventListener('click', () => {
    const link = linkHere();
    history.replaceState(null, '', link);
    hook.copiedLink = link;
    const said = (text) => { status.textContent = text; };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(() => said('Link copied'), () => said('The address bar holds the link'));
    } else {
      said('The address bar holds the link');
    }
  });

  window.rovuruvaMoments = { frameOf, timeOf, linkHere, unusable };
})();
