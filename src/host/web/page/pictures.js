// The person's pictures, copied into the PC's file system: each folder
// chosen or set of files dropped goes into a new folder at the root
// (pictures, pictures2, ...), which the page then opens as drive D:, its
// menu first; so does a picture dropped or chosen alone, which the page
// shows first. The files are read in the browser and never leave it.

// The file of a dropped file entry.
export function entryFile(entry) {
  return new Promise((ok, fail) => entry.file(ok, fail));
}

// A dropped entry's files, with their paths below it.
async function entryFiles(entry, path, into) {
  if (entry.isFile) {
    into.push({ path: path + entry.name, file: await entryFile(entry) });
    return;
  }
  const reader = entry.createReader();
  for (;;) {
    // A directory reader hands out its entries a batch at a time.
    const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
    if (batch.length === 0) return;
    for (const child of batch) await entryFiles(child, path + entry.name + '/', into);
  }
}

export class Pictures {
  // `fileSystem` gives the module's FS (there once the module has loaded).
  constructor(fileSystem, onStatus) {
    this.fileSystem = fileSystem;
    this.onStatus = onStatus;
    this.folders = 0;
  }

  // The files of a folder input (webkitdirectory): paths below the chosen folder.
  async addChosen(fileList) {
    const files = Array.from(fileList, (file) => ({
      path: (file.webkitRelativePath || file.name).split('/').slice(1).join('/') || file.name,
      file,
    }));
    return this.add(files);
  }

  // Dropped entries: one folder dropped alone gives its contents; otherwise
  // each file or folder keeps its name.
  async addDropped(entries) {
    const files = [];
    if (entries.length === 1 && entries[0].isDirectory) {
      const reader = entries[0].createReader();
      for (;;) {
        const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
        if (batch.length === 0) break;
        for (const child of batch) await entryFiles(child, '', files);
      }
    } else {
      for (const entry of entries) await entryFiles(entry, '', files);
    }
    return this.add(files);
  }

  // One picture alone: copied into a folder of its own. Returns its path in
  // the PC, or null.
  async addPicture(file) {
    const folder = await this.add([{ path: file.name, file }], (_, into) =>
      `${file.name} copied into the PC, in ${into}: VELMOQ shows it from drive D:.`);
    return folder && `/${folder}/${file.name}`;
  }

  // Copies `files` into a new folder; `said` tells the person how many
  // were copied into which. Returns the folder, or null.
  async add(files, said = (copied, folder) => `${copied} file${copied === 1 ? '' : 's'} ` +
                                              `copied into the PC, in ${folder}: VELMOQ ` +
                                              'shows them from drive D:.') {
    if (files.length === 0) {
      this.onStatus('There were no files to copy.');
      return null;
    }
    const FS = this.fileSystem();
    this.folders += 1;
    const folder = this.folders === 1 ? 'pictures' : `pictures${this.folders}`;
    const root = '/' + folder;
    FS.mkdir(root);
    let copied = 0;
    for (const { path, file } of files) {
      const parts = path.split('/').filter((part) => part !== '' && part !== '.' && part !== '..');
      if (parts.length === 0) continue;
      let directory = root;
      for (const part of parts.slice(0, -1)) {
        directory += '/' + part;
        if (!FS.analyzePath(directory).exists) FS.mkdir(directory);
      }
      FS.writeFile(directory + '/' + parts[parts.length - 1],
                        new Uint8Array(await file.arrayBuffer()));
      copied += 1;
      if (copied % 100 === 0) this.onStatus(`Copying files into ${folder}: ${copied} of ${files.length}...`);
    }
    this.onStatus(said(copied, folder), folder);
    return folder;
  }
}
