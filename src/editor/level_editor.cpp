#include "level_editor.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app.h"
#include "command_line.h"
#include "editor_look.h"
#include "game_control.h"
#include "media_globals.h"
#include "ndx_dialog.h"
#include "ndx_file.h"
#include "ndx_path.h"
#include "ndx_platform.h"
#include "object_kinds.h"
#include "settings.h"

// The editor's commands, its files (open, save, the autosave) and its
// frame. The pointer, the drawing and the bar, the play-test and the open
// list are each in a file of their own.

using editor_look::NameOf;
using editor_look::TileWords;

namespace {

// One autosave for each file edited, named by the file's path.
constexpr const char* kAutosaveName = "editor-autosave-";
constexpr const char* kPlayTestName = "editor-play-test.lev";
// The verdict's copies of the level, one per verdict under way.
constexpr const char* kVerdictName = "editor-verdict-";

}  // namespace

// Tiles come first and start at code 0, so a tile's place in the palette equals its code. Putting
// anything before them would break the constructor's SelectTool(TILE_SOLID).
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

// The host is borrowed and may be null; when given, it must outlive the editor, because ending a
// play-test in the destructor still reaches for it.
Level_Editor::Level_Editor(Game_Session* host) : host_(host), palette_(MakePalette()) {
    doc_.NewLevel();
    SelectTool(TILE_SOLID);
}

Level_Editor::~Level_Editor() {
    if (playTest_.Running()) EndPlayTest("");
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
    if (route_ && verdictView_.route.empty() && !verdictView_.tilesReached.empty())
        Say("no way: the ringed key is out of reach; dotted: where the player can go");
    else if (route_ && verdictView_.route.empty())
        Say("no way to show yet: " + (verdictView_.text.empty() ? std::string("no verdict yet") : verdictView_.text));
}

std::string Level_Editor::FolderForWork() const {
    std::string folder = workFolder.empty() ? SettingsFolder() : workFolder;
    if (folder.empty()) {
        std::error_code ec;
        folder = NDX_PathText(std::filesystem::temp_directory_path(ec));
    }
    std::error_code ec;
    std::filesystem::create_directories(NDX_Path(folder), ec);
    return folder;
}

