#pragma once

#include <string>

#include "scratch_dir.h"

// Writes the picture the benchmarks read into `dir`, unless it is there
// already, and returns its path: an uncompressed 24-bit TARGA file of a
// colour wheel, bottom-left origin as most programs write them, of 24 bits a
// pixel unless `bits` says 16 or 32.
std::string picture_file(const testing_support::ScratchDir& dir, int width, int height,
                         int bits = 24);
