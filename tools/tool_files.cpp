/*
 * Moves whole files between disk and memory through ndx_file, which gets a size cap for each kind
 * of read; text goes out through the byte writer, so it gets its parent folders made too.
 */
#include "tool_files.h"

#include <filesystem>

#include "ndx_file.h"
#include "ndx_path.h"

namespace levelfile {

bool ReadLevelBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    return ndx_file::Read(path, ndx_file::kMaxLevelBytes, &out, &error);
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    return ndx_file::Read(path, ndx_file::kMaxSourceBytes, &out, &error);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The build writes into a fresh data folder, so make the way there.
    std::error_code ignored;
    std::filesystem::path parent = NDX_Path(path).parent_path();
    // A bare file name has an empty parent and needs no folder. Only the write's own result is
    // reported.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    return ndx_file::Write(path, bytes.data(), bytes.size(), &error);
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace levelfile
