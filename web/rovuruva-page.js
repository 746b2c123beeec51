// The page around the intro: fetches ROVURUVA.EXE beside the page into the machine's folder,
// shows the click-to-start screen (browsers let sound start only after a gesture), hands the
// page's keys to the machine, draws its frames into the canvas and plays its sound through an
// AudioWorklet (or a ScriptProcessor where there is none).
//
// The address may carry, for unattended runs: seed=N (the random generator's seed),
// press=KEY@N,... (keys by retrace, as rovuruva-capture --press), hold=N,...,end (stop at
// those retraces, or at the first frame after the end, until window.rovuruva.release()),
// card=gus|sb|none (the sound card in the environment; gus unless said), present=exact|paced|blend
// (how the display's refreshes show the frames; auto unless said), scaler=crt|crt-mask
// (a VGA monitor's scan lines, drawn at the canvas's size on the screen; else sharp pixels).
// A value the page cannot use is said on the console and on the start screen, with what is
// done instead.
'use strict';

(function () {
  // The words the address takes, from the program's own table (rovuruva-table.js), the
  // default first.
  const table = window.rovuruvaTable;
  const wordList = (words) => words.slice(0, -1).join(', ') + ' or ' + words[words.length - 1];
  const params = new URLSearchParams(location.search);
  const seedText = params.get('seed');
  const seedUsable = seedText !== null && /^\d{1,10}$/.test(seedText) && Number(seedText) <= 4294967295;
  const cardText = params.get('card');
  const pressText = params.get('press') || '';
  const options = {
    seeded: seedUsable,
    seed: seedUsable ? Number(seedText) : 0,
    // A control character (%00) would end the text the machine is handed: such a script is not used.
    press: /[\x00-\x1f]/.test(pressText) ? '' : pressText,
    card: table.cards.includes(cardText) ? cardText : table.cards[0],
    holds: new Set((params.get('hold') || '').split(',').filter((s) => s !== '')),
    scaler: table.scalers.includes(params.get('scaler')) ? params.get('scaler') : table.scalers[0],
    present: table.presents.includes(params.get('present')) ? params.get('present') : table.presents[0],
  };
  // What the address asked for that cannot be used, one line each.
  const unusable = [];
  if (seedText !== null && !seedUsable)
    unusable.push(`seed=${seedText}: not a number from 0 to 4294967295; the seed is random`);
  if (params.get('present') !== null && params.get('present') !== options.present)
    unusable.push(`present=${params.get('present')}: not ${wordList(table.presents)}; ${table.presents[0]} is used`);
  if (cardText !== null && cardText !== options.card)
    unusable.push(`card=${cardText}: not ${wordList(table.cards)}; ${table.cards[0]} is used`);
  if (pressText !== options.press)
    unusable.push(`press=${JSON.stringify(pressText).slice(1, -1)}: holds a control character; no keys are pressed`);
  // Without a seed in the address the page draws one, as the machine's clock would give one:
  // the worker that finds the page starts and the run then share it.
  if (!options.seeded) {
    options.seed = crypto.getRandomValues(new Uint32Array(1))[0];
    options.seeded = true;
  }
  // Sound is queued this far ahead before the output starts (and again after running dry).
  const AudioStartMs = 120;
  const AudioMostMs = 400;

  const canvas = document.getElementById('screen');
  const captions = document.getElementById('captions');
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  const startScreen = document.getElementById('start');
  const startLine = document.getElementById('start-line');
  let image = null;
  // Each animation frame's moment goes to the program, which measures the display's refreshes
  // by them and decides which frame each shows; with paced and blend the canvas takes its
  // picture here.
  let inFrames = false, pending = false;
  function animationFrame(moment) {
    // A direct call (the run may be suspended), once the program is there.
    if (hook.state !== 'loading' && hook.state !== 'failed') Module._rovuruva_refresh(moment);
    if (pending && image) context.putImageData(image, 0, 0);
    pending = false;
    requestAnimationFrame(animationFrame);
  }
  requestAnimationFrame(animationFrame);

  // What the page and its tests can see of the run.
  const hook = {
    state: 'loading',   // loading, ready, running, ended, failed
    retrace: 0,
    heldAt: -1,
    frames: 0,
    present: { mode: '', hertz: 0 },  // the presentation the program chose, for the display's rate
    exitCode: null,
    consoleLines: [],
    unusable: [],       // the address's values that cannot be used, as the page said them
    captions: [],       // what the live region was given, with the retrace shown then
    timing: { navigationToReadyMs: null, startToFirstFrameMs: null, navigationToFirstFrameMs: null },
    audio: { started: false, rate: 0, channels: 0, contextRate: 0, contextState: '', player: '',
             posted: 0, checksum: 0, totalFrames: 0, played: 0, peak: 0, rms: 0,
             underruns: 0, queued: 0 },
    release() {
      if (hook.heldAt === -1) return false;
      options.holds.delete(hook.heldAt === -2 ? 'end' : String(hook.heldAt));
      hook.heldAt = -1;
      return true;
    },
    // To the sound's player: { gain }, { held }, { flush } (web/controls.js).
    playerSettings: {},
    control(message) {
      Object.assign(hook.playerSettings, message);
      delete hook.playerSettings.flush;
      if (player) player.port.postMessage(message);
    },
    canvasBase64() {
      // What the canvas shows from its next refresh on (paced and blend draw at the refresh).
      if (pending && image) context.putImageData(image, 0, 0);
      pending = false;
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      return { width: canvas.width, height: canvas.height, rgba: toBase64(data) };
    },
    textMemoryBase64() {
      const at = Module._rovuruva_text_memory();
      return toBase64(HEAPU8.subarray(at, at + 4000));
    },
  };
  window.rovuruva = hook;

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  // --- Keys: scan codes wait here until the machine's next safe point takes them.
  const scanCodes = [];
  let codeBuffer = 0;
  let codeText = 0;
  let startKey = null;  // the key that started the run: its release is not the program's
  function keyEvent(event, down) {
    if (hook.state !== 'running' && hook.state !== 'ended') {
      if (down && hook.state === 'ready') {
        startKey = event.code;
        event.preventDefault();
        start();
      }
      return;
    }
    if (!down && event.code === startKey) {
      startKey = null;
      return;
    }
    if (down && event.code === startKey) return;  // its repeats neither
    // The viewer's keys (web/controls.js) never reach the intro.
    if (window.rovuruvaControls && window.rovuruvaControls.key(event, down)) {
      event.preventDefault();
      return;
    }
    // A direct call: ccall would wait for the suspended run to go on first.
    stringToUTF8(event.code, codeText, 64);
    const count = Module._rovuruva_scan_code(codeText, down ? 1 : 0, codeBuffer);
    if (count === 0) return;
    const browserKey = event.ctrlKey || event.metaKey || ['F5', 'F11', 'F12'].includes(event.code);
    if (!browserKey) event.preventDefault();
    if (hook.state !== 'running') return;
    for (let i = 0; i < count; i++) scanCodes.push(HEAPU8[codeBuffer + i]);
  }
  window.addEventListener('keydown', (event) => keyEvent(event, true));
  window.addEventListener('keyup', (event) => keyEvent(event, false));
  startScreen.addEventListener('click', () => { if (hook.state === 'ready') start(); });
  // A browser that holds back a context (one made outside a gesture, or an interrupted one)
  // lets it go at the next gesture.
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown']) {
    window.addEventListener(type, () => resumeAudio(), true);
  }
  // A double click fills the screen; a double tap is two of web/touch.js's taps (the bar hidden
  // and shown again, the picture staying where it is), not full screen.
  let lastPointer = 'mouse';
  window.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType; }, true);
  canvas.addEventListener('dblclick', (event) => {
    if (!event.isTrusted || lastPointer === 'mouse') toggleFullscreen();
  });
  hook.toggleFullscreen = () => canvas.dispatchEvent(new MouseEvent('dblclick'));

  // --- Full screen: the Fullscreen API where the browser has it for a page (an iPhone has
  // none, older iPads only its webkit-prefixed names), else the stage fills the window; both
  // look the same (body.filled, web/page.css). hook.screenMode: '', 'fullscreen' or 'filled'.
  const stage = document.getElementById('stage');
  let filling = false;
  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  function showScreenMode() {
    hook.screenMode = fullscreenElement() ? 'fullscreen' : filling ? 'filled' : '';
    document.body.classList.toggle('filled', hook.screenMode !== '');
    sendOutput();
  }
  function fill(on) {
    filling = on;
    showScreenMode();
  }
  function toggleFullscreen() {
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    if (filling) {
      fill(false);
      return;
    }
    const ask = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (!ask || document.fullscreenEnabled === false || document.webkitFullscreenEnabled === false) {
      fill(true);
      return;
    }
    // A browser that refuses (not from a gesture, or not in a frame that allows it) gets the
    // window filled instead.
    const asked = ask.call(stage);
    if (asked && asked.catch) asked.catch(() => fill(true));
  }
  hook.screenMode = '';

  // --- Sound: a context at the card's own rate (the browser converts to the device's), and a
  // player taking the chunks in order: an AudioWorklet, or where the browser has none (an older
  // one, or a page not served from localhost or https) a ScriptProcessor on the page's thread,
  // with the same queue (web/audio-worklet.js). Chunks made before the player is ready wait.
  // Browsers let sound start only from a visitor's gesture, iPhones and iPads strictly: the
  // context is made and resumed inside the click's, tap's or key's handler, and a frame of
  // silence played there (unlockAudio), at the card's rate as the run that found the page
  // starts heard it (or, not known, at the device's, made again at the card's when the music
  // starts and let go at the next gesture). After an interruption (a call, the page hidden,
  // the system suspending it) it is resumed as soon as the page is shown. Chunks are posted,
  // not shared: no SharedArrayBuffer, so no cross-origin isolation, any static host will do.
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  let audioContext = null;
  let player = null;
  let waiting = [];
  let cardSound = null;  // { rate, channels } as the page-finding run heard the card start
  function openAudio(rate) {
    if (audioContext && (rate === 0 || audioContext.sampleRate === rate)) return;
    if (audioContext) audioContext.close();
    player = null;
    try {
      audioContext = rate ? new AudioContextType({ sampleRate: rate }) : new AudioContextType();
    } catch (error) {
      audioContext = new AudioContextType();
    }
    const opened = audioContext;
    hook.audio.contextRate = opened.sampleRate;
    hook.audio.contextState = opened.state;
    opened.onstatechange = () => {
      hook.audio.contextState = opened.state;
      if (opened === audioContext) resumeAudio();
    };
    resumeAudio();
    const usePlayer = (node) => {
      node.port.onmessage = (event) => {
        const report = event.data;
        hook.audio.played = report.played;
        hook.audio.peak = report.peak;
        hook.audio.rms = report.played ? Math.sqrt(report.squares / report.played) : 0;
        hook.audio.underruns = report.underruns;
        hook.audio.queued = report.queued;
        hook.audio.recentPeak = report.recentPeak;
      };
      player = node;
      if (Object.keys(hook.playerSettings).length) player.port.postMessage({ ...hook.playerSettings });
      for (const message of waiting) player.port.postMessage(message, [message.data.buffer]);
      waiting = [];
    };
    const processorOptions = { startMs: AudioStartMs, mostMs: AudioMostMs };
    if (opened.audioWorklet && window.AudioWorkletNode) {
      opened.audioWorklet.addModule('audio-worklet.js').then(() => {
        if (opened !== audioContext) return;
        const node = new AudioWorkletNode(opened, 'rovuruva-chunk-player', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2], processorOptions,
        });
        node.connect(opened.destination);
        hook.audio.player = 'worklet';
        usePlayer(node);
      }).catch((error) => console.warn('rovuruva: no sound:', error));
      return;
    }
    chunkQueueLoaded().then((ChunkQueue) => {
      if (opened !== audioContext) return;
      const node = opened.createScriptProcessor(2048, 1, 2);
      const port = { onmessage: null, postMessage: (message) => queue.take(message) };
      const queue = new ChunkQueue(opened.sampleRate, processorOptions,
                                   (report) => port.onmessage && port.onmessage({ data: report }));
      node.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        queue.fill(out.getChannelData(0), out.numberOfChannels > 1 ? out.getChannelData(1) : null);
      };
      node.connect(opened.destination);
      hook.audio.player = 'script-processor';
      usePlayer({ port });
    }).catch((error) => console.warn('rovuruva: no sound:', error));
  }
  // The worklet's queue, loaded on the page for the ScriptProcessor.
  let chunkQueue = null;
  function chunkQueueLoaded() {
    if (!chunkQueue) {
      chunkQueue = new Promise((done, failed) => {
        const script = document.createElement('script');
        script.src = 'audio-worklet.js';
        script.onload = () => done(window.RovuruvaChunkQueue);
        script.onerror = () => failed(new Error('cannot load audio-worklet.js'));
        document.head.appendChild(script);
      });
    }
    return chunkQueue;
  }
  function resumeAudio() {
    const state = audioContext ? audioContext.state : 'closed';
    if (state === 'running' || state === 'closed' || document.visibilityState === 'hidden') return;
    const resumed = audioContext.resume();
    if (resumed && resumed.catch) resumed.catch(() => {});
  }
  document.addEventListener('visibilitychange', resumeAudio);
  window.addEventListener('pageshow', resumeAudio);
  hook.soundContext = () => audioContext;
  // In the gesture: the context made (or let go) and a frame of silence played through it,
  // which is what an iPhone takes as the page's sound being started by the visitor.
  function unlockAudio() {
    if (options.card === 'none' || !AudioContextType) return;
    openAudio(cardSound ? cardSound.rate : 0);
    resumeAudio();
    const silence = audioContext.createBufferSource();
    silence.buffer = audioContext.createBuffer(1, 1, audioContext.sampleRate);
    silence.connect(audioContext.destination);
    silence.start(0);
  }

  // --- What the machine calls (through EM_JS in host/web).
  window.rovuruvaPage = {
    takeScanCode() { return scanCodes.length ? scanCodes.shift() : -1; },
    draw(pixels, width, height, retrace) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = null;
      }
      if (!image) image = context.createImageData(width, height);
      image.data.set(pixels);
      // Paced and blend: the picture goes to the canvas in the animation frame, at the refresh.
      if (inFrames) pending = true;
      else context.putImageData(image, 0, 0);
      if (hook.frames++ === 0) {
        const now = performance.now();
        hook.timing.startToFirstFrameMs = now - startedAt;
        hook.timing.navigationToFirstFrameMs = now;
      }
      hook.retrace = retrace;
    },
    retrace(count) { hook.retrace = count; },
    presenting(mode, hertz, drawInFrames) {
      hook.present = { mode, hertz };
      inFrames = drawInFrames !== 0;
    },
    holds(count) {
      const asked = hook.state === 'ended' ? options.holds.has('end') : options.holds.has(String(count));
      hook.heldAt = asked ? (hook.state === 'ended' ? -2 : count) : -1;
      return asked ? 1 : 0;
    },
    soundStarted(rate, channels) {
      // The run on the page that finds the page starts (no worker here) only hears it.
      if (hook.state === 'loading') {
        cardSound = { rate, channels };
        return;
      }
      Object.assign(hook.audio, { started: true, rate, channels });
      openAudio(rate);
    },
    sound(samples, channels, checksum, total) {
      hook.audio.posted += samples.length / channels;
      hook.audio.checksum = checksum >>> 0;
      hook.audio.totalFrames = total;
      const message = { data: samples.slice(), channels };
      if (player) player.port.postMessage(message, [message.data.buffer]);
      else if (audioContext && waiting.length < 64) waiting.push(message);  // a second's worth at most
    },
    soundStopped() {},
    // A page (or the credits) has become readable: the live region says it.
    caption(text) {
      hook.captions.push({ retrace: hook.retrace, text });
      captions.textContent = text;
    },
    consoleLine(text) {
      hook.consoleLines.push(text);
      console.log(text);
    },
    ended(exitCode) {
      hook.exitCode = exitCode;
      hook.state = 'ended';
    },
  };

  // --- Loading: the program and ROVURUVA.EXE, side by side.
  let startedAt = 0;
  let resource = null;
  let runtimeReady = false;
  function maybeReady() {
    if (!resource || !runtimeReady) return;
    FS.mkdir('/intro');
    FS.writeFile('/intro/ROVURUVA.EXE', resource);
    codeBuffer = Module._malloc(8);
    codeText = Module._malloc(64);
    // The page starts for seeking, found before the click so that the run starts at once:
    // by the worker (no long task on the page's thread while it loads), or else here, the
    // finding giving the browser its turn now and then.
    warmedUp
      .then((found) => {
        if (found && found.length) {
          const at = Module._malloc(4 * found.length);
          HEAPU32.set(found, at >> 2);
          Module._rovuruva_use_pages(options.seeded ? 1 : 0, options.seed, at, found.length);
          Module._free(at);
          return undefined;
        }
        return Module.ccall('rovuruva_find_pages', null, ['number', 'number', 'string'],
                            [options.seeded ? 1 : 0, options.seed, options.card], { async: true });
      })
      .then(() => {
        // The music player's tables, built now in a task of their own rather than where the
        // music starts.
        Module._rovuruva_prepare_music();
        // The keys the machine will not take, said now rather than once the run has begun.
        const rejected = Module.ccall('rovuruva_rejected_keys', 'string', ['string'], [options.press]);
        for (const key of rejected ? rejected.split(',') : [])
          unusable.push(`press: ${key} is not a scripted key (KEY@N: esc, space, enter or a letter, N a retrace); left out`);
        // The address's moment (web/moment-link.js), read now that the run's length is known.
        const moment = window.rovuruvaMoments && window.rovuruvaMoments.unusable(location.hash);
        if (moment) unusable.push(moment);
        for (const line of unusable) window.rovuruvaPage.consoleLine(line);
        hook.unusable = unusable;
        hook.state = 'ready';
        hook.timing.navigationToReadyMs = performance.now();
        startLine.textContent = 'Click or tap here, or press any key, to start.';
        if (unusable.length) {
          const said = document.createElement('p');
          said.className = 'line small';
          said.id = 'start-unusable';
          said.textContent = 'Not used from the address: ' + unusable.join(' · ');
          startLine.after(said);
        }
        document.getElementById('start-button').focus();
      });
  }
  function fail(message) {
    hook.state = 'failed';
    startLine.textContent = message;
  }

  // With the monitor's look the machine draws at the canvas's size in device pixels; the
  // sharp picture is the frame's own, which the browser enlarges.
  let outputSent = false;
  function sendOutput() {
    if ((options.scaler === 'sharp' && !outputSent) || !codeText) return;
    outputSent = true;
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    // A direct call, as for the keys: the run may be suspended.
    stringToUTF8(options.scaler, codeText, 64);
    Module._rovuruva_output(codeText, Math.round(box.width * ratio), Math.round(box.height * ratio));
  }
  window.addEventListener('resize', sendOutput);

  // Another scaler or card chosen on the page: the run goes on where it is, without a reload
  // (another card: the same moment again with its sound, app/web_main.cpp), and the address
  // keeps the choice for the next visit.
  function remember(name, value, usual) {
    const next = new URLSearchParams(location.search);
    if (value === usual) next.delete(name);
    else next.set(name, value);
    const query = next.toString();
    history.replaceState(history.state, '', `${location.pathname}${query ? `?${query}` : ''}${location.hash}`);
  }
  hook.useScaler = (scaler) => {
    options.scaler = ['crt', 'crt-mask'].includes(scaler) ? scaler : 'sharp';
    remember('scaler', options.scaler, 'sharp');
    sendOutput();
  };
  hook.useCard = (card) => {
    options.card = ['gus', 'sb', 'none'].includes(card) ? card : 'gus';
    remember('card', options.card, 'gus');
    if (hook.state !== 'running' && hook.state !== 'ended') return;
    unlockAudio();  // in the choice's gesture: a card after none needs its sound started
    if (hook.state === 'ended') hook.state = 'running';
    stringToUTF8(options.card, codeText, 64);
    Module._rovuruva_use_card(codeText);
    hook.control({ flush: true });
  };
  document.addEventListener('fullscreenchange', showScreenMode);
  document.addEventListener('webkitfullscreenchange', showScreenMode);

  function start() {
    hook.state = 'running';
    startScreen.hidden = true;
    canvas.focus();
    startedAt = performance.now();
    sendOutput();
    stringToUTF8(options.present, codeText, 64);
    Module._rovuruva_present(codeText);
    // The run goes as far as its first wait at once, the first screen drawn on the way.
    Module.ccall('rovuruva_run', null, ['number', 'number', 'string', 'string'],
                 [options.seeded ? 1 : 0, options.seed, options.card, options.press],
                 { async: true });
    // The gesture that starts the run unlocks the sound, still inside it but after the first
    // screen.
    unlockAudio();
  }

  const fetched = fetch('ROVURUVA.EXE').then((response) => {
    if (!response.ok) throw new Error('ROVURUVA.EXE: ' + response.status);
    return response.arrayBuffer();
  }).then((buffer) => new Uint8Array(buffer));
  // The WebAssembly is compiled while it streams in, off the page's thread, and that one
  // compiled module is both the page's and the page-finding worker's
  // (web/page-finder-worker.js), whose run has the program's code compiled for the page too.
  // It gives the page starts, or nothing (no worker here, or it failed).
  // A server that does not call it application/wasm gets it compiled from the whole download.
  const compiled = WebAssembly.compileStreaming(fetch('rovuruva.wasm'))
    .catch(() => fetch('rovuruva.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
  const warmedUp = Promise.all([compiled, fetched]).then(([module, bytes]) => new Promise((done) => {
    if (!window.Worker) { done(null); return; }
    // The worker ends itself when done (ending it from here would hold up the page's thread).
    const worker = new Worker('page-finder-worker.js');
    const late = setTimeout(() => { worker.terminate(); done(null); }, 20000);
    const finish = (starts) => { clearTimeout(late); done(starts); };
    worker.onmessage = (event) => {
      if (event.data.sound) cardSound = event.data.sound;
      finish(event.data.starts || null);
    };
    worker.onerror = () => finish(null);
    worker.postMessage({ module, resource: bytes, seed: options.seed, card: options.card });
  }), () => null);
  window.Module = {
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), (error) => fail('Cannot start the intro: ' + error.message));
      return {};
    },
    onRuntimeInitialized() { runtimeReady = true; maybeReady(); },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('The intro stopped: ' + what),
  };
  fetched
    .then((bytes) => { resource = bytes; maybeReady(); })
    .catch((error) => fail('Cannot fetch the intro: ' + error.message));
  const script = document.createElement('script');
  script.src = 'rovuruva.js';
  script.onerror = () => fail('Cannot load rovuruva.js');
  document.body.appendChild(script);
})();
