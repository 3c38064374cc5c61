#pragma once
// Whole files in and out for the tool's commands.
#include <cstdint>
#include <string>
#include <vector>

namespace levelfile {

// Errors name the file. Sources and scripts are capped at 64 MB, levels at
// the size the level limits allow.
bool ReadLevelBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool WriteText(const std::string& path, const std::string& text, std::string& error);

}  // namespace levelfile
