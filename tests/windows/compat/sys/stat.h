#pragma once
// For the unit tests cross-built for Windows: the system's own header, and
// mkfifo, which always fails there, since Windows has no named pipes in its
// file system. The tests that make one are left out under Windows
// (tests/CMakeLists.txt).
#include_next <sys/stat.h>

#include <errno.h>

inline int mkfifo(const char*, int) {
    errno = ENOSYS;
    return -1;
}
