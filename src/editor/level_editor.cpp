#include "level_editor.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app.h"
#include "command_line.h"
#include "game_control.h"
#include "media_globals.h"
#include "ndx_dialog.h"
#include "ndx_file.h"
#include "ndx_font.h"
#include "ndx_platform.h"
#include "object_kinds.h"
#include "settings.h"

namespace {

// A file as the bar names it: the bar is narrow, the folder is known.
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }
// Where the open list's first name is drawn, below its heading.
const int kOpenListTop = 4 + NDX_Font::LineHeight() + 2;

constexpr NDX_Color kBarBack = 0x101418;
constexpr NDX_Color kBarLine = 0x3A4450;
constexpr NDX_Color kBarText = 0xB8C4CC;
constexpr NDX_Color kBarNews = 0xFFE080;
constexpr NDX_Color kGridColor = 0x303840;
constexpr NDX_Color kBoxColor = 0x40FF80;
constexpr NDX_Color kPathColor = 0xFFC040;
constexpr NDX_Color kCursorColor = 0xFFFFFF;
constexpr NDX_Color kRouteColor = 0x40E0FF;
constexpr NDX_Color kDeadEndColor = 0xFF3030;
constexpr int kCell = 16;  // a palette entry's picture
constexpr const char* kAutosaveName = "editor-autosave.lev";
constexpr const char* kAutosaveForName = "editor-autosave.for";
constexpr const char* kPlayTestName = "editor-play-test.lev";
// The verdict's copies of the level, one per verdict under way.
constexpr const char* kVerdictName = "editor-verdict-";

// How a tile code moves things, in words for the bar.
std::string TileWords(int code) {
    if (code == TILE_EMPTY) return "empty";
    if (code == TILE_LADDER) return "ladder";
    if (!TilePassable(code)) return "solid";
    return "scenery";
}

void Outline(NDX_Surface& s, int left, int top, int right, int bottom, NDX_Color color) {
    for (int x = left; x < right; ++x) {
        s.SetPixel(x, top, color);
        s.SetPixel(x, bottom - 1, color);
    }
    for (int y = top; y < bottom; ++y) {
        s.SetPixel(left, y, color);
        s.SetPixel(right - 1, y, color);
    }
}

void Line(NDX_Surface& s, int x0, int y0, int x1, int y1, NDX_Color color) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < s.Width() && y0 < s.Height()) s.SetPixel(x0, y0, color);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// The first frame of a kind's pictures, or a marked box for kinds never drawn.
void DrawKind(NDX_Surface& target, const ObjectKind* kind, int x, int y) {
    if (kind && kind->frames.Count() > 0 && pArtSheet) {
        const ObjectFrames& f = kind->frames;
        NDX_Surface::CopyRectKeyed(pArtSheet, &target, x, y, {f.x, f.y, f.x + f.w, f.y + f.h});
        return;
    }
    const int w = kind ? kind->width : 16, h = kind ? kind->height : 16;
    Outline(target, x, y, x + w, y + h, kPathColor);
}

bool Clipped(int x, int y, const NDX_Surface& s) { return x >= 0 && y >= 0 && x < s.Width() && y < s.Height(); }

}  // namespace

std::vector<Level_Editor::Tool> Level_Editor::MakePalette() {
    std::vector<Tool> tools;
    for (int code = 0; code <= levelfile::kLastDrawnTile; ++code)
        tools.push_back({true, code, "tile " + std::to_string(code) + " '" + levelfile::TileChar(code) + "' " + TileWords(code)});
    // Every kind a level file can hold; end points come with their
    // traveller (drag from the lift to where it goes).
    for (const ObjectKind& kind : ObjectKinds())
        if (kind.type != 0 && kind.make && !FindTravellerTo(kind.type))
            tools.push_back({false, kind.type,
                             std::string(kind.name) + (kind.endPointType ? " (drag to where it goes)" : "")});
    return tools;
}

Level_Editor::Level_Editor(Game_Session* host) : host_(host), palette_(MakePalette()) {
    doc_.NewLevel();
    SelectTool(TILE_SOLID);
}

