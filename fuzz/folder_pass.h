#pragma once

#include <cstddef>
#include <cstdint>

#include "scratch_dir.h"

// One input as a folder the DOS lists: its bytes are steps that make
// entries in a scratch folder mounted as drive D: (files, subfolders of a
// few files, links to entries or to nothing, a name again in other case,
// with names of any bytes and lengths), remove them, and search it with
// find-first/find-next for patterns, in it or in a subfolder, the folder
// changed between one find-next and the next as the bytes say. Each search
// is checked against a model of the folder:
// - each name found is the 8.3 name its entry has among the folder's
//   names at find-first, found once, in the order of the real names;
// - it is every entry still an ordinary file when the search passed it
//   whose 8.3 name matches the pattern, and no other;
// - when nothing changed, DOS's own search gives the same names, the
//   same search again gives them in the same order, and each name opens
//   the file it was found for.
// A fault is said on standard error and aborts, for the fuzzer to keep.
class FolderPass {
  public:
    void run(const std::uint8_t* data, std::size_t size);

  private:
    testing_support::ScratchDir scratch_;  // the folder D: is a folder in
};
