#pragma once

#include "host/launch/options.h"

namespace host {

// The program with every display, which `velmoq` runs in its own place for
// a run on a display. `velmoq` is linked whole, the C library with it, and
// serves what needs no display (a headless run, --help, --version, options
// refused) as quickly as a program can start; the displays load libraries
// of their own (modules, SDL, ncurses), which only a dynamically linked
// program may.
inline constexpr char displays_program[] = "velmoq-displays";

// Whether the run `parsed` asks for is one on a display: to be handed over.
bool shown_on_a_display(const ParsedOptions& parsed);

// Runs velmoq-displays, from the first of its places (own_files.h), in
// this process's place with the same arguments and environment (argv[0]
// kept: it speaks as velmoq). Returns only when it could not be run: the
// exit status, once it has said why.
int hand_over(char** argv);

}  // namespace host