Level_Editor::~Level_Editor() {
    if (test_) EndPlayTest("");
    verdict_.reset();
}

// --- the verdict --------------------------------------------------------------

void Level_Editor::StartVerdict() {
    if (!verdict_) verdict_ = std::make_unique<VerdictRunner>(verdictInBackground && !verdictSliced && NDX_HasThreads());
    verdictVersion_ = doc_.Version();
    // A file for each verdict: a cancelled one may still be starting from its own.
    const std::string path = FolderForWork() + "/" + kVerdictName + std::to_string(verdictFiles_++ % 1000) + ".lev";
    verdict_->Start(doc_.Bytes(), path);
}

void Level_Editor::FinishVerdict() {
    if (!verdict_ || verdictVersion_ != doc_.Version()) StartVerdict();
    verdict_->Finish();
    if (verdict_->Take(&verdictView_)) stripChanged_ = true;
}

void Level_Editor::ToggleRoute() {
    route_ = !route_;
    if (route_ && verdictView_.route.empty())
        Say("no way to show yet: " + (verdictView_.text.empty() ? std::string("no verdict yet") : verdictView_.text));
}

std::string Level_Editor::FolderForWork() const {
    std::string folder = workFolder.empty() ? SettingsFolder() : workFolder;
    if (folder.empty()) {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec).string();
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string Level_Editor::AutosavePath() const { return FolderForWork() + "/" + kAutosaveName; }

std::string Level_Editor::AutosaveForPath() const { return FolderForWork() + "/" + kAutosaveForName; }

void Level_Editor::Open(const std::string& path) {
    bool missing = false;
    std::string error;
    if (!doc_.Open(path, &missing, &error)) {
        // The loader's own words; the file stays as it is until a save.
        NDX_MessageBox(MainWindowHandle(), error.c_str(), "Level");
        doc_.NewLevel();
        doc_.SetPath(path);
        Say("not loaded (" + error + "): a new level; Ctrl+S would replace the file");
    } else {
        Say(missing ? "new level: " + NameOf(path) + " is made when saved" : "opened " + NameOf(path));
    }
    // Work left unsaved for this very file by a run that ended badly.
    const std::string autosave = AutosavePath();
    std::string forPath, ignored;
    std::vector<uint8_t> bytes;
    if (ndx_file::ReadText(AutosaveForPath(), 4096, &forPath, &ignored) && forPath == path &&
        ndx_file::Read(autosave, ndx_file::kMaxLevelBytes, &bytes, &ignored)) {
        levelfile::Level level;
        CLevel check;
        if (levelfile::DecodeLevel(bytes, level, ignored) && check.LoadFrom(level) && bytes != doc_.Bytes()) {
            doc_.Replace(level);
            Say("unsaved changes of the last session brought back: Ctrl+Z undoes them, Ctrl+S keeps them");
        }
    }
    autosavedVersion_ = doc_.Version();
}

void Level_Editor::SelectTool(int index) {
    const int n = int(palette_.size());
    tool_ = ((index % n) + n) % n;
    stripChanged_ = true;
}

void Level_Editor::Say(const std::string& text) {
    message_ = text;
    stripChanged_ = true;
}

bool Level_Editor::Confirmed(Action action, const char* what) {
    if (!doc_.Unsaved() || asking_ == action) {
        asking_.reset();
        return true;
    }
    asking_ = action;
    Say(std::string("unsaved changes: ") + KeysText(ControlOf(action)) + " again " + what +
        " without saving, Ctrl+S saves");
    return false;
}

void Level_Editor::OnKeyDown(int virtualKey) {
    if (test_) {
        PlayTestKey(virtualKey);
        return;
    }
    if (!openList_.empty()) {
        OpenListKey(virtualKey);
        return;
    }
    if (editingTitle_) {
        const int bare = virtualKey & ~NDX_VK_MODIFIERS;
        if (bare == NDX_VK_RETURN) {
            editingTitle_ = false;
            if (doc_.SetTitle(titleDraft_)) Say("title set");
        } else if (bare == NDX_VK_ESCAPE) {
            editingTitle_ = false;
            Say("title left as it was");
        } else if (bare == NDX_VK_BACK && !titleDraft_.empty()) {
            titleDraft_.pop_back();
        }
        stripChanged_ = true;
        return;
    }
    const std::optional<Action> action = Bindings().ForKey(virtualKey, Control_Scope::Editor);
    if (!action) return;
    // Any other command lets a question drop.
    if (asking_ && *action != *asking_) {
        asking_.reset();
        Say("");
    }
    RunAction(*action);
}

void Level_Editor::RunAction(Action action) {
    switch (action) {
        case Action::Quit:
            if (Confirmed(action, "leaves")) Leave();
            break;
        case Action::EditSave: Save(false); break;
        case Action::EditSaveWithSource: Save(true); break;
        case Action::EditOpen:
            if (Confirmed(action, "opens another level")) ShowOpenList();
            break;
        case Action::EditNew:
            if (Confirmed(action, "starts a new level")) {
                const std::string path = doc_.Path();
                doc_.NewLevel();
                doc_.SetPath(path);
                Say("new level");
            }
            break;
        case Action::EditUndo: Say(doc_.Undo() ? "undone" : "nothing to undo"); break;
        case Action::EditRedo: Say(doc_.Redo() ? "redone" : "nothing to redo"); break;
        case Action::EditNextTool: SelectTool(tool_ + 1); break;
        case Action::EditPreviousTool: SelectTool(tool_ - 1); break;
        case Action::EditGrid: grid_ = !grid_; break;
        case Action::EditBoxes: boxes_ = !boxes_; break;
        case Action::Help: help_ = !help_; break;
        case Action::EditTitle:
            editingTitle_ = true;
            titleDraft_ = doc_.Title();
            Say("type the title: Return sets it, Escape leaves it");
            break;
        case Action::EditPlayTest: StartPlayTest(); break;
        case Action::EditRoute: ToggleRoute(); break;
        case Action::Fullscreen:
        case Action::Log:
        case Action::Mute:
        case Action::VolumeDown:
        case Action::VolumeUp:
        case Action::Reacquire:
            if (shellAction) shellAction(action);
            break;
        default: break;
    }
    stripChanged_ = true;
}

void Level_Editor::Save(bool withSource) {
    std::string error;
    if (!doc_.Save(withSource, &error)) {
        // A save that failed is never taken for one that worked.
        NDX_MessageBox(MainWindowHandle(), error.c_str(), "Save");
        Say("NOT saved: " + error);
        return;
    }
    Say("saved " + NameOf(doc_.Path()) + (withSource ? " and " + NameOf(SourcePathFor(doc_.Path())) : std::string()));
    ndx_file::HandOver(doc_.Path());
    if (withSource) ndx_file::HandOver(SourcePathFor(doc_.Path()));
    KeepAutosave();
}

void Level_Editor::Leave() {
    // Leaving on purpose: no autosave is left to offer back.
    std::error_code ec;
    std::filesystem::remove(AutosavePath(), ec);
    std::filesystem::remove(AutosaveForPath(), ec);
    if (host_) host_->bRunning = 0;
}

void Level_Editor::OnCloseRequest() {
    if (test_) EndPlayTest("");
    RunAction(Action::Quit);
}

void Level_Editor::OnFocusChange(bool focused) {
    if (test_ && !focused) SetPaused(*test_, true);
}

void Level_Editor::KeepAutosave() {
    if (doc_.InStep() || doc_.Version() == autosavedVersion_) return;
    autosavedVersion_ = doc_.Version();
    std::string error;
    if (!doc_.Unsaved()) {
        std::error_code ec;
        std::filesystem::remove(AutosavePath(), ec);
        return;
    }
    const std::vector<uint8_t> bytes = doc_.Bytes();
    if (!ndx_file::Write(AutosavePath(), bytes.data(), bytes.size(), &error) ||
        !ndx_file::WriteText(AutosaveForPath(), doc_.Path(), &error))
        Say("autosave failed: " + error);
}

// --- the pointer ------------------------------------------------------------

void Level_Editor::OnMouseMove(int x, int y) {
    if (x != mouseX_ || y != mouseY_) stripChanged_ = true;
    mouseX_ = x;
    mouseY_ = y;
    if (test_ || !button_) return;
    DragTo(x, y);
}

void Level_Editor::OnMouseButton(int button, bool down, int x, int y) {
    if (test_ || editingTitle_) return;
    mouseX_ = x;
    mouseY_ = y;
    if (help_) {
        help_ = false;
        return;
    }
    if (!openList_.empty()) {
        // A click on a name opens it; anywhere else it does nothing.
        const int row = (y - kOpenListTop) / NDX_Font::LineHeight();
        if (down && button == NDX_MOUSE_LEFT && y >= kOpenListTop && row < OpenListRows()) {
            const int i = OpenListFirst() + row;
            if (i < int(openList_.size())) {
                const std::string path = openList_[size_t(i)];
                openList_.clear();
                Open(path);
            }
        }
        stripChanged_ = true;
        return;
    }
    if (!down) {
        if (button == button_) {
            button_ = 0;
            travellerDrag_ = -1;
            doc_.End();
        }
        return;
    }
    if (button_) return;  // one button at a time
    button_ = button;
    asking_.reset();
    doc_.Begin();
    const int column = x / doc_.Level().tileWidth, row = y / doc_.Level().tileHeight;
    lastColumn_ = column;
    lastRow_ = row;
    const Tool& tool = palette_[size_t(tool_)];
    if (button == NDX_MOUSE_LEFT && !tool.tile) {
        const ObjectKind* kind = FindObjectKind(tool.code);
        if (kind && kind->endPointType) {
            // On a lift of this kind: its end point follows; else a new lift.
            const int at = doc_.ObjectAt(x, y);
            travellerDrag_ = at >= 0 && doc_.Level().objects[size_t(at)].type == tool.code
                                 ? at
                                 : doc_.PlaceObject(tool.code, column, row);
            if (at < 0 || doc_.Level().objects[size_t(at)].type != tool.code)
                doc_.SetEndPoint(travellerDrag_, column, row);
        } else {
            doc_.PlaceObject(tool.code, column, row);
        }
        return;
    }
    PaintAt(x, y, button == NDX_MOUSE_RIGHT);
}

void Level_Editor::OnMouseWheel(int steps) {
    if (!test_) SelectTool(tool_ - steps);
}

void Level_Editor::OnTextInput(const char* text) {
    if (!editingTitle_ || test_) return;
    for (const char* c = text; *c; ++c)
        if (*c >= 32 && *c <= 126 && int(titleDraft_.size()) < Level_Document::kMaxTitle) titleDraft_ += *c;
    stripChanged_ = true;
}

void Level_Editor::PaintAt(int x, int y, bool erase) {
    const int column = x / doc_.Level().tileWidth, row = y / doc_.Level().tileHeight;
    if (erase) {
        const int at = doc_.ObjectAt(x, y);
        if (at >= 0)
            doc_.RemoveObject(at);
        else
            doc_.SetTile(column, row, TILE_EMPTY);
        return;
    }
    const Tool& tool = palette_[size_t(tool_)];
    if (tool.tile) doc_.SetTile(column, row, tool.code);
}

void Level_Editor::DragTo(int x, int y) {
    const int w = doc_.Level().tileWidth, h = doc_.Level().tileHeight;
    const int column = x / w, row = y / h;
    if (travellerDrag_ >= 0) {
        doc_.SetEndPoint(travellerDrag_, column, row);
        return;
    }
    const Tool& tool = palette_[size_t(tool_)];
    if (button_ == NDX_MOUSE_LEFT && !tool.tile) return;
    // Every cell on the way, so a quick drag leaves no gaps.
    int c = lastColumn_, r = lastRow_;
    const int dc = std::abs(column - c), dr = -std::abs(row - r);
    const int sc = c < column ? 1 : -1, sr = r < row ? 1 : -1;
    int err = dc + dr;
    for (;;) {
        PaintAt(c * w + w / 2, r * h + h / 2, button_ == NDX_MOUSE_RIGHT);
        if (c == column && r == row) break;
        const int e2 = 2 * err;
        if (e2 >= dr) err += dr, c += sc;
        if (e2 <= dc) err += dc, r += sr;
    }
    lastColumn_ = column;
    lastRow_ = row;
}

// --- play-test --------------------------------------------------------------

void Level_Editor::StartPlayTest() {
    bool player = false, key = false;
    for (const LevelObjectRecord& o : doc_.Level().objects) {
        player = player || o.type == OBJ_PLAYER;
        key = key || o.type == OBJ_KEY;
    }
    if (!player || !key) {
        Say("a play-test needs a player start and a key");
        return;
    }
    // The game plays a file: a copy of the level as it is now, apart from
    // the designer's file.
    testPath_ = FolderForWork() + "/" + kPlayTestName;
    const std::vector<uint8_t> bytes = doc_.Bytes();
    std::string error;
    if (!ndx_file::Write(testPath_, bytes.data(), bytes.size(), &error)) {
        NDX_MessageBox(MainWindowHandle(), error.c_str(), "Play-test");
        Say("no play-test: " + error);
        return;
    }
    test_ = std::make_unique<Game_Session>();
    Game_Session& s = *test_;
    ResetProgram(s);
    s.bLevelTest = 1;
    s.sLevelTestPath = testPath_;
    if (host_) {
        s.pScreen = host_->pScreen;
        s.pTarget = host_->pTarget;
        s.pInput = host_->pInput;
        s.bSound = host_->bSound;
        if (s.pInput) s.pInput->Forget();
    }
    s.pLogListener = [this](const std::string& line) { Say(line); };
    if (fixedStep > 0) s.timer.SetFixedStep(fixedStep);
    s.timer.Reset();
    s.bRunning = 1;
    Say("play-test: Escape comes back");
}

void Level_Editor::EndPlayTest(const std::string& why) {
    if (!test_) return;
    test_->pInput = nullptr;  // the host's
    test_->pTarget = nullptr;
    test_->pScreen = nullptr;
    test_.reset();
    std::error_code ec;
    std::filesystem::remove(testPath_, ec);
    if (host_ && host_->pInput) host_->pInput->Forget();
    if (!why.empty()) Say(why);
    stripChanged_ = true;
}

void Level_Editor::PlayTestKey(int virtualKey) {
    const std::optional<Action> action = Bindings().ForKey(virtualKey, Control_Scope::Play);
    if (!action) return;
    switch (*action) {
        case Action::Quit: EndPlayTest("back from the play-test"); break;
        case Action::Pause: SetPaused(*test_, !test_->bPaused); break;
        case Action::GiveUp:
            if (!test_->bPaused) GiveUp(*test_);
            break;
        case Action::Fullscreen:
        case Action::Log:
        case Action::Mute:
        case Action::VolumeDown:
        case Action::VolumeUp:
        case Action::Reacquire:
            if (shellAction) shellAction(*action);
            break;
        default: break;
    }
}

// --- frames -----------------------------------------------------------------

void Level_Editor::Frame() {
    if (test_) {
        PlayFrame(*test_);
        // The level finished (its pause over), the game over, or a level
        // the game would not start: back to the editor.
        if (test_->nLevel > FIRST_LEVEL && test_->fPauseTime == 0)
            EndPlayTest("play-test: the level was finished");
        else if (test_->nGameMode == MODE_MENU)
            EndPlayTest("play-test: game over");
        else if (!test_->bRunning)
            EndPlayTest("play-test: the game could not start the level");
        if (test_) return;
    }
    KeepAutosave();
    if (verdictInBackground) {
        if (verdictVersion_ != doc_.Version()) StartVerdict();
        verdict_->Frame();
        if (verdict_->Take(&verdictView_)) stripChanged_ = true;
    }
    DrawView();
}

void Level_Editor::DrawView() {
    if (!host_ || !host_->pTarget) return;
    NDX_Surface& view = *host_->pTarget;
    view.Fill(0);
    const levelfile::Level& level = doc_.Level();
    CLevel map;
    if (map.LoadFrom(level)) map.DrawMap(&view, 0, 0, {0, 0, view.Width(), view.Height()}, pArtSheet);
    const int w = level.tileWidth, h = level.tileHeight;
    if (grid_) {
        for (int c = 0; c <= level.columns; ++c)
            for (int y = 0; y < std::min(view.Height(), level.rows * h); y += 2)
                if (Clipped(c * w, y, view)) view.SetPixel(c * w, y, kGridColor);
        for (int r = 0; r <= level.rows; ++r)
            for (int x = 0; x < std::min(view.Width(), level.columns * w); x += 2)
                if (Clipped(x, r * h, view)) view.SetPixel(x, r * h, kGridColor);
    }
    for (const LevelObjectRecord& o : level.objects) {
        const ObjectKind* kind = FindObjectKind(o.type);
        if (const ObjectKind* traveller = FindTravellerTo(o.type)) {
            // An end point: the traveller's outline there and its way.
            for (const LevelObjectRecord& t : level.objects)
                if (t.type == traveller->type && t.linkId == o.linkId)
                    Line(view, t.x + traveller->width / 2, t.y + 1, o.x + traveller->width / 2, o.y + 1, kPathColor);
            Outline(view, o.x, o.y, o.x + traveller->width, o.y + traveller->height, kPathColor);
            continue;
        }
        DrawKind(view, kind, o.x, o.y);
        if (boxes_ && kind) Outline(view, o.x, o.y, o.x + kind->width, o.y + kind->height, kBoxColor);
    }
    DrawVerdict(view);
    // The cell under the pointer.
    const int cx = mouseX_ / w * w, cy = mouseY_ / h * h;
    for (int i = 0; i < w; i += 2) {
        if (Clipped(cx + i, cy, view)) view.SetPixel(cx + i, cy, kCursorColor);
        if (Clipped(cx + i, cy + h - 1, view)) view.SetPixel(cx + i, cy + h - 1, kCursorColor);
    }
    for (int j = 0; j < h; j += 2) {
        if (Clipped(cx, cy + j, view)) view.SetPixel(cx, cy + j, kCursorColor);
        if (Clipped(cx + w - 1, cy + j, view)) view.SetPixel(cx + w - 1, cy + j, kCursorColor);
    }
    if (help_) DrawHelp(view);
    if (!openList_.empty()) DrawOpenList(view);
}

// The audit's dead ends as a red hatch over the squares the player's box
// covers there (the map still shows through), and with C the solver's way
// as a line of the player's positions.
void Level_Editor::DrawVerdict(NDX_Surface& view) const {
    // Only while the verdict is on the level as drawn.
    if (verdictVersion_ != doc_.Version()) return;
    const levelfile::Level& level = doc_.Level();
    const int w = level.tileWidth, h = level.tileHeight;
    std::vector<char> marked(size_t(std::max(0, level.columns * level.rows)), 0);
    for (const LevelVerdict::Box& b : verdictView_.deadEnds)
        for (int r = b.y / h; r <= (b.y + b.height - 1) / h; ++r)
            for (int c = b.x / w; c <= (b.x + b.width - 1) / w; ++c)
                if (c >= 0 && r >= 0 && c < level.columns && r < level.rows) marked[size_t(r * level.columns + c)] = 1;
    for (int r = 0; r < level.rows; ++r)
        for (int c = 0; c < level.columns; ++c) {
            if (!marked[size_t(r * level.columns + c)]) continue;
            for (int y = r * h; y < (r + 1) * h; ++y)
                for (int x = c * w; x < (c + 1) * w; ++x) {
                    if (!Clipped(x, y, view)) continue;
                    // Every fourth diagonal solid, the rest tinted half way.
                    const NDX_Color under = view.GetPixel(x, y);
                    const NDX_Color tint = ((under >> 1) & 0x7F7F7F) + ((kDeadEndColor >> 1) & 0x7F7F7F);
                    view.SetPixel(x, y, (x + y) % 4 == 0 ? kDeadEndColor : tint);
                }
            Outline(view, c * w, r * h, (c + 1) * w, (r + 1) * h, kDeadEndColor);
        }
    if (route_)
        for (size_t i = 1; i < verdictView_.route.size(); ++i) {
            const auto& a = verdictView_.route[i - 1];
            const auto& b = verdictView_.route[i];
            Line(view, a.first, a.second, b.first, b.second, kRouteColor);
        }
}

// The levels beside the one edited, the file itself lit: a designer keeps a
// pack's levels in one folder. Unsaved work was asked about before.
void Level_Editor::ShowOpenList() {
    std::filesystem::path folder = std::filesystem::path(doc_.Path()).parent_path();
    if (folder.empty()) folder = ".";
    std::vector<std::string> files;
    std::string error;
    if (!LevelPackFiles(folder.string(), &files, &error)) {
        Say("nothing to open: " + error);
        return;
    }
    openList_ = files;
    openLit_ = 0;
    for (size_t i = 0; i < files.size(); ++i)
        if (std::filesystem::path(files[i]).filename() == std::filesystem::path(doc_.Path()).filename())
            openLit_ = int(i);
    Say("open: Up, Down, then Return; Escape goes back");
}

void Level_Editor::OpenListKey(int virtualKey) {
    const int bare = virtualKey & ~NDX_VK_MODIFIERS;
    const int n = int(openList_.size());
    if (bare == NDX_VK_ESCAPE) {
        openList_.clear();
        Say("nothing opened");
    } else if (const std::optional<Action> action = Bindings().ForKey(virtualKey, Control_Scope::Menu)) {
        if (*action == Action::MenuUp) openLit_ = (openLit_ + n - 1) % n;
        if (*action == Action::MenuDown) openLit_ = (openLit_ + 1) % n;
        if (*action == Action::Confirm) {
            const std::string path = openList_[size_t(openLit_)];
            openList_.clear();
            Open(path);
        }
    }
    stripChanged_ = true;
}

int Level_Editor::OpenListRows() const {
    const int height = host_ && host_->pTarget ? host_->pTarget->Height() : 240;
    return std::max(1, (height - kOpenListTop - 4) / NDX_Font::LineHeight());
}

int Level_Editor::OpenListFirst() const {
    const int rows = OpenListRows();
    return std::clamp(openLit_ - rows / 2, 0, std::max(0, int(openList_.size()) - rows));
}

void Level_Editor::DrawOpenList(NDX_Surface& view) const {
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) view.SetPixel(x, y, (view.GetPixel(x, y) >> 2) & 0x3F3F3F);
    const int lh = NDX_Font::LineHeight();
    view.DrawText(6, 4, kBarNews, "%s", "Open a level (Return opens, Escape goes back)");
    // As many names as fit, the lit one among them.
    const int n = int(openList_.size());
    const int first = OpenListFirst();
    int y = kOpenListTop;
    for (int i = first; i < n && i < first + OpenListRows(); ++i, y += lh) {
        const std::string name = NameOf(openList_[size_t(i)]);
        if (i == openLit_) view.DrawText(6, y, kBarNews, "> %s", name.c_str());
        else view.DrawText(6, y, kBarText, "  %s", name.c_str());
    }
}

