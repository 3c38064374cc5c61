// The level editor driven as a designer drives it: scripts of pointer moves,
// buttons and keys on a headless session, the saved bytes compared with a
// level source checked in beside this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "command_line.h"
#include "editor_script.h"
#include "game_control.h"
#include "level.h"
#include "level_check.h"
#include "level_editor.h"
#include "ndx_file.h"
#include "main_window.h"
#include "ndx_font.h"
#include "ndx_layout.h"
#include "ndx_window.h"
#include "object_kinds.h"
#include "test_support.h"

using testing_support::Headless;
using testing_support::TempDir;
using testing_support::TinyLevel;

namespace {

// The ASSERT leaves only this helper, not the test that called it. After a faulty script the test
// is marked as failed but carries on with its next line, so the expectations that follow may fail
// merely as a consequence. The helper returns void because gtest's fatal assertions need that. The
// editor keeps its state between calls, which lets a test go on in a second script where the first
// one stopped.
void RunScript(Level_Editor& editor, const std::string& script) {
    std::string error;
    ASSERT_TRUE(RunEditorScript(editor, script, &error)) << error;
}

// A small level built from a new one: a ladder, a key, a platform with a
// crawler on it, a lift with its end point, one tile of the platform erased,
// a title; seven steps.
const char kBuildScript[] = R"(
tool tile 2 
move 168 152
down left
move 168 184
move 168 216
up left
tool key
move 248 216
down left
up left
tool tile 1 
move 200 152
down left
move 264 152
up left
tool lift
move 56 216
down left
move 56 104
up left
tool enemy
move 232 136
down left
up left
move 264 152
down right
up right
key F2
text Small Test
key Return
frames 2
key Ctrl+S
)";
// Counted as undo steps: the ladder stroke, the key, the platform stroke, the lift drag together
// with its end point, the crawler, the right-button erase and the title. A press, its moves and
// its release make one step however many tiles they touch, while choosing a tool and saving add
// none. A change to the script that adds or drops an edit must change this number too.
constexpr size_t kBuildSteps = 7;

// Compiles the checked-in text afresh at each call, through the same parser and encoder that the
// save test applies to the editor's own source file. The checks are EXPECTs because a function
// returning a value cannot use ASSERT, so a missing or broken fixture is reported here and the
// comparison in the caller still runs.
std::vector<uint8_t> FixtureBytes() {
    std::string text, error;
    // The cap of 1 << 20 lets in a source of up to 1048576 bytes.
    EXPECT_TRUE(ndx_file::ReadText(MIRKVAULT_SOURCE_DIR "/tests/unit/editor/small_level.txt", 1 << 20, &text, &error))
        << error;
    levelfile::Level level;
    levelfile::SourceError why;
    EXPECT_TRUE(levelfile::ParseLevelSource(text, level, why)) << why.line << ": " << why.message;
    return levelfile::EncodeLevel(level);
}

// A failed read is recorded as a test failure, and the function still returns whatever the vector
// holds, so a caller may report a second mismatch for the same cause.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ndx_file::Read(path.string(), ndx_file::kMaxLevelBytes, &bytes, &error)) << error;
    return bytes;
}

// Members are built from top to bottom and destroyed in reverse, and the order matters: the editor
// is given a pointer to the game inside media, and the level path is made from dir. Moving media
// below editor, or dir below level, would use a member before it exists. The constructor does not
// open anything, so each test can call Open after the folder and the step have been set.
struct EditorRig {
    Headless media;
    TempDir dir{"editor"};
    Level_Editor editor{&media.game};
    std::filesystem::path level = dir.path / "small.lev";
    EditorRig() {
        // A subfolder of the temporary folder, apart from small.lev. The failed-save test counts
        // the regular files at the top level and expects one, so work files must not be put
        // straight into dir.path.
        editor.workFolder = (dir.path / "work").string();
        editor.fixedStep = 0.01;
    }
};

}  // namespace

TEST(Editor, ScriptBuildsASmallLevelAndSavesTheFixturesBytes) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    EXPECT_FALSE(std::filesystem::exists(rig.level)) << "a new level is made only when saved";
    RunScript(rig.editor, kBuildScript);
    EXPECT_EQ(rig.editor.Message(), "saved small.lev");
    EXPECT_EQ(FileBytes(rig.level), FixtureBytes());
    EXPECT_EQ(rig.editor.Document().UndoSteps(), kBuildSteps);
    EXPECT_TRUE(rig.media.boxes.empty());

    // With its source beside it: the source compiles to the same bytes.
    RunScript(rig.editor, "key Ctrl+Shift+S");
    std::string text, error;
    ASSERT_TRUE(ndx_file::ReadText((rig.dir.path / "small.txt").string(), 1 << 20, &text, &error)) << error;
    levelfile::Level level;
    levelfile::SourceError why;
    ASSERT_TRUE(levelfile::ParseLevelSource(text, level, why)) << why.message;
    EXPECT_EQ(levelfile::EncodeLevel(level), FixtureBytes());
}

// The build script ends with a save, so the saved state is the one after step seven. Seven undos
// lead away from it and seven redos lead back, which lets the test check the unsaved mark in both
// directions as well as the bytes.
TEST(Editor, UndoAndRedoGoBackToTheSameBytes) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    // Taken before the script runs, as the state to which seven undos must return.
    const std::vector<uint8_t> fresh = rig.editor.Document().Bytes();
    RunScript(rig.editor, kBuildScript);
    const std::vector<uint8_t> built = rig.editor.Document().Bytes();
    for (size_t i = 0; i < kBuildSteps; ++i) RunScript(rig.editor, "key Ctrl+Z");
    EXPECT_EQ(rig.editor.Document().Bytes(), fresh);
    // The eighth undo finds an empty history; it must give a message and leave the document alone.
    RunScript(rig.editor, "key Ctrl+Z");
    EXPECT_EQ(rig.editor.Message(), "nothing to undo");
    // The document equals the fresh level again, but the file holds the built one, so it counts as
    // unsaved although there is nothing left to undo.
    EXPECT_TRUE(rig.editor.Document().Unsaved());
    // Both redo keys.
    for (size_t i = 0; i < kBuildSteps; ++i) RunScript(rig.editor, i % 2 ? "key Ctrl+Y" : "key Ctrl+Shift+Z");
    // Comparing encoded bytes covers the whole level at once, the title and the objects' links
    // included, where a comparison of single fields could miss something an undo forgot to
    // restore.
    EXPECT_EQ(rig.editor.Document().Bytes(), built);
    EXPECT_FALSE(rig.editor.Document().Unsaved()) << "back at the saved bytes";
    // A new change after undo drops what could be redone.
    RunScript(rig.editor, "key Ctrl+Z\ntool tile 5\nmove 40 40\ndown left\nup left");
    // The undo in the script above left one step to redo. The tile placed next takes its place as
    // a new seventh step, and the old one can no longer be reached.
    EXPECT_EQ(rig.editor.Document().RedoSteps(), 0u);
    // A click that changes nothing is no step.
    const size_t steps = rig.editor.Document().UndoSteps();
    // Tile 5 is still the chosen tool and already lies at this point from the script before, so
    // the second click paints the same tile over itself.
    RunScript(rig.editor, "move 40 40\ndown left\nup left");
    EXPECT_EQ(rig.editor.Document().UndoSteps(), steps);
}

