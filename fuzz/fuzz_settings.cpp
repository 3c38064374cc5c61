// The settings file: any text is read without harm, through the same bounded
// reader as the game's start; what is taken is written back as text that
// reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings parsed;
    const bool taken = ParseSettings(text, &parsed);
    // The file as the game reads it: damaged settings give the defaults.
    const Settings loaded = LoadSettings(fuzz::WriteInput(data, size, ".settings"));
    if (loaded != (taken ? parsed : Settings{})) std::abort();
    if (!taken) return 0;
    Settings again;
    if (!ParseSettings(FormatSettings(parsed), &again) || again != parsed) std::abort();
    return 0;
}
