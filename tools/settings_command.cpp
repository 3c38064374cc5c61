// mirkvault-tool settings: the game's table of settings (src/shell/
// settings_table.cpp) written out for the docs, so that no list of what the
// game remembers is typed by hand: the README and the manual page carry it
// between two marker lines, and this command rewrites or checks what stands
// there.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "command_registry.h"
#include "doc_blocks.h"
#include "settings_table.h"

namespace {

const char kHelp[] =
    "usage: mirkvault-tool settings [--format markdown|scd|html|text]\n"
    "       mirkvault-tool settings --update FILE...\n"
    "       mirkvault-tool settings --check FILE...\n"
    "Prints the lines of the game's settings file (name, values, default, what\n"
    "each keeps, whether the web page keeps it) in a doc format: a Markdown table,\n"
    "a manual page list (scdoc), an HTML table, or plain text (the default).\n"
    "--update rewrites the part of each FILE between the marker lines\n"
    "  <!-- mirkvault-tool settings --> ... <!-- end of mirkvault-tool settings -->\n"
    "(in a .scd file: '; mirkvault-tool settings' ... '; end of mirkvault-tool settings'),\n"
    "in the format the file's ending names (.md, .scd, .html); --check says which\n"
    "FILE differs from the table and exits 1.\n";

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string Markdown() {
    std::string out = "| Line | Values | Default | What it keeps | In the page |\n| --- | --- | --- | --- | --- |\n";
    // A name is letters, digits and "_.-", which a code span shows as they are.
    for (const Setting_Row& row : SettingRows())
        out += std::string("| `") + row.name + "` | " + DocEscaped(SettingValues(row), Doc_Format::Markdown) + " | `" +
               row.byDefault + "` | " + DocEscaped(row.doc, Doc_Format::Markdown) + " | " +
               (row.inPage ? "kept" : "") + " |\n";
    return out;
}

std::string Scd() {
    std::string out;
    for (const Setting_Row& row : SettingRows())
        out += "*" + DocEscaped(row.name, Doc_Format::Scd) + "*=_" + DocEscaped(SettingValues(row), Doc_Format::Scd) +
               "_ (default " + DocEscaped(row.byDefault, Doc_Format::Scd) + ")\n\t" +
               Capitalised(DocEscaped(row.doc, Doc_Format::Scd)) + ".\n\n";
    // The section goes on after the list: no blank line of its own at the end.
    if (out.size() >= 2) out.erase(out.size() - 1);
    return out;
}

std::string Html() {
    std::string out = "    <table>\n      <tr><th>Line</th><th>Values</th><th>Default</th><th>What it keeps</th>"
                      "<th>In the page</th></tr>\n";
    for (const Setting_Row& row : SettingRows())
        out += std::string("      <tr><td><code>") + row.name + "</code></td><td>" +
               DocEscaped(SettingValues(row), Doc_Format::Html) + "</td><td><code>" +
               DocEscaped(row.byDefault, Doc_Format::Html) + "</code></td><td>" + DocEscaped(row.doc, Doc_Format::Html) +
               "</td><td>" + (row.inPage ? "kept" : "") + "</td></tr>\n";
    return out + "    </table>\n";
}

std::string Text() {
    std::string out;
    for (const Setting_Row& row : SettingRows())
        out += std::string(row.name) + "=" + SettingValues(row) + " (default " + row.byDefault +
               (row.inPage ? "; the web page keeps it" : "") + ")\n    " + Capitalised(row.doc) + ".\n";
    return out;
}

std::string Render(Doc_Format format) {
    switch (format) {
        case Doc_Format::Markdown: return Markdown();
        case Doc_Format::Scd: return Scd();
        case Doc_Format::Html: return Html();
        case Doc_Format::Text: return Text();
    }
    return std::string();
}

int RunSettings(int argc, char** argv) {
    return RunDocCommand({"settings", kHelp, true, Doc_Format::Text, false, Render}, argc, argv);
}

const bool registered = RegisterToolCommand(
    {"settings", "print what the settings file keeps for the docs, or rewrite or check a doc's copy", RunSettings});

}  // namespace
