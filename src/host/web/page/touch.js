// The PC's keys on a touch screen, which has no TAB, Shift-TAB or ESC: a
// row of keys beside the monitor (shown by the style sheet on touch
// screens only), and a text input that tapping the monitor focuses while
// the program reads a line, so that the screen's keyboard types into the
// PC.
const touchScreen = matchMedia('(pointer: coarse)');

export class TouchKeys {
  // `atPrompt` tells whether the program reads a line (its cursor blinks).
  constructor(keys, { buttons, input, monitor }, atPrompt) {
    this.keys = keys;
    this.input = input;
    for (const button of buttons.querySelectorAll('button')) this.addButton(button);
    keys.listen(input);
    // What the keydown listener left to the browser: the screen keyboard's
    // characters.
    input.addEventListener('input', () => {
      for (const character of input.value) keys.type(character);
      input.value = '';
    });
    monitor.addEventListener('click', () => {
      if (touchScreen.matches && atPrompt()) input.focus({ preventScroll: true });
      else monitor.focus();
    });
  }

  // A button of data-key (a KeyboardEvent.key), with Shift for data-shift.
  addButton(button) {
    // The focus stays where it is: the screen's keyboard stays open.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      this.keys.type(button.dataset.key, button.hasAttribute('data-shift'));
    });
  }
}
