#pragma once
// Sanity checks of a level file for `mirkvault-tool check` and the fuzzers;
// the last of them floods where the player can ever be (reach_flood.h) and
// names each key out of its reach.
#include <string>
#include <vector>

#include "level_file.h"

namespace levelfile {

struct Finding {
    bool fatal = true;  // false: worth knowing, but the game copes
    std::string message;
    // A level drawn right that cannot be finished as it stands (no player,
    // no key, a key out of reach): what a level being drawn may still lack,
    // which the editor leaves to its verdict.
    bool finishing = false;
};
// `reach` false leaves out the flood (the editor, at every gesture, leaves
// what is within reach to its verdict).
std::vector<Finding> CheckLevel(const Level& level, bool reach = true);

}  // namespace levelfile
