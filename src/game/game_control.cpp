#include "game_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls.h"
#include "drawn_pictures.h"
#include "game_object.h"
#include "level_looks.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_dialog.h"
#include "ndx_font.h"
#include "object_kinds.h"
#include "player.h"

namespace {

constexpr double kBlinksPerSecond = 4;
// Dark edge round the texts drawn over the map, so they read over any tile.
constexpr unsigned kTextOutline = 0x0C0A10;

}  // namespace

Object_List* Game_Session::Objects() { return pGameControl; }

void Game_Session::KillPlayer() {
    PlaySound(pWav3);
    --nLives;
    fPauseTime = DEATH_PAUSE;
    bDeathBlink = true;
}

void Game_Session::LevelDone() {
    NoteLevelDone(*this);
    ++nLevel;
    fPauseTime = LEVEL_DONE_PAUSE;
    PlaySound(pWav6);
}

void Game_Session::UpdateStatus() {
    if (pGameControl) ::UpdateStatus(*this, pGameControl);
}

// Shown at the death, then half of every blink hidden.
bool Game_Session::PlayerBlinkedOut() const {
    return bDeathBlink && fPauseTime > 0 && int(fPauseTime * kBlinksPerSecond * 2) % 2 == 1;
}

void Game_Session::Log(const std::string& text) {
    std::string line = std::to_string(nLogLine) + "  " + text;
    ++nLogLine;
    if (pLogListener) pLogListener(line);
}

Game_Session::~Game_Session() {
    FreeGame(*this);
    FreeMenu(*this);
}

namespace {

void LevelFailed(Game_Session& s) {
    ShowMessage("Level initialisation failed, exiting.");
    RequestMainWindowClose(s);
}

// The object for the record at `index`, or null for one that makes none:
// a code without a kind made from records, or a player after the first.
Game_Object* MakeObject(Game_Session& s, const LevelObjectRecord& record, int index, int playerRecord) {
    const ObjectKind* kind = FindObjectKind(record.type);
    if (!kind || !kind->make) return nullptr;
    if (record.type == OBJ_PLAYER) {
        if (index != playerRecord) return nullptr;
        s.pPlayer = static_cast<GO_Player*>(kind->make());
        return s.pPlayer;
    }
    return kind->make();
}

}  // namespace

int PlayerRecordOf(const std::vector<LevelObjectRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].type == OBJ_PLAYER) return int(i);
    return -1;
}

int KeyCountOf(const std::vector<LevelObjectRecord>& records) {
    return int(std::count_if(records.begin(), records.end(),
                             [](const LevelObjectRecord& r) { return r.type == OBJ_KEY; }));
}

std::string LevelFileName(const Game_Session& s, int level) {
    if (s.bLevelTest) return s.sLevelTestPath;
    if (!s.levelPack.empty())
        return level >= FIRST_LEVEL && size_t(level) <= s.levelPack.size() ? s.levelPack[size_t(level - 1)] : std::string();
    char name[64];
    std::snprintf(name, sizeof name, "levels/level%d.lev", level);
    return name;
}

std::string LevelStartProblem(const std::string& file) {
    CLevel level;
    if (!level.Load(file.c_str())) return level.loadError.empty() ? "not loaded" : level.loadError;
    // LoadLevel's rules and words for the same faults.
    if (PlayerRecordOf(level.objects) < 0) return "Object Player not found in this level";
    if (KeyCountOf(level.objects) == 0) return "Not found keys in this level.";
    return {};
}

int LastLevel(const Game_Session& s) { return s.levelPack.empty() ? LAST_LEVEL : int(s.levelPack.size()); }

void ResetGame(Game_Session& s) {
    FreeGame(s);
    FreeMenu(s);
    // The log's numbering runs on for the session's whole life.
    const int logLine = s.nLogLine;
    s.State() = Game_State();
    s.nLogLine = logLine;
    s.bLevelTest = 0;
    s.sLevelTestPath.clear();
    s.levelPack.clear();
    s.nMouseX = s.nMouseY = 0;
}

void RequestMainWindowClose(Game_Session& s) {
    s.bCloseRequested = 1;
    s.bRunning = 0;
}

void MakeGameControl(Game_Session& s) {
    s.pGameControl = new Game_Control;
    s.pGameControl->StatusSurface.Create(nullptr, STATUS_WIDTH, STATUS_HEIGHT);
}

int NewGame(Game_Session& s) { return NewGameAt(s, FIRST_LEVEL); }

bool CanContinue(const Game_Session& s) {
    return s.bKeepProgress && s.progress.CanContinue() && s.progress.nFurthestLevel <= LastLevel(s);
}

