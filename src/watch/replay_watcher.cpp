/*
 * Puts a replay, or the list of kept ones, into the window of a host session, and watching_
 * decides which of the two the input, the view and the strip serve. Watch reads the file, finds
 * its level and opens watch_, which plays the run in a session of its own, so the host lends only
 * its screen, input, keys, level pack, sound setting and running flag. Frame then hands the
 * elapsed time to watch_ and copies its picture into the host's view. Keys and pad buttons become
 * actions through the bindings, while the pointer seeks through SeekAt on the same bar that
 * DrawBar paints.
 */
#include "replay_watcher.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "game_control.h"
#include "media_globals.h"
#include "ndx_file.h"
#include "ndx_font.h"
#include "ndx_path.h"
#include "ndx_surface.h"
#include "pause_menu.h"

namespace {

// The log strip's colours, and the menus' gold.
constexpr NDX_Color kStripBack = 0x101418, kRule = 0x3A4450, kText = 0xB8C4CC, kWhite = 0xFFFFFF,
                    kGold = 0xF5CD4F, kPanel = 0x161A22, kBarBack = 0x262C36;

// Right and bottom are exclusive, and the box is cut to the target, so callers may pass one that
// sticks out. An empty or inverted box paints nothing.
void FillBox(NDX_Surface& target, const NDX_Rect& r, NDX_Color color) {
    for (int y = std::max(0, r.top); y < std::min(r.bottom, target.Height()); ++y)
        for (int x = std::max(0, r.left); x < std::min(r.right, target.Width()); ++x) target.SetPixel(x, y, color);
}

std::string FileNameOf(const std::string& path) { return NDX_PathText(NDX_Path(path).filename()); }

// When the file was last written, as the player's clock reads.
std::string DateOf(const std::string& path) {
    // With an error code instead of an exception, a file that vanished since it was listed gets an
    // empty date and the list still comes up.
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(NDX_Path(path), ec);
    if (ec) return "";
    // The file clock's epoch is its own in C++17: carried over by now.
    const auto now = std::chrono::system_clock::now() +
                     std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         written - std::filesystem::file_time_type::clock::now());
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const std::tm* local = std::localtime(&t);
    if (!local) return "";
    char text[32];
    std::strftime(text, sizeof text, "%m-%d %H:%M", local);
    return text;
}

// last-N first, newest first; then the bests by level.
bool ListedBefore(const Replay_Entry& a, const Replay_Entry& b) {
    // The names alone order the recent runs, compared as text; the date of writing is not looked
    // at. An unreadable best still has its default header, so it is placed by that header's level.
    if (a.best != b.best) return !a.best;
    if (!a.best) return a.name < b.name;
    if (a.header.level != b.header.level) return a.header.level < b.header.level;
    return a.name < b.name;
}

// Only the first bound key is named, to keep the strip's lines short. With no key bound it is the
// control's mouse text, or a dash when that is empty; the text is dereferenced, so it must not be
// null.
std::string KeyText(const Control_Bindings& keys, Action action) {
    const std::vector<int>& bound = keys.Keys(action);
    if (!bound.empty()) return NDX_Input::KeyName(bound[0]);
    return *ControlOf(action).mouse ? ControlOf(action).mouse : "-";
}

// The level as a player knows it: its number in the game, else its file.
std::string LevelText(const Replay_Header& h) {
    // Level 3 of no campaign in level3.lev reads "level 3"; a file cave.lev reads "cave", and so
    // does a pack's level of that name, whatever its number.
    const std::string own = "level" + std::to_string(h.level) + ".lev";
    if (h.campaign.empty() && h.levelName == own) return "level " + std::to_string(h.level);
    const size_t dot = h.levelName.rfind(".lev");
    return dot == std::string::npos ? h.levelName : h.levelName.substr(0, dot);
}

}  // namespace

