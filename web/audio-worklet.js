// Plays the chunks the intro posts, in order, keeping a little queued so that the browser's
// timers never leave the card with nothing to play. Reports what it played to the page.
// The queue is the same in both players: the AudioWorklet's processor (registered here when
// this file is a worklet's module), and the page's ScriptProcessor where the browser has no
// AudioWorklet (web/rovuruva-page.js loads this file as a plain script for it).
class ChunkQueue {
  // `rate`: the context's frames a second; `report(message)` gets what was played, ten times a
  // second of sound.
  constructor(rate, options, report) {
    this.rate = rate;
    this.report = report;
    this.startFrames = Math.round(rate * (options.startMs / 1000));
    this.mostFrames = Math.round(rate * (options.mostMs / 1000));
    this.chunks = [];       // { data: Float32Array, channels, at }
    this.queued = 0;        // frames
    this.playing = false;
    this.played = 0;
    this.peak = 0;
    this.squares = 0;
    this.underruns = 0;
    this.sinceReport = 0;
    this.gain = 1;          // the viewer's volume; 0 when muted
    this.held = false;      // paused: nothing is taken from the queue
    this.recentPeak = 0;    // since the last report
  }

  // A message from the page: { gain }, { held }, { flush }, or a chunk { data, channels }.
  take(message) {
    if (message.gain !== undefined) { this.gain = message.gain; return; }
    if (message.held !== undefined) { this.held = message.held; return; }
    if (message.flush) {  // a seek: what was queued belongs to the moment left behind
      this.chunks = [];
      this.queued = 0;
      this.playing = false;
      return;
    }
    if (!message.data) return;
    const { data, channels } = message;
    this.chunks.push({ data, channels, at: 0 });
    this.queued += data.length / channels;
    // More queued than the page ever needs (a stalled output): the oldest goes.
    while (this.queued > this.mostFrames && this.chunks.length > 1) {
      const old = this.chunks.shift();
      this.queued -= (old.data.length - old.at) / old.channels;
    }
  }

  // Fills `left` and `right` (null for a mono output) with what is due.
  fill(left, right) {
    const frames = left.length;
    if (!this.playing && this.queued >= this.startFrames) this.playing = true;
    let i = 0;
    while (this.playing && !this.held && i < frames) {
      const chunk = this.chunks[0];
      if (!chunk) {
        this.playing = false;  // ran dry: wait for a little to be queued again
        this.underruns++;
        break;
      }
      const { data, channels } = chunk;
      while (i < frames && chunk.at < data.length) {
        const l = data[chunk.at] * this.gain;
        const r = (channels === 2 ? data[chunk.at + 1] : data[chunk.at]) * this.gain;
        chunk.at += channels;
        left[i] = l;
        if (right) right[i] = r;
        const m = Math.max(Math.abs(l), Math.abs(r));
        if (m > this.peak) this.peak = m;
        if (m > this.recentPeak) this.recentPeak = m;
        this.squares += (l * l + r * r) / 2;
        this.played++;
        this.queued--;
        i++;
      }
      if (chunk.at >= data.length) this.chunks.shift();
    }
    for (; i < frames; i++) {
      left[i] = 0;
      if (right) right[i] = 0;
    }
    this.sinceReport += frames;
    if (this.sinceReport >= this.rate / 10) {
      this.sinceReport = 0;
      this.report({ played: this.played, peak: this.peak, squares: this.squares,
                    queued: this.queued, underruns: this.underruns,
                    recentPeak: this.recentPeak });
      this.recentPeak = 0;
    }
  }
}
globalThis.RovuruvaChunkQueue = ChunkQueue;

if (typeof AudioWorkletProcessor === 'function') {
  class ChunkPlayer extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.queue = new ChunkQueue(sampleRate, options.processorOptions, (message) => this.port.postMessage(message));
      this.port.onmessage = (event) => this.queue.take(event.data);
    }

    process(inputs, outputs) {
      const out = outputs[0];
      this.queue.fill(out[0], out.length > 1 ? out[1] : null);
      return true;
    }
  }
  registerProcessor('rovuruva-chunk-player', ChunkPlayer);
}
