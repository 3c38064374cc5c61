// The simulator's input scripts: any text either parses into segments that
// keep the documented bounds or is refused with a message naming its line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sim::Script script;
    std::string error;
    if (!sim::ParseScript(text, "fuzz.txt", &script, &error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    if (script.segments.empty() || script.TotalFrames() > sim::kMaxSegmentFrames) std::abort();
    for (const sim::ScriptSegment& s : script.segments) {
        if (s.count < 1 || s.line < 1) std::abort();
        if (s.hasDt && !(s.dt > 0)) std::abort();
        if (s.mouseX < 0 || s.mouseX > sim::kMouseMaxX || s.mouseY < 0 || s.mouseY > sim::kMouseMaxY) std::abort();
    }
    return 0;
}
