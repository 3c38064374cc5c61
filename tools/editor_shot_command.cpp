// mirkvault-tool editor-shot: the level editor run headless by a script and
// its window drawn into a picture, for the docs (docs/editor.md).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command_registry.h"
#include "editor_script.h"
#include "headless.h"
#include "level_editor.h"
#include "main_window.h"
#include "ndx_file.h"
#include "ndx_layout.h"
#include "ndx_platform.h"
#include "tool_paths.h"

// Declared ahead because the registration below needs its address. That registration runs while
// static objects are initialised, and the bool exists only to make the call happen then.
static int RunEditorShot(int argc, char** argv);
static const bool registeredEditorShot = RegisterToolCommand(
    {"editor-shot", "draw the level editor after a script of pointer moves and keys into a picture", RunEditorShot});

namespace {

const char kHelp[] =
    "usage: mirkvault-tool editor-shot [--data DIR] [--script FILE] [--memory] LEVEL OUT.bmp\n"
    "Opens LEVEL in the level editor (a new level when it does not exist), runs\n"
    "the script's events (src/editor/editor_script.h: move, down, up, key, text,\n"
    "tool, frames) and writes the window as the editor shows it, the view over\n"
    "its bar as a 3x window on a 1920 x 1080 desktop shows it, 320 x 324 pixels. LEVEL is written only when the script saves.\n"
    "  --memory  the verdict on a thread of its own, as in the window, and after\n"
    "            the script the memory held then and at the peak on standard\n"
    "            error ('memory: N MB resident, M MB at the peak')\n";

// Returns the exit status for bad usage, so a caller can report and leave in one statement.
int Usage(const std::string& why) {
    std::fprintf(stderr, "mirkvault-tool editor-shot: %s\n%s", why.c_str(), kHelp);
    return 2;
}

}  // namespace

static int RunEditorShot(int argc, char** argv) {
    std::string data = tool_paths::DefaultDataDir(), scriptPath;
    std::vector<std::string> files;
    bool memory = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--memory") {
            memory = true;
        } else if (arg == "--data" || arg == "--script") {
            // An option at the end of the line and an empty value are both refused. The next line
            // picks the variable by the option's name and moves i past the value.
            if (i + 1 >= argc || !*argv[i + 1]) return Usage(arg + " needs a value");
            (arg == "--data" ? data : scriptPath) = tool_paths::Absolute(argv[++i]);
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else {
            // Level, picture and script paths all go through Absolute here, before EnterFolder is
            // called; keep that order, or a relative path could be taken from the data folder.
            files.push_back(tool_paths::Absolute(arg));
        }
    }
    if (files.size() != 2) return Usage("a level and a picture are needed");
    std::string script, error;
    // Without --script the text stays empty and the run goes on, so the picture shows the level as
    // opened.
    if (!scriptPath.empty() && !ndx_file::ReadText(scriptPath, ndx_file::kMaxScriptBytes, &script, &error)) {
        std::fprintf(stderr, "mirkvault-tool editor-shot: %s\n", error.c_str());
        return 2;
    }
    if (std::string why; !tool_paths::EnterFolder(data, &why)) {
        std::fprintf(stderr, "mirkvault-tool editor-shot: %s: %s\n", data.c_str(), why.c_str());
        return 2;
    }
    Headless_Session host = StartWholeGame(0.01);
    if (!host) return 1;
    // The editor's autosave and play-test file go to a folder of this run's own.
    std::error_code ec;
    // The clock's tick count in the name keeps the folders of separate runs apart. With ec given,
    // a failure to find the temporary folder does not throw.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path(ec) / ("mirkvault-editor-shot-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // From here on failures set status instead of returning, so that the work folder is removed at
    // the end in every case.
    int status = 0;
    {
        // The editor holds a plain pointer into host, so host must outlive it. The block ends the
        // editor's life before its work folder is deleted.
        Level_Editor editor(host.get());
        editor.workFolder = NDX_PathText(work);
        editor.fixedStep = 0.01;
        editor.verdictInBackground = memory;
        editor.Open(files[0]);
        if (!RunEditorScript(editor, script, &error)) {
            std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
            status = 2;
        } else {
            // Measured before the surfaces for the picture are created, so these do not count
            // towards the peak. The readings are in KB and the division rounds down: 2047 KB
            // prints as 1 MB.
            if (memory)
                std::fprintf(stderr, "verdict: %s\nmemory: %ld MB resident, %ld MB at the peak\n", editor.Verdict().text.c_str(), NDX_ResidentMemoryKb() / 1024,
                             NDX_PeakMemoryKb() / 1024);
            // One more frame after the script's last event, before the target's pixels are read
            // below.
            editor.Frame();
            // The bar as the editor opens on a 1920 x 1080 desktop (less its
            // panel and the window's frame): at 3x, its strip as short as that
            // leaves it, so the pictures show what a designer first sees.
            NDX_LayoutRules rules;
            rules.minStripHeight = TForm1::MinLogHeight();
            int width = 0, height = 0;
            // 972 is the desktop's 1080 rows less 108; at 3x that leaves 972 / 3 = 324 rows, the
            // picture height the usage text names.
            NDX_StartSize(1920, 972, rules, TForm1::kClientHeight - TForm1::kLogTop, &width, &height);
            const int stripHeight = NDX_LayoutFor(width, height, rules).StripPictureHeight();
            NDX_Surface strip, window;
            strip.Create(nullptr, TForm1::kClientWidth, stripHeight);
            editor.DrawStrip(strip, true);
            // Rows above kLogTop come from the game's target and the rest from the strip, whose
            // own rows start at 0. Row kLogTop therefore reads strip row 0, and the last row reads
            // stripHeight - 1.
            window.Create(nullptr, TForm1::kClientWidth, TForm1::kLogTop + stripHeight);
            // Pixel by pixel: the surfaces' copies clip to the game view.
            for (int y = 0; y < window.Height(); ++y)
                for (int x = 0; x < window.Width(); ++x)
                    window.SetPixel(x, y, y < TForm1::kLogTop ? host->pTarget->GetPixel(x, y)
                                                              : strip.GetPixel(x, y - TForm1::kLogTop));
            // SaveBitmap reports success as 1, so the result is compared with 1 and not just
            // tested for zero.
            if (window.SaveBitmap(files[1].c_str()) != 1) {
                std::fprintf(stderr, "mirkvault-tool editor-shot: cannot write %s\n", files[1].c_str());
                status = 1;
            }
        }
    }
    // A folder that was never made is no error for remove_all, and other failures land in ec
    // without changing the exit status.
    std::filesystem::remove_all(work, ec);
    return status;
}
