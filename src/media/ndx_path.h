#pragma once
// Paths as the game holds them: UTF-8 text, on every system. Above the media
// layer a path is a std::string of UTF-8 or a std::filesystem::path made by
// NDX_Path, and turned back into text by NDX_PathText, never by the path's
// own string constructor or string(): on Windows those read and write the
// ANSI code page, which garbles (or loses) every letter outside it, so that
// a player named Jürgen could never save a setting.
#include <filesystem>
#include <string>

// The path named by UTF-8 text.
std::filesystem::path NDX_Path(const std::string& utf8);

// The path as UTF-8 text, for a message or to be kept as a string.
std::string NDX_PathText(const std::filesystem::path& path);

// The program's command line as UTF-8. On Windows main's own argv is in the
// ANSI code page; this replaces it, for the whole run, by the wide command
// line converted. Elsewhere argv already is the system's text and is kept.
void NDX_Utf8Arguments(int* argc, char*** argv);
