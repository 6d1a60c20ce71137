// The PC's screen as text in the page, for screen readers: a visually
// hidden live region beside the canvas. In text mode it holds the 80x25
// screen a row to an element, each changed only when its text changes, so
// that only what changed is read out. The menu draws the highlighted name
// in red (colour 4) on black: that name is marked current (aria-current).
// In a graphics mode the region says which file shows, and its size.
const columns = 80;
const rows = 25;
const highlight = 0x04;  // a cell's attribute: red on black

export class ScreenText {
  constructor(region) {
    this.region = region;
    this.rows = [];
    this.picture = null;  // the file a picture shown is of, when known
  }

  // The text screen: its rows, each ending with a new line, and the text
  // memory they are of (character and attribute a cell).
  showText(text, cells) {
    if (this.rows.length !== rows) this.makeRows();
    text.split('\n').slice(0, rows).forEach((line, y) => {
      const shown = Array.from(line);  // a character a cell
      const marked = markedRun(shown, cells.subarray(y * columns * 2, (y + 1) * columns * 2));
      const row = this.rows[y];
      const key = `${marked}${line}`;
      if (row.dataset.key === key) return;
      row.dataset.key = key;
      if (marked) {
        const [from, to] = marked;
        const name = document.createElement('span');
        name.setAttribute('aria-current', 'true');
        name.textContent = shown.slice(from, to).join('');
        row.replaceChildren(shown.slice(0, from).join(''), name,
                            shown.slice(to).join('').trimEnd());
        this.picture = name.textContent;
      } else {
        row.replaceChildren(line.trimEnd());
      }
    });
  }

  showPicture(width, height) {
    this.rows = [];
    const of = this.picture ? `${this.picture}, ` : 'A picture, ';
    this.region.textContent = `${of}${width} by ${height} pixels, shows on the monitor.`;
  }

  // The file a run shows first: its path in the PC.
  startWith(path) {
    this.picture = path ? path.split('/').pop() : null;
  }

  makeRows() {
    this.region.replaceChildren();
    this.rows = Array.from({ length: rows }, () => {
      const row = document.createElement('div');
      this.region.append(row);
      return row;
    });
  }
}

// The cells [from, to) of a row's highlighted name, its blanks left out,
// or null.
function markedRun(shown, cells) {
  const lit = (x) => cells[x * 2 + 1] === highlight && shown[x] !== ' ';
  let from = 0;
  while (from < shown.length && !lit(from)) from += 1;
  if (from === shown.length) return null;
  let to = shown.length;
  while (!lit(to - 1)) to -= 1;
  return [from, to];
}
