#pragma once
// The list Ctrl+O shows over the editor's view: the .lev files of the edited
// file's folder, in name order, one of them lit. A designer keeps a pack's
// levels in one folder, so the levels beside the one edited are the ones
// offered. It picks a file; the editor opens it.
#include <string>
#include <vector>

class NDX_Surface;

class Level_Open_List {
public:
    // Lists the levels beside current, current lit. False, and the list
    // left as it was, when the folder cannot be listed.
    bool Show(const std::string& current, std::string* error);
    void Close() { files_.clear(); }
    bool Shown() const { return !files_.empty(); }

    // Empty when no list is shown.
    const std::vector<std::string>& Files() const { return files_; }
    int Lit() const { return lit_; }
    const std::string& LitFile() const { return files_[size_t(lit_)]; }
    // The light moves round from the last name to the first and back.
    void Up();
    void Down();

    // The file whose name is drawn at height y of a view viewHeight high,
    // or empty.
    std::string FileAt(int y, int viewHeight) const;
    // The view darkened, a heading and as many names as fit, the lit one
    // among them.
    void Draw(NDX_Surface& view) const;

private:
    int Rows(int viewHeight) const;
    int First(int viewHeight) const;

    std::vector<std::string> files_;
    int lit_ = 0;
};
