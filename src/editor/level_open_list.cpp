/*
 * Keeps the level files and the index of the lit one, and derives the visible window from them at
 * each call. Drawing and hit-testing share the same row arithmetic, so a name is picked where it
 * is drawn. Show must succeed before the light is moved.
 */
#include "level_open_list.h"

#include <algorithm>
#include <filesystem>

#include "command_line.h"
#include "editor_look.h"
#include "ndx_font.h"
#include "ndx_path.h"

using namespace editor_look;

namespace {

// Where the first name is drawn, below the heading.
const int kOpenListTop = 4 + NDX_Font::LineHeight() + 2;

}  // namespace

bool Level_Open_List::Show(const std::string& current, std::string* error) {
    std::filesystem::path folder = NDX_Path(current).parent_path();
    // A bare file name has no parent path.
    if (folder.empty()) folder = ".";
    std::vector<std::string> files;
    if (!LevelPackFiles(NDX_PathText(folder), &files, error)) return false;
    files_ = files;
    lit_ = 0;
    // Only file names are compared; without a match the first stays lit.
    for (size_t i = 0; i < files.size(); ++i)
        if (NDX_Path(files[i]).filename() == NDX_Path(current).filename()) lit_ = int(i);
    return true;
}

void Level_Open_List::Up() {
    const int n = int(files_.size());
    // Adding n keeps the remainder from going negative: with n = 5, 0 becomes 4. An empty list
    // would divide by zero.
    lit_ = (lit_ + n - 1) % n;
}

void Level_Open_List::Down() {
    const int n = int(files_.size());
    lit_ = (lit_ + 1) % n;
}

std::string Level_Open_List::FileAt(int y, int viewHeight) const {
    const int row = (y - kOpenListTop) / NDX_Font::LineHeight();
    // Division truncates toward zero, so a y just above the list also gives row 0; hence the test
    // on y itself.
    if (y < kOpenListTop || row >= Rows(viewHeight)) return {};
    const int i = First(viewHeight) + row;
    if (i >= int(files_.size())) return {};
    return files_[size_t(i)];
}

int Level_Open_List::Rows(int viewHeight) const {
    return std::max(1, (viewHeight - kOpenListTop - 4) / NDX_Font::LineHeight());
}

int Level_Open_List::First(int viewHeight) const {
    const int rows = Rows(viewHeight);
    // Centres the lit name, except near the ends: with 20 files and 9 rows, lit 10 starts at 6,
    // lit 18 at 11.
    return std::clamp(lit_ - rows / 2, 0, std::max(0, int(files_.size()) - rows));
}

void Level_Open_List::Draw(NDX_Surface& view) const {
    Darken(view);
    const int lh = NDX_Font::LineHeight();
    view.DrawText(6, 4, kBarNews, "%s", "Open a level (Return opens, Escape goes back)");
    const int n = int(files_.size());
    const int first = First(view.Height());
    int y = kOpenListTop;
    for (int i = first; i < n && i < first + Rows(view.Height()); ++i, y += lh) {
        const std::string name = NameOf(files_[size_t(i)]);
        if (i == lit_) view.DrawText(6, y, kBarNews, "> %s", name.c_str());
        else view.DrawText(6, y, kBarText, "  %s", name.c_str());
    }
}
