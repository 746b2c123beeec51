// Makes the page work offline and installable: registers the service worker
// (web/service-worker.js) once the page has what it needs, so that keeping its files takes
// nothing from the page's own start.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const hook = window.rovuruva;
  function register() {
    navigator.serviceWorker.register('service-worker.js')
      .catch((error) => console.warn('rovuruva: the page will not work offline:', error.message));
  }
  // After the load, and after the program and its data have come: the worker's own fetch of
  // the same files is then answered by what the browser holds.
  window.addEventListener('load', () => {
    const wait = () => (hook && hook.state === 'loading' ? setTimeout(wait, 100) : register());
    wait();
  });
})();
