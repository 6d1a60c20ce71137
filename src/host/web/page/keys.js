// Key presses on the monitor as BIOS keys, queued for the PC. The module
// names the BIOS key of a press (velmoq_key); keys it has none for, and any
// with Ctrl, Alt or Meta, are left to the browser. TAB is the PC's, so the
// way out of the monitor is F6 (leaveKey), which the program never needs.
//
// velmoq_key is called directly, not through ccall: while the program waits
// ccall would take any call for one that waits too.
// The longest key name with a BIOS key is "ArrowRight"; longer ones are
// the browser's without asking.
const longestKeyName = 16;
const keyNameBytes = 4 * longestKeyName + 1;
export const leaveKey = 'F6';

export class KeyQueue {
  constructor(module) {
    this.module = module;
    this.keyName = 0;  // the module's buffer for a key's name, once it has loaded
    this.keys = [];
    this.typed = 0;   // keys queued since the page opened
    this.taken = 0;   // keys the PC has taken
    this.onKey = () => {};
    this.onLeave = () => {};  // leaveKey pressed
  }

  // Listens on `element` (the monitor) while it has the focus.
  listen(element) {
    element.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
      if (event.key === leaveKey) {
        event.preventDefault();
        this.onLeave();
        return;
      }
      const key = this.biosKey(event.key, event.shiftKey);
      if (key < 0) return;
      // TAB, the F-keys, BACKSPACE and the arrows are the PC's here.
      event.preventDefault();
      this.push(key);
    });
  }

  // Queues the key of a key name (KeyboardEvent.key), if the PC has one:
  // what the page's touch keys and its text input type.
  type(name, shift = false) {
    const key = this.biosKey(name, shift);
    if (key >= 0) this.push(key);
  }

  // The BIOS key of a key, or -1.
  biosKey(name, shift) {
    if (!this.module.calledRun || name.length > longestKeyName) return -1;
    if (!this.keyName) this.keyName = this.module._malloc(keyNameBytes);
    this.module.stringToUTF8(name, this.keyName, keyNameBytes);
    return this.module._velmoq_key(this.keyName, shift ? 1 : 0);
  }

  push(key) {
    this.keys.push(key);
    this.typed += 1;
    this.lastTypedAt = performance.now();
    this.onKey();
  }

  // Forgets the keys the PC has not taken (typed after it ended).
  discard() {
    this.taken += this.keys.length;
    this.keys = [];
  }

  // The next key for the PC, or -1.
  take() {
    if (this.keys.length === 0) return -1;
    this.taken += 1;
    return this.keys.shift();
  }
}
