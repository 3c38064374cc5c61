#pragma once
// Sanity checks of a level file for `mirkvault-tool check` and the fuzzers.
#include <string>
#include <vector>

#include "level_file.h"

namespace levelfile {

struct Finding {
    bool fatal = true;  // false: worth knowing, but the game copes
    std::string message;
};
std::vector<Finding> CheckLevel(const Level& level);

}  // namespace levelfile