void Level_Editor::DrawHelp(NDX_Surface& view) const {
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) view.SetPixel(x, y, (view.GetPixel(x, y) >> 2) & 0x3F3F3F);
    const int lh = NDX_Font::LineHeight();
    int y = 4;
    view.DrawText(6, y, kBarNews, "%s", "The level editor's keys (F1 hides them)");
    y += lh + 2;
    // The keys in a column as wide as the widest.
    int keysWidth = 0;
    for (const Control& c : Controls()) {
        if (c.scope != Control_Scope::Editor && c.action != Action::Quit) continue;
        int w = 0, h = 0;
        NDX_Surface::MeasureText(KeysText(c).c_str(), &w, &h);
        keysWidth = std::max(keysWidth, w);
    }
    for (const Control& c : Controls()) {
        if (c.scope != Control_Scope::Editor && c.action != Action::Quit) continue;
        std::string what = c.description;
        if (what.compare(0, 8, "editor: ") == 0) what = what.substr(8);
        if (c.action == Action::Quit) what = "leave (asks when unsaved)";
        view.DrawText(6, y, kBarNews, "%s", KeysText(c).c_str());
        view.DrawText(12 + keysWidth, y, kBarText, "%s", what.c_str());
        y += lh;
    }
}

std::vector<std::string> Level_Editor::BarLines() const {
    std::vector<std::string> lines;
    const Tool& tool = palette_[size_t(tool_)];
    lines.push_back("Tool: " + tool.name);
    const levelfile::Level& level = doc_.Level();
    const int column = mouseX_ / level.tileWidth, row = mouseY_ / level.tileHeight;
    std::string here = "Tile " + std::to_string(column) + "," + std::to_string(row) + "  pixel " +
                       std::to_string(mouseX_) + "," + std::to_string(mouseY_);
    if (column < level.columns && row < level.rows) here += "  " + TileWords(level.Tile(column, row));
    lines.push_back(here);
    lines.push_back("Title: " + (editingTitle_ ? titleDraft_ + "_" : doc_.Title()));
    lines.push_back("File: " + NameOf(doc_.Path()) + (doc_.Unsaved() ? "  (unsaved)" : ""));
    if (!verdictView_.text.empty() && verdictVersion_ == doc_.Version()) {
        if (verdictView_.answer == LevelVerdict::Answer::Working) {
            lines.push_back("Verdict: " + verdictView_.text);
        } else {
            lines.push_back("Level " + verdictView_.text);
            if (!verdictView_.done) lines.push_back("Looking for dead ends...");
            else if (!verdictView_.deadEnds.empty()) lines.push_back("Dead ends in red: neither finished nor lost there");
        }
    }
    lines.push_back(message_);
    return lines;
}

