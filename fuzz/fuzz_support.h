#pragma once
// What the fuzz targets share: the game's data folder as the working folder
// (the loaders read relative paths), and a private file to hand each input to
// the loaders that read from a path.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Enters the built data folder (MIRKVAULT_DATA_DIR, or $MIRKVAULT_DATA).
void EnterDataDir();
// Writes the input to this process's own scratch file and returns its path;
// the file goes when the process ends.
std::string WriteInput(const uint8_t* data, size_t size, const char* suffix);

}  // namespace fuzz