TEST(Editor, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    RunScript(rig.editor, kBuildScript);
    // Read back after the build script's own Ctrl+S, so this is the good file which the failing
    // save must not touch.
    const std::vector<uint8_t> saved = FileBytes(rig.level);
    RunScript(rig.editor, "tool tile 5\nmove 40 40\ndown left\nup left");
    // Lets 200 bytes through and then fails. The encoded level has to be longer than that, or the
    // save would succeed and the test would check nothing.
    ndx_file::FailWritesAfter(200);
    RunScript(rig.editor, "key Ctrl+S");
    // The limit is set by a free function and not on this editor, so it stays in force for later
    // writes until -1 lifts it. No ASSERT stands between the two calls, as an early return would
    // carry the fault into the tests that follow.
    ndx_file::FailWritesAfter(-1);
    EXPECT_EQ(FileBytes(rig.level), saved);
    // Ten characters is the length of "NOT saved:"; just this beginning is compared, since the
    // reason after it depends on the fault.
    EXPECT_EQ(rig.editor.Message().compare(0, 10, "NOT saved:"), 0) << rig.editor.Message();
    ASSERT_EQ(rig.media.boxes.size(), 1u);
    EXPECT_EQ(rig.media.boxes[0].first, "Save");
    // The edit survives in memory and stays marked, so the designer can save again once there is
    // room.
    EXPECT_TRUE(rig.editor.Document().Unsaved());
    // No temporary file left beside it.
    int files = 0;
    // Adds one for each regular file at the top level; the work folder is a directory and adds
    // zero. The one file expected is small.lev itself.
    for (const auto& entry : std::filesystem::directory_iterator(rig.dir.path)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(Editor, ADamagedFileGivesTheLoadersMessageAndIsNeverOverwrittenUnlessSaved) {
    EditorRig rig;
    const std::vector<unsigned char> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'l', 'e', 'v', 'e', 'l'};
    {
        // The inner block closes the stream, so the bytes are on disk before the editor opens the
        // file.
        std::ofstream out(rig.level, std::ios::binary);
        out.write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    }
    rig.editor.Open(rig.level.string());
    // An ASSERT, because the next two lines index the first box.
    ASSERT_EQ(rig.media.boxes.size(), 1u);
    EXPECT_EQ(rig.media.boxes[0].first, "Level");
    EXPECT_NE(rig.media.boxes[0].second.find(rig.level.string() + ": "), std::string::npos) << rig.media.boxes[0].second;
    // The edit makes the document unsaved, so this single Escape asks and does not leave. Placing
    // a tile, running frames and being asked are all things that must leave the damaged file as it
    // was.
    RunScript(rig.editor, "tool tile 5\nmove 40 40\ndown left\nup left\nframes 3\nkey Escape");
    EXPECT_EQ(FileBytes(rig.level), std::vector<uint8_t>(damaged.begin(), damaged.end()));
    // An explicit save is the designer's decision: now the file is replaced by the level held in
    // the editor.
    RunScript(rig.editor, "key Ctrl+S");
    EXPECT_EQ(FileBytes(rig.level), rig.editor.Document().Bytes());
}

TEST(Editor, EscapeAsksWhenThereAreUnsavedChanges) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    // Ends with Ctrl+S, so the first Escape below meets a document without unsaved changes.
    RunScript(rig.editor, kBuildScript);
    RunScript(rig.editor, "key Escape");
    EXPECT_EQ(rig.media.game.bRunning, 0) << "saved: Escape leaves at once";

    // Leaving is just a flag in the game, so setting it back by hand lets the same editor go on
    // with the second half of the test.
    rig.media.game.bRunning = 1;
    RunScript(rig.editor, "tool tile 5\nmove 40 40\ndown left\nup left\nkey Escape");
    EXPECT_EQ(rig.media.game.bRunning, 1);
    EXPECT_NE(rig.editor.Message().find("Escape again leaves"), std::string::npos) << rig.editor.Message();
    // Another key lets the question drop; Escape asks anew.
    RunScript(rig.editor, "key G\nkey Escape");
    // Escape, G, Escape are two first presses and not a pair, so the editor is still running.
    EXPECT_EQ(rig.media.game.bRunning, 1);
    // Directly after the last Escape, with no other key between, so this one confirms.
    RunScript(rig.editor, "key Escape");
    EXPECT_EQ(rig.media.game.bRunning, 0);
}

TEST(Editor, AutosaveIsOfferedBackForTheSameFile) {
    TempDir work("editor-work");
    Headless media;
    // No file is ever made at this path. Whatever the second editor brings back can therefore have
    // come from the autosave alone.
    const std::string path = (work.path / "crashed.lev").string();
    std::vector<uint8_t> unsaved;
    {
        // The editor lives in an inner block, so it is destroyed without an Escape or a save, as
        // when a run breaks off.
        Level_Editor editor(&media.game);
        editor.workFolder = work.path.string();
        editor.Open(path);
        RunScript(editor, "tool key\nmove 100 100\ndown left\nup left\nframes 1");
        unsaved = editor.Document().Bytes();
        // One frame after the edit is enough for the autosave to exist.
        EXPECT_TRUE(std::filesystem::exists(editor.AutosavePath()));
        // The run ends without leaving: the autosave stays.
    }
    Level_Editor again(&media.game);
    again.workFolder = work.path.string();
    again.Open(path);
    EXPECT_EQ(again.Document().Bytes(), unsaved);
    // What was brought back is not in the designer's file yet, so it must count as unsaved, or
    // Escape would leave without asking.
    EXPECT_TRUE(again.Document().Unsaved());
    EXPECT_NE(again.Message().find("brought back"), std::string::npos) << again.Message();
    // Not for another file.
    Level_Editor other(&media.game);
    other.workFolder = work.path.string();
    other.Open((work.path / "other.lev").string());
    // Same work folder, same game, different level path: the autosave has to be tied to the path,
    // or this editor would show the key placed in crashed.lev.
    EXPECT_NE(other.Document().Bytes(), unsaved);
}

