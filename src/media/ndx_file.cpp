#include "ndx_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <filesystem>

#include "ndx_number.h"
#include "ndx_path.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace ndx_file {

namespace {

#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
constexpr int kWriteFlags = O_WRONLY | O_BINARY;
int CloseFd(int fd) { return _close(fd); }
long long ReadFd(int fd, void* buf, size_t n) { return _read(fd, buf, unsigned(n)); }
long long WriteFd(int fd, const void* buf, size_t n) { return _write(fd, buf, unsigned(n)); }
int SyncFd(int fd) { return _commit(fd); }
// Paths are UTF-8; Windows' narrow calls would read them in the ANSI code
// page, so every call that names a file takes the wide text.
std::wstring Wide(const std::string& path) { return NDX_Path(path).wstring(); }
int OpenFd(const std::string& path, int flags) { return _wopen(Wide(path).c_str(), flags); }
int OpenFd(const std::string& path, int flags, int mode) { return _wopen(Wide(path).c_str(), flags, mode); }
int StatPath(const std::string& path, unsigned* mode) {
    struct _stat64 st;
    if (_wstat64(Wide(path).c_str(), &st) != 0) return -1;
    *mode = unsigned(st.st_mode);
    return 0;
}
int RemovePath(const std::string& path) { return _wremove(Wide(path).c_str()); }
int StatPath(const std::string& path, unsigned* mode, long long* modified) {
    struct _stat64 st;
    if (_wstat64(Wide(path).c_str(), &st) != 0) return -1;
    *mode = unsigned(st.st_mode);
    *modified = static_cast<long long>(st.st_mtime);
    return 0;
}
// Windows keeps no rights but the read-only attribute, which stat shows.
bool MayReplace(const std::string&, unsigned mode) { return (mode & _S_IWRITE) != 0; }
#else
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
constexpr int kWriteFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
int CloseFd(int fd) { return close(fd); }
long long ReadFd(int fd, void* buf, size_t n) { return read(fd, buf, n); }
long long WriteFd(int fd, const void* buf, size_t n) { return write(fd, buf, n); }
int SyncFd(int fd) { return fsync(fd); }
int OpenFd(const std::string& path, int flags) { return open(path.c_str(), flags); }
int StatPath(const std::string& path, unsigned* mode) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    *mode = unsigned(st.st_mode);
    return 0;
}
int RemovePath(const std::string& path) { return std::remove(path.c_str()); }
int StatPath(const std::string& path, unsigned* mode, long long* modified) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    *mode = unsigned(st.st_mode);
    *modified = static_cast<long long>(st.st_mtime);
    return 0;
}
// No one may write it (chmod 444: the rename would replace it all the
// same, as the folder allows it, even for root), or not this user.
bool MayReplace(const std::string& path, unsigned mode) { return (mode & 0222) != 0 && access(path.c_str(), W_OK) == 0; }
#endif

// When this program started, to tell a temporary file of a save that died
// (a crash, a kill) from one a save of this run is making.
const long long g_started = static_cast<long long>(std::time(nullptr));

// The test seam for a save stopped at a step (SaveStep); null for none.
void (*g_stepHook)(SaveStep) = nullptr;
void Step(SaveStep step) {
    if (g_stepHook) g_stepHook(step);
}

// The test seam: bytes still allowed before writes fail; -1 without a limit.
long long g_writesLeft = -2;  // -2: the environment not looked at yet

long long& WritesLeft() {
    if (g_writesLeft == -2) {
        g_writesLeft = -1;
        long long n = 0;
        if (const char* text = std::getenv("MIRKVAULT_FAIL_WRITES_AFTER"))
            if (ndx_number::ParseWhole(text, 0, ndx_number::kMaxWhole, &n)) g_writesLeft = n;
    }
    return g_writesLeft;
}

// Writes all n bytes; false with errno set when any could not be written.
bool WriteAll(int fd, const char* data, size_t n) {
    long long& left = WritesLeft();
    while (n > 0) {
        size_t chunk = n;
        if (left >= 0 && static_cast<long long>(chunk) > left) chunk = size_t(left);
        if (chunk == 0) {
            errno = ENOSPC;
            return false;
        }
        const long long wrote = WriteFd(fd, data, chunk);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (wrote == 0) {
            errno = ENOSPC;
            return false;
        }
        if (left >= 0) left -= wrote;
        data += wrote;
        n -= size_t(wrote);
    }
    return true;
}

