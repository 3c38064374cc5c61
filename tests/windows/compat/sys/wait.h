#pragma once
// For the unit tests cross-built for Windows, which read the status of
// std::system and pclose as POSIX does. There both return the program's exit
// status itself: it always "exited", with that status.
#define WIFEXITED(status) ((void)(status), 1)
#define WEXITSTATUS(status) (status)
