// Level sources mutated from the shipped ones: whatever compiles is loaded by
// the game's own loader from a file and looked at by `check`, and the two must
// agree on what is refused. A level the game refuses that `check` calls
// playable, or the other way round, sends a designer the wrong way.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "level.h"
#include "level_check.h"
#include "level_file.h"
#include "tool_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace levelfile;
    Level level;
    SourceError where;
    if (!ParseLevelSource(std::string(reinterpret_cast<const char*>(data), size), level, where)) return 0;
    const std::vector<uint8_t> bytes = EncodeLevel(level);
    const std::string path = fuzz::WriteInput(bytes.data(), bytes.size(), ".lev");

    CLevel game;
    const bool gameLoads = game.Load(path.c_str()) != 0;

    // `check`, step by step as the command takes it.
    std::vector<uint8_t> read;
    std::string error;
    bool checkRefuses = true;
    Level decoded;
    if (ReadLevelBytes(path, read, error) && DecodeLevel(read, decoded, error)) {
        checkRefuses = false;
        for (const Finding& f : CheckLevel(decoded))
            checkRefuses = checkRefuses || (f.fatal && f.message.find("refuses") != std::string::npos);
    }
    if (gameLoads == checkRefuses) std::abort();
    return 0;
}
