// The level source compiler and its round trip: a source that compiles gives
// a file that decodes, decompiles and compiles back to the same bytes, and the
// checker has its say on it in bounded time. Raw inputs also go straight to
// the binary decoder and the checker, as `decompile` and `check` would.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "level_check.h"
#include "level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace levelfile;
    const std::vector<uint8_t> raw(data, data + size);
    {
        Level decoded;
        std::string error;
        if (DecodeLevel(raw, decoded, error)) {
            CheckLevel(decoded);
            if (EncodeLevel(decoded) != raw) std::abort();
            Level again;
            SourceError sourceError;
            if (!ParseLevelSource(WriteLevelSource(decoded, "fuzz"), again, sourceError)) std::abort();
            if (EncodeLevel(again) != raw) std::abort();
        }
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    Level level;
    SourceError error;
    if (!ParseLevelSource(text, level, error)) return 0;
    const std::vector<uint8_t> bytes = EncodeLevel(level);
    Level decoded;
    std::string decodeError;
    if (!DecodeLevel(bytes, decoded, decodeError)) std::abort();
    CheckLevel(decoded);
    Level back;
    if (!ParseLevelSource(WriteLevelSource(decoded, "round trip"), back, error)) std::abort();
    if (EncodeLevel(back) != bytes) std::abort();
    return 0;
}