TEST(Editor, PlayTestPlaysACopyAndComesBackWhereItWas) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    // No key yet: nothing to play.
    RunScript(rig.editor, "key T");
    EXPECT_FALSE(rig.editor.PlayTesting());
    // A key on the player's tile: taken at once, the level finished.
    RunScript(rig.editor, "tool key\nmove 24 216\ndown left\nup left\nkey F1\nkey T");
    ASSERT_TRUE(rig.editor.PlayTesting());
    // Taken while the play-test runs, after the key was placed; both later comparisons use it.
    const std::vector<uint8_t> before = rig.editor.Document().Bytes();
    // Ctrl+Z would take the key away and the click would place another one if either reached the
    // document.
    RunScript(rig.editor, "frames 50\nkey Ctrl+Z\nmove 100 100\ndown left\nup left");
    EXPECT_EQ(rig.editor.Document().Bytes(), before) << "the editor's keys and buttons do nothing while playing";
    // Room enough for the finished level to run out and the editor to return; the test asks for
    // the end state and not for the exact frame.
    RunScript(rig.editor, "frames 500");
    EXPECT_FALSE(rig.editor.PlayTesting());
    EXPECT_EQ(rig.editor.Message(), "play-test: the level was finished");
    EXPECT_EQ(rig.editor.Document().Bytes(), before);
    // F1 was pressed before T, so the help was showing when play began and must show again
    // afterwards.
    EXPECT_TRUE(rig.editor.HelpShown()) << "the editor as it was";

    // Escape comes back at once, without asking or leaving.
    RunScript(rig.editor, "key F1\nkey T\nframes 20\nkey Escape");
    EXPECT_FALSE(rig.editor.PlayTesting());
    // The document has unsaved changes, yet Escape neither asked nor stopped the program: during a
    // play-test it belongs to the play-test.
    EXPECT_EQ(rig.media.game.bRunning, 1);
    EXPECT_FALSE(std::filesystem::exists(rig.level)) << "the play-test never wrote the designer's file";
}

TEST(Editor, HelpFitsTheViewEveryLineWhole) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    RunScript(rig.editor, "key F1\nframes 1");
    ASSERT_TRUE(rig.editor.HelpShown());
    // Words running off the view's right edge are cut there: none of the
    // help's gold or white may reach its last columns.
    const NDX_Surface& view = *rig.media.game.pTarget;
    int reaching = 0;
    for (int y = 0; y < view.Height(); ++y)
        for (int x = view.Width() - 3; x < view.Width(); ++x) {
            const NDX_Color c = view.GetPixel(x, y);
            reaching += c == 0xB8C4CC || c == 0xFFE080;
        }
    EXPECT_EQ(reaching, 0);
}

TEST(Editor, PaletteHoldsEveryTileClassAndEveryKindOfTheTable) {
    const std::vector<Level_Editor::Tool> palette = Level_Editor::MakePalette();
    // The last drawn tile is included. Demanding a count of exactly one catches a tile offered
    // twice as well as one left out.
    for (int code = 0; code <= levelfile::kLastDrawnTile; ++code)
        EXPECT_EQ(std::count_if(palette.begin(), palette.end(), [&](const auto& t) { return t.tile && t.code == code; }),
                  1)
            << code;
    for (const ObjectKind& kind : ObjectKinds()) {
        // Compared below as one truth value with another, so a kind that is offered but should not
        // be fails just like one that is missing. The tile flag is part of the search because a
        // code by itself does not tell whether it names a tile or an object.
        const bool placed = std::any_of(palette.begin(), palette.end(),
                                        [&](const auto& t) { return !t.tile && t.code == kind.type; });
        // The drop is the game's own; the lift's end point comes with the lift.
        EXPECT_EQ(placed, kind.type != 0 && kind.make != nullptr && !FindTravellerTo(kind.type)) << kind.name;
    }
}

// Works on the document without an editor or a session. The arguments after the kind are a tile
// column and row, while the stored records hold pixels, which is why rows 12 and 6 turn up below
// as 13 * 16 - 3 and 7 * 16 - 3.
TEST(Editor, LiftDragSetsItsEndPointAndErasingTakesBoth) {
    Level_Document doc;
    doc.NewLevel();
    const int lift = doc.PlaceObject(OBJ_LIFT, 3, 12);
    ASSERT_GE(lift, 0);
    EXPECT_TRUE(doc.SetEndPoint(lift, 3, 6));
    EXPECT_FALSE(doc.SetEndPoint(lift, 3, 6)) << "already there";
    const int second = doc.PlaceObject(OBJ_LIFT, 8, 12);
    doc.SetEndPoint(second, 8, 2);
    // The player, each lift followed by its end point.
    const std::vector<LevelObjectRecord> objects = doc.Level().objects;
    // One player from NewLevel and two records for each of the two lifts. The size is asserted
    // because the fixed indexes below rely on it: 2 is the first lift's end point.
    ASSERT_EQ(objects.size(), 5u);
    // Separate link numbers keep the pairs apart; with a shared one, erasing one lift could not
    // tell which end point is its own.
    EXPECT_NE(objects[size_t(lift)].linkId, objects[size_t(second)].linkId);
    // The lift's deck flush with the floor of its tile row, the end point
    // where the lift's box goes.
    EXPECT_EQ(objects[size_t(lift)].y, 13 * 16 - 3);
    EXPECT_EQ(objects[2].type, OBJ_LIFT_TARGET);
    EXPECT_EQ(objects[2].linkId, objects[size_t(lift)].linkId);
    EXPECT_EQ(objects[2].x, objects[size_t(lift)].x);
    // Row 6 ends where row 7 begins, at 7 * 16 = 112, and three pixels less gives 109. The lift in
    // row 12 stands at 208 - 3 = 205 by the same rule.
    EXPECT_EQ(objects[2].y, 7 * 16 - 3);
    // Erasing the end point takes its lift too, and no other.
    EXPECT_TRUE(doc.RemoveObject(doc.ObjectAt(objects[2].x + 2, objects[2].y + 1)));
    // Five less the erased pair. What remains is the player, the second lift and its end point,
    // and the next two lines check that both carry the second lift's link.
    ASSERT_EQ(doc.Level().objects.size(), 3u);
    EXPECT_EQ(doc.Level().objects[1].linkId, objects[size_t(second)].linkId);
    EXPECT_EQ(doc.Level().objects[2].linkId, objects[size_t(second)].linkId);
    // One player: placing another moves it.
    doc.PlaceObject(OBJ_PLAYER, 5, 5);
    // NewLevel had already set a player, so a count of one shows that placing did not add a
    // second.
    EXPECT_EQ(std::count_if(doc.Level().objects.begin(), doc.Level().objects.end(),
                            [](const LevelObjectRecord& o) { return o.type == OBJ_PLAYER; }),
              1);
}

