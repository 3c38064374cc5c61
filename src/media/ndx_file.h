#pragma once
// Whole files in and out, the one way the game and its tool touch them.
//
// Reading takes a regular file only: a folder, a FIFO, a device or a socket
// is refused at once with a line naming the file and what it is (a FIFO
// would block for ever, /dev/zero never ends), and each kind of file has a
// size above which it is refused before a byte is read.
//
// Writing goes to a temporary file in the target's folder, flushed and then
// renamed over the target, so a failure anywhere leaves the old file (or
// nothing), never a 0-byte or half-written one. A read-only target is
// refused, before the write and again before the rename, and never
// replaced. A temporary file of an earlier save of the same target that
// never got to its rename (the program killed or crashed in between) is
// removed at the next save: ours by its name, and older than this
// program. A target that exists and is not a regular file (/dev/null,
// /dev/full, a FIFO) is written directly, and its failures are reported
// just the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ndx_file {

// Upper bounds per kind of file, in bytes.
constexpr size_t kMaxLevelBytes = 4u << 20;       // the largest level the limits allow is about 1 MB
constexpr size_t kMaxSourceBytes = 64u << 20;     // a level's readable source
constexpr size_t kMaxScriptBytes = 64u << 20;     // a sim script
constexpr size_t kMaxSettingsBytes = 64u << 10;   // the settings file: a handful of lines
constexpr size_t kMaxMappingBytes = 8u << 20;     // the pad mapping file (see ndx_gamepad.cpp)
constexpr size_t kMaxPictureBytes = 64u << 20;
constexpr size_t kMaxSoundBytes = 64u << 20;
constexpr size_t kMaxAssetSourceBytes = 16u << 20;  // art and sound recipes, sheets

// "a folder", "a FIFO", ... for a path that exists and is not a regular
// file; "" for a regular file; "missing" when it cannot be looked at.
std::string WhatIs(const std::string& path);

// Reads the whole regular file into *out. On failure *error is one line
// naming the file: "PATH: is a folder", "PATH: too large (N bytes, at most
// M)", "PATH: No such file or directory", ...
bool Read(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out, std::string* error);
bool ReadText(const std::string& path, size_t maxBytes, std::string* out, std::string* error);

// Writes the bytes as the whole new content of path (temporary file, flush,
// rename). On failure *error names the file and what failed.
bool Write(const std::string& path, const void* data, size_t size, std::string* error);
bool WriteText(const std::string& path, const std::string& text, std::string* error);
// As Write, but without waiting for the disk to have it: for a copy that
// only this program reads back while it runs (the editor's verdict plays
// the level from a file) and that a crash may lose. Still a temporary file
// renamed over the target, so that no reader sees half of it.
bool WriteScratch(const std::string& path, const void* data, size_t size, std::string* error);

// Gives the user a file just written for them. In a browser the program's
// files live inside the page and go when it closes: the file becomes the
// browser's download under its own name. Elsewhere it already is where the
// user asked for it, and nothing happens.
void HandOver(const std::string& path);

// A file written piece by piece (a trace, a stream of findings), committed
// by Close(): until then the target is untouched; Close() flushes, checks
// every write and renames. "-" is standard output.
class Writer {
public:
    Writer() = default;
    ~Writer();  // without Close(): the temporary file is removed
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Open(const std::string& path, std::string* error);
    // Each line reaches the file as it is written (a stopped run keeps it).
    void LineBuffered() { lineBuffered_ = true; }
    // Close() renames without flushing to the disk first (WriteScratch).
    void Scratch() { scratch_ = true; }
    // False once anything could not be written; Close() says what.
    bool Write(const char* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    bool Close(std::string* error);

private:
    bool FlushBuffer();

    FILE* file_ = nullptr;
    std::string path_, targetPath_, temp_, buffer_;
    bool toStdout_ = false, lineBuffered_ = false, failed_ = false, scratch_ = false;
    int failedErrno_ = 0;
};

// Flushes standard output; false (with *error) when anything written to it
// was lost (a full disk, a closed pipe).
bool FlushStdout(std::string* error);

// Test seam: the next writes of this process fail once `bytes` more bytes
// have gone through (ENOSPC), as a disk filling up half-way would; -1 turns
// it off. Also set by MIRKVAULT_FAIL_WRITES_AFTER for whole-program tests.
void FailWritesAfter(long long bytes);

// Test seam: the steps of a save through a temporary file, each reported to
// the hook as it is done, so a test can stop the program there (as a kill
// would); null turns it off.
enum class SaveStep { Opened, Written, Flushed, Closed, Renamed };
void OnSaveStep(void (*hook)(SaveStep step));

}  // namespace ndx_file
