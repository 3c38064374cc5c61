#pragma once
// Where the tool's commands find things: paths given on the command line, and
// the built data folder next to the tool.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tool_paths {

inline std::string CurrentDir() {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return ".";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// Paths given on the command line mean the folder the tool was started in,
// even though the run itself happens inside the data folder.
inline std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return CurrentDir() + "/" + path;
}

// The built data folder sits next to the tool in the build tree.
inline std::string DefaultDataDir() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "data";
    std::string exe(buf.data(), size_t(n));
    const size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/data";
}

}  // namespace tool_paths
