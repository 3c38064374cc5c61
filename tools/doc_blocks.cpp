/*
 * Runs a doc command from its arguments to its exit status: it prints the list, or rewrites or
 * compares the copy a file keeps between two marker lines. RunDocCommand settles the mode and
 * passes the files to UpdateDocBlocks, which reads each one, has WithBlock build the wanted text
 * in memory and compares the two. A file is written only in update mode, and only when the texts
 * differ. The file's ending decides both the style of the markers and the format asked of the
 * render callback.
 */
#include "doc_blocks.h"

#include <cstdio>

#include "ndx_file.h"
#include "ndx_path.h"

namespace {

// Docs are small; anything larger is not one of ours.
constexpr size_t kMaxDocBytes = 1u << 20;

// No ending stands for Doc_Format::Text, so plain text can be printed but not kept in a file. On
// false *format is left as it was, which may be uninitialised in the callers.
bool FormatOfFile(const std::string& path, Doc_Format* format) {
    const std::string ext = NDX_PathText(NDX_Path(path).extension());
    if (ext == ".md") *format = Doc_Format::Markdown;
    else if (ext == ".scd") *format = Doc_Format::Scd;
    else if (ext == ".html") *format = Doc_Format::Html;
    else return false;
    return true;
}

bool ReadDoc(const std::string& command, const std::string& path, std::string* text) {
    std::string error;
    if (ndx_file::ReadText(path, kMaxDocBytes, text, &error)) return true;
    std::fprintf(stderr, "mirkvault-tool %s: cannot read %s\n", command.c_str(), error.c_str());
    return false;
}

// The one way files are written: a failed write leaves the old file as it was.
bool WriteDoc(const std::string& command, const std::string& text, const std::string& path) {
    std::string error;
    if (ndx_file::WriteText(path, text, &error)) return true;
    std::fprintf(stderr, "mirkvault-tool %s: %s\n", command.c_str(), error.c_str());
    return false;
}

// The file's text with the part between the markers made anew; false (and
// why on standard error) when the markers are not there.
bool WithBlock(const std::string& command, const std::string& path, const std::string& text,
               const std::function<std::string(Doc_Format)>& render, std::string* out) {
    Doc_Format format;
    if (!FormatOfFile(path, &format)) {
        std::fprintf(stderr, "mirkvault-tool %s: %s: not a .md, .scd or .html file\n", command.c_str(), path.c_str());
        return false;
    }
    const bool scd = format == Doc_Format::Scd;
    // The start marker is searched together with its newline, so the new text begins on the line
    // below and a marker followed by anything else on its line is not found. The end marker has no
    // newline and may be the last thing in the file.
    const std::string begin = scd ? "; mirkvault-tool " + command + "\n" : "<!-- mirkvault-tool " + command + " -->\n";
    const std::string end =
        scd ? "; end of mirkvault-tool " + command : "<!-- end of mirkvault-tool " + command + " -->";
    // What gets replaced runs from just after the start marker's newline to the beginning of the
    // end marker's line. The rfind below cannot miss: at the latest it meets the start marker's
    // own newline, which is the case of an empty block.
    const size_t from = text.find(begin);
    // A missing start marker passes its npos on to `to`, so the one test below covers both
    // markers. An end marker standing before the start marker does not count.
    const size_t to = from == std::string::npos ? from : text.find(end, from);
    if (to == std::string::npos) {
        std::fprintf(stderr, "mirkvault-tool %s: %s: no lines '%s' and '%s'\n", command.c_str(), path.c_str(),
                     begin.substr(0, begin.size() - 1).c_str(), end.c_str());
        return false;
    }
    // The end marker's line keeps its indentation.
    const size_t lineStart = text.rfind('\n', to) + 1;
    *out = text.substr(0, from + begin.size()) + render(format) + text.substr(lineStart);
    return true;
}

}  // namespace

// Names must match exactly. *format changes only on success, so a caller's default outlives an
// unknown name.
bool DocFormatByName(const std::string& name, Doc_Format* format) {
    const struct {
        const char* name;
        Doc_Format format;
    } names[] = {{"markdown", Doc_Format::Markdown},
                 {"scd", Doc_Format::Scd},
                 {"html", Doc_Format::Html},
                 {"text", Doc_Format::Text}};
    for (const auto& n : names)
        if (name == n.name) {
            *format = n.format;
            return true;
        }
    return false;
}