std::vector<Replay_Entry> KeptReplays(const std::string& settingsFolder) {
    std::vector<Replay_Entry> out;
    if (settingsFolder.empty()) return out;
    std::error_code ec;
    // A missing or unreadable folder sets ec instead of throwing, and the result is an empty list.
    // An error later in the walk ends it with the entries gathered so far.
    std::filesystem::directory_iterator it(NDX_Path(settingsFolder) / "replays", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() != ".mvr") continue;
        Replay_Entry e;
        e.path = NDX_PathText(p);
        e.name = NDX_PathText(p.filename());
        e.best = e.name.find("best-level") != std::string::npos;
        Replay r;
        // A file that cannot be read stays in the list with its reason, which OpenEntry shows when
        // it is picked. Of a readable one only the header and the level time are kept; the run
        // itself is read again by Watch.
        e.readable = ReadReplay(e.path, &r, &e.why);
        if (e.readable) {
            e.header = r.header;
            e.levelTime = r.LevelTime();
        }
        e.date = DateOf(e.path);
        out.push_back(std::move(e));
    }
    // A directory is walked in no promised order, so the list's order comes from here alone.
    std::sort(out.begin(), out.end(), ListedBefore);
    return out;
}

std::string FindReplayLevel(const Replay& replay, const std::string& replayPath,
                            const std::vector<std::string>& levelPack, bool* differs, std::string* error) {
    const std::string& name = replay.header.levelName;
    *differs = false;
    // The name comes out of the replay file and is joined to folders below, so one that is empty,
    // holds a separator or is a dot name is turned down before any path is made from it.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
        *error = "the replay names no level file";
        return "";
    }
    // The order matters twice: the first file with the recorded digest wins, and failing that the
    // first readable one. The pack comes before levels/, and the replay's own folder is last.
    std::vector<std::string> candidates;
    for (const std::string& file : levelPack)
        if (FileNameOf(file) == name) candidates.push_back(file);
    candidates.push_back(NDX_PathText(NDX_Path("levels") / NDX_Path(name)));
    if (!replayPath.empty()) candidates.push_back(NDX_PathText(NDX_Path(replayPath).parent_path() / NDX_Path(name)));
    std::string first;
    for (const std::string& file : candidates) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!ndx_file::Read(file, ndx_file::kMaxLevelBytes, &bytes, &why)) continue;
        // A match returns at once, even after a mismatch: if the pack's file has other bytes but
        // the one in levels/ has the recorded digest, the latter is returned and *differs stays
        // false.
        if (LevelDigest(bytes) == replay.header.levelDigest) return file;
        if (first.empty()) first = file;
    }
    if (!first.empty()) {
        *differs = true;
        return first;
    }
    *error = "the level it was recorded on (" + name + ") is not in the data folder, the pack or beside the replay";
    return "";
}

Replay_Watcher::Replay_Watcher(Game_Session* host, TForm1* form) : host_(host), form_(form) {}

// The defaults are static because a reference is returned, which must outlive the call when there
// is no host.
const Control_Bindings& Replay_Watcher::Keys() const {
    static const Control_Bindings kDefaults;
    return host_ ? host_->bindings : kDefaults;
}

bool Replay_Watcher::Watch(const std::string& path) {
    Replay replay;
    std::string why;
    bool differs = false;
    std::string level;
    // The three steps share why: a failed read leaves level empty, a failed search returns it
    // empty, and either keeps Open from being called. The message thus gives the reason of the
    // step that failed.
    if (ReadReplay(path, &replay, &why))
        level = FindReplayLevel(replay, path, host_ ? host_->levelPack : std::vector<std::string>(), &differs, &why);
    if (level.empty() || !watch_.Open(replay, level, &why)) {
        ShowMessage("The replay cannot be watched: " + why);
        return false;
    }
    watch_.SetSound(host_ && host_->bSound);
    path_ = path;
    // Cleared for every opener; OpenEntry sets it again after a successful return, so it must not
    // be set before the call.
    fromList_ = false;
    levelDiffers_ = differs;
    watching_ = true;
    help_ = false;
    dragging_ = 0;
    clock_.Reset();
    if (fixedStep > 0) clock_.SetFixedStep(fixedStep);
    if (host_ && host_->pInput) host_->pInput->Forget();
    // What DrawStrip compares is never empty, so clearing this forces the strip to be drawn anew.
    stripShown_.clear();
    return true;
}

void Replay_Watcher::ShowList(const std::string& settingsFolder) {
    listFolder_ = settingsFolder;
    list_ = KeptReplays(settingsFolder);
    // The lit row is kept when coming back from a replay, and drawn in if the list has become
    // shorter. The inner max keeps the upper bound at 0 for an empty list, since clamp needs its
    // bounds in order.
    lit_ = std::clamp(lit_, 0, std::max(0, int(list_.size()) - 1));
    watching_ = false;
    help_ = false;
    stripShown_.clear();
}