bool Level_Editor::DrawStrip(NDX_Surface& strip, bool resized) {
    if (!stripChanged_ && !resized) return false;
    stripChanged_ = false;
    strip.Fill(kBarBack);
    for (int x = 0; x < strip.Width(); ++x) strip.SetPixel(x, 0, kBarLine);
    // The palette: as many to a row as fit, the tool in hand framed.
    const int perRow = std::max(1, (strip.Width() - 4) / (kCell + 2));
    int bottom = 3;
    for (size_t i = 0; i < palette_.size(); ++i) {
        const int x = 3 + int(i) % perRow * (kCell + 2), y = 3 + int(i) / perRow * (kCell + 2);
        const Tool& t = palette_[i];
        if (t.tile) {
            // Empty: a dotted square, the eraser a left button can be.
            if (t.code == TILE_EMPTY) {
                for (int k = 0; k < kCell; k += 3) {
                    strip.SetPixel(x + k, y, kBarLine);
                    strip.SetPixel(x + k, y + kCell - 1, kBarLine);
                    strip.SetPixel(x, y + k, kBarLine);
                    strip.SetPixel(x + kCell - 1, y + k, kBarLine);
                }
            } else if (pArtSheet) {
                const int per = std::max(1, doc_.Level().tilesPerRow);
                const int sx = t.code % per * kCell, sy = t.code / per * kCell;
                NDX_Surface::CopyRect(pArtSheet, &strip, x, y, {sx, sy, sx + kCell, sy + kCell});
            }
        } else {
            const ObjectKind* kind = FindObjectKind(t.code);
            const int w = kind ? std::min(kind->frames.w, kCell) : kCell, h = kind ? std::min(kind->frames.h, kCell) : kCell;
            DrawKind(strip, kind, x + (kCell - w) / 2, y + (kCell - h) / 2);
        }
        if (int(i) == tool_) Outline(strip, x - 1, y - 1, x + kCell + 1, y + kCell + 1, kBarNews);
        bottom = y + kCell + 3;
    }
    const int lh = NDX_Font::LineHeight();
    int y = bottom;
    const std::vector<std::string> lines = BarLines();
    for (size_t i = 0; i < lines.size() && y + lh <= strip.Height(); ++i, y += lh)
        strip.DrawText(3, y, i + 1 == lines.size() ? kBarNews : kBarText, "%s", lines[i].c_str());
    return true;
}
