#include "doc_blocks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "ndx_path.h"

namespace {

// Docs are small; anything larger is not one of ours.
constexpr std::uintmax_t kMaxDocBytes = 1 << 20;

bool FormatOfFile(const std::string& path, Doc_Format* format) {
    const std::string ext = NDX_PathText(NDX_Path(path).extension());
    if (ext == ".md") *format = Doc_Format::Markdown;
    else if (ext == ".scd") *format = Doc_Format::Scd;
    else if (ext == ".html") *format = Doc_Format::Html;
    else return false;
    return true;
}

bool ReadDoc(const std::string& command, const std::string& path, std::string* text) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(NDX_Path(path), ec);
    if (ec || size > kMaxDocBytes) {
        std::fprintf(stderr, "mirkvault-tool %s: cannot read %s%s\n", command.c_str(), path.c_str(),
                     ec ? "" : " (larger than a doc)");
        return false;
    }
    std::ifstream in(NDX_Path(path), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "mirkvault-tool %s: cannot read %s\n", command.c_str(), path.c_str());
        return false;
    }
    *text = all.str();
    return true;
}

// Written beside the file, then renamed over it: a failed write leaves the
// old file as it was.
bool WriteDoc(const std::string& command, const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(NDX_Path(temporary), std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "mirkvault-tool %s: cannot write %s\n", command.c_str(), temporary.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(NDX_Path(temporary), NDX_Path(path), ec);
    if (ec) {
        std::fprintf(stderr, "mirkvault-tool %s: cannot replace %s: %s\n", command.c_str(), path.c_str(),
                     ec.message().c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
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
    const std::string begin = scd ? "; mirkvault-tool " + command + "\n" : "<!-- mirkvault-tool " + command + " -->\n";
    const std::string end =
        scd ? "; end of mirkvault-tool " + command : "<!-- end of mirkvault-tool " + command + " -->";
    const size_t from = text.find(begin);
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

int UpdateDocBlocks(const std::string& command, const std::string& what, bool check,
                    const std::vector<std::string>& files, const std::function<std::string(Doc_Format)>& render) {
    int status = 0;
    for (const std::string& path : files) {
        std::string text, wanted;
        if (!ReadDoc(command, path, &text) || !WithBlock(command, path, text, render, &wanted)) {
            status = 2;
        } else if (wanted == text) {
            continue;
        } else if (check) {
            std::fprintf(stderr,
                         "mirkvault-tool %s: %s lists other %s than the game's table; rewrite it with "
                         "'mirkvault-tool %s --update %s' (make docs)\n",
                         command.c_str(), path.c_str(), what.c_str(), command.c_str(), path.c_str());
            if (status == 0) status = 1;
        } else if (!WriteDoc(command, path, wanted)) {
            status = 2;
        } else {
            std::printf("%s: %s rewritten\n", path.c_str(), what.c_str());
        }
    }
    return status;
}
