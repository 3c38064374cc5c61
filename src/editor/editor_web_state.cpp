// The page's view of the level editor: the page keeps the editor's files in
// the browser's storage (the page's own files are gone when it closes) and
// its tests read where the editor is. Only built into the browser version.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "level_editor.h"
#include "main_window.h"

namespace {
void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) continue;
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
}  // namespace

// The editor, when it has the window: the file it edits, whether that has
// unsaved changes, the tool in hand, whether a play-test runs, the verdict
// in the bar and whether it is final, and the files
// of its autosave, which the page copies into the browser's storage and
// writes back before the next visit's editor starts. "null" when no editor
// runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mirkvault_editor() {
    static std::string text;
    const Level_Editor* editor = Form1 ? dynamic_cast<const Level_Editor*>(Form1->pMode) : nullptr;
    if (!editor) return "null";
    text = "{\"file\":";
    AppendQuoted(text, editor->Document().Path());
    text += ",\"unsaved\":";
    text += editor->Document().Unsaved() ? "true" : "false";
    text += ",\"tool\":";
    AppendQuoted(text, editor->Palette()[size_t(editor->ToolIndex())].name);
    text += ",\"playTesting\":";
    text += editor->PlayTesting() ? "true" : "false";
    text += ",\"verdict\":";
    AppendQuoted(text, editor->Verdict().text);
    text += ",\"verdictDone\":";
    text += editor->Verdict().done ? "true" : "false";
    text += ",\"autosave\":[";
    AppendQuoted(text, editor->AutosavePath());
    text += ',';
    AppendQuoted(text, editor->AutosaveForPath());
    text += "]}";
    return text.c_str();
}
#endif
