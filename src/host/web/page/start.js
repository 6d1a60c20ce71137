// Starts the program as the page begins to load: its WebAssembly fetched
// and compiled while it streams in, and instantiated for the module
// (velmoq.js, loaded beside this) as soon as both are there, in the same
// task, so that nothing comes between them and the module's start.
// Module.started resolves when the module has started. The build writes
// this into index.html's head.
{
  const compiled = WebAssembly.compileStreaming(fetch('velmoq.wasm'));
  window.Module = {
    instantiateWasm(imports, receive) {
      compiled.then((module) => receive(new WebAssembly.Instance(module, imports)));
      return {};
    },
  };
  Module.started = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
}
