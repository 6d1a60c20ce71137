// The built-in sample pictures, fetched only when the PC needs them: most
// visits never open them, and the first screen comes sooner without them.
// The folder is there, empty, from the start; when the PC first reads it
// the page lists the samples in it by name and size (samples.json from the
// page's server), which is all the menu needs, and a sample's bytes
// (samples/NAME) are fetched when the PC opens it. The service worker keeps
// them all for offline use.
const folder = '/samples';

export class Samples {
  // `fileSystem` gives the module's FS (there once the module has loaded).
  constructor(fileSystem, onStatus) {
    this.fileSystem = fileSystem;
    this.onStatus = onStatus;
    this.listed = false;
    this.unfetched = new Map();  // the listed samples' file nodes, to their names
    this.fetched = 0;  // samples fetched, for the tests
  }

  // Makes the empty folder, once the module has loaded.
  create() {
    this.fileSystem().mkdir(folder);
  }

  // Lists the samples before the folder's first reading; `path` is the
  // folder the PC is about to read, as it names it. Each is a file of its
  // size, its bytes zero until fetched.
  async beforeReading(path) {
    if (this.listed || !this.isFolder(path)) return;
    try {
      const samples = await (await this.fetchOk('samples.json')).json();
      const FS = this.fileSystem();
      for (const { name, size } of samples) {
        const file = `${folder}/${name}`;
        FS.writeFile(file, new Uint8Array(0));
        FS.truncate(file, size);
        this.unfetched.set(FS.lookupPath(file).node, name);
      }
      this.listed = true;
    } catch (error) {
      // The folder stays empty; its next reading tries again.
      this.onStatus(`The samples could not be listed: ${error}`);
    }
  }

  // Fetches a sample's bytes before the PC opens it; `path` is the file
  // it is about to open.
  async beforeOpening(path) {
    const FS = this.fileSystem();
    let node;
    try {
      node = FS.lookupPath(path).node;
    } catch {
      return;  // no such file
    }
    const name = this.unfetched.get(node);
    if (name === undefined) return;
    try {
      const response = await this.fetchOk(`samples/${encodeURIComponent(name)}`);
      FS.writeFile(`${folder}/${name}`, new Uint8Array(await response.arrayBuffer()));
      this.unfetched.delete(node);
      this.fetched += 1;
    } catch (error) {
      // Its bytes stay zero; its next opening tries again.
      this.onStatus(`The sample ${name} could not be fetched: ${error}`);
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