void Replay_Watcher::Leave() {
    // ShowList clears watching_, so leaving once more from the list takes the way out below.
    if (watching_ && fromList_) {
        ShowList(listFolder_);
        return;
    }
    watching_ = false;
    if (onLeave)
        onLeave();
    else if (host_)
        host_->bRunning = 0;
}

void Replay_Watcher::OpenEntry(int index) {
    // This also takes the -1 of ListRowAt for a click beside the rows, and the lit row 0 of an
    // empty list.
    if (index < 0 || index >= int(list_.size())) return;
    const Replay_Entry& e = list_[size_t(index)];
    lit_ = index;
    if (!e.readable) {
        ShowMessage("The replay cannot be watched: " + e.why);
        return;
    }
    // Watch does not touch list_, so the reference into it holds through the call.
    if (Watch(e.path)) fromList_ = true;
}

void Replay_Watcher::Frame() {
    if (!pending_.empty()) {
        // Copied and cleared before the attempt, so a file that fails is tried once and not again
        // on each frame.
        const std::string path = pending_;
        pending_.clear();
        if (!Watch(path)) {
            failed_ = true;
            Leave();
            return;
        }
    }
    const double dt = clock_.GetElapsed(1.0);
    // Time that passes while the list or the help is up is not handed on, so the run stands still
    // there without being marked as paused.
    if (watching_ && !help_) watch_.Advance(dt);
    DrawView();
}

bool Replay_Watcher::StripHidden() const { return form_ && !form_->window.StripShown(); }

// In a strip 320 wide the bar spans 4 to 316. The lower limit of 5 keeps it one pixel wide in a
// very narrow strip.
NDX_Rect Replay_Watcher::StripBar(int width) { return {4, 16, std::max(5, width - 4), 22}; }
NDX_Rect Replay_Watcher::ViewBar() { return {4, NDX_VIEW_HEIGHT - 7, NDX_VIEW_WIDTH - 4, NDX_VIEW_HEIGHT - 3}; }

void Replay_Watcher::DrawBar(NDX_Surface& target, const NDX_Rect& bar) const {
    FillBox(target, bar, kBarBack);
    const double length = watch_.Length();
    const double share = length > 0 ? watch_.Time() / length : 0;
    // The same span less one is used by SeekAt, so a click lands where the mark is drawn. With a
    // bar from 4 to 316 the span is 311, and half the run puts the mark at 4 + 155 = 159. A run of
    // no length keeps it at the left end.
    const int at = bar.left + int(share * double(bar.right - bar.left - 1));
    FillBox(target, {bar.left, bar.top + 1, at, bar.bottom - 1}, kRule);
    FillBox(target, {at, bar.top - 1, at + 2, bar.bottom + 1}, kGold);
}

void Replay_Watcher::DrawView() {
    if (!host_ || !host_->pTarget) return;
    NDX_Surface& view = *host_->pTarget;
    if (!watching_) {
        DrawList(view);
        return;
    }
    // The watched session draws into its own surface and the result is copied, so the status and
    // the help painted over it here never end up in the run's picture.
    if (const NDX_Surface* picture = watch_.View())
        NDX_Surface::CopyRect(picture, &view, 0, 0, {0, 0, picture->Width(), picture->Height()});
    if (StripHidden()) {
        // No strip: the status and the bar over the view's last rows.
        const std::string status = watch_.StatusText();
        FillBox(view, {0, NDX_VIEW_HEIGHT - 20, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT}, kStripBack);
        view.DrawText(4, NDX_VIEW_HEIGHT - 19, kWhite, "%s", status.c_str());
        DrawBar(view, ViewBar());
    }
    // Drawn last, to lie over both the picture and the status.
    if (help_) DrawHelp(view);
}