int ContinueGame(Game_Session& s) {
    if (!CanContinue(s)) return NewGame(s);
    return NewGameAt(s, s.progress.nFurthestLevel);
}

int NewGameAt(Game_Session& s, int level) {
    // Whatever the last game left listed goes with its list.
    FreeGame(s);
    MakeGameControl(s);
    s.fGameOverTime = s.fBannerTime = s.fPauseTime = 0;
    s.bDeathBlink = false;
    s.nLevel = level;
    s.nLives = START_LIVES;
    s.nScore = 0;
    s.fLevelTime = s.fGameTime = 0;
    s.bGameFromStart = level == FIRST_LEVEL ? 1 : 0;
    s.nEndingCard = 0;
    if (!LoadLevel(s, s.nLevel)) LevelFailed(s);
    s.fBannerTime = BANNER_TIME;
    s.nGameMode = MODE_GAME;
    return 1;
}

int GiveUp(Game_Session& s) {
    if (s.nGameMode != MODE_GAME || !s.pGameControl || !s.pPlayer) return 0;
    if (s.fGameOverTime != 0 || s.fBannerTime != 0 || s.fPauseTime != 0) return 0;
    s.KillPlayer();
    return 1;
}

int LoadLevel(Game_Session& s, int level) {
    Game_Control* list = s.pGameControl;
    ClearObjects(list);
    s.pPlayer = nullptr;
    s.pLevel = nullptr;
    list->nKeys = list->nKeysTaken = 0;
    s.effects.Clear();

    const std::string file = LevelFileName(s, level);
    auto* levelObject = new GO_Level(file.c_str());
    levelObject->world = &s;
    s.pLevel = levelObject;
    if (!levelObject->level().loaded) {
        // The classic words first, then why, so that the player (and the
        // log, and a terminal) learns what is wrong with the file.
        const std::string& why = levelObject->level().loadError;
        if (!why.empty()) s.Log("Level file " + file + ": " + why);
        ShowMessage("Level file " + file + " not loaded!" + (why.empty() ? "" : "\n" + why));
        // Never listed and never used again.
        s.pLevel = nullptr;
        delete levelObject;
        return 0;
    }
    list->Add(levelObject);

    const CLevel& map = levelObject->level();
    // The look the file names, else its group's; a level tried on its own
    // counts as the game's level its file is named after.
    const int number = s.bLevelTest ? LevelNumberOfFile(file) : level;
    levelObject->nLook = map.look > 0 ? map.look - 1 : LookOfLevel(number);
    const int playerRecord = PlayerRecordOf(map.objects);
    list->nKeys = KeyCountOf(map.objects);
    for (int i = 0; i < map.objectCount; ++i) {
        const LevelObjectRecord& record = map.objects[size_t(i)];
        Game_Object* object = MakeObject(s, record, i, playerRecord);
        if (!object) continue;
        object->world = &s;
        object->Place(&record);
        list->Add(object);
    }
    if (!s.pPlayer) {
        NDX_MessageBox(MainWindowHandle(), "Object Player not found in this level", "Level error");
        return 0;
    }
    if (list->nKeys == 0) {
        NDX_MessageBox(MainWindowHandle(), "Not found keys in this level.", "Level error");
        return 0;
    }
    UpdateStatus(s, list);
    s.fLevelTime = 0;
    ++s.nLevelLoads;
    NoteLevelReached(s, level);
    return 1;
}

namespace {

bool KeepsProgress(const Game_Session& s) { return s.bKeepProgress && !s.bLevelTest; }

void ProgressChanged(Game_Session& s) {
    if (s.pOnProgress) s.pOnProgress();
}

// Kept to the millisecond, as the file keeps it, so that what is read back
// is what was played.
double Milliseconds(double seconds) { return std::round(seconds * 1000) / 1000; }

// A new best is one below the old or the first.
bool Better(double time, double best) { return time > 0 && (best <= 0 || time < best); }

}  // namespace

void NoteLevelReached(Game_Session& s, int level) {
    if (!KeepsProgress(s) || level <= s.progress.nFurthestLevel || level > LastLevel(s)) return;
    s.progress.nFurthestLevel = level;
    ProgressChanged(s);
}

void NoteLevelDone(Game_Session& s) {
    if (!KeepsProgress(s) || s.nLevel < FIRST_LEVEL || s.nLevel > LastLevel(s)) return;
    const double time = Milliseconds(s.fLevelTime);
    auto it = s.progress.fBestLevel.find(s.nLevel);
    if (Better(time, it == s.progress.fBestLevel.end() ? 0 : it->second)) s.progress.fBestLevel[s.nLevel] = time;
    // The ending card's time: the game's as the whole-game best counts it.
    if (s.nLevel == LastLevel(s)) s.fEndingTime = Milliseconds(s.fGameTime);
    if (s.nLevel == LastLevel(s) && s.bGameFromStart) {
        const double game = Milliseconds(s.fGameTime);
        if (Better(game, s.progress.fBestGame)) s.progress.fBestGame = game;
    }
    ProgressChanged(s);
}

