// mirkvault-tool controls: the game's table of controls (src/services/
// controls.cpp) written out for the docs, so that no list of keys is typed
// by hand: the README, the manual page and the web page carry it between two
// marker lines, and this command rewrites or checks what stands there.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "command_registry.h"
#include "controls.h"
#include "doc_blocks.h"

namespace {

const char kHelp[] =
    "usage: mirkvault-tool controls [--format markdown|scd|html|text]\n"
    "       mirkvault-tool controls --update FILE...\n"
    "       mirkvault-tool controls --check FILE...\n"
    "Prints the game's controls (keys, gamepad buttons, what each does) in a doc\n"
    "format: a Markdown table, a manual page list (scdoc), an HTML table whose\n"
    "rows carry the actions' names as data-action, or plain text (the default).\n"
    "--update rewrites the part of each FILE between the marker lines\n"
    "  <!-- mirkvault-tool controls --> ... <!-- end of mirkvault-tool controls -->\n"
    "(in a .scd file: '; mirkvault-tool controls' ... '; end of mirkvault-tool controls'),\n"
    "in the format the file's ending names (.md, .scd, .html); --check says which\n"
    "FILE differs from the table and exits 1.\n";

using Format = Doc_Format;

std::string Escaped(const std::string& text, Format format) { return DocEscaped(text, format); }

// What the control does with its note, for the longer docs.
std::string LongDescription(const Control& c) {
    return *c.note ? std::string(c.description) + " (" + c.note + ")" : std::string(c.description);
}

std::string Markdown() {
    std::string out = "| Keys | Gamepad | What it does |\n| --- | --- | --- |\n";
    for (const Control& c : Controls())
        out += "| " + Escaped(KeysText(c), Format::Markdown) + " | " + Escaped(PadsText(c), Format::Markdown) + " | " +
               Escaped(LongDescription(c), Format::Markdown) + " |\n";
    return out;
}

std::string Scd() {
    std::string out;
    for (const Control& c : Controls()) {
        std::string term;
        for (const std::vector<std::string>& names : {KeyNamesOf(c), PadNamesOf(c)}) {
            if (names.empty()) continue;
            // Each name in bold, the commas between them plain.
            std::string bold;
            for (const std::string& name : names) bold += (bold.empty() ? "*" : ", *") + Escaped(name, Format::Scd) + "*";
            term += term.empty() ? bold : " (gamepad: " + bold + ")";
        }
        if (term.empty()) continue;
        std::string what = Escaped(LongDescription(c), Format::Scd);
        what[0] = char(std::toupper(static_cast<unsigned char>(what[0])));
        out += term + "\n\t" + what + ".\n\n";
    }
    // The section goes on after the list: no blank line of its own at the end.
    if (out.size() >= 2) out.erase(out.size() - 1);
    return out;
}

std::string Html() {
    std::string out = "    <table>\n      <tr><th>Keys</th><th>Gamepad</th><th>What it does</th></tr>\n";
    // The page's list is the game's; the editor in the page lists its own keys (F1).
    for (const Control& c : Controls())
        if (c.scope != Control_Scope::Editor)
            out += std::string("      <tr data-action=\"") + c.name + "\"><td>" + Escaped(KeysText(c), Format::Html) +
               "</td><td>" + Escaped(PadsText(c), Format::Html) + "</td><td>" + Escaped(LongDescription(c), Format::Html) +
               "</td></tr>\n";
    out += "    </table>\n";
    // The on-screen controls of a touch screen, which the page moves beside
    // the game: the pad of the actions held to walk and climb, then the
    // other buttons.
    out += "    <div id=\"touch\" hidden>\n";
    for (const bool pad : {true, false}) {
        out += pad ? "      <div class=\"pad\">\n" : "      <div class=\"buttons\">\n";
        for (const Control& c : Controls()) {
            if (!*c.onScreen || (c.read == Control_Read::Held && c.scope == Control_Scope::Play) != pad) continue;
            // A label in words names the button itself; an arrow is named
            // by what it does.
            const std::string label = c.onScreen;
            const bool words = std::any_of(label.begin(), label.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
            const std::string what = Escaped(c.description, Format::Html);
            out += std::string("        <button type=\"button\" data-action=\"") + c.name + "\" " +
                   (words ? "title=\"" : "aria-label=\"") + what + "\">" + Escaped(label, Format::Html) + "</button>\n";
        }
        out += "      </div>\n";
    }
    return out + "    </div>\n";
}

std::string Render(Format format) {
    switch (format) {
        case Format::Markdown: return Markdown();
        case Format::Scd: return Scd();
        case Format::Html: return Html();
        case Format::Text: return ControlsPlainText("");
    }
    return std::string();
}

int RunControls(int argc, char** argv) {
    return RunDocCommand({"controls", kHelp, true, Format::Text, false, Render}, argc, argv);
}

const bool registered =
    RegisterToolCommand({"controls", "print the game's controls for the docs, or rewrite or check a doc's copy",
                         RunControls});

}  // namespace