std::vector<std::string> Replay_Watcher::InfoLines() const {
    std::vector<std::string> lines;
    if (!watching_) {
        lines.push_back("Up, Down, Return or a click: watch  Escape: back");
        return lines;
    }
    const Replay_Header& h = watch_.Watched().header;
    std::string what = "level " + std::to_string(h.level) + " (" + h.levelName + "): " + OutcomeName(h.outcome);
    if (h.outcome == Replay_Outcome::Finished) what += " in " + FormatTime(watch_.Watched().LevelTime());
    lines.push_back(what);
    if (!h.campaign.empty()) lines.push_back("a pack's level (" + h.campaign + ")");
    if (levelDiffers_) lines.push_back("the level file is not the one it was recorded on: it may part from the run");
    if (!h.gameVersion.empty()) lines.push_back("recorded by Mirkvault " + h.gameVersion);
    const Control_Bindings& k = Keys();
    lines.push_back(KeyText(k, Action::WatchPlay) + " play/pause  " + KeyText(k, Action::WatchStepBack) + " " +
                    KeyText(k, Action::WatchStep) + " frame  " + KeyText(k, Action::WatchSlower) + " " +
                    KeyText(k, Action::WatchFaster) + " speed");
    lines.push_back(KeyText(k, Action::WatchBack) + " " + KeyText(k, Action::WatchForward) + " 5 s  " +
                    KeyText(k, Action::WatchStart) + " " + KeyText(k, Action::WatchEnd) + "  " +
                    KeyText(k, Action::Help) + " keys  " + KeyText(k, Action::Quit) + " leave");
    return lines;
}

