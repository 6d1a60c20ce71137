// The built-in sample pictures, fetched only when the PC first reads the
// samples folder: most visits never open it, and the first screen comes
// sooner without them. The folder is there, empty, from the start; the
// page's server lists its files in samples.json, beside them in samples/.
const folder = '/samples';

export class Samples {
  // `fileSystem` gives the module's FS (there once the module has loaded).
  constructor(fileSystem, onStatus) {
    this.fileSystem = fileSystem;
    this.onStatus = onStatus;
    this.filled = false;
    this.fetched = 0;  // files fetched, for the tests
  }

  // Makes the empty folder, once the module has loaded.
  create() {
    this.fileSystem().mkdir(folder);
  }

  // Fills the folder before its first reading; `path` is the folder the PC
  // is about to read, as it names it.
  async beforeReading(path) {
    if (this.filled || !this.isFolder(path)) return;
    try {
      const names = await (await this.fetchOk('samples.json')).json();
      const files = await Promise.all(names.map(async (name) =>
        new Uint8Array(await (await this.fetchOk(`samples/${encodeURIComponent(name)}`))
          .arrayBuffer())));
      const FS = this.fileSystem();
      names.forEach((name, i) => FS.writeFile(`${folder}/${name}`, files[i]));
      this.fetched = names.length;
      this.filled = true;
    } catch (error) {
      // The folder stays empty; its next reading tries again.
      this.onStatus(`The samples could not be fetched: ${error}`);
    }
  }

  isFolder(path) {
    const FS = this.fileSystem();
    try {
      return FS.lookupPath(path).node === FS.lookupPath(folder).node;
    } catch {
      return false;  // no such folder
    }
  }

  async fetchOk(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return response;
  }
}
