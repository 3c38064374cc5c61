#pragma once
// Where the tool's commands find things: paths given on the command line, and
// the built data folder next to the tool.
#include <filesystem>
#include <string>
#include <system_error>

#include "data_folder.h"
#include "ndx_path.h"
#include "ndx_platform.h"

namespace tool_paths {

// Paths given on the command line mean the folder the tool was started in,
// even though the run itself happens inside the data folder.
inline std::string Absolute(const std::string& path) {
    std::error_code ec;
    if (path.empty() || NDX_Path(path).is_absolute()) return path;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    return NDX_PathText((ec ? std::filesystem::path(".") : current) / NDX_Path(path));
}

// The data the game would find beside the tool: its data/ in the build
// tree, else the tool's own folder where that holds the data (the Windows
// zip and installation, data beside the programs); data/ when neither does,
// for the message that names it.
inline std::string DefaultDataDir() {
    const std::string folder = NDX_ProgramFolder();
    if (folder.empty()) return "data";
    const std::string built = NDX_PathText(NDX_Path(folder) / "data");
    if (data_folder::MissingFile(built).empty() || !data_folder::MissingFile(folder).empty()) return built;
    return folder;
}

// Makes the folder the current one; false, with the system's reason in
// *why, when it cannot.
inline bool EnterFolder(const std::string& folder, std::string* why) {
    std::error_code ec;
    std::filesystem::current_path(NDX_Path(folder), ec);
    if (ec && why) *why = ec.message();
    return !ec;
}

}  // namespace tool_paths