// Ctrl+O lists the levels of the edited file's folder (its file lit) and
// opens the one chosen, by keys or by a click; unsaved work is asked about
// first, and Escape only closes the list.
TEST(Editor, CtrlOOpensALevelOfTheFilesFolder) {
    EditorRig rig;
    for (const char* name : {"b.lev", "a.lev", "notes.txt"}) {
        TinyLevel t;
        t.rows = {"######", "#....#", "######"};
        t.Add(OBJ_PLAYER, 20, 17).Add(OBJ_KEY, name[0] == 'a' ? 40 : 60, 20);
        const std::vector<unsigned char> bytes = t.Bytes();
        std::ofstream(rig.dir.path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const auto named = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    rig.editor.Open((rig.dir.path / "b.lev").string());
    RunScript(rig.editor, "key Ctrl+O");
    ASSERT_EQ(rig.editor.OpenList().size(), 2u) << "the two levels, not the text file";
    EXPECT_EQ(named(rig.editor.OpenList()[0]), "a.lev");
    EXPECT_EQ(rig.editor.OpenListLit(), 1) << "the file edited is lit";
    RunScript(rig.editor, "key Down\nkey Return");  // past the last name: the first
    EXPECT_TRUE(rig.editor.OpenList().empty());
    EXPECT_EQ(named(rig.editor.Document().Path()), "a.lev");
    EXPECT_EQ(rig.editor.Document().Level().objects.at(1).x, 40) << "a.lev's own key";

    // Unsaved: the first Ctrl+O asks, the second lists; Escape closes only
    // the list, and a click on no name paints nothing.
    RunScript(rig.editor, "tool tile 2 \nmove 40 20\ndown left\nup left\nkey Ctrl+O");
    ASSERT_TRUE(rig.editor.Document().Unsaved());
    EXPECT_TRUE(rig.editor.OpenList().empty());
    EXPECT_NE(rig.editor.Message().find("Ctrl+O again"), std::string::npos) << rig.editor.Message();
    RunScript(rig.editor, "key Ctrl+O");
    ASSERT_EQ(rig.editor.OpenList().size(), 2u);
    const std::vector<uint8_t> before = rig.editor.Document().Bytes();
    RunScript(rig.editor, "move 300 230\ndown left\nup left\nkey Escape");
    EXPECT_TRUE(rig.editor.OpenList().empty());
    EXPECT_EQ(rig.media.game.bRunning, 1) << "Escape closed the list, not the editor";
    EXPECT_EQ(rig.editor.Document().Bytes(), before);
    EXPECT_EQ(named(rig.editor.Document().Path()), "a.lev");

    // A click on the second name opens it.
    RunScript(rig.editor, "key Ctrl+O\nkey Ctrl+O");
    ASSERT_EQ(rig.editor.OpenList().size(), 2u);
    const int second = 4 + NDX_Font::LineHeight() + 2 + NDX_Font::LineHeight() + 2;
    RunScript(rig.editor, "move 20 " + std::to_string(second) + "\ndown left\nup left");
    EXPECT_TRUE(rig.editor.OpenList().empty());
    EXPECT_EQ(named(rig.editor.Document().Path()), "b.lev");
}

TEST(LevelPack, ThreeLevelsPlayedInNameOrderToTheEnd) {
    TempDir pack("pack");
    // Each level: the player on its key, so it is finished as it starts; the
    // titles tell which level was loaded.
    const char* names[] = {"b-second.lev", "a-first.lev", "c-third.lev", "notes.txt"};
    // Written out of name order, so sorted results cannot come from the order of creation. The
    // text file gets the same valid level bytes as the others, so it can be left out for its name
    // alone.
    for (const char* name : names) {
        TinyLevel t;
        t.rows = {"######", "#....#", "#....#", "######"};
        // Two and three pixels apart, close enough for the player to touch the key without any
        // input.
        t.Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 22, 36);
        std::vector<unsigned char> bytes = t.Bytes();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the folder is listed.
        std::ofstream(pack.path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<std::string> files;
    std::string error;
    ASSERT_TRUE(LevelPackFiles(pack.path.string(), &files, &error)) << error;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(std::filesystem::path(files[0]).filename(), "a-first.lev");
    EXPECT_EQ(std::filesystem::path(files[2]).filename(), "c-third.lev");

    Headless h;
    // Set before the first frame, so the menu and the start of the game already see the pack.
    h.game.levelPack = files;
    EXPECT_EQ(LastLevel(h.game), 3);
    // The menu first, Return starts the game, as with the nineteen.
    h.Frames(2);
    ASSERT_EQ(h.game.nGameMode, MODE_MENU);
    h.Hold(NDX_KEY_RETURN);
    h.Frames(2);
    // Released once the game has started, so no held key plays into the levels.
    h.Hold(NDX_KEY_RETURN, false);
    ASSERT_EQ(h.game.nGameMode, MODE_GAME);
    std::vector<int> levels;
    // The frame limit turns a level that does not finish into a failed comparison below instead of
    // an endless loop.
    for (int frame = 0; frame < 3000 && h.game.nGameMode == MODE_GAME; ++frame) {
        // Looks at the level before advancing the frame and notes it when it differs from the last
        // one noted, so many frames in one level give a single entry.
        if (levels.empty() || levels.back() != h.game.nLevel) levels.push_back(h.game.nLevel);
        h.Frames(1);
    }
    // The 4 is not a fourth level: after level 3 the number goes one past the last while the mode
    // is still MODE_GAME, and the loop sees it before the game changes to MODE_END.
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(h.game.nGameMode, MODE_END) << "after the pack's last level the game ends as after the nineteenth";
    EXPECT_EQ(h.game.nLives, START_LIVES);
    // Levels count from one and the list from zero, so level 2 is files[1].
    EXPECT_EQ(LevelFileName(h.game, 2), files[1]);
}

// A pack is checked before its menu: a level that cannot start a game is
// named with the loader's reason in one box and the pack plays without it;
// a pack with nothing playable does not start.
TEST(LevelPack, BrokenLevelsAreNamedInOneBoxAtTheStartAndLeftOut) {
    TempDir pack("pack-check");
    auto write = [&](const char* name, const std::vector<unsigned char>& bytes) {
        std::ofstream(pack.path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (pack.path / name).string();
    };
    TinyLevel good;
    good.rows = {"######", "#....#", "#....#", "######"};
    good.Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 22, 36);
    TinyLevel keyless = good;
    keyless.objects.pop_back();
    const std::string first = write("1.lev", good.Bytes());
    write("2.lev", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'e', 'v', 'e', 'l'});
    write("3.lev", keyless.Bytes());
    const std::string fourth = write("4.lev", good.Bytes());
    std::vector<std::string> files;
    std::string error;
    ASSERT_TRUE(LevelPackFiles(pack.path.string(), &files, &error)) << error;
    ASSERT_EQ(files.size(), 4u);

    Headless h;
    EXPECT_TRUE(CheckLevelPack(&files));
    EXPECT_EQ(files, (std::vector<std::string>{first, fourth}));
    ASSERT_EQ(h.boxes.size(), 1u);
    const std::string& box = h.boxes[0].second;
    EXPECT_NE(box.find("2.lev: "), std::string::npos) << box;
    EXPECT_NE(box.find("3.lev: Not found keys in this level."), std::string::npos) << box;
    EXPECT_EQ(box.find("1.lev"), std::string::npos) << box;
    CLevel unreadable;
    unreadable.Load((pack.path / "2.lev").string().c_str());
    EXPECT_FALSE(unreadable.loadError.empty());
    EXPECT_NE(box.find("2.lev: " + unreadable.loadError), std::string::npos) << box;

    // What is left plays to its end without a box.
    h.game.levelPack = files;
    h.Frames(2);
    h.Hold(NDX_KEY_RETURN);
    h.Frames(2);
    h.Hold(NDX_KEY_RETURN, false);
    for (int frame = 0; frame < 3000 && h.game.nGameMode == MODE_GAME; ++frame) h.Frames(1);
    EXPECT_EQ(h.game.nGameMode, MODE_END);
    EXPECT_EQ(h.boxes.size(), 1u);
    EXPECT_EQ(h.game.bCloseRequested, 0);

    std::vector<std::string> none = {(pack.path / "2.lev").string(), (pack.path / "3.lev").string()};
    h.boxes.clear();
    EXPECT_FALSE(CheckLevelPack(&none));
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(h.boxes.size(), 1u);
    EXPECT_NE(h.boxes[0].second.find("No level of this pack can be played"), std::string::npos);
}

TEST(CommandLineEditor, EditAndLevelsAreReadAndGoOneAtATime) {
    TempDir pack("pack-cl");
    // One letter is no valid level, yet it counts towards the pack: reading the command line goes
    // by the file's name and not by its content.
    std::ofstream(pack.path / "1.lev") << "x";
    const std::string dir = pack.path.string();
    // A status of -1 means that the program should go on and run; 2 is the exit status for a wrong
    // command line. The rows keep pointers into dir, so that string has to outlive the table.
    const struct {
        std::vector<const char*> args;
        int status;
        bool edit;
        size_t packSize;
    } cases[] = {
        {{"mirkvault", "--edit", "new.lev"}, -1, true, 0},
        {{"mirkvault", "--levels", dir.c_str()}, -1, false, 1},
        {{"mirkvault", "--edit"}, 2, false, 0},
        {{"mirkvault", "--levels", "/no/such/folder"}, 2, false, 0},
        {{"mirkvault", "--edit", "a.lev", "b.lev"}, 2, true, 0},
        {{"mirkvault", "--edit", "a.lev", "--levels", dir.c_str()}, 2, true, 1},
    };
    for (const auto& c : cases) {
        std::FILE* sink = std::tmpfile();
        // The vector has no null pointer after its last argument, so the parser must go by the
        // count. Both outputs go to one temporary file, which keeps usage texts out of the test's
        // log.
        const CommandLine line = ParseCommandLine(int(c.args.size()), c.args.data(), sink, sink);
        std::fclose(sink);
        EXPECT_EQ(line.exitStatus, c.status) << c.args.size() << " " << c.args.back();
        // For a refused line just the status is checked; the edit and pack columns of those rows
        // are not compared.
        if (c.status == -1) {
            EXPECT_EQ(!line.editFile.empty(), c.edit);
            EXPECT_EQ(line.levelPack.size(), c.packSize);
            if (c.edit) {
                // The relative new.lev must come back absolute, so a later change of the working
                // folder cannot move the file being edited.
                EXPECT_TRUE(std::filesystem::path(line.editFile).is_absolute());
            }
        }
    }
}

TEST(EditorScript, FaultsNameTheirLine) {
    Headless media;
    Level_Editor editor(&media.game);
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"move 10 10\nmove 400 10", "line 2: move needs X Y inside the view, not '400 10'"},
        {"down middle", "line 1: down needs left or right"},
        {"# a comment\n\nkey Hyper+Q", "line 3: no key is named 'Hyper+Q'"},
        {"tool spaceship", "line 1: nothing in the palette begins with 'spaceship'"},
        {"jump", "line 1: unknown 'jump'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RunEditorScript(editor, c.script, &error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
}

// What works in every mode the editor and its play-test hand to the window,
// each by its own keys (the table's predicate, never a list of the
// editor's): the sound, the music, fullscreen, the log strip. The music keys
// change the music's volume as in the game.
TEST(Editor, TheCommandsOfEveryModeReachTheWindowFromTheEditorAndItsPlayTest) {
    EditorRig rig;
    std::vector<Action> handed;
    rig.editor.shellAction = [&handed](Action a) { handed.push_back(a); };
    rig.editor.Open(rig.level.string());
    RunScript(rig.editor, "tool key\nmove 24 216\ndown left\nup left");
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "play-test" : "editor");
        if (playing) {
            RunScript(rig.editor, "key T\nframes 2");
            ASSERT_TRUE(rig.editor.PlayTesting());
        }
        for (const Control& c : Controls()) {
            if (ReachOf(c.action) != Control_Reach::Window || c.keys.empty()) continue;
            // The timer is play's alone: T is the editor's play-test.
            if (!playing && c.scope != Control_Scope::Anywhere) continue;
            handed.clear();
            rig.editor.OnKeyDown(c.keys[0]);
            EXPECT_EQ(handed, std::vector<Action>{c.action}) << c.name;
        }
    }
    EXPECT_TRUE(rig.editor.PlayTesting()) << "none of them ended the play-test";

    // With the window's form behind it, 9 and 0 turn the music down and up.
    TForm1 form;
    form.pGame = &rig.media.game;
    rig.editor.shellAction = [&form](Action a) { form.Perform(a); };
    const int music = form.settings.music;
    rig.editor.OnKeyDown('9');
    EXPECT_EQ(form.settings.music, music - Settings::kVolumeStep);
    rig.editor.OnKeyDown('0');
    rig.editor.OnKeyDown('0');
    EXPECT_EQ(form.settings.music, music + Settings::kVolumeStep);
    EXPECT_EQ(form.Notice(), "Music " + std::to_string(music + Settings::kVolumeStep) + "%");
}

