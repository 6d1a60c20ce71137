// The page around the PC: gives the module (velmoq.js, which index.html
// loads) the page object the web display calls (showFrame, showText,
// showPicture, takeKey, wait, beforeReading, beforeOpening, standardOutput),
// and runs the viewer once the module has started, again whenever the
// person asks, and afresh with files dropped or chosen, which it shows
// first (a picture alone, else their folder's menu); once the start-up
// screen is shown, has the page kept for offline (offline.js).
import { KeyQueue } from './keys.js';
import { Monitor } from './monitor.js';
import { keepOffline } from './offline.js';
import { Pictures, entryFile } from './pictures.js';
import { Samples } from './samples.js';
import { ScreenText } from './screen_text.js';
import { TouchKeys } from './touch.js';

const element = (id) => document.getElementById(id);
const canvas = element('monitor');
const output = element('output');
const monitor = new Monitor(canvas);
const screenText = new ScreenText(element('screen-text'));

// What the page is doing, for the console and the browser tests.
const state = {
  runs: 0,          // runs started
  status: null,     // exit status of the last run that ended
  waiting: null,    // 'key' or 'pause' while the program waits
  frame: null,      // the last frame: {width, height, blinking, cursorOn, shownAt}
  folder: null,     // the last folder of pictures copied in
  operand: null,    // the picture the last run started with, if any
  record: null,     // the folder the last run recorded into, with ?record
};

let wake = null;     // ends the program's current wait
let running = false;
let ending = null;   // the exit status the running program is ended with
let next = null;     // the picture the next run starts with

// The module index.html began to fetch, compile and start as the page
// loaded; the page it calls is this one's.
const { Module } = window;
Module.page = {
  showFrame(pixels, width, height, blinking, cursorOn) {
    monitor.show(pixels, width, height);
    // The page's first screen, in the browser's timings when next painted.
    if (state.frame === null) requestAnimationFrame(() => performance.mark('first screen'));
    state.frame = { width, height, blinking, cursorOn, shownAt: performance.now() };
  },
  showText(text, cells) {
    screenText.showText(text, cells);
  },
  showPicture(width, height) {
    screenText.showPicture(width, height);
  },
  takeKey() {
    return keys.take();
  },
  wait(milliseconds, forKey) {
    // Resolves with the exit status to end the run with, or -1.
    return new Promise((resolve) => {
      if (ending !== null) {
        resolve(ending);
        return;
      }
      let timer;
      wake = () => {
        clearTimeout(timer);
        wake = null;
        state.waiting = null;
        resolve(ending ?? -1);
      };
      if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
      state.waiting = forKey ? 'key' : 'pause';
    });
  },
  beforeReading(path) {
    return samples.beforeReading(path);
  },
  beforeOpening(path) {
    return samples.beforeOpening(path);
  },
  standardOutput(text) {
    output.textContent += text;
  },
  display: 0,  // the run's display, while there is a run: velmoq_save_screen's
  // A PNG file of the screen shown (velmoq_save_screen), downloaded under
  // the name of the moment, as the window's F12 names it.
  downloadPng(bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    const at = new Date();
    const two = (n) => String(n).padStart(2, '0');
    link.download = `velmoq-${at.getFullYear()}${two(at.getMonth() + 1)}${two(at.getDate())}-` +
      `${two(at.getHours())}${two(at.getMinutes())}${two(at.getSeconds())}.png`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href));
  },
};

const keys = new KeyQueue(Module);
keys.onKey = () => wake && wake();
keys.onLeave = () => element('choose-folder').focus();
keys.listen(canvas);
new TouchKeys(keys, { buttons: element('touch-keys'), input: element('typing'), monitor: canvas },
              () => running && state.frame !== null && state.frame.blinking);

