/*
 * Turns each script line into a call on the editor's own event methods, so a script takes the same
 * path as real input. The loop splits a line into a verb and the rest, checks the rest, then sends
 * the event. The pointer position x, y lasts from line to line: move and strip set it, down and up
 * use it. The first bad line ends the run, and what earlier lines did to the editor stays done.
 */
#include "editor_script.h"

#include <sstream>

#include "level_editor.h"
#include "ndx_input.h"
#include "ndx_number.h"
#include "ndx_window.h"

namespace {

// Leaves *out alone on failure. The callers' bounds all fit an int, so the narrowing loses
// nothing.
bool Whole(const std::string& text, long long low, long long high, int* out) {
    long long v = 0;
    if (!ndx_number::ParseWhole(text, low, high, &v)) return false;
    *out = int(v);
    return true;
}

}  // namespace

bool RunEditorScript(Level_Editor& editor, const std::string& script, std::string* error) {
    std::istringstream lines(script);
    std::string line;
    int lineNo = 0;
    int x = editor.PointerX(), y = editor.PointerY();
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        // Counted before blank lines and remarks are skipped, so the number in an error is the
        // line's place in the script.
        ++lineNo;
        std::istringstream words(line);
        std::string verb, rest;
        words >> verb;
        std::getline(words >> std::ws, rest);
        // A script with CRLF line ends leaves a '\r' here, which would spoil key names and typed
        // text. Other trailing spaces stay, since tool needs them.
        if (!rest.empty() && rest.back() == '\r') rest.pop_back();
        if (verb.empty() || verb[0] == '#') continue;
        if (verb == "move") {
            std::istringstream numbers(rest);
            std::string a, b;
            numbers >> a >> b;
            if (!Whole(a, 0, NDX_VIEW_WIDTH - 1, &x) || !Whole(b, 0, NDX_VIEW_HEIGHT - 1, &y))
                return fail("move needs X Y inside the view, not '" + rest + "'");
            editor.OnMouseMove(x, y);
        } else if (verb == "strip") {
            std::istringstream numbers(rest);
            std::string a, b;
            numbers >> a >> b;
            if (!Whole(a, 0, editor.stripWidth - 1, &x) || !Whole(b, 0, editor.stripHeight - 1, &y))
                return fail("strip needs X Y inside the bar, not '" + rest + "'");
            editor.OnStripPointer(0, false, x, y);
        } else if (verb == "down" || verb == "up") {
            if (rest != "left" && rest != "right") return fail(verb + " needs left or right");
            const int button = rest == "right" ? NDX_MOUSE_RIGHT : NDX_MOUSE_LEFT;
            // x and y are bar pixels after strip and view pixels after move, so the event must go
            // to the side the pointer is on.
            if (editor.PointerOverBar())
                editor.OnStripPointer(button, verb == "down", x, y);
            else
                editor.OnMouseButton(button, verb == "down", x, y);
        } else if (verb == "wheel") {
            int steps = 0;
            // The sign is taken off so that one range limits both directions: "-3" is read as 3
            // and sent as -3.
            if (!Whole(rest.size() > 1 && rest[0] == '-' ? rest.substr(1) : rest, 0, 100, &steps))
                return fail("wheel needs a number of steps, not '" + rest + "'");
            editor.OnMouseWheel(rest[0] == '-' ? -steps : steps);
        } else if (verb == "key") {
            const int key = NDX_Input::KeyByName(rest);
            if (!key) return fail("no key is named '" + rest + "'");
            editor.OnKeyDown(key);
        } else if (verb == "text") {
            editor.OnTextInput(rest.c_str());
        } else if (verb == "tool") {
            auto here = [&] { return editor.Palette()[size_t(editor.ToolIndex())].name.compare(0, rest.size(), rest) == 0; };
            // At most one press per palette entry, so a name that is not there ends the loop and
            // is reported below. The tool index is read afresh after each press.
            for (size_t i = 0; i < editor.Palette().size() && !here(); ++i) editor.OnKeyDown(NDX_VK_OEM_6);
            if (!here()) return fail("nothing in the palette begins with '" + rest + "'");
        } else if (verb == "verdict") {
            editor.FinishVerdict();
        } else if (verb == "frames") {
            int count = 0;
            if (!Whole(rest, 1, 1000000, &count)) return fail("frames needs a count, not '" + rest + "'");
            for (int i = 0; i < count; ++i) editor.Frame();
        } else {
            return fail("unknown '" + verb + "'");
        }
    }
    return true;
}
