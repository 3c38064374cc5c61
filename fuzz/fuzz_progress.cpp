// The progress file (furthest level, best times, the hint): any text is read
// without harm, through the same bounded reader as the game's start; what
// is read is written back as text that reads back the same, for the
// nineteen's campaign and for a pack's of another size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "ndx_file.h"
#include "progress.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int lastLevel : {19, 3}) {
        Game_Progress parsed;
        ParseProgress(text, &parsed, nullptr, lastLevel);
        if (parsed.nFurthestLevel < 0 || parsed.nFurthestLevel > lastLevel) std::abort();
        for (const auto& [level, seconds] : parsed.fBestLevel)
            if (level < 1 || level > lastLevel || !(seconds >= 0)) std::abort();
        Game_Progress again;
        ParseProgress(FormatProgress(parsed), &again, nullptr, lastLevel);
        if (again != parsed) std::abort();
        if (lastLevel == 19) {
            const Game_Progress loaded = LoadProgress(fuzz::WriteInput(data, size, ".progress"), nullptr, lastLevel);
            if (loaded != (size <= ndx_file::kMaxSettingsBytes ? parsed : Game_Progress{})) std::abort();
        }
    }
    return 0;
}