// Runs the viewer, starting with `operand` (a path in the PC) when given;
// with ?record each run records into a folder of its own (/record,
// /record2, ...), since a recorder refuses one that holds a recording.
async function run(operand = '') {
  element('ended').hidden = true;
  output.textContent = '';
  state.runs += 1;
  state.status = null;
  state.operand = operand || null;
  screenText.startWith(operand);
  const recording = new URLSearchParams(location.search).has('record');
  state.record = recording ? (state.runs === 1 ? '/record' : `/record${state.runs}`) : null;
  // A recording stays in the page's memory (Module.FS), for the tests to
  // read back: the person is told that it grows.
  element('recording').hidden = !recording;
  if (recording) {
    element('recording').textContent = `Recording every screen into ${state.record} in the ` +
      'page\'s memory, for tests: it grows with each screen (about 1.2 MiB a picture) until ' +
      'the page is closed.';
  }
  keys.discard();
  canvas.focus();
  running = true;
  element('save-screen').disabled = false;
  ending = null;
  let message;
  try {
    state.status = await Module.ccall('velmoq_run', 'number', ['string', 'string'],
                                      [state.record ?? '', operand], { async: true });
    message = `VELMOQ has ended (exit status ${state.status}).`;
  } catch (error) {
    message = `VELMOQ stopped: ${error}`;
  }
  running = false;
  element('save-screen').disabled = true;
  if (next !== null) {
    // Ended for a picture: the next run shows it.
    const picture = next;
    next = null;
    run(picture);
    return;
  }
  element('ended-message').textContent = message;
  element('ended').hidden = false;
  element('restart').focus({ preventScroll: true });
}
element('restart').addEventListener('click', () => run());

// Shows `picture` (its path in the PC) first, as `velmoq FILE` does: the
// program running ends, as a closed window ends it, for a run that starts
// with it.
function showFirst(picture) {
  if (!running) {
    run(picture);
    return;
  }
  next = picture;
  ending = 0;
  if (wake) wake();
}

const status = element('pictures-status');
const pictures = new Pictures(() => Module.FS, (text, folder) => {
  status.textContent = text;
  if (folder) state.folder = folder;
});
const samples = new Samples(() => Module.FS, (text) => {
  status.textContent = text;
});
// Waits for the files to be copied; returns what `adding` gives, or null.
async function copy(adding) {
  let added = null;
  try {
    added = await adding;
  } catch (error) {
    status.textContent = `The files could not be copied: ${error}`;
  }
  canvas.focus();
  return added;
}
// Copies the file `gettingFile` gives in, and shows it first.
async function copyPicture(gettingFile) {
  const picture = await copy(gettingFile.then((file) => pictures.addPicture(file)));
  if (picture) showFirst(picture);
}
// Copies the files `adding` adds in, and shows their folder's menu first.
async function copyFolder(adding) {
  const folder = await copy(adding);
  if (folder) showFirst(`/${folder}`);
}
// The buttons open the file inputs' choosers: an input is a button to
// none, and hidden it is never reached with TAB.
element('choose-folder').addEventListener('click', () => element('folder').click());
element('choose-picture').addEventListener('click', () => element('picture').click());
// Called directly, as velmoq_key is (keys.js): the program is waiting.
element('save-screen').addEventListener('click', () => {
  if (Module.page.display) Module._velmoq_save_screen(Module.page.display);
  canvas.focus();
});
element('folder').addEventListener('change', async (event) => {
  await copyFolder(pictures.addChosen(event.target.files));
  event.target.value = '';
});
element('picture').addEventListener('change', async (event) => {
  const [file] = event.target.files;
  if (file) await copyPicture(Promise.resolve(file));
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
  const entries = Array.from(event.dataTransfer.items, (item) => item.webkitGetAsEntry())
    .filter((entry) => entry);
  if (entries.length === 1 && entries[0].isFile) {
    copyPicture(entryFile(entries[0]));
  } else {
    copyFolder(pictures.addDropped(entries));
  }
});

window.velmoqPage = { state, keys, monitor, samples };

// The tab's icon, linked once the start-up screen is shown: the browser
// reads an SVG icon on the page's own thread, which held the screen back.
function linkIcon() {
  Object.assign(element('icon'), { type: 'image/svg+xml', href: 'velmoq.svg' });
}

Module.started.then(() => {
  samples.create();
  run();
  // Kept for offline, and the icon linked, only once the start-up screen
  // is on the screen, not to slow it: the run draws it before it first
  // waits, the next frame paints it and the browser shows it before the
  // frame after. The worker's install then fetches and caches the samples.
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => {
    linkIcon();
    keepOffline();
  })));
});
