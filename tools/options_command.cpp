// mirkvault-tool usage and mirkvault-tool options: the game's command line
// (src/shell/command_options.cpp) written out for the docs, so that no
// option is typed by hand: the manual page carries its forms (SYNOPSIS) and
// its options (OPTIONS) between two marker lines each, and these commands
// rewrite or check what stands there. --help is written from the same table.
#include <cctype>
#include <string>
#include <vector>

#include "command_options.h"
#include "command_registry.h"
#include "doc_blocks.h"

namespace {

const char kUsageHelp[] =
    "usage: mirkvault-tool usage [--format scd|text]\n"
    "       mirkvault-tool usage --update FILE...\n"
    "       mirkvault-tool usage --check FILE...\n"
    "Prints the forms of the game's command line, as its usage lists them, in a\n"
    "doc format: a manual page's SYNOPSIS (scdoc) or plain text (the default).\n"
    "--update rewrites the part of each FILE between the marker lines\n"
    "  '; mirkvault-tool usage' ... '; end of mirkvault-tool usage'\n"
    "(in a .md or .html file: <!-- mirkvault-tool usage --> ...), in the format\n"
    "the file's ending names; --check says which FILE differs and exits 1.\n";

const char kOptionsHelp[] =
    "usage: mirkvault-tool options [--format scd|text]\n"
    "       mirkvault-tool options --update FILE...\n"
    "       mirkvault-tool options --check FILE...\n"
    "Prints the game's command-line options and what each does in a doc format:\n"
    "a manual page's OPTIONS list (scdoc) or the lines of --help (the default).\n"
    "--update rewrites the part of each FILE between the marker lines\n"
    "  '; mirkvault-tool options' ... '; end of mirkvault-tool options'\n"
    "(in a .md or .html file: <!-- mirkvault-tool options --> ...), in the format\n"
    "the file's ending names; --check says which FILE differs and exits 1.\n";

bool IsArgument(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!std::isupper(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

// A form's words as scdoc sets them: the program and the options bold, the
// arguments in italics, the brackets and bars plain.
std::string ScdForm(const std::string& form) {
    std::string out = "*mirkvault*";
    for (size_t at = 0; at < form.size();) {
        size_t end = form.find(' ', at);
        if (end == std::string::npos) end = form.size();
        std::string word = form.substr(at, end - at), before, after;
        while (!word.empty() && word.front() == '[') {
            before += '[';
            word.erase(0, 1);
        }
        while (!word.empty() && word.back() == ']') {
            after += ']';
            word.pop_back();
        }
        const std::string escaped = DocEscaped(word, Doc_Format::Scd);
        if (!word.empty() && word[0] == '-')
            word = "*" + escaped + "*";
        else if (IsArgument(word))
            word = "_" + escaped + "_";
        else
            word = escaped;
        out += " " + before + word + after;
        at = end + 1;
    }
    return out;
}

// The text in a block the other formats can hold.
std::string Verbatim(const std::string& text, Doc_Format format) {
    switch (format) {
        case Doc_Format::Markdown: return "```\n" + text + "```\n";
        case Doc_Format::Html: return "<pre>\n" + DocEscaped(text, Doc_Format::Html) + "</pre>\n";
        case Doc_Format::Scd:
        case Doc_Format::Text: break;
    }
    return text;
}

std::string RenderUsage(Doc_Format format) {
    if (format != Doc_Format::Scd) return Verbatim(CommandUsage(), format);
    std::string out;
    // A paragraph each; the section goes on after the last.
    for (const std::string& form : CommandForms()) out += (out.empty() ? "" : "\n") + ScdForm(form) + "\n";
    return out;
}

std::string RenderOptions(Doc_Format format) {
    if (format != Doc_Format::Scd) return Verbatim(CommandOptionsHelp(), format);
    std::string out;
    for (const Command_Option& o : CommandOptions()) {
        if (!out.empty()) out += "\n";
        if (*o.shortName) out += "*" + DocEscaped(o.shortName, Doc_Format::Scd) + "*, ";
        out += "*" + DocEscaped(o.name, Doc_Format::Scd) + "*";
        if (*o.argument) out += " _" + DocEscaped(o.argument, Doc_Format::Scd) + "_";
        out += "\n";
        // The paragraph's own marks are the manual's.
        for (const char* line : o.manual) out += std::string("\t") + line + "\n";
    }
    return out;
}

int RunUsage(int argc, char** argv) {
    return RunDocCommand({"usage", kUsageHelp, true, Doc_Format::Text, false, RenderUsage}, argc, argv);
}

int RunOptions(int argc, char** argv) {
    return RunDocCommand({"options", kOptionsHelp, true, Doc_Format::Text, false, RenderOptions}, argc, argv);
}

const bool registeredUsage = RegisterToolCommand(
    {"usage", "print the forms of the game's command line for the docs, or rewrite or check a doc's copy", RunUsage});
const bool registeredOptions = RegisterToolCommand(
    {"options", "print the game's command-line options for the docs, or rewrite or check a doc's copy", RunOptions});

}  // namespace