namespace {

// Whether the text, drawn by the game's font in this colour on the bar's
// ground, is somewhere in the picture, pixel for pixel.
bool PictureShows(const NDX_Surface& picture, const std::string& text, NDX_Color color, NDX_Color ground) {
    int w = 0, h = 0;
    NDX_Surface::MeasureText(text.c_str(), &w, &h);
    NDX_Surface probe;
    probe.Create(nullptr, w, h);
    probe.Fill(ground);
    probe.DrawText(0, 0, color, "%s", text.c_str());
    for (int top = 0; top + h <= picture.Height(); ++top)
        for (int left = 0; left + w <= picture.Width(); ++left) {
            bool same = true;
            for (int y = 0; y < h && same; ++y)
                for (int x = 0; x < w && same; ++x) same = picture.GetPixel(left + x, top + y) == probe.GetPixel(x, y);
            if (same) return true;
        }
    return false;
}

constexpr NDX_Color kBarBack = 0x101418, kBarText = 0xB8C4CC, kBarNews = 0xFFE080;

}  // namespace

// At every window scale, with the strip as small as the window lets it be,
// the bar still shows the verdict and the latest message (the palette and the
// other lines give way); a question is drawn over the view too.
TEST(EditorBar, TheVerdictAndTheMessageShowAtEveryScale) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    // A long message, wrapped; a verdict with its second line.
    RunScript(rig.editor, "tool key\nmove 248 216\ndown left\nup left\nverdict\nkey Escape");
    const std::vector<std::string> lines = rig.editor.BarLines();
    const std::string verdict = "Level can be finished";
    ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(verdict, 0) == 0; }))
        << lines[4];
    // The rules the window lays the editor out by: the bar's least height.
    NDX_LayoutRules rules = TForm1::LayoutRules();
    rules.minStripHeight = std::max(TForm1::MinLogHeight(), rig.editor.LeastStripHeight());
    struct Size {
        int scale, width, height;
    };
    // 1x and 2x at the usual height; 3x as a 1920 x 1080 desktop opens it;
    // 4x with the least strip the scale allows; a 1920 x 1080 screen
    // filled, the bar at 2x under the view at 4x.
    for (const Size& s : {Size{1, 320, 371}, Size{2, 640, 742}, Size{3, 960, 972},
                          Size{4, 1280, 240 * 4 + rules.minStripHeight * 4}, Size{4, 1920, 1080}}) {
        const NDX_Layout layout = NDX_LayoutFor(s.width, s.height, rules);
        ASSERT_EQ(layout.scale, s.scale);
        NDX_Surface strip;
        strip.Create(nullptr, layout.StripPictureWidth(), layout.StripPictureHeight());
        rig.editor.DrawStrip(strip, true);
        // A row of the palette at least, to pick from with the pointer.
        EXPECT_GE(rig.editor.PaletteAt(3 + 8, 3 + 8), 0) << s.scale << "x: no palette";
        EXPECT_TRUE(PictureShows(strip, verdict, kBarText, kBarBack)) << s.scale << "x";
        EXPECT_TRUE(PictureShows(strip, "unsaved changes: Escape again", kBarNews, kBarBack)) << s.scale << "x";
        EXPECT_TRUE(PictureShows(strip, "Ctrl+S saves", kBarNews, kBarBack)) << s.scale << "x: wrapped " << rig.editor.Message();
    }
    rig.editor.Frame();
    EXPECT_TRUE(PictureShows(*rig.media.game.pTarget, "unsaved changes: Escape again", kBarNews, kBarBack))
        << "the question over the view";
    RunScript(rig.editor, "key G\nframes 1");
    EXPECT_FALSE(PictureShows(*rig.media.game.pTarget, "unsaved changes: Escape again", kBarNews, kBarBack));
}