void GameUpdate(Game_Session& s, double dt) {
    if (s.fGameOverTime == 0) s.fGameTime += dt;
    s.effects.Update(dt);
    if (s.fGameOverTime != 0) {
        s.fGameOverTime -= dt;
        // A countdown that lands on exactly 0 has run out as well; otherwise
        // it would stop counting with the game neither over nor going on.
        if (s.fGameOverTime > 0) return;
        MenuInit(s);
    } else if (s.fBannerTime != 0) {
        s.fBannerTime -= dt;
        if (s.fBannerTime < 0) s.fBannerTime = 0;
        if (s.fBannerTime == 0 && s.nLevel == FIRST_LEVEL && KeepsProgress(s) && !s.progress.bHintShown) {
            // Level 1's hint is shown once for a player.
            s.progress.bHintShown = true;
            ProgressChanged(s);
        }
    } else if (s.fPauseTime != 0) {
        s.fPauseTime -= dt;
        s.pGameControl->UpdateAll(dt);
        if (s.fPauseTime > 0) return;
        s.fPauseTime = 0;
        s.bDeathBlink = false;
        if (s.nLives < 0) {
            s.fGameOverTime = GAME_OVER_TIME;
            s.PlaySound(pWav4);
        } else {
            s.fBannerTime = BANNER_TIME;
            if (s.nLevel > LastLevel(s))
                EndGame(s);
            else if (!LoadLevel(s, s.nLevel))
                LevelFailed(s);
        }
    } else {
        s.fLevelTime += dt;
        s.pGameControl->UpdateAll(dt);
        CheckObjects(s.pGameControl);
    }
}

bool MapCoversView(const Game_Session& s) {
    // The level is listed first, so its map is drawn before anything else,
    // and its picture fills the whole view, black cells included.
    return s.pGameControl && s.pLevel && s.pGameControl->Count() > 0 && s.pGameControl->At(0) == s.pLevel;
}

void GameDraw(Game_Session& s) {
    if (!s.pGameControl || !s.pTarget) return;
    Game_Control& list = *s.pGameControl;
    if (s.pDrawUnderObjects && list.Count() > 0) {
        // The level's map is the list's first entry: what the window adds
        // goes over it and under everything that lives in the level.
        list.At(0)->Draw();
        s.pDrawUnderObjects(*s.pTarget);
        for (int i = 1; i < list.Count(); ++i) list.At(i)->Draw();
    } else {
        list.DrawAll();
    }
    s.effects.Draw(s.pTarget);
    DrawDeathBurst(s);
    DrawStatus(s);
    NDX_Surface* back = s.pTarget;
    if (s.fGameOverTime != 0) back->DrawTextOutlined(BANNER_X, BANNER_Y, TEXT_COLOR, kTextOutline, "G A M E  O V E R");
    if (s.fBannerTime != 0) {
        back->DrawTextOutlined(BANNER_X, BANNER_Y, TEXT_COLOR, kTextOutline, "LEVEL %d", s.nLevel);
        DrawLevelTitle(s, *back);
        DrawBannerNotes(s, *back);
    }
}

namespace {

// A line centred on the view at y, kept on it.
void DrawCentred(NDX_Surface& target, int y, unsigned color, const std::string& text) {
    int width = 0, height = 0;
    NDX_Surface::MeasureText(text.c_str(), &width, &height);
    const int x = std::max(2, (target.Width() - width) / 2);
    target.DrawTextOutlined(x, y, color, kTextOutline, "%s", text.c_str());
}

}  // namespace

std::string FirstHintText(const Game_Session& s) {
    // The keys as the player has them: the hint follows a remapping.
    auto first = [&s](Action a) {
        const std::vector<int>& keys = s.bindings.Keys(a);
        return keys.empty() ? std::string("?") : NDX_Input::KeyName(keys[0]);
    };
    return first(Action::WalkLeft) + " " + first(Action::WalkRight) + " walk, " + first(Action::ClimbUp) + " " +
           first(Action::ClimbDown) + " climb, take every key";
}

