// The PC's monitor on a canvas. Every mode fills the same 4:3 area: the
// frame is first scaled by the largest whole multiple that fits, pixel for
// pixel, and then smoothly for the rest ("sharp bilinear"), so that pixels
// stay sharp and evenly sized at any size of the page.
export class Monitor {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    // The frame last shown, as the PC drew it: the mode's own pixels.
    this.frame = document.createElement('canvas');
    this.frameContext = this.frame.getContext('2d');
    this.multiple = document.createElement('canvas');  // the whole multiple
    this.multipleContext = this.multiple.getContext('2d');
    this.shown = false;
    // Fitted first when the page is first laid out, not at once: asking for
    // the canvas's size now would lay the page out here, before the module
    // has started.
    new ResizeObserver(() => this.fit()).observe(canvas);
    this.watchDensity();
  }

  // Shows a frame of RGBA pixels, rows from the top.
  show(pixels, width, height) {
    if (this.frame.width !== width || this.frame.height !== height) {
      this.frame.width = width;
      this.frame.height = height;
    }
    const data = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    this.frameContext.putImageData(new ImageData(data, width, height), 0, 0);
    this.shown = true;
    this.draw();
  }

  // The canvas in device pixels, so that the scaling is ours, not the page's.
  fit() {
    const box = this.canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * devicePixelRatio));
    const height = Math.max(1, Math.round(box.height * devicePixelRatio));
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.draw();
    }
  }

  // Moving to a screen of another density, or zooming, changes the device
  // pixels of the same CSS size.
  watchDensity() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      this.fit();
      this.watchDensity();
    }, { once: true });
  }

  draw() {
    if (!this.shown) return;
    const { width, height } = this.canvas;
    const across = Math.max(1, Math.floor(width / this.frame.width));
    const down = Math.max(1, Math.floor(height / this.frame.height));
    // At a multiple of one the frame is the whole multiple: no copy of it.
    let multiple = this.frame;
    if (across > 1 || down > 1) {
      multiple = this.multiple;
      if (multiple.width !== this.frame.width * across ||
          multiple.height !== this.frame.height * down) {
        multiple.width = this.frame.width * across;
        multiple.height = this.frame.height * down;
      }
      this.multipleContext.imageSmoothingEnabled = false;
      this.multipleContext.drawImage(this.frame, 0, 0, multiple.width, multiple.height);
    }
    this.context.imageSmoothingEnabled = true;
    this.context.imageSmoothingQuality = 'low';
    this.context.drawImage(multiple, 0, 0, width, height);
  }
}