// The palette takes clicks: a click picks the entry under the pointer and
// never paints the map; the pointer over it names the entry; Tab jumps
// between the tiles and the objects.
TEST(EditorBar, AClickOnThePalettePicksItAndLeavesTheMapAlone) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    const std::vector<uint8_t> before = rig.editor.Document().Bytes();
    NDX_Surface strip;
    strip.Create(nullptr, 320, 131);
    rig.editor.DrawStrip(strip, true);
    const Level_Editor::BarLayout bar = rig.editor.LayOutBar(320, 131);
    ASSERT_GE(bar.rows.size(), 2u);
    // The ladder (tile 2) in the first row, the first object in the objects' row.
    const auto objects = std::find_if(bar.rows.begin(), bar.rows.end(), [&](const Level_Editor::BarLayout::Row& r) {
        return !rig.editor.Palette()[size_t(r.first)].tile;
    });
    ASSERT_NE(objects, bar.rows.end());
    const int ladderX = 3 + 2 * 18 + 8, ladderY = bar.rows[0].y + 8;
    RunScript(rig.editor, "strip " + std::to_string(ladderX) + " " + std::to_string(ladderY));
    EXPECT_NE(rig.editor.BarLines()[1].find("palette: tile 2 "), std::string::npos) << rig.editor.BarLines()[1];
    RunScript(rig.editor, "down left\nup left");
    EXPECT_EQ(rig.editor.ToolIndex(), 2) << rig.editor.Message();
    RunScript(rig.editor, "strip 11 " + std::to_string(objects->y + 8) + "\ndown left\nup left");
    EXPECT_EQ(rig.editor.ToolIndex(), objects->first);
    // The bar's bottom rows and a gap between entries pick nothing.
    RunScript(rig.editor, "strip 300 128\ndown left\nup left\ndown right\nup right");
    EXPECT_EQ(rig.editor.ToolIndex(), objects->first);
    EXPECT_EQ(rig.editor.Document().Bytes(), before) << "a click on the bar paints nothing";
    // A drag from the map onto the bar paints only the map's cells.
    RunScript(rig.editor, "key Tab\nmove 40 232\ndown left\nstrip 40 20\nup left");
    EXPECT_TRUE(rig.editor.Palette()[size_t(rig.editor.ToolIndex())].tile);
    EXPECT_EQ(rig.editor.Document().Level().Tile(2, 14), rig.editor.Palette()[size_t(rig.editor.ToolIndex())].code);
    RunScript(rig.editor, "key Tab");
    EXPECT_FALSE(rig.editor.Palette()[size_t(rig.editor.ToolIndex())].tile);
}