namespace {

// 64-bit FNV-1a, as hex: a name for a path, a mark for a file's bytes.
template <class Bytes>
std::string HashText(const Bytes& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (auto b : bytes) {
        h ^= uint64_t(static_cast<unsigned char>(b));
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace

std::string Level_Editor::AutosavePath() const {
    return FolderForWork() + "/" + kAutosaveName + (doc_.Path().empty() ? "untitled" : HashText(doc_.Path())) + ".lev";
}

std::string Level_Editor::AutosaveForPath() const {
    std::string path = AutosavePath();
    return path.substr(0, path.size() - 4) + ".for";
}

void Level_Editor::Open(const std::string& path) {
    naming_ = editingTitle_ = false;
    asking_.reset();
    bool missing = false;
    std::string error;
    if (ndx_file::WhatIs(path) == "a folder") {
        // A folder: a new, untitled level whose name the first save asks
        // for, saved in that folder (the page starts its new levels so).
        doc_.NewLevel();
        doc_.SetPath("");
        folder_ = path;
        Say("new level, untitled: Ctrl+S asks for its name");
    } else if (!doc_.Open(path, &missing, &error)) {
        // The loader's own words; the file stays as it is until a save.
        NDX_MessageBox(MainWindowHandle(), error.c_str(), "Level");
        doc_.NewLevel();
        doc_.SetPath(path);
        Say("not loaded (" + error + "): a new level; Ctrl+S would replace the file");
    } else {
        Say(missing ? "new level: " + NameOf(path) + " is made when saved" : "opened " + NameOf(path));
    }
    if (!doc_.Path().empty()) folder_ = NDX_PathText(NDX_Path(path).parent_path());
    // Work left unsaved for this very file by a run that ended badly; only
    // when the file is still as it was when that work began (one changed
    // since is newer than the autosave, and wins).
    const std::string autosave = AutosavePath();
    std::string forText, ignored;
    std::vector<uint8_t> bytes;
    if (ndx_file::ReadText(AutosaveForPath(), 4096, &forText, &ignored) &&
        ndx_file::Read(autosave, ndx_file::kMaxLevelBytes, &bytes, &ignored)) {
        const std::string mark = "\n" + HashText(doc_.SavedBytes());
        const std::string& file = doc_.Path();
        const bool forThis = forText.compare(0, file.size(), file) == 0 && forText.size() > file.size() &&
                             forText[file.size()] == '\n';
        levelfile::Level level;
        CLevel check;
        if (forThis && forText.substr(file.size()) == mark && levelfile::DecodeLevel(bytes, level, ignored) &&
            check.LoadFrom(level) && bytes != doc_.Bytes()) {
            doc_.Replace(level);
            Say("unsaved changes of the last session brought back: Ctrl+Z undoes them, Ctrl+S keeps them");
        } else if (forThis && bytes != doc_.Bytes()) {
            Say("opened " + NameOf(file) + "; unsaved changes of an older session, made before the file last changed, "
                "are left in " + autosave);
        }
    }
    autosavedVersion_ = doc_.Version();
}

void Level_Editor::SelectTool(int index) {
    const int n = int(palette_.size());
    // Wraps both ways. In C++ -1 % 30 is -1, so adding n and taking the remainder again gives 29;
    // 30 gives 0.
    tool_ = ((index % n) + n) % n;
    stripChanged_ = true;
}

void Level_Editor::Say(const std::string& text) {
    message_ = text;
    stripChanged_ = true;
}

// The first call with unsaved changes asks and returns false; the same action again returns true.
// An action with nothing unsaved passes at once. OnKeyDown drops the question on another command,
// OnMouseButton on a new press.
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
    if (playTest_.Running()) {
        PlayTestKey(virtualKey);
        return;
    }
    if (openList_.Shown()) {
        OpenListKey(virtualKey);
        return;
    }
    if (naming_) {
        NameKey(virtualKey & ~NDX_VK_MODIFIERS);
        stripChanged_ = true;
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
    const std::optional<Action> action = Keys().ForKey(virtualKey, Control_Scope::Editor);
    if (!action) return;
    // Any other command lets a question drop.
    if (asking_ && *action != *asking_) {
        asking_.reset();
        Say("");
    }
    RunAction(*action);
}

const Control_Bindings& Level_Editor::Keys() const {
    static const Control_Bindings kDefaults;
    return host_ ? host_->bindings : kDefaults;
}

// Long because: every action of the table is listed, without a default, so
// that a new one is not built before it says what the editor does with it.
void Level_Editor::RunAction(Action action) {
    stripChanged_ = true;
    // What works in every mode the window does, as in the game.
    if (ReachOf(action) == Control_Reach::Window) {
        if (shellAction) shellAction(action);
        return;
    }
    // Every action is listed: a new one is not built before it says what the
    // editor does with it.
    switch (action) {
        case Action::Quit:
            if (Confirmed(action, "leaves")) Leave();
            break;
        case Action::EditSave: Save(false, action); break;
        case Action::EditSaveWithSource: Save(true, action); break;
        case Action::EditSaveAs: AskName(false); break;
        case Action::EditOpen:
            if (Confirmed(action, "opens another level")) ShowOpenList();
            break;
        case Action::EditNew:
            if (Confirmed(action, "starts a new level")) {
                // Untitled: the next save asks for a name, never the file
                // that was open.
                doc_.NewLevel();
                doc_.SetPath("");
                autosavedVersion_ = -1;
                Say("new level, untitled: Ctrl+S asks for its name");
            }
            break;
        case Action::EditUndo: Say(doc_.Undo() ? "undone" : "nothing to undo"); break;
        case Action::EditRedo: Say(doc_.Redo() ? "redone" : "nothing to redo"); break;
        case Action::EditNextTool: SelectTool(tool_ + 1); break;
        case Action::EditPreviousTool: SelectTool(tool_ - 1); break;
        case Action::EditPaletteGroup: JumpPaletteGroup(); break;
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
        // The pointer's (OnMouseButton, OnMouseWheel).
        case Action::EditPaint:
        case Action::EditErase:
        case Action::Click: break;
        // Play's and the menus', which the editor's scope never finds.
        case Action::WalkLeft:
        case Action::WalkRight:
        case Action::ClimbUp:
        case Action::ClimbDown:
        case Action::Confirm:
        case Action::MenuUp:
        case Action::MenuDown:
        case Action::Pause:
        case Action::GiveUp: break;
        // A replay's, watched in a mode of its own.
        case Action::WatchPlay:
        case Action::WatchStep:
        case Action::WatchStepBack:
        case Action::WatchSlower:
        case Action::WatchFaster:
        case Action::WatchBack:
        case Action::WatchForward:
        case Action::WatchStart:
        case Action::WatchEnd:
        case Action::WatchSeek:
        case Action::WatchBest: break;
        // The window's, handed over above.
        case Action::Fullscreen:
        case Action::Log:
        case Action::Timer:
        case Action::Ghost:
        case Action::Mute:
        case Action::VolumeDown:
        case Action::VolumeUp:
        case Action::MusicDown:
        case Action::MusicUp:
        case Action::Reacquire: break;
    }
}

void Level_Editor::AskName(bool withSource) {
    naming_ = true;
    namingWithSource_ = withSource;
    nameDraft_ = doc_.Path().empty() ? std::string() : NameOf(doc_.Path());
    nameToReplace_.clear();
    Say("save as: type the file's name, Return saves, Escape gives up");
}

std::string Level_Editor::PathForName(const std::string& name) const {
    std::filesystem::path path = NDX_Path(name);
    if (!path.has_extension()) path += ".lev";
    if (path.is_relative() && !folder_.empty()) path = NDX_Path(folder_) / path;
    return NDX_PathText(path);
}

void Level_Editor::NameKey(int bare) {
    if (bare == NDX_VK_ESCAPE) {
        naming_ = false;
        Say("not saved: no name given");
    } else if (bare == NDX_VK_BACK && !nameDraft_.empty()) {
        nameDraft_.pop_back();
        nameToReplace_.clear();
    } else if (bare == NDX_VK_RETURN && !nameDraft_.empty()) {
        const std::string path = PathForName(nameDraft_);
        // Another file there: Return again replaces it.
        if (path != doc_.Path() && ndx_file::WhatIs(path) != "missing" && nameToReplace_ != path) {
            nameToReplace_ = path;
            Say(NameOf(path) + " exists: Return again replaces it, Escape gives up");
            return;
        }
        naming_ = false;
        const std::string old = doc_.Path();
        doc_.SetPath(path);
        folder_ = NDX_PathText(NDX_Path(path).parent_path());
        std::string error;
        // A file of that name found there was answered for just now.
        if (!doc_.Save(namingWithSource_, &error)) {
            doc_.SetPath(old);
            NDX_MessageBox(MainWindowHandle(), error.c_str(), "Save");
            Say("NOT saved: " + error);
            return;
        }
        // The autosave of the untitled work goes; the file's own follows it.
        std::error_code ec;
        if (old.empty()) {
            doc_.SetPath("");
            std::filesystem::remove(NDX_Path(AutosavePath()), ec);
            std::filesystem::remove(NDX_Path(AutosaveForPath()), ec);
            doc_.SetPath(path);
        }
        Saved(namingWithSource_);
    }
    stripChanged_ = true;
}

void Level_Editor::Saved(bool withSource) {
    Say("saved " + NameOf(doc_.Path()) + (withSource ? " and " + NameOf(SourcePathFor(doc_.Path())) : std::string()));
    ndx_file::HandOver(doc_.Path());
    if (withSource) ndx_file::HandOver(SourcePathFor(doc_.Path()));
    autosavedVersion_ = -1;
    KeepAutosave();
}

void Level_Editor::Save(bool withSource, Action action) {
    if (doc_.Path().empty()) {
        AskName(withSource);
        return;
    }
    // Another program wrote the file since: ask first.
    if (asking_ != action && doc_.ChangedOnDisk()) {
        asking_ = action;
        Say(NameOf(doc_.Path()) + " changed on the disk since it was opened: " + KeysText(ControlOf(action)) +
            " again replaces it");
        return;
    }
    asking_.reset();
    std::string error;
    if (!doc_.Save(withSource, &error)) {
        // A save that failed is never taken for one that worked.
        NDX_MessageBox(MainWindowHandle(), error.c_str(), "Save");
        Say("NOT saved: " + error);
        return;
    }
    Saved(withSource);
}

void Level_Editor::Leave() {
    // Leaving on purpose: no autosave is left to offer back.
    std::error_code ec;
    std::filesystem::remove(NDX_Path(AutosavePath()), ec);
    std::filesystem::remove(NDX_Path(AutosaveForPath()), ec);
    if (host_) host_->bRunning = 0;
}

void Level_Editor::OnCloseRequest() {
    if (playTest_.Running()) EndPlayTest("");
    RunAction(Action::Quit);
}

void Level_Editor::OnFocusChange(bool focused) {
    if (playTest_.Running() && !focused) SetPaused(*playTest_.Session(), true);
}

void Level_Editor::KeepAutosave() {
    if (doc_.InStep() || doc_.Version() == autosavedVersion_) return;
    autosavedVersion_ = doc_.Version();
    std::string error;
    if (!doc_.Unsaved()) {
        std::error_code ec;
        std::filesystem::remove(NDX_Path(AutosavePath()), ec);
        return;
    }
    // The file it is for, and what that file held when this work began.
    const std::vector<uint8_t> bytes = doc_.Bytes();
    if (!ndx_file::Write(AutosavePath(), bytes.data(), bytes.size(), &error) ||
        !ndx_file::WriteText(AutosaveForPath(), doc_.Path() + "\n" + HashText(doc_.SavedBytes()), &error))
        Say("autosave failed: " + error);
}


void Level_Editor::OnTextInput(const char* text) {
    if (naming_ && !playTest_.Running()) {
        for (const char* c = text; *c; ++c)
            if (*c >= 32 && *c <= 126 && nameDraft_.size() < 200) nameDraft_ += *c;
        nameToReplace_.clear();
        stripChanged_ = true;
        return;
    }
    if (!editingTitle_ || playTest_.Running()) return;
    for (const char* c = text; *c; ++c)
        if (*c >= 32 && *c <= 126 && int(titleDraft_.size()) < Level_Document::kMaxTitle) titleDraft_ += *c;
    stripChanged_ = true;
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
    std::string error;
    if (!playTest_.Start(doc_.Bytes(), FolderForWork() + "/" + kPlayTestName, host_, fixedStep,
                         [this](const std::string& line) { Say(line); }, &error)) {
        NDX_MessageBox(MainWindowHandle(), error.c_str(), "Play-test");
        Say("no play-test: " + error);
        return;
    }
    Say("play-test: Escape comes back");
}

void Level_Editor::EndPlayTest(const std::string& why) {
    if (!playTest_.Running()) return;
    playTest_.End(host_);
    if (!why.empty()) Say(why);
    stripChanged_ = true;
}

void Level_Editor::PlayTestKey(int virtualKey) {
    Game_Session& test = *playTest_.Session();
    const std::optional<Action> action = test.bindings.ForKey(virtualKey, Control_Scope::Play);
    if (!action) return;
    // What works in every mode the window does, as in the game; Escape
    // comes back; the pause and giving up are the game's. The rest is read
    // as held, frame by frame.
    if (ReachOf(*action) == Control_Reach::Window) {
        if (shellAction) shellAction(*action);
    } else if (*action == Action::Quit) {
        EndPlayTest("back from the play-test");
    } else if (*action == Action::Pause || *action == Action::GiveUp) {
        RunGameCommand(test, *action);
    }
}

// --- the open list ----------------------------------------------------------

// Unsaved work was asked about before.
void Level_Editor::ShowOpenList() {
    std::string error;
    if (!openList_.Show(doc_.Path(), &error)) {
        Say("nothing to open: " + error);
        return;
    }
    Say("open: Up, Down, then Return; Escape goes back");
}

void Level_Editor::OpenListKey(int virtualKey) {
    const int bare = virtualKey & ~NDX_VK_MODIFIERS;
    if (bare == NDX_VK_ESCAPE) {
        openList_.Close();
        Say("nothing opened");
    } else if (const std::optional<Action> action = Keys().ForKey(virtualKey, Control_Scope::Menu)) {
        if (*action == Action::MenuUp) openList_.Up();
        if (*action == Action::MenuDown) openList_.Down();
        if (*action == Action::Confirm) {
            const std::string path = openList_.LitFile();
            openList_.Close();
            Open(path);
        }
    }
    stripChanged_ = true;
}

// --- frames -----------------------------------------------------------------

void Level_Editor::Frame() {
    if (playTest_.Running()) {
        // Over: back to the editor.
        const std::string over = playTest_.Frame();
        if (!over.empty()) EndPlayTest(over);
        if (playTest_.Running()) return;
    }
    KeepAutosave();
    if (verdictInBackground) {
        if (verdictVersion_ != doc_.Version()) StartVerdict();
        verdict_->Frame();
        if (verdict_->Take(&verdictView_)) stripChanged_ = true;
    }
    DrawView();
}
