// Finds the run's page starts in a worker while the page loads: the program run once without
// pacing, as far as its last page (rovuruva_find_pages), with the seed and card the page's run
// will have. The module the page hands over is its own compiled WebAssembly, and the browser
// compiles a function when it is first called: what this run compiles is compiled for the
// page too, so neither the loading nor the page's first run stops its thread for long.
'use strict';

self.window = self;
// What the program calls on the page; nothing of this run is shown or heard, but the card's
// rate is told to the page, for its sound to start at that rate from the visitor's gesture.
let sound = null;
self.rovuruvaPage = {
  takeScanCode: () => -1, holds: () => 0, draw() {}, retrace() {},
  soundStarted(rate, channels) { sound = { rate, channels }; }, sound() {},
  soundStopped() {}, caption() {}, consoleLine() {}, ended() {},
};

self.onmessage = (event) => {
  const { module, resource, seed, card } = event.data;
  const finish = (message) => {
    self.postMessage(message);
    self.close();
  };
  self.Module = {
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
    onRuntimeInitialized() {
      FS.mkdir('/intro');
      FS.writeFile('/intro/ROVURUVA.EXE', resource);
      Promise.resolve(Module.ccall('rovuruva_find_pages', null, ['number', 'number', 'string'], [1, seed, card],
                                   { async: true }))
        .then(() => {
          const starts = [];
          for (let i = 0; i < Module._rovuruva_page_count(); i++) starts.push(Module._rovuruva_page_start(i) >>> 0);
          finish({ starts, sound });
        }, (error) => finish({ error: String(error) }));
    },
    print() {},
    printErr() {},
    onAbort: (what) => finish({ error: String(what) }),
  };
  importScripts('rovuruva.js');
};