// The lift: a click places it with its end a tile away, never on its start;
// pressing on a lift or on its end point and dragging moves that lift's end
// (no second lift); what the editor makes, check accepts.
TEST(EditorGestures, ALiftIsPlacedWithItsEndAwayAndDraggedFromItself) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    RunScript(rig.editor, "tool lift\nmove 56 216\ndown left\nup left");
    auto lifts = [&] {
        std::vector<LevelObjectRecord> found;
        for (const LevelObjectRecord& o : rig.editor.Document().Level().objects)
            if (o.type == OBJ_LIFT || o.type == OBJ_LIFT_TARGET) found.push_back(o);
        return found;
    };
    ASSERT_EQ(lifts().size(), 2u) << rig.editor.Message();
    EXPECT_EQ(lifts()[0].x, lifts()[1].x);
    EXPECT_EQ(lifts()[1].y, lifts()[0].y - 16) << "the end a tile up";
    // From the lift itself, then from its end point: the one lift's end.
    RunScript(rig.editor, "move 60 222\ndown left\nmove 60 120\nup left");
    ASSERT_EQ(lifts().size(), 2u) << "no second lift";
    EXPECT_EQ(lifts()[1].y, 7 * 16 + 13);
    RunScript(rig.editor, "move 60 126\ndown left\nmove 60 72\nup left");
    ASSERT_EQ(lifts().size(), 2u);
    EXPECT_EQ(lifts()[1].y, 4 * 16 + 13);
    // Dragged into the wall: refused, the end stays where it was.
    RunScript(rig.editor, "move 60 78\ndown left\nmove 8 78\nup left");
    EXPECT_EQ(lifts()[1].x, lifts()[0].x);
    EXPECT_NE(rig.editor.Message().find("not done:"), std::string::npos) << rig.editor.Message();
    for (const levelfile::Finding& f : levelfile::CheckLevel(rig.editor.Document().Level()))
        EXPECT_FALSE(f.fatal && !f.finishing) << f.message;
}

// Random gestures of the editor's own script on small random levels: after
// each, the level as it would be saved has nothing check refuses but what
// only finishes a level (a key, a player, a key within reach).
TEST(EditorGestures, RandomGesturesNeverMakeALevelCheckRefuses) {
    Headless media;
    TempDir dir{"editor-random"};
    std::mt19937 random(20270102);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int gestures = 0;
    size_t placed = 0;
    for (int round = 0; round < 12; ++round) {
        TinyLevel t;
        const int columns = pick(4, 20), rows = pick(3, 15);
        const std::string codes = "##..H=-";
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (int c = 0; c < columns; ++c)
                line += r == 0 || c == 0 || r == rows - 1 || c == columns - 1 ? '#' : codes[size_t(pick(0, 6))];
            t.rows.push_back(line);
        }
        Level_Editor editor(&media.game);
        editor.workFolder = (dir.path / "work").string();
        const std::string path = (dir.path / ("r" + std::to_string(round) + ".lev")).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(t.Bytes().data()), std::streamsize(t.Bytes().size()));
        editor.Open(path);
        const int w = columns * 16 + 8, h = rows * 16 + 8;
        for (int g = 0; g < 250; ++g, ++gestures) {
            std::ostringstream script;
            switch (pick(0, 9)) {
                case 0: script << "key " << (pick(0, 1) ? "]" : "[") << "\nkey " << (pick(0, 1) ? "]" : "Tab"); break;
                case 1: script << "strip " << pick(0, 319) << " " << pick(0, 60) << "\ndown left\nup left"; break;
                case 2: script << "key " << (pick(0, 1) ? "Ctrl+Z" : "Ctrl+Y"); break;
                case 3:
                case 4:
                    // A click, or a drag: over the map or a little past it.
                    script << "move " << pick(0, std::min(w, 319)) << " " << pick(0, std::min(h, 239)) << "\ndown "
                           << (pick(0, 4) ? "left" : "right");
                    for (int m = pick(0, 3); m > 0; --m)
                        script << "\nmove " << pick(0, std::min(w, 319)) << " " << pick(0, std::min(h, 239));
                    script << "\nup " << "left\nup right";
                    break;
                default:
                    script << "move " << pick(0, std::min(w, 319)) << " " << pick(0, std::min(h, 239))
                           << "\ndown left\nup left";
            }
            std::string error;
            ASSERT_TRUE(RunEditorScript(editor, script.str(), &error)) << error;
            levelfile::Level saved;
            std::string why;
            ASSERT_TRUE(levelfile::DecodeLevel(editor.Document().Bytes(), saved, why)) << why;
            for (const levelfile::Finding& f : levelfile::CheckLevel(saved))
                ASSERT_FALSE(f.fatal && !f.finishing)
                    << "round " << round << ", gesture " << g << ": " << f.message << "\n" << script.str();
        }
        placed += editor.Document().Level().objects.size();
        // And the file the editor writes is that level.
        RunScript(editor, "key Ctrl+S");
        EXPECT_EQ(FileBytes(path), editor.Document().Bytes());
    }
    EXPECT_EQ(gestures, 3000);
    EXPECT_GT(placed, 12u) << "the gestures placed objects, not only tiles";
}

namespace {

// A level file written as another program would.
void WriteLevel(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

const char kPaintScript[] = "tool tile 2 \nmove 100 100\ndown left\nup left\nframes 1";

}  // namespace

// Ctrl+N starts an untitled level: the next Ctrl+S asks for a name and never
// touches the file that was open; a name already taken asks before it is
// replaced; F12 saves under another name.
TEST(EditorFiles, ANewLevelIsUntitledAndItsSaveAsksForAName) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    RunScript(rig.editor, "key Ctrl+S");
    const std::vector<uint8_t> open = FileBytes(rig.level);
    RunScript(rig.editor, std::string(kPaintScript) + "\nkey Ctrl+N\nkey Ctrl+N\nkey Ctrl+S");
    EXPECT_TRUE(rig.editor.Document().Path().empty());
    EXPECT_TRUE(rig.editor.Naming());
    EXPECT_EQ(rig.editor.BarLines()[3], "Save as: _");
    RunScript(rig.editor, "text small\nkey Return");
    EXPECT_TRUE(rig.editor.Naming()) << "small.lev exists: Return again replaces it";
    EXPECT_NE(rig.editor.Message().find("small.lev exists"), std::string::npos) << rig.editor.Message();
    EXPECT_EQ(FileBytes(rig.level), open);
    RunScript(rig.editor, "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntext fresh\nkey Return");
    EXPECT_FALSE(rig.editor.Naming());
    EXPECT_EQ(FileBytes(rig.level), open) << "the file that was open is never touched";
    EXPECT_EQ(FileBytes(rig.dir.path / "fresh.lev"), rig.editor.Document().Bytes());
    EXPECT_EQ(rig.editor.Document().Path(), (rig.dir.path / "fresh.lev").string());
    // Save as: F12, a name, Return.
    RunScript(rig.editor, "key F12\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntext -copy.lev\nkey Return");
    EXPECT_EQ(FileBytes(rig.dir.path / "fresh-copy.lev"), rig.editor.Document().Bytes());
    // Escape gives up the name: nothing written.
    RunScript(rig.editor, "key Ctrl+N\nkey F12\ntext never\nkey Escape");
    EXPECT_FALSE(std::filesystem::exists(rig.dir.path / "never.lev"));
}