void DrawBannerNotes(const Game_Session& s, NDX_Surface& target) {
    if (!s.bKeepProgress || s.bLevelTest) return;
    int y = BANNER_Y + 2 * (NDX_Font::LineHeight() + 4);
    const auto best = s.progress.fBestLevel.find(s.nLevel);
    if (best != s.progress.fBestLevel.end() && best->second > 0) {
        // With its run to watch, where the window keeps it.
        std::string note = "best " + FormatTime(best->second);
        const std::vector<int>& keys = s.bindings.Keys(Action::WatchBest);
        if (s.pWatchBest && !keys.empty()) note += "  " + NDX_Input::KeyName(keys[0]) + ": watch it";
        DrawCentred(target, y, NOTE_COLOR, note);
        y += NDX_Font::LineHeight() + 4;
    }
    if (s.nLevel == FIRST_LEVEL && !s.progress.bHintShown) DrawCentred(target, y, TEXT_COLOR, FirstHintText(s));
}

// Sparks round the player in the first moments of the pause after a death,
// on top of its blink: drawn from the pause's own clock.
void DrawDeathBurst(const Game_Session& s) {
    if (!s.bDeathBlink || s.fPauseTime <= 0 || !s.pPlayer) return;
    const DrawnStrip& burst = StripOf(DrawnPicture::DeathBurst);
    const int n = int((DEATH_PAUSE - s.fPauseTime) / burst.step);
    if (n < 0 || n >= burst.count) return;
    const GO_Player& p = *s.pPlayer;
    DrawStripFrame(s.pTarget, DrawnPicture::DeathBurst, n, Trunc(double(p.x) + p.width / 2.0) - burst.w / 2,
                   Trunc(double(p.y) + p.height / 2.0) - burst.h / 2);
}

NDX_Sample* MusicFor(const Game_Session& s) {
    const MusicFile* pick = nullptr;
    if (s.nGameMode != MODE_GAME) {
        for (int i = 0; i < kMusicFileCount; ++i)
            if (kMusicFiles[i].firstLevel == 0) pick = &kMusicFiles[i];
        return pick ? *pick->sample : nullptr;
    }
    // A level tried on its own plays as the game's level its file is named after.
    const int level = s.bLevelTest ? std::max(FIRST_LEVEL, LevelNumberOfFile(s.sLevelTestPath)) : s.nLevel;
    for (int i = 0; i < kMusicFileCount; ++i) {
        const MusicFile& m = kMusicFiles[i];
        if (m.firstLevel > 0 && m.firstLevel <= level && (!pick || m.firstLevel > pick->firstLevel)) pick = &m;
    }
    return pick ? *pick->sample : nullptr;
}

void DrawLevelTitle(const Game_Session& s, NDX_Surface& target) {
    if (!s.pLevel || s.pLevel->level().title.empty()) return;
    const std::string& title = s.pLevel->level().title;
    char banner[32];
    std::snprintf(banner, sizeof banner, "LEVEL %d", s.nLevel);
    int bannerWidth = 0, bannerHeight = 0, width = 0, height = 0;
    NDX_Surface::MeasureText(banner, &bannerWidth, &bannerHeight);
    NDX_Surface::MeasureText(title.c_str(), &width, &height);
    // Centred under the banner's words, kept on the view while it fits.
    int x = BANNER_X + bannerWidth / 2 - width / 2;
    x = std::max(2, std::min(x, 320 - 2 - width));
    target.DrawTextOutlined(x, BANNER_Y + bannerHeight + 4, TITLE_COLOR, kTextOutline, "%s", title.c_str());
}

void CheckObjects(Game_Control* list) {
    for (int i = 0; i < list->Count(); ++i) static_cast<Game_Object*>(list->At(i))->Check();
}

void UpdateStatus(const Game_Session& s, Game_Control* list) {
    char text[128];
    std::snprintf(text, sizeof text, "score:%d   level:%d  lives:%d  keys:%d/%d", s.nScore, s.nLevel, s.nLives,
                  list->nKeysTaken, list->nKeys);
    // The text is rendered only when it changes; every frame just copies it.
    if (list->StatusText == text && list->StatusSurface.Valid()) return;
    list->StatusText = text;
    list->StatusSurface.Fill(0);
    // A pixel in from the left and centred in the surface's height; the outline
    // stays inside the surface.
    list->StatusSurface.DrawTextOutlined(1, 3, TEXT_COLOR, kTextOutline, "%s", text);
}

void DrawStatus(Game_Session& s) {
    const NDX_Rect area = StatusLineArea();
    NDX_Surface::CopyRect(&s.pGameControl->StatusSurface, s.pTarget, area.left, area.top,
                          {0, 0, area.Width(), area.Height()});
}

void ClearObjects(Game_Control* list) { list->DestroyAll(); }

void FreeGame(Game_Session& s) {
    if (s.pGameControl) {
        ClearObjects(s.pGameControl);
        delete s.pGameControl;
        s.pGameControl = nullptr;
    }
    s.pLevel = nullptr;
    s.pPlayer = nullptr;
}
