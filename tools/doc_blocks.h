#pragma once
// The lists the docs carry between two marker lines, written from one of the
// game's tables by a command of mirkvault-tool (controls, settings): the
// formats, and rewriting or checking the part between the markers
//   <!-- mirkvault-tool NAME --> ... <!-- end of mirkvault-tool NAME -->
// (in a manual page's scdoc source: '; mirkvault-tool NAME' ... '; end of
// mirkvault-tool NAME'), in the format the file's ending names.
#include <functional>
#include <string>
#include <vector>

enum class Doc_Format { Markdown, Scd, Html, Text };

// "markdown", "scd", "html", "text".
bool DocFormatByName(const std::string& name, Doc_Format* format);
// The text with the format's own marks escaped (HTML's <>&, Markdown's |,
// the emphasis marks of Markdown and scdoc).
std::string DocEscaped(const std::string& text, Doc_Format format);

// --update or --check for each file: the part between the command's markers
// made by render(format of the file). Says what it did or why not on
// standard output or standard error; returns 0, 1 when --check found a copy
// that differs (what = what the block lists, for that message: "controls"),
// 2 when a file cannot be read, written or has no markers.
int UpdateDocBlocks(const std::string& command, const std::string& what, bool check,
                    const std::vector<std::string>& files, const std::function<std::string(Doc_Format)>& render);

// A doc command's whole run (controls, settings, kinds): --help; with
// formats, --format NAME prints the list in that format (else the first
// format); --update or --check with files rewrites or checks their copies.
// markdownOnly refuses a file that is not Markdown (a list only Markdown can
// carry). Returns the program's exit status.
struct Doc_Command {
    const char* name;      // "controls"
    const char* help;      // the usage text
    bool formats;          // takes --format
    Doc_Format byDefault;  // what it prints without --format
    bool markdownOnly;
    std::function<std::string(Doc_Format)> render;
};
int RunDocCommand(const Doc_Command& command, int argc, char** argv);
