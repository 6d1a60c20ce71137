// Registers the page's service worker (service_worker.js), which keeps the
// page working with the network gone once it has been opened. Browsers
// have it only in a secure context (https, or this machine's own address);
// elsewhere the page works as it is, online.
export function keepOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('service_worker.js').catch((error) => {
    console.warn(`The page cannot be kept offline: ${error}`);
  });
}