// A folder opens as a new, untitled level saved in that folder under the
// name its first save asks for (as the page starts a new level); untitled
// work left by a run that ended badly comes back with the next such start.
TEST(EditorFiles, AFolderOpensAnUntitledLevelSavedThereUnderTheNameAsked) {
    TempDir work("editor-folder");
    Headless media;
    const std::filesystem::path folder = work.path / "pack";
    std::filesystem::create_directories(folder);
    auto editor = [&] {
        auto e = std::make_unique<Level_Editor>(&media.game);
        e->workFolder = (work.path / "work").string();
        e->Open(folder.string());
        return e;
    };
    std::vector<uint8_t> unsaved;
    {
        auto e = editor();
        EXPECT_TRUE(e->Document().Path().empty());
        EXPECT_EQ(e->BarLines()[3].rfind("File: untitled", 0), 0u) << e->BarLines()[3];
        RunScript(*e, kPaintScript);
        unsaved = e->Document().Bytes();
    }  // a crash: the untitled work's autosave stays
    auto e = editor();
    EXPECT_EQ(e->Document().Bytes(), unsaved) << e->Message();
    EXPECT_TRUE(e->Document().Path().empty());
    RunScript(*e, "key Ctrl+S");
    ASSERT_TRUE(e->Naming());
    RunScript(*e, "text castle\nkey Return");
    EXPECT_EQ(e->Document().Path(), (folder / "castle.lev").string());
    EXPECT_EQ(FileBytes(folder / "castle.lev"), unsaved);
    // Saved: the untitled work is not offered again.
    EXPECT_NE(editor()->Document().Bytes(), unsaved);
}

// A file another program changed since it was opened is replaced only when
// asked twice; a read-only one never.
TEST(EditorFiles, AFileChangedOnTheDiskOrReadOnlyIsNotSilentlyReplaced) {
    EditorRig rig;
    rig.editor.Open(rig.level.string());
    RunScript(rig.editor, "key Ctrl+S");
    RunScript(rig.editor, kPaintScript);
    const std::vector<uint8_t> theirs = FixtureBytes();
    WriteLevel(rig.level, theirs);
    RunScript(rig.editor, "key Ctrl+S");
    EXPECT_EQ(FileBytes(rig.level), theirs);
    EXPECT_NE(rig.editor.Message().find("changed on the disk"), std::string::npos) << rig.editor.Message();
    RunScript(rig.editor, "key Ctrl+S");
    EXPECT_EQ(FileBytes(rig.level), rig.editor.Document().Bytes());
    // Read-only: refused with the reason in the bar.
    RunScript(rig.editor, "tool tile 1 \nmove 120 100\ndown left\nup left");
    std::filesystem::permissions(rig.level, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
    const std::vector<uint8_t> kept = FileBytes(rig.level);
    RunScript(rig.editor, "key Ctrl+S");
    std::filesystem::permissions(rig.level, std::filesystem::perms::owner_all);
    EXPECT_EQ(FileBytes(rig.level), kept);
    EXPECT_NE(rig.editor.Message().find("NOT saved"), std::string::npos) << rig.editor.Message();
    EXPECT_NE(rig.editor.Message().find("read-only"), std::string::npos) << rig.editor.Message();
    EXPECT_TRUE(rig.editor.Document().Unsaved());
}

// One autosave per file: another file opened and left never deletes it;
// an autosave made before its file last changed is not offered over it.
TEST(EditorFiles, EachFileHasItsOwnAutosaveAndAStaleOneNeverWins) {
    TempDir work("editor-autosaves");
    Headless media;
    const std::filesystem::path a = work.path / "a.lev", b = work.path / "b.lev";
    WriteLevel(a, FixtureBytes());
    WriteLevel(b, FixtureBytes());
    auto editor = [&] {
        auto e = std::make_unique<Level_Editor>(&media.game);
        e->workFolder = (work.path / "work").string();
        return e;
    };
    std::vector<uint8_t> unsavedA;
    {
        auto e = editor();
        e->Open(a.string());
        RunScript(*e, kPaintScript);
        unsavedA = e->Document().Bytes();
    }  // a crash: the autosave of a.lev stays
    {
        auto e = editor();
        e->Open(b.string());
        RunScript(*e, std::string(kPaintScript) + "\nkey Escape\nkey Escape");
        EXPECT_EQ(media.game.bRunning, 0);
    }
    {
        auto e = editor();
        e->Open(a.string());
        EXPECT_EQ(e->Document().Bytes(), unsavedA) << e->Message();
    }  // a crash again
    // Another program changes a.lev: its file is newer than the autosave.
    levelfile::Level changed;
    std::string why;
    ASSERT_TRUE(levelfile::DecodeLevel(FixtureBytes(), changed, why));
    changed.tiles[21] = int8_t(TILE_SOLID);
    WriteLevel(a, levelfile::EncodeLevel(changed));
    auto e = editor();
    e->Open(a.string());
    EXPECT_EQ(e->Document().Bytes(), levelfile::EncodeLevel(changed));
    EXPECT_FALSE(e->Document().Unsaved());
    EXPECT_NE(e->Message().find("older session"), std::string::npos) << e->Message();
}

// The source beside a level named NAME.txt gets a name of its own.
TEST(EditorFiles, TheSourceNeverTakesTheLevelsName) {
    EXPECT_EQ(SourcePathFor("/x/mylevel.lev"), "/x/mylevel.txt");
    EXPECT_EQ(SourcePathFor("/x/mylevel.txt"), "/x/mylevel.source.txt");
    EditorRig rig;
    const std::filesystem::path level = rig.dir.path / "mylevel.txt";
    rig.editor.Open(level.string());
    RunScript(rig.editor, std::string(kPaintScript) + "\nkey Ctrl+Shift+S");
    EXPECT_EQ(FileBytes(level), rig.editor.Document().Bytes()) << rig.editor.Message();
    std::string text, error;
    ASSERT_TRUE(ndx_file::ReadText((rig.dir.path / "mylevel.source.txt").string(), 1 << 20, &text, &error)) << error;
    levelfile::Level parsed;
    levelfile::SourceError bad;
    EXPECT_TRUE(levelfile::ParseLevelSource(text, parsed, bad)) << bad.message;
    EXPECT_EQ(levelfile::EncodeLevel(parsed), rig.editor.Document().Bytes());
}