// Goes over the input once, so the marks it adds are not escaped again: in HTML "a<b" becomes
// "a&lt;b", and the new & stays as it is. Text passes through unchanged.
std::string DocEscaped(const std::string& text, Doc_Format format) {
    std::string out;
    for (char c : text) {
        if (format == Doc_Format::Html && c == '<') out += "&lt;";
        else if (format == Doc_Format::Html && c == '>') out += "&gt;";
        else if (format == Doc_Format::Html && c == '&') out += "&amp;";
        else if (format == Doc_Format::Markdown && c == '|') out += "\\|";
        else if ((format == Doc_Format::Markdown || format == Doc_Format::Scd) && (c == '*' || c == '_' || c == '\\'))
            out += std::string("\\") + c;
        else out += c;
    }
    return out;
}

// A file that fails does not stop the run; the ones after it are still handled and the worst
// status is returned.
int UpdateDocBlocks(const std::string& command, const std::string& what, bool check,
                    const std::vector<std::string>& files, const std::function<std::string(Doc_Format)>& render) {
    int status = 0;
    for (const std::string& path : files) {
        std::string text, wanted;
        if (!ReadDoc(command, path, &text) || !WithBlock(command, path, text, render, &wanted)) {
            status = 2;
        } else if (wanted == text) {
            // An up-to-date file is not written at all, so its modification time stays.
            continue;
        } else if (check) {
            std::fprintf(stderr,
                         "mirkvault-tool %s: %s lists other %s than the game's table; rewrite it with "
                         "'mirkvault-tool %s --update %s' (make docs)\n",
                         command.c_str(), path.c_str(), what.c_str(), command.c_str(), path.c_str());
            // A differing copy must not hide an earlier file's 2, while a later 2 does replace
            // this 1.
            if (status == 0) status = 1;
        } else if (!WriteDoc(command, wanted, path)) {
            status = 2;
        } else {
            std::printf("%s: %s rewritten\n", path.c_str(), what.c_str());
        }
    }
    return status;
}

int RunDocCommand(const Doc_Command& command, int argc, char** argv) {
    Doc_Format format = command.byDefault;
    // Empty until an argument sets it, then "print", "--update" or "--check". Once set it cannot
    // change, so a second mode ends up as a bad argument, and file names are accepted only after
    // --update or --check.
    std::string mode;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(command.help, stdout);
            return 0;
        }
        // The name is looked up last, so `format` is touched only when all else fits. An unknown
        // or missing name falls through to the bad argument message, which then shows "--format".
        if (command.formats && arg == "--format" && i + 1 < argc && mode.empty() &&
            DocFormatByName(argv[i + 1], &format)) {
            ++i;
            mode = "print";
        } else if ((arg == "--update" || arg == "--check") && mode.empty()) {
            mode = arg;
        } else if (!arg.empty() && arg[0] != '-' && (mode == "--update" || mode == "--check")) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "mirkvault-tool %s: bad argument %s\n\n%s", command.name, arg.c_str(), command.help);
            return 2;
        }
    }
    if (mode.empty() || mode == "print") {
        std::fputs(command.render(format).c_str(), stdout);
        return 0;
    }
    if (files.empty()) {
        std::fprintf(stderr, "mirkvault-tool %s: %s needs a file\n\n%s", command.name, mode.c_str(), command.help);
        return 2;
    }
    // All the files are looked at before the first is rewritten, so one wrong name leaves every
    // file untouched.
    if (command.markdownOnly)
        for (const std::string& path : files) {
            Doc_Format of;
            if (!FormatOfFile(path, &of) || of != Doc_Format::Markdown) {
                std::fprintf(stderr, "mirkvault-tool %s: %s: not a .md file\n", command.name, path.c_str());
                return 2;
            }
        }
    // The command's name serves twice: in the marker lines, and as the word for what the block
    // lists.
    return UpdateDocBlocks(command.name, command.name, mode == "--check", files, command.render);
}
