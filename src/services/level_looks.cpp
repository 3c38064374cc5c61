/*
 * Turns a level number, look name or level file name into table indexes and numbers, and keeps the
 * extra sheets under the same index. InitMediaPiece loads them once pScreen exists. LookSheet only
 * lends its pointer, which FreeLookSheets makes invalid for the looks after the first.
 */
#include "level_looks.h"

#include <cstdlib>
#include <memory>

#include "media_globals.h"

const LevelLook kLevelLooks[] = {
    {"grey", "pics/art.bmp", 1},        // the cellars: cold grey stone
    {"moss", "pics/art-moss.bmp", 6},   // the wet vaults: moss on the stone
    {"rust", "pics/art-rust.bmp", 11},  // the workings: rust and red clay
    {"deep", "pics/art-deep.bmp", 16},  // the deep: blue-black stone
};
const int kLevelLookCount = int(sizeof kLevelLooks / sizeof kLevelLooks[0]);

namespace {

// One per look; the first look's is the art sheet itself.
std::unique_ptr<NDX_Surface> gSheets[sizeof kLevelLooks / sizeof kLevelLooks[0]];

}  // namespace

int LookNamed(const std::string& name) {
    for (int i = 0; i < kLevelLookCount; ++i)
        if (name == kLevelLooks[i].name) return i;
    return -1;
}

int LookOfLevel(int level) {
    int look = 0;
    // Rows must stay in ascending firstLevel, as the last match wins: level 12 passes 1, 6 and 11,
    // giving look 2.
    for (int i = 0; i < kLevelLookCount; ++i)
        if (level >= kLevelLooks[i].firstLevel) look = i;
    return look;
}

int LevelNumberOfFile(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string head = "level", tail = ".lev";
    // Requiring more than the nine fixed characters keeps digits non-empty, so digits[0] exists.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Three digits cannot overflow atoi; level07.lev gives 0, level7.lev gives 7.
    if (digits.size() > 3 || digits[0] == '0') return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    return std::atoi(digits.c_str());
}

void LoadLookSheet(int look) {
    if (look < 1 || look >= kLevelLookCount || gSheets[look]) return;
    auto sheet = std::make_unique<NDX_Surface>();
    // A failed load leaves the slot empty, so LookSheet falls back to pArtSheet and a later call
    // tries again.
    if (sheet->LoadBitmap(pScreen, 1, kLevelLooks[look].sheetFile, 0) == 0) gSheets[look] = std::move(sheet);
}

void FreeLookSheets() {
    for (auto& s : gSheets) s.reset();
}

const NDX_Surface* LookSheet(int look) {
    if (look > 0 && look < kLevelLookCount && gSheets[look]) return gSheets[look].get();
    return pArtSheet;
}
