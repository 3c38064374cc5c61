#pragma once
// Whole files in and out for the tool's commands.
#include <cstdint>
#include <string>
#include <vector>

namespace levelfile {

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool WriteText(const std::string& path, const std::string& text, std::string& error);

}  // namespace levelfile