#ifdef _WIN32
int OpenForReading(const std::string& path) { return OpenFd(path, kReadFlags); }
#else
// A path longer than the system takes at once (a working folder nested
// deeper than PATH_MAX) is opened a piece at a time, each folder relative to
// the one before it.
int OpenForReading(const std::string& path) {
    constexpr size_t kPiece = 2048;
    if (path.size() < kPiece) return open(path.c_str(), kReadFlags);
    int dir = path[0] == '/' ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    size_t from = path[0] == '/' ? 1 : 0;
    while (path.size() - from >= kPiece) {
        const size_t cut = path.rfind('/', from + kPiece - 1);
        if (cut == std::string::npos || cut <= from) {
            if (dir != AT_FDCWD) close(dir);
            errno = ENAMETOOLONG;
            return -1;
        }
        const int next = openat(dir, path.substr(from, cut - from).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int saved = errno;
        if (dir != AT_FDCWD) close(dir);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        dir = next;
        from = cut + 1;
    }
    const int fd = openat(dir, path.substr(from).c_str(), kReadFlags);
    const int saved = errno;
    if (dir != AT_FDCWD) close(dir);
    errno = saved;
    return fd;
}
#endif

std::string Kind(unsigned mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
#ifdef S_ISFIFO
    if (S_ISFIFO(mode)) return "a FIFO";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "a socket";
#endif
    if (S_ISCHR(mode)) return "a device";
#ifdef S_ISBLK
    if (S_ISBLK(mode)) return "a device";
#endif
    return "not a regular file";
}

std::string Failed(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

// Where a write of path really goes: a symbolic link is followed, so the
// file it points to is replaced and the link kept.
// Absolute: the tools may change their working folder (to the data folder)
// between opening a file and committing it, and the file must still land
// where it was named.
std::string Target(const std::string& path) {
    std::error_code error;
    const std::filesystem::path named = NDX_Path(path);
    if (!std::filesystem::is_symlink(named, error)) {
        const std::filesystem::path absolute = std::filesystem::absolute(named, error);
        return error ? path : NDX_PathText(absolute);
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(named, error);
    return error ? path : NDX_PathText(resolved);
}

// A new temporary file next to target, open for writing; -1 with errno set.
int OpenTemporary(const std::string& target, std::string* temp) {
#ifdef _WIN32
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = target + ".tmp" + std::to_string(_getpid()) + "-" + std::to_string(attempt);
        const int fd = OpenFd(*temp, O_WRONLY | O_CREAT | O_EXCL | O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
#else
    std::string name = target + ".tmp-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    *temp = name;
    // mkstemp makes it private; the file it becomes keeps the usual rights
    // (or those of the file it replaces).
    struct stat old;
    mode_t mode = 0;
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(022);
        umask(mask);
        // The browser's file system starts with a mask that takes every
        // right (0777): the file could not be opened again, by the game or
        // by the page. A mask that takes all reading gets the usual one.
        if ((mask & 0444) == 0444) mask = 022;
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    return fd;
#endif
}

// True for a name OpenTemporary gives a temporary file of `base`:
// "BASE.tmp-XXXXXX" (mkstemp's six letters and digits), on Windows
// "BASE.tmpPID-N".
bool IsTemporaryOf(const std::string& name, const std::string& base) {
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (name.compare(0, base.size() + 4, base + ".tmp") != 0) return false;
    const std::string rest = name.substr(base.size() + 4);
    if (rest.size() == 7 && rest[0] == '-' && std::all_of(rest.begin() + 1, rest.end(), alnum)) return true;
    const size_t dash = rest.find('-');
    return dash != std::string::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

// Removes the temporary files of earlier saves of target that never got
// to their rename (the program was killed or crashed between): regular
// files of our naming beside it, older than this program. A save running
// now, in this program or another started since, is newer and kept.
void RemoveStaleTemporaries(const std::string& target) {
    std::error_code error;
    const std::filesystem::path path = NDX_Path(target);
    const std::string base = NDX_PathText(path.filename());
    std::filesystem::directory_iterator entries(path.parent_path().empty() ? "." : path.parent_path(), error);
    if (error) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = NDX_PathText(entry.path().filename());
        if (!IsTemporaryOf(name, base)) continue;
        const std::string file = NDX_PathText(entry.path());
        unsigned mode = 0;
        long long modified = 0;
        if (StatPath(file, &mode, &modified) != 0 || !S_ISREG(mode) || modified >= g_started) continue;
        RemovePath(file);
    }
}

// The reason a regular file may not be replaced, or empty.
std::string Refusal(const std::string& path, const std::string& target) {
    unsigned mode = 0;
    long long modified = 0;
    if (StatPath(target, &mode, &modified) != 0 || !S_ISREG(mode) || MayReplace(target, mode)) return std::string();
    return path + ": is read-only, so it is not replaced (make it writable, or save under another name)";
}

bool Commit(const std::string& temp, const std::string& target) {
#ifdef _WIN32
    // Over the old file in one step, as rename does on POSIX; the message
    // then says why in the C library's words.
    if (MoveFileExW(Wide(temp).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: errno = EACCES; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
        default: errno = EIO; break;
    }
    return false;
#else
    std::error_code error;
    std::filesystem::rename(temp, target, error);
    if (error) errno = error.value();
    return !error;
#endif
}

void Discard(const std::string& temp) {
    const int saved = errno;
    RemovePath(temp);
    errno = saved;
}

}  // namespace

void FailWritesAfter(long long bytes) { g_writesLeft = bytes < 0 ? -1 : bytes; }

void OnSaveStep(void (*hook)(SaveStep step)) { g_stepHook = hook; }

std::string WhatIs(const std::string& path) {
    unsigned mode = 0;
    if (StatPath(path, &mode) != 0) return "missing";
    return Kind(mode);
}

namespace {

// Reads the whole regular file into *out (a string or a byte vector).
template <typename Bytes>
bool ReadInto(const std::string& path, size_t maxBytes, Bytes* out, std::string* error) {
    out->clear();
    // Opened without waiting: a FIFO with no writer must not hold the
    // program; it is refused below like any file that is not regular.
    const int fd = OpenForReading(path);
    if (fd < 0) {
        const int why = errno;
        // Windows cannot open a folder at all ("Permission denied"): say
        // what it is, as after an open that works.
        const std::string kind = WhatIs(path);
        if (!kind.empty() && kind != "missing")
            *error = path + ": is " + kind + ", not a file";
        else
            *error = path + ": " + std::strerror(why);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *error = Failed(path, "cannot read");
        CloseFd(fd);
        return false;
    }
    const std::string kind = Kind(unsigned(st.st_mode));
    if (!kind.empty()) {
        *error = path + ": is " + kind + ", not a file";
        CloseFd(fd);
        return false;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        *error = path + ": too large (" + std::to_string(static_cast<long long>(st.st_size)) + " bytes, at most " +
                 std::to_string(maxBytes) + ")";
        CloseFd(fd);
        return false;
    }
    out->resize(size_t(st.st_size));
    size_t got = 0;
    // A file growing while it is read is read up to the cap and no further.
    char more[4096];
    for (;;) {
        const bool inPlace = got < out->size();
        const long long n = inPlace ? ReadFd(fd, &(*out)[got], out->size() - got) : ReadFd(fd, more, sizeof more);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = Failed(path, "cannot read");
            CloseFd(fd);
            out->clear();
            return false;
        }
        if (n == 0) break;
        if (!inPlace) out->insert(out->end(), more, more + n);
        got += size_t(n);
        if (got > maxBytes) break;
    }
    CloseFd(fd);
    if (got > maxBytes) {
        *error = path + ": too large (more than " + std::to_string(maxBytes) + " bytes)";
        out->clear();
        return false;
    }
    out->resize(got);
    return true;
}

}  // namespace

bool Read(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out, std::string* error) {
    return ReadInto(path, maxBytes, out, error);
}

bool ReadText(const std::string& path, size_t maxBytes, std::string* out, std::string* error) {
    return ReadInto(path, maxBytes, out, error);
}

namespace {
bool WriteWhole(const std::string& path, const void* data, size_t size, bool scratch, std::string* error) {
    Writer writer;
    if (scratch) writer.Scratch();
    if (!writer.Open(path, error)) return false;
    writer.Write(static_cast<const char*>(data), size);
    return writer.Close(error);
}
}  // namespace

bool Write(const std::string& path, const void* data, size_t size, std::string* error) {
    return WriteWhole(path, data, size, false, error);
}

bool WriteScratch(const std::string& path, const void* data, size_t size, std::string* error) {
    return WriteWhole(path, data, size, true, error);
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    return Write(path, text.data(), text.size(), error);
}

Writer::~Writer() {
    if (file_ && !toStdout_) {
        std::fclose(file_);
        if (!temp_.empty()) Discard(temp_);
    }
}

bool Writer::Open(const std::string& path, std::string* error) {
    path_ = path;
    if (path == "-") {
        toStdout_ = true;
        file_ = stdout;
        return true;
    }
    const std::string target = Target(path);
    const std::string kind = WhatIs(target);
    int fd = -1;
    if (kind == "a folder") {
        *error = path + ": is a folder, not a file";
        return false;
    }
    if (kind.empty() || kind == "missing") {
        if (!(*error = Refusal(path, target)).empty()) return false;
        RemoveStaleTemporaries(target);
        fd = OpenTemporary(target, &temp_);
        if (fd < 0) {
            *error = Failed(path, "cannot write");
            return false;
        }
    } else {
        // A device or a FIFO: written in place, as there is nothing to
        // rename over (a FIFO without a reader is refused, not waited for).
        fd = OpenFd(target, kWriteFlags);
        if (fd < 0) {
            *error = Failed(path, "cannot write");
            return false;
        }
#ifndef _WIN32
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
        *error = Failed(path, "cannot write");
        CloseFd(fd);
        if (!temp_.empty()) Discard(temp_);
        return false;
    }
    // The stream is only a holder for the descriptor: every write goes
    // through WriteAll, so nothing waits in its buffer.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    targetPath_ = target;
    if (!temp_.empty()) Step(SaveStep::Opened);
    return true;
}

bool Writer::Write(const char* data, size_t size) {
    if (failed_) return false;
    buffer_.append(data, size);
    if (buffer_.size() >= (1u << 20) || (lineBuffered_ && size > 0 && data[size - 1] == '\n')) return FlushBuffer();
    return true;
}

bool Writer::FlushBuffer() {
    if (failed_) return false;
    if (toStdout_) std::fflush(stdout);
    if (!WriteAll(fileno(file_), buffer_.data(), buffer_.size())) {
        failed_ = true;
        failedErrno_ = errno;
    }
    buffer_.clear();
    return !failed_;
}

bool Writer::Close(std::string* error) {
    if (!file_) {
        *error = path_ + ": not open";
        return false;
    }
    FlushBuffer();
    if (toStdout_) {
        file_ = nullptr;
        if (failed_) {
            errno = failedErrno_;
            *error = Failed("standard output", "cannot write");
            return false;
        }
        return true;
    }
    const int fd = fileno(file_);
    const bool renamed = !temp_.empty();
    if (renamed) Step(SaveStep::Written);
    bool ok = !failed_;
    const char* what = "cannot write";
    if (ok && renamed && !scratch_ && SyncFd(fd) != 0) ok = false, what = "cannot flush";
    if (renamed) Step(SaveStep::Flushed);
    if (!ok) failedErrno_ = failed_ ? failedErrno_ : errno;
    if (std::fclose(file_) != 0 && ok) ok = false, what = "cannot close", failedErrno_ = errno;
    file_ = nullptr;
    if (renamed) Step(SaveStep::Closed);
    // Asked again just before the rename: the file may have been made
    // read-only while this was written.
    std::string refused = ok && renamed ? Refusal(path_, targetPath_) : std::string();
    if (!refused.empty()) ok = false;
    if (ok && renamed && !Commit(temp_, targetPath_)) ok = false, what = "cannot rename the new file over it", failedErrno_ = errno;
    if (ok && renamed) Step(SaveStep::Renamed);
    if (!ok) {
        errno = failedErrno_;
        *error = refused.empty() ? Failed(path_, what) : refused;
        if (renamed) Discard(temp_);
    }
    temp_.clear();
    return ok;
}

bool FlushStdout(std::string* error) {
    const bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!ok) *error = Failed("standard output", "cannot write");
    return ok;
}

#ifdef __EMSCRIPTEN__
// The page downloads it; the tool under node has no page and keeps it.
void HandOver(const std::string& path) {
    EM_ASM({ if (Module.mirkvaultHandOver) Module.mirkvaultHandOver(UTF8ToString($0)); }, path.c_str());
}
#else
void HandOver(const std::string&) {}
#endif

}  // namespace ndx_file
