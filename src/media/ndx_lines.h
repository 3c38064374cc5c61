#pragma once
// The kept text files (settings, progress) read one way: line by line, each
// line without its end ("\n", or "\r\n" from an editor elsewhere), counted
// from 1 so a problem can name its line, blank lines passed over.
#include <string>

namespace ndx_lines {

// Calls each(line, number) for every line of text that is not blank.
template <class Each>
void ForEach(const std::string& text, Each&& each) {
    size_t begin = 0;
    int number = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        ++number;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) each(line, number);
    }
}

}  // namespace ndx_lines
