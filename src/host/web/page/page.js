// The page around the PC: loads the module (velmoq.js), gives it the page
// object the web host calls (showFrame, takeKey, wait, standardOutput), and
// runs the viewer, again whenever the person asks.
import { KeyQueue } from './keys.js';
import { Monitor } from './monitor.js';
import { Pictures } from './pictures.js';

const element = (id) => document.getElementById(id);
const canvas = element('monitor');
const output = element('output');
const monitor = new Monitor(canvas);

// What the page is doing, for the console and the browser tests.
const state = {
  runs: 0,          // runs started
  status: null,     // exit status of the last run that ended
  waiting: null,    // 'key' or 'pause' while the program waits
  frame: null,      // the last frame: {width, height, blinking, cursorOn, shownAt}
  folder: null,     // the last folder of pictures copied in
};

let wake = null;  // ends the program's current wait

const Module = {
  page: {
    showFrame(pixels, width, height, blinking, cursorOn) {
      monitor.show(pixels, width, height);
      state.frame = { width, height, blinking, cursorOn, shownAt: performance.now() };
    },
    takeKey() {
      return keys.take();
    },
    wait(milliseconds, forKey) {
      return new Promise((resolve) => {
        let timer;
        wake = () => {
          clearTimeout(timer);
          wake = null;
          state.waiting = null;
          resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
        state.waiting = forKey ? 'key' : 'pause';
      });
    },
    standardOutput(text) {
      output.textContent += text;
    },
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => run(),
};
window.Module = Module;

const keys = new KeyQueue(Module);
keys.onKey = () => wake && wake();
keys.listen(canvas);

async function run() {
  element('ended').hidden = true;
  output.textContent = '';
  state.runs += 1;
  state.status = null;
  keys.discard();
  canvas.focus();
  const record = new URLSearchParams(location.search).has('record') ? 1 : 0;
  let message;
  try {
    state.status = await Module.ccall('velmoq_run', 'number', ['number'], [record], { async: true });
    message = `VELMOQ has ended (exit status ${state.status}).`;
  } catch (error) {
    message = `VELMOQ stopped: ${error}`;
  }
  element('ended-message').textContent = message;
  element('ended').hidden = false;
  element('restart').focus();
}
element('restart').addEventListener('click', () => run());
canvas.addEventListener('click', () => canvas.focus());

const status = element('pictures-status');
const pictures = new Pictures(() => Module.FS, (text, folder) => {
  status.textContent = text;
  if (folder) state.folder = folder;
});
async function copy(adding) {
  try {
    await adding;
  } catch (error) {
    status.textContent = `The files could not be copied: ${error}`;
  }
  canvas.focus();
}
element('folder').addEventListener('change', async (event) => {
  await copy(pictures.addChosen(event.target.files));
  event.target.value = '';
});
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  // The entries are to be had only while the event is handled.
  const entries = Array.from(event.dataTransfer.items, (item) => item.webkitGetAsEntry());
  copy(pictures.addDropped(entries.filter((entry) => entry)));
});

window.velmoqPage = { state, keys, monitor };

const script = document.createElement('script');
script.src = 'velmoq.js';
document.body.append(script);