bool Replay_Watcher::DrawStrip(NDX_Surface& strip, bool resized) {
    // Kept before the early return below, because OnStripPointer rebuilds the bar from it and must
    // use the width the strip has now.
    stripWidth_ = strip.Width();
    // The status changes as the run plays: drawn when what it shows changed.
    std::string shown = watching_ ? watch_.StatusText() : "list";
    for (const std::string& line : InfoLines()) shown += "\n" + line;
    // The status holds the time and the frame number, so the bar moves only when this text changes
    // too. On false the strip has not been touched.
    if (!resized && shown == stripShown_) return false;
    stripShown_ = shown;
    strip.Fill(kStripBack);
    FillBox(strip, {0, 0, strip.Width(), 1}, kRule);
    int y = 3;
    if (watching_) {
        strip.DrawText(4, y, kWhite, "%s", watch_.StatusText().c_str());
        DrawBar(strip, StripBar(strip.Width()));
        y = 26;
    }
    for (const std::string& line : InfoLines()) {
        // A line that would not fit whole is left out with those after it, so in a low strip the
        // key hints at the end of InfoLines go first.
        if (y + NDX_Font::LineHeight() > strip.Height()) break;
        strip.DrawText(4, y, kText, "%s", line.c_str());
        y += NDX_Font::LineHeight();
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> Replay_Watcher::HelpRows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    // The replay's own keys first, then the way out and the window's.
    std::vector<const Control*> listed;
    for (const Control& c : Controls())
        if (c.scope == Control_Scope::Watch) listed.push_back(&c);
    for (Action a : {Action::Quit, Action::Help, Action::Fullscreen, Action::Log}) listed.push_back(&ControlOf(a));
    for (const Control* control : listed) {
        const Control& c = *control;
        std::string keys;
        for (int key : Keys().Keys(c.action)) keys += (keys.empty() ? "" : ", ") + NDX_Input::KeyName(key);
        if (keys.empty()) keys = *c.mouse ? c.mouse : "-";
        std::string does = c.description;
        // The prefix is 8 characters long, and searching from position 0 matches it only at the
        // start: "replay: faster" would become "faster".
        if (does.rfind("replay: ", 0) == 0) does = does.substr(8);
        if (c.action == Action::Quit) does = "leave the replay";
        rows.emplace_back(keys, does);
    }
    return rows;
}

void Replay_Watcher::DrawHelp(NDX_Surface& view) const {
    const std::vector<std::pair<std::string, std::string>> rows = HelpRows();
    const int line = NDX_Font::LineHeight();
    // Two lines beyond the rows hold the title and the gaps. With a line of 10 and 4 rows the
    // height is 66: the rows start 19 below the top and end at 59.
    const int top = 8, height = line * (int(rows.size()) + 2) + 6;
    FillBox(view, {6, top, NDX_VIEW_WIDTH - 6, top + height}, kRule);
    FillBox(view, {7, top + 1, NDX_VIEW_WIDTH - 7, top + height - 1}, kPanel);
    view.DrawText(12, top + 4, kWhite, "WATCHING A REPLAY - any key: back");
    // All keys are measured before any is drawn, so that the descriptions line up 8 pixels right
    // of the widest.
    int widest = 0;
    for (const auto& r : rows) {
        int w = 0, h = 0;
        NDX_Surface::MeasureText(r.first.c_str(), &w, &h);
        widest = std::max(widest, w);
    }
    int y = top + 4 + line + line / 2;
    for (const auto& r : rows) {
        view.DrawText(12, y, kGold, "%s", r.first.c_str());
        view.DrawText(12 + widest + 8, y, kText, "%s", r.second.c_str());
        y += line;
    }
}

namespace {
// Drawing, hit testing and scrolling all rest on these two, so a row is clicked where it is seen.
constexpr int kListTop = 34, kListRows = 17;
}

int Replay_Watcher::ListRowAt(int x, int y) const {
    // A y above the rows must be caught before the division, which rounds towards zero and would
    // make a pixel just above the list row 0. With a line of 10 and scroll_ at 3, y = 57 gives row
    // 2, entry 5.
    if (x < 6 || x >= NDX_VIEW_WIDTH - 6 || y < kListTop) return -1;
    const int row = (y - kListTop) / NDX_Font::LineHeight();
    if (row >= kListRows) return -1;
    const int index = scroll_ + row;
    return index < int(list_.size()) ? index : -1;
}

void Replay_Watcher::DrawList(NDX_Surface& view) const {
    view.Fill(0);
    FillBox(view, {4, 4, NDX_VIEW_WIDTH - 4, NDX_VIEW_HEIGHT - 4}, kRule);
    FillBox(view, {5, 5, NDX_VIEW_WIDTH - 5, NDX_VIEW_HEIGHT - 5}, kPanel);
    int w = 0, h = 0;
    NDX_Surface::MeasureText("REPLAYS", &w, &h);
    view.DrawTextOutlined((NDX_VIEW_WIDTH - w) / 2, 10, kGold, 0x16121E, "REPLAYS");
    const int line = NDX_Font::LineHeight();
    if (list_.empty()) {
        view.DrawText(12, kListTop, kText, "No runs kept yet: every run played is kept here.");
        return;
    }
    view.DrawText(12, kListTop - line - 2, kRule, "level    outcome       time  kept");
    for (int row = 0; row < kListRows && scroll_ + row < int(list_.size()); ++row) {
        const int i = scroll_ + row;
        const Replay_Entry& e = list_[size_t(i)];
        const int y = kListTop + row * line;
        if (i == lit_) FillBox(view, {6, y - 1, NDX_VIEW_WIDTH - 6, y + line - 1}, kRule);
        // The precisions cut long texts to keep the columns in place: "level 12" just fills its 8
        // characters.
        char text[128];
        if (e.readable)
            std::snprintf(text, sizeof text, "%-8.8s %-8.8s %9s  %s", LevelText(e.header).c_str(),
                          OutcomeName(e.header.outcome), FormatTime(e.levelTime).c_str(), e.date.c_str());
        else
            std::snprintf(text, sizeof text, "%s: damaged", e.name.c_str());
        view.DrawText(12, y, e.readable ? kWhite : 0xFF6060, "%s", text);
        if (e.best) view.DrawText(NDX_VIEW_WIDTH - 36, y, kGold, "best");
    }
}

void Replay_Watcher::ListAction(Action action) {
    switch (action) {
        case Action::MenuUp: lit_ = std::max(0, lit_ - 1); break;
        // In an empty list this gives -1, which the max after the switch puts back to 0.
        case Action::MenuDown: lit_ = std::min(int(list_.size()) - 1, lit_ + 1); break;
        case Action::Confirm: OpenEntry(lit_); break;
        case Action::Quit: Leave(); break;
        default: break;
    }
    lit_ = std::max(0, lit_);
    // The window of 17 rows moves just far enough to hold the lit one: with scroll_ at 0, going
    // down to entry 17 makes it 1.
    if (lit_ < scroll_) scroll_ = lit_;
    if (lit_ >= scroll_ + kListRows) scroll_ = lit_ - kListRows + 1;
}

void Replay_Watcher::RunAction(Action action) {
    // What works in every mode the window does, as in the game.
    if (ReachOf(action) == Control_Reach::Window) {
        if (form_) form_->RunWindowCommand(action);
        return;
    }
    if (action == Action::Help) {
        help_ = !help_;
        return;
    }
    if (action == Action::Quit) {
        Leave();
        return;
    }
    // Help and Quit were handled above because they concern this window and not the run; Run
    // ignores an action that is not one of its own.
    watch_.Run(action);
}

void Replay_Watcher::OnKeyDown(int virtualKey) {
    if (!watching_) {
        // The list reads the menus' keys: Up, Down, Return, Escape.
        if (const std::optional<Action> action = Keys().ForKey(virtualKey, Control_Scope::Menu)) {
            // Without a form a window command falls through to ListAction, which does nothing with
            // it.
            if (ReachOf(*action) == Control_Reach::Window && form_)
                form_->RunWindowCommand(*action);
            else
                ListAction(*action);
        }
        return;
    }
    const std::optional<Action> action = Keys().ForKey(virtualKey, Control_Scope::Watch);
    // Any key but those of every mode hides the keys' list.
    if (help_ && !(action && RunsInEveryMode(*action))) {
        // The key is used up by closing the help: the play key pressed here does not pause the run
        // as well.
        help_ = false;
        return;
    }
    if (action) RunAction(*action);
}

void Replay_Watcher::OnPadButton(int button) {
    if (!watching_) {
        if (const std::optional<Action> action = Keys().ForPadButton(button, Control_Scope::Menu)) ListAction(*action);
        return;
    }
    const std::optional<Action> action = Keys().ForPadButton(button, Control_Scope::Watch);
    if (help_ && !(action && RunsInEveryMode(*action))) {
        help_ = false;
        return;
    }
    if (action) RunAction(*action);
}

void Replay_Watcher::SeekAt(const NDX_Rect& bar, int x) {
    // At least 1, so a bar one pixel wide does not divide by zero. A pointer dragged past either
    // end gives a share below 0 or above 1, which SeekToShare clamps to the start or the end.
    const int span = std::max(1, bar.right - bar.left - 1);
    watch_.SeekToShare(double(x - bar.left) / double(span));
}

void Replay_Watcher::OnMouseMove(int x, int y) {
    if (!watching_) {
        const int row = ListRowAt(x, y);
        if (row >= 0) lit_ = row;
        return;
    }
    // Only x counts once the bar is held, so the drag goes on when the pointer strays above it. A
    // drag begun in the strip is followed by OnStripPointer instead.
    if (dragging_ == 2) SeekAt(ViewBar(), x);
}

void Replay_Watcher::OnMouseButton(int button, bool down, int x, int y) {
    if (button != NDX_MOUSE_LEFT) return;
    if (!watching_) {
        if (down) OpenEntry(ListRowAt(x, y));
        return;
    }
    if (!down) {
        // A release ends the drag wherever it happens, also one begun in the strip.
        dragging_ = 0;
        return;
    }
    // Without the strip the bar is over the view's last rows.
    const NDX_Rect bar = ViewBar();
    if (StripHidden() && y >= bar.top - 4 && y < NDX_VIEW_HEIGHT) {
        dragging_ = 2;
        SeekAt(bar, x);
    }
}

void Replay_Watcher::OnStripPointer(int button, bool down, int x, int y) {
    if (!watching_) return;
    const NDX_Rect bar = StripBar(stripWidth_);
    // Button 0 is a plain move, which seeks only while the strip's bar is held.
    if (button == 0) {
        if (dragging_ == 1) SeekAt(bar, x);
        return;
    }
    if (button != NDX_MOUSE_LEFT) return;
    if (!down) {
        dragging_ = 0;
        return;
    }
    // A little above and below the bar counts: it is thin.
    if (y >= bar.top - 4 && y < bar.bottom + 4) {
        dragging_ = 1;
        SeekAt(bar, x);
    }
}

void Replay_Watcher::OnCloseRequest() {
    // Closing ends the host's loop directly and does not pass through Leave, so neither the list
    // nor onLeave gets a say.
    if (host_) host_->bRunning = 0;
}

// Getting the focus back does not resume the run; the player has to. A seek under way still goes
// on, since Advance continues it before looking at the pause.
void Replay_Watcher::OnFocusChange(bool focused) {
    // As play does, the run stops behind another window.
    if (!focused && watching_) watch_.SetPaused(true);
}
