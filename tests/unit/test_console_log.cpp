// The log a game started from the Windows desktop keeps: bounded however
// much a run says, with the lines of its start and its newest ones kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ndx_console.h"

namespace {

// What the stream's file holds; writing goes on at its end.
std::string Contents(std::FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
    std::fseek(stream, 0, SEEK_END);
    return text;
}

const std::string kDropped = "(the log passed 1 KB: the lines after the start were dropped)\n";

}  // namespace

TEST(LogBound, KeepsTheStartAndTheNewestLinesWithinItsSize) {
    std::FILE* log = NDX_OpenTextStream();
    ASSERT_NE(log, nullptr);
    NDX_LogBound bound(1024);
    std::fputs("mirkvault: the settings, line 3 is not a name=value setting\n", log);
    bound.Check(log);
    const std::string start = Contents(log);
    // Below the size nothing is touched.
    std::fputs("a line\n", log);
    bound.Check(log);
    EXPECT_EQ(Contents(log), start + "a line\n");
    // A line repeated every frame: the file never grows past the size and
    // one frame's lines, and keeps the start.
    for (int frame = 0; frame < 500; ++frame) {
        std::fprintf(log, "sound: frame %d, the same complaint again\n", frame);
        bound.Check(log);
        const std::string now = Contents(log);
        ASSERT_LE(now.size(), 1024u + 64u) << "at frame " << frame;
        ASSERT_EQ(now.compare(0, start.size(), start), 0) << "the start's lines went at frame " << frame;
    }
    const std::string last = Contents(log);
    EXPECT_NE(last.find(start + kDropped), std::string::npos) << last;
    EXPECT_NE(last.find("frame 499, the same"), std::string::npos) << "the newest line is not there";
    EXPECT_EQ(last.find("frame 0,"), std::string::npos) << "the oldest lines after the start stay";
    std::fclose(log);
}

TEST(LogBound, AStartLongerThanAQuarterOfItsSizeIsNotKept) {
    std::FILE* log = NDX_OpenTextStream();
    ASSERT_NE(log, nullptr);
    NDX_LogBound bound(1024);
    std::fputs(std::string(300, 's').append("\n").c_str(), log);
    bound.Check(log);
    std::fputs(std::string(900, 'x').append("\n").c_str(), log);
    bound.Check(log);
    EXPECT_EQ(Contents(log), kDropped);
    std::fclose(log);
}
