// The headless simulator: its script parser, and the tool run as a program
// against small data folders made here. Traces are checked against the same
// game run in this process, so every field must be the game's real state.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "drips.h"
#include "game_control.h"
#include "game_object.h"
#include "lift.h"
#include "media_globals.h"
#include "player.h"
#include "sim_json.h"
#include "sim_script.h"
#include "test_support.h"

namespace {

using testing_support::ScratchDir;
using testing_support::SheetColor;
using testing_support::TinyLevel;

// ---------------------------------------------------------------- JSON reading

struct Json {
    // A fresh value is Null with empty fields. The type decides which field below holds data: text
    // for numbers and strings, items for arrays, members for objects.
    enum Type { Null, Bool, Number, String, Array, Object } type = Null;
    bool boolean = false;
    std::string text;  // a number's digits as written, or a string's value
    std::vector<Json> items;
    // Pairs in a vector rather than a map: the order in which the keys were written is kept, and
    // the trace tests compare that order through Keys().
    std::vector<std::pair<std::string, Json>> members;

    // Finds a member by a linear scan, and the first match wins. A missing key records a test
    // failure but does not stop the test. The shared Null it returns has empty text and no items,
    // so a chained read such as j["x"].Int() goes on and gives 0 instead of crashing.
    const Json& operator[](const std::string& key) const {
        for (const auto& m : members)
            if (m.first == key) return m.second;
        ADD_FAILURE() << "no key '" << key << "'";
        static const Json none;
        return none;
    }
    // at() throws on an index past the end, which gtest reports as a failure of the test instead
    // of letting it read beyond the array.
    const Json& operator[](size_t i) const { return items.at(i); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& m : members) keys.push_back(m.first);
        return keys;
    }
    double Double() const { return std::strtod(text.c_str(), nullptr); }
    // Parses the digits straight to float instead of going through double, so there is no second
    // rounding. Nine significant digits are enough to bring back the exact float, which is why the
    // tests can compare with EXPECT_EQ and no tolerance.
    float Float() const { return std::strtof(text.c_str(), nullptr); }
    long long Int() const { return std::strtoll(text.c_str(), nullptr, 10); }
};

// A recursive descent parser over one string. All methods share the cursor i_: each one starts at
// it and leaves it just past what it took, and false means malformed text, with the output
// possibly half filled. The string is held by reference, so it must live as long as the reader.
class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}
    bool Read(Json* out) {
        if (!Value(out)) return false;
        Space();
        // The whole text must be used up by one value and the white space around it: "{} " passes,
        // "{} x" does not.
        return i_ == s_.size();
    }

private:
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    // Moves the cursor only on a match, so Value can try one word after another from the same
    // place.
    bool Literal(const char* word) {
        const size_t n = std::strlen(word);
        if (s_.compare(i_, n, word) != 0) return false;
        i_ += n;
        return true;
    }
    // Appends to out without clearing it, so callers pass an empty string. The cursor must stand
    // on the opening quote, and after success it stands just past the closing one.
    bool Str(std::string* out) {
        if (s_[i_] != '"') return false;
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            // JSON allows no raw control bytes inside a string, so a writer that forgets to escape
            // a newline fails here. The cast to unsigned char above matters: with a signed char, a
            // UTF-8 byte such as 0xC3 would be negative and be refused as a control byte.
            if (c < 0x20) return false;
            if (c != '\\') {
                *out += char(c);
                ++i_;
                continue;
            }
            // Steps over the backslash. A text that ends right after it is malformed.
            if (++i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
                case '"': *out += '"'; break;
                case '\\': *out += '\\'; break;
                case '/': *out += '/'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'u': {
                    // All four hex digits must be there before they are cut out and converted.
                    if (i_ + 4 > s_.size()) return false;
                    const unsigned code = unsigned(std::stoul(s_.substr(i_, 4), nullptr, 16));
                    i_ += 4;
                    // Turns the code into UTF-8: one byte below 0x80, two below 0x800, otherwise
                    // three. For 00e9 the two bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
                    if (code < 0x80) {
                        *out += char(code);
                    } else if (code < 0x800) {
                        *out += char(0xC0 | (code >> 6));
                        *out += char(0x80 | (code & 0x3F));
                    } else {
                        *out += char(0xE0 | (code >> 12));
                        *out += char(0x80 | ((code >> 6) & 0x3F));
                        *out += char(0x80 | (code & 0x3F));
                    }
                    break;
                }
                default: return false;
            }
        }
        // The loop ends at a closing quote or at the end of the text, and the second case is an
        // unterminated string.
        if (i_ >= s_.size()) return false;
        ++i_;
        return true;
    }
    // Reads whatever value starts at the cursor and calls itself for members and items. The target
    // must be a fresh Json, because items and members are added to what is already there and
    // "false" leaves the boolean at its default.
    bool Value(Json* v) {
        Space();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') {
            v->type = Json::Object;
            ++i_;
            Space();
            // Reading s_[i_] at the very end is allowed for a string and gives a zero character. A
            // text cut off after "{" therefore matches no brace here, and Str then refuses it.
            if (s_[i_] == '}') return ++i_, true;
            while (true) {
                Space();
                std::string key;
                if (!Str(&key)) return false;
                Space();
                if (s_[i_++] != ':') return false;
                Json member;
                if (!Value(&member)) return false;
                v->members.emplace_back(key, member);
                Space();
                // A comma sends the loop back to read another key, so a trailing comma as in
                // {"a":1,} fails: Str finds a brace where it needs a quote.
                if (s_[i_] == ',') { ++i_; continue; }
                if (s_[i_] == '}') return ++i_, true;
                return false;
            }
        }
        if (c == '[') {
            v->type = Json::Array;
            ++i_;
            Space();
            if (s_[i_] == ']') return ++i_, true;
            while (true) {
                Json item;
                if (!Value(&item)) return false;
                v->items.push_back(item);
                Space();
                // As with objects, a comma must be followed by another item: in [1,] the nested
                // Value call meets the bracket, matches nothing and returns false.
                if (s_[i_] == ',') { ++i_; continue; }
                if (s_[i_] == ']') return ++i_, true;
                return false;
            }
        }
        if (c == '"') {
            v->type = Json::String;
            return Str(&v->text);
        }
        // The words are tried before numbers. A bare nan or inf matches none of them and does not
        // begin with a number character either, so a writer that let one through is caught as
        // invalid JSON.
        if (Literal("true")) return v->type = Json::Bool, v->boolean = true, true;
        if (Literal("false")) return v->type = Json::Bool, true;
        if (Literal("null")) return v->type = Json::Null, true;
        const size_t start = i_;
        while (i_ < s_.size() && std::strchr("+-0123456789.eE", s_[i_])) ++i_;
        if (i_ == start) return false;
        v->type = Json::Number;
        v->text = s_.substr(start, i_ - start);
        char* end = nullptr;
        std::strtod(v->text.c_str(), &end);
        // The loop above takes any run of characters that can occur in a number, and strtod then
        // judges the run: it must use all of it. "1-2" is taken whole, strtod stops after the 1,
        // and the value is refused.
        return end == v->text.c_str() + v->text.size();
    }

    const std::string& s_;
    size_t i_ = 0;
};

// Reads one JSON value per line, so index f of the result is line f of the trace. A line that does
// not parse is still pushed, which keeps the later frames at their own index. The check is EXPECT
// because ASSERT can only be used in functions that return nothing.
std::vector<Json> ReadTrace(const std::string& text) {
    std::vector<Json> frames;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Json j;
        EXPECT_TRUE(JsonReader(line).Read(&j)) << "not JSON: " << line.substr(0, 200);
        frames.push_back(j);
    }
    return frames;
}

// ---------------------------------------------------------------- running the tool

std::string Quote(const std::string& s) {
    // Single quotes make the shell take everything literally. A quote inside the text closes the
    // quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as they are, which the picture comparison relies on. A file that
    // cannot be opened gives an empty string and no error, so a test that needs the content has to
    // check for that itself.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// tool is started. An existing file is replaced, which lets loops use the same script name for
// each case.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct RunResult {
    // Stays -1 when the shell could not be started or the program did not exit normally, for
    // example when a signal ended it. No real exit status is negative, so such a run cannot pass
    // for an expected one.
    int status = -1;
    std::string out, err;
};

// Builds one shell command and collects the exit status and both outputs. Standard output comes
// through the pipe, while standard error goes to a scratch file that is read afterwards. With a
// single pipe to drain, the tool cannot block on a second one that nobody reads.
RunResult RunSim(const std::vector<std::string>& args, const std::string& cwd = "") {
    static int counter = 0;
    const std::string errPath = (ScratchDir() / ("sim-err-" + std::to_string(counter++))).string();
    // The change of folder happens inside the shell command, so this test program's own folder
    // stays as it was. Relative paths among the arguments are then resolved from cwd.
    std::string cmd = cwd.empty() ? "" : "cd " + Quote(cwd) + " && ";
    cmd += Quote(MIRKVAULT_TOOL) + " sim";
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " 2>" + Quote(errPath);
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // The pipe has been read to its end by now, so a long trace cannot keep the tool waiting.
    // pclose waits for the command to end, and only then is the error file complete and ready to
    // be read and removed.
    const int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.err = ReadAll(errPath);
    std::remove(errPath.c_str());
    return r;
}

std::string MakeTempDir() {
    // The scratch folder is this test program's own: a counter names a fresh one.
    static int counter = 0;
    // The counter only grows, so tests in one process never share a folder and cannot find files
    // left by an earlier one.
    const std::filesystem::path dir = ScratchDir() / ("sim-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir.string();
}

void WriteSheet(const std::string& path, int w, int h) {
    NDX_Surface s;
    s.Create(nullptr, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.SetPixel(x, y, SheetColor(x, y));
    // SaveBitmap is expected to return 1 while LoadShot expects 0 from LoadBitmap: the two report
    // success differently. ASSERT leaves only this helper, so the calling test runs on after a
    // failure here, though it is already marked as failed.
    ASSERT_EQ(s.SaveBitmap(path.c_str()), 1) << path;
}

// A data folder with the same sheets testing_support::Headless draws from,
// so pictures made by the tool can be compared with the game run here.
std::string MakeDataDir(bool withPictures = true) {
    // With withPictures false the three folders exist but pics is empty. The status test uses that
    // to tell missing pictures from a missing data folder, which end with different statuses.
    const std::string dir = MakeTempDir();
    for (const char* sub : {"/pics", "/sounds", "/levels"}) std::filesystem::create_directories(dir + sub);
    if (withPictures) {
        WriteSheet(dir + "/pics/art.bmp", 256, 128);
        WriteSheet(dir + "/pics/menu.bmp", 256, 256);
    }
    return dir;
}

void CopyFile(const std::string& from, const std::string& to) { WriteText(to, ReadAll(from)); }

const std::vector<std::string> kRoom = {
    "##########", "#........#", "#........#", "#........#", "#........#", "#........#", "#........#", "##########",
};

// The player drops from the air onto the floor; the key lies out of reach.
TinyLevel FallingLevel() {
    TinyLevel level;
    level.rows = kRoom;
    // The player is added first, so it is objects[1] in the trace, right behind GO_Level. Tests
    // index it by that number, and a new object must be added after it.
    level.Add(OBJ_PLAYER, 32, 16).Add(OBJ_KEY, 130, 100);
    return level;
}

// Everything with trace fields of its own: player, enemy, drips, a lift.
TinyLevel BusyLevel() {
    TinyLevel level;
    level.rows = kRoom;
    // The last argument is the link id, and the lift and its target share the value 1. The class
    // list expected in LevelFileMeansLevelTestMode follows the order of these calls.
    level.Add(OBJ_PLAYER, 32, 16)
        .Add(OBJ_ENEMY, 112, 98)
        .Add(OBJ_DRIP_EMITTER, 80, 16)
        .Add(OBJ_LIFT, 64, 96, 1)
        .Add(OBJ_LIFT_TARGET, 64, 40, 1)
        .Add(OBJ_KEY, 130, 100);
    return level;
}

// Cuts the running number off each log line by looking for the first double space: "12  Player
// Message: GM_GROUND" has it at position 2, so the text from position 4 on is kept. Later double
// spaces belong to the message and stay, and a line without one is returned whole.
std::vector<std::string> LogTexts(const Json& frame) {
    std::vector<std::string> texts;
    for (const Json& line : frame["log"].items) {
        const size_t gap = line.text.find("  ");
        texts.push_back(gap == std::string::npos ? line.text : line.text.substr(gap + 2));
    }
    return texts;
}

// ---------------------------------------------------------------- the script parser

struct GoodLine {
    // In this table 0 and -1 can mean that nothing was given because the parser refuses dt=0 and
    // mouse=-1 as values, so no valid line could need them.
    const char* line;
    long long count;
    std::vector<int> keys;
    double dt;  // 0: none given
    int mouseX, mouseY;  // -1: none given
    bool button;
};

TEST(SimScript, ParsesSegments) {
    // Keys are expected in the order they are written: right+up gives 205 and then 200. The
    // options may come in any order, tabs and runs of spaces separate fields, a # ends the line,
    // and a carriage return at the end is ignored.
    const GoodLine cases[] = {
        {"10 -", 10, {}, 0, -1, -1, false},
        {"1 left", 1, {203}, 0, -1, -1, false},
        {"250 right+up", 250, {205, 200}, 0, -1, -1, false},
        {"3 down+return+escape", 3, {208, 28, 1}, 0, -1, -1, false},
        {"  7\tleft   # walking on", 7, {203}, 0, -1, -1, false},
        {"5 - dt=0.02", 5, {}, 0.02, -1, -1, false},
        {"5 - dt=1e-3", 5, {}, 0.001, -1, -1, false},
        {"2 - mouse=0,0", 2, {}, 0, 0, 0, false},
        {"2 - mouse=319,239 button", 2, {}, 0, 319, 239, true},
        {"4 up button mouse=130,150 dt=.5", 4, {200}, 0.5, 130, 150, true},
        {"6 right\r", 6, {205}, 0, -1, -1, false},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        sim::ScriptSegment s;
        // Starts false, so the assertion below proves that the parser set it.
        bool has = false;
        std::string error;
        ASSERT_TRUE(sim::ParseScriptLine(c.line, &s, &has, &error)) << error;
        ASSERT_TRUE(has);
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.keys, c.keys);
        EXPECT_EQ(s.hasDt, c.dt != 0);
        if (c.dt != 0) {
            EXPECT_DOUBLE_EQ(s.dt, c.dt);
        }
        // The test is >= 0 and not != 0 because mouse=0,0 is a real position. Coordinates are
        // compared only when the line gave some.
        EXPECT_EQ(s.hasMouse, c.mouseX >= 0);
        if (c.mouseX >= 0) {
            EXPECT_EQ(s.mouseX, c.mouseX);
            EXPECT_EQ(s.mouseY, c.mouseY);
        }
        EXPECT_EQ(s.button, c.button);
    }
}

TEST(SimScript, SkipsBlankAndCommentLines) {
    sim::Script script;
    std::string error;
    ASSERT_TRUE(sim::ParseScript("# start\n\n   \n3 left\n# half way\n\t\n2 -  # rest\n", "a.txt", &script, &error)) << error;
    ASSERT_EQ(script.segments.size(), 2u);
    EXPECT_EQ(script.segments[0].line, 4);
    EXPECT_EQ(script.segments[1].line, 7);
    EXPECT_EQ(script.TotalFrames(), 5);
}

struct BadScript {
    const char* text;
    const char* where;    // "FILE:LINE:" the message must start with
    const char* mention;  // and a word it must hold
};

TEST(SimScript, FaultsNameTheLine) {
    const BadScript cases[] = {
        {"0 left\n", "s.txt:1:", "frame count"},
        {"10 -\n-3 left\n", "s.txt:2:", "frame count"},
        {"x left\n", "s.txt:1:", "'x'"},
        {"5\n", "s.txt:1:", "keys missing"},
        {"# c\n\n5 jump\n", "s.txt:3:", "'jump'"},
        {"5 LEFT\n", "s.txt:1:", "'LEFT'"},
        {"5 left+\n", "s.txt:1:", "empty key"},
        {"5 left++right\n", "s.txt:1:", "empty key"},
        {"5 left+left\n", "s.txt:1:", "twice"},
        {"1 -\n5 - dt=0\n", "s.txt:2:", "dt="},
        {"5 - dt=-0.1\n", "s.txt:1:", "dt="},
        {"5 - dt=abc\n", "s.txt:1:", "dt="},
        {"5 - dt=nan\n", "s.txt:1:", "dt="},
        {"5 - dt=inf\n", "s.txt:1:", "dt="},
        {"5 - dt=0.01 dt=0.02\n", "s.txt:1:", "twice"},
        {"5 - mouse=10\n", "s.txt:1:", "mouse="},
        {"5 - mouse=320,10\n", "s.txt:1:", "mouse="},
        {"5 - mouse=10,240\n", "s.txt:1:", "mouse="},
        {"5 - mouse=-1,10\n", "s.txt:1:", "mouse="},
        {"5 - button button\n", "s.txt:1:", "twice"},
        {"5 - click\n", "s.txt:1:", "'click'"},
        {"1000000001 -\n", "s.txt:1:", "frame count"},
        {"600000000 -\n600000000 -\n", "s.txt:2:", "runs past"},
        {"# nothing here\n\n", "s.txt:", "no frames"},
    };
    for (const BadScript& c : cases) {
        SCOPED_TRACE(c.text);
        sim::Script script;
        std::string error;
        ASSERT_FALSE(sim::ParseScript(c.text, "s.txt", &script, &error));
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // does not search the rest of the message.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------- JSON writing

TEST(SimJson, NumbersReadBackExactly) {
    const float floats[] = {0.1f, 16.7000008f, -3.25e-7f, 1e30f, 123456789.0f, -0.0f, 1.0f / 3.0f};
    for (float f : floats) {
        std::string s;
        sim::AppendFloat(s, f);
        const float back = std::strtof(s.c_str(), nullptr);
        // Compares the bits and not the values, because -0.0f == 0.0f is true and a lost minus
        // sign would go unnoticed.
        EXPECT_EQ(std::memcmp(&back, &f, sizeof f), 0) << s;
    }
    const double doubles[] = {0.98999999999999999, 0.1 + 0.2, -1e-300, 2.5, 1.0 / 3.0};
    for (double d : doubles) {
        std::string s;
        sim::AppendDouble(s, d);
        EXPECT_EQ(std::strtod(s.c_str(), nullptr), d) << s;
    }
    std::string bad;
    sim::AppendFloat(bad, std::numeric_limits<float>::quiet_NaN());
    // JSON has no way to write a NaN, so the trace holds null instead.
    EXPECT_EQ(bad, "null");
}

// The trace's numbers are the text printf gives with "%.9g" and "%.17g",
// character for character: old traces and new ones must compare equal.
std::string Printf(const char* format, double v) {
    // The longest text "%.17g" can give is 24 characters, as in -1.7976931348623157e+308, so the
    // buffer has room to spare.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::vector<double> AwkwardDoubles() {
    std::vector<double> v = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 0.5, 0.25, 0.125, 0.01, 0.001,
        1e-4, 1e-5, 9.9999999999999995e-5, 1e16, 1e17, 1e18, 99999999999999999.0, 123456789012345678.0,
        9007199254740992.0, 9007199254740993.0, 4503599627370495.5, 1e21, 1e22, 1e23, 1e300, -1e300, 1e308,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), 2.2250738585072009e-308, 4.9406564584124654e-324 * 3,
        std::numeric_limits<double>::epsilon(), 1 + std::numeric_limits<double>::epsilon(),
        0.98999999999999999, 0.015, 0.025, 0.035, 1.5, 2.5, 1e-300, 123.456, 16.7000008, 3.4028234663852886e38,
        1.1754943508222875e-38, 1.4012984643248171e-45, 0.01 * 3, 100, 1000000, 12345678, 123456789, 1234567890,
    };
    // Steps by 7 from the smallest denormal, 2^-1074, to 2^1019, which makes 300 powers of two
    // across the whole range of double.
    for (int e = -1074; e <= 1023; e += 7) v.push_back(std::ldexp(1.0, e));
    // These cross the places where %g changes its form. It uses an exponent below 1e-4 and from 10
    // to the power of the precision up, so with 17 digits 1e16 is written out in full and 1e17
    // becomes 1e+17.
    for (int e = -30; e <= 30; ++e) v.push_back(std::pow(10.0, e));
    return v;
}

std::vector<float> AwkwardFloats() {
    std::vector<float> v = {
        0.0f, -0.0f, 0.1f, -0.1f, 16.7000008f, 242.279999f, 2.70000052f, -14.0f, 1e30f, -3.25e-7f, 123456789.0f,
        1.0f / 3.0f, 8388607.5f, 16777216.0f, 16777217.0f, 1e-5f, 1e-4f, 0.001f, 99999.9922f, 999999.938f,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::epsilon(),
    };
    // Exact halfway cases at the tenth digit (m * 2^-4 ends in ...0625):
    // rounding to nine digits must go to even as printf does.
    for (int m = 1600001; m < 1600001 + 4000; m += 37) v.push_back(float(m) / 16.0f);
    // Both ranges of m stay below 2^24 = 16777216, so float(m) is exact, and dividing by a power
    // of two keeps it so. 16000001 / 128 is exactly 125000.0078125, which has more digits than the
    // nine that are printed.
    for (int m = 16000001; m < 16000001 + 4000; m += 41) v.push_back(float(m) / 128.0f);
    // From the smallest denormal float, 2^-149, in steps of 3 up to 2^127: 93 values.
    for (int e = -149; e <= 127; e += 3) v.push_back(std::ldexp(1.0f, e));
    return v;
}

TEST(SimJson, NumbersAreThePrintfText) {
    for (double d : AwkwardDoubles()) {
        std::string s;
        sim::AppendDouble(s, d);
        EXPECT_EQ(s, Printf("%.17g", d));
        // The nearest doubles on both sides are tried too, since a shortcut that suits a round
        // number can go wrong one bit away from it. The neighbour of the largest double is
        // infinite and is skipped, because there the trace writes null and printf does not.
        for (double n : {std::nextafter(d, -INFINITY), std::nextafter(d, INFINITY)}) {
            if (!std::isfinite(n)) continue;
            std::string t;
            sim::AppendDouble(t, n);
            EXPECT_EQ(t, Printf("%.17g", n));
        }
    }
    for (float f : AwkwardFloats()) {
        // INFINITY is a float, so the float version of nextafter is chosen and each step is one
        // float wide.
        for (float n : {f, std::nextafter(f, -INFINITY), std::nextafter(f, INFINITY)}) {
            if (!std::isfinite(n)) continue;
            std::string s;
            sim::AppendFloat(s, n);
            EXPECT_EQ(s, Printf("%.9g", double(n)));
        }
    }
    // The range positions, speeds and timers live in, densely: values spread
    // evenly over the decades from 1e-5 to 1e9, each with its neighbours.
    std::mt19937 spread(1215);
    std::uniform_real_distribution<double> decade(-5.0, 9.0);
    // The sign alternates with i, so both signs get half of the values, with magnitudes from 1e-5
    // to 1e9.
    for (int i = 0; i < 100000; ++i) {
        const float f = float((i % 2 ? -1 : 1) * std::pow(10.0, decade(spread)));
        for (float n : {f, std::nextafter(f, -INFINITY), std::nextafter(f, INFINITY)}) {
            std::string s;
            sim::AppendFloat(s, n);
            // ASSERT stops at the first mismatch. With 100000 values and two neighbours each, a
            // broken writer could otherwise print 300000 failures.
            ASSERT_EQ(s, Printf("%.9g", double(n)));
        }
    }
    // Boundaries of the decades, where the digits before the point change.
    for (int e = -5; e <= 9; ++e) {
        const float f = float(std::pow(10.0, e));
        // Two extra steps towards zero are tried here, because just below a power of ten the
        // digits are all nines and rounding to nine of them may carry into a new leading digit.
        for (float n : {f, std::nextafter(f, -INFINITY), std::nextafter(f, INFINITY), std::nextafter(std::nextafter(f, 0.0f), 0.0f)}) {
            std::string s;
            sim::AppendFloat(s, n);
            EXPECT_EQ(s, Printf("%.9g", double(n)));
        }
    }
    // A broad sweep of bit patterns, from a fixed seed.
    std::mt19937_64 bits(20261215);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t b = bits();
        double d;
        std::memcpy(&d, &b, sizeof d);
        // Takes bits 16 to 47 of the same draw as a float, so one random number serves both
        // checks. memcpy carries the bits over unchanged, where a cast would convert the value.
        const uint32_t b32 = uint32_t(b >> 16);
        float f;
        std::memcpy(&f, &b32, sizeof f);
        // Some bit patterns are NaN or infinite. They are left out here because their text is null
        // and not what printf gives; BrokenNumbersAndIntegers covers them.
        if (std::isfinite(d)) {
            std::string s;
            sim::AppendDouble(s, d);
            ASSERT_EQ(s, Printf("%.17g", d));
        }
        if (std::isfinite(f)) {
            std::string s;
            sim::AppendFloat(s, f);
            ASSERT_EQ(s, Printf("%.9g", double(f)));
        }
    }
}

TEST(SimJson, BrokenNumbersAndIntegers) {
    const struct {
        double value;
        const char* text;
    } kDoubles[] = {{std::numeric_limits<double>::quiet_NaN(), "null"},
                    {std::numeric_limits<double>::infinity(), "null"},
                    {-std::numeric_limits<double>::infinity(), "null"}};
    for (const auto& c : kDoubles) {
        std::string s;
        sim::AppendDouble(s, c.value);
        EXPECT_EQ(s, c.text);
        std::string f;
        // The conversion to float keeps NaN and both infinities, so the same table serves both
        // writers.
        sim::AppendFloat(f, float(c.value));
        EXPECT_EQ(f, c.text);
    }
    // The smallest long long is written as a subtraction because 9223372036854775808 without its
    // sign does not fit the type.
    for (long long v : {0LL, 1LL, -1LL, 42LL, -2147483648LL, 9223372036854775807LL, -9223372036854775807LL - 1}) {
        std::string s;
        sim::AppendInt(s, v);
        EXPECT_EQ(s, std::to_string(v));
    }
}

TEST(SimJson, StringsStayValidJson) {
    // The first text goes in and the second must come back. The length 8 is given for the text
    // with a zero byte because a plain C string would end there. The lone byte 0xC3 at the end of
    // "cut" is read as U+00C3, which is 0xC3 0x83 in UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Level file levels/x.lev not loaded!", "Level file levels/x.lev not loaded!"},
        {"say \"hi\"", "say \"hi\""},
        {"back\\slash", "back\\slash"},
        {"two\nlines\ttab", "two\nlines\ttab"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"latin \xe9 one", "latin \xc3\xa9 one"},  // a lone byte is read as Latin-1
        {"cut \xc3", "cut \xc3\x83"},
    };
    for (const auto& c : cases) {
        std::string out;
        sim::AppendJsonString(out, c.first);
        Json j;
        ASSERT_TRUE(JsonReader(out).Read(&j)) << out;
        EXPECT_EQ(j.type, Json::String);
        EXPECT_EQ(j.text, c.second) << out;
    }
}

// ---------------------------------------------------------------- the trace

// Runs a level here with the same frames the script describes.
struct ScriptedFrame {
    // One entry stands for count frames in a row with the same keys and time step, like one line
    // of a script.
    int count;
    std::vector<int> keys;
    double dt;
};

void HoldOnly(testing_support::Headless& h, const std::vector<int>& keys) {
    // Everything is released first, so afterwards exactly the given keys are down and none stays
    // from the previous segment.
    h.ReleaseAll();
    for (int k : keys) h.Hold(k);
}

// Checks one object of the trace against the live one. The class is an ASSERT because nothing else
// is comparable when it differs. The list of keys must match exactly and in order, so a field
// added to the trace has to be added here as well, both to the list and to the comparisons. Extra
// fields are chosen by dynamic_cast from the real type.
void ExpectObjectMatches(const Json& j, Game_Object* o) {
    ASSERT_EQ(j["class"].text, o->ClassName());
    std::vector<std::string> keys = {"class", "x", "y", "vx", "vy", "state", "frame", "kind", "width", "height", "linkId"};
    if (dynamic_cast<GO_Player*>(o)) keys.push_back("bLiftUse");
    if (dynamic_cast<GO_Lift*>(o)) keys.insert(keys.end(), {"fWait", "fDist"});
    if (dynamic_cast<GO_Kaplya_Emiter*>(o)) keys.push_back("fDropTime");
    EXPECT_EQ(j.Keys(), keys);
    EXPECT_EQ(j["x"].Float(), o->x);
    EXPECT_EQ(j["y"].Float(), o->y);
    EXPECT_EQ(j["vx"].Float(), o->vx);
    EXPECT_EQ(j["vy"].Float(), o->vy);
    EXPECT_EQ(j["state"].Int(), o->state);
    EXPECT_EQ(j["frame"].Float(), o->frame);
    EXPECT_EQ(j["kind"].Int(), o->kind);
    EXPECT_EQ(j["width"].Int(), o->width);
    EXPECT_EQ(j["height"].Int(), o->height);
    EXPECT_EQ(j["linkId"].Int(), o->linkId);
    if (auto* p = dynamic_cast<GO_Player*>(o)) {
        EXPECT_EQ(j["bLiftUse"].Int(), p->bLiftUse);
    }
    if (auto* l = dynamic_cast<GO_Lift*>(o)) {
        EXPECT_EQ(j["fWait"].Float(), l->fWait);
        EXPECT_EQ(j["fDist"].Float(), l->fDist);
    }
    if (auto* e = dynamic_cast<GO_Kaplya_Emiter*>(o)) {
        EXPECT_EQ(j["fDropTime"].Float(), e->fDropTime);
    }
}

TEST(SimTrace, EveryFieldIsTheGamesOwnState) {
    const std::string data = MakeDataDir();
    const std::string level = BusyLevel().Write();
    // This plan and the script text below describe the same five segments and must be changed
    // together: 110 + 60 + 90 + 40 + 200 = 500 frames. Segments without dt= in the script are
    // expected to run at 0.01.
    const std::vector<ScriptedFrame> plan = {
        {110, {}, 0.01}, {60, {205}, 0.02}, {90, {203}, 0.01}, {40, {205, 200}, 0.005}, {200, {208}, 0.01},
    };
    const std::string script = data + "/moves.txt";
    WriteText(script,
              "110 -\n60 right dt=0.02\n90 left\n# climbing\n40 right+up dt=0.005\n200 down\n");
    const RunResult r = RunSim({"--data", data, "--script", script, "--trace", "-", level});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> trace = ReadTrace(r.out);
    ASSERT_EQ(trace.size(), 500u);

    testing_support::Headless h;
    // These two fields make the game in this process start in the level file, as the tool does
    // when it is given one.
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = level;
    const std::vector<std::string> order = {"frame", "dt", "mode", "level", "lives", "score", "keysTaken", "keys",
                                            "gameOverTime", "bannerTime", "pauseTime", "status", "objects", "log",
                                            "boxes"};
    size_t f = 0;
    int nextLogNumber = 0;
    for (const ScriptedFrame& segment : plan) {
        for (int i = 0; i < segment.count; ++i, ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            // Keys and time step must be set before DoFrame, since they are that frame's input.
            // The step is set again each frame because it changes from segment to segment.
            HoldOnly(h, segment.keys);
            h.game.timer.SetFixedStep(segment.dt);
            // Cleared just before the frame, so that afterwards h.log holds only the lines this
            // frame wrote.
            h.log.clear();
            DoFrame(h.game);
            const Json& j = trace[f];
            ASSERT_EQ(j.Keys(), order);
            EXPECT_EQ(j["frame"].Int(), static_cast<long long>(f));
            // Exact equality is right here: the trace writes doubles with 17 digits, which is
            // enough to read the same double back.
            EXPECT_EQ(j["dt"].Double(), segment.dt);
            EXPECT_EQ(j["mode"].Int(), h.game.nGameMode);
            EXPECT_EQ(j["level"].Int(), h.game.nLevel);
            EXPECT_EQ(j["lives"].Int(), h.game.nLives);
            EXPECT_EQ(j["score"].Int(), h.game.nScore);
            EXPECT_EQ(j["keysTaken"].Int(), h.game.pGameControl->nKeysTaken);
            EXPECT_EQ(j["keys"].Int(), h.game.pGameControl->nKeys);
            EXPECT_EQ(j["gameOverTime"].Double(), h.game.fGameOverTime);
            EXPECT_EQ(j["bannerTime"].Double(), h.game.fBannerTime);
            EXPECT_EQ(j["pauseTime"].Double(), h.game.fPauseTime);
            EXPECT_EQ(j["status"].text, h.game.pGameControl->StatusText);
            // ASSERT, because the loop below indexes the trace by the game's own count and would
            // run past the end of a shorter list.
            ASSERT_EQ(j["objects"].items.size(), size_t(h.game.pGameControl->Count()));
            for (int k = 0; k < h.game.pGameControl->Count(); ++k)
                ExpectObjectMatches(j["objects"][size_t(k)], static_cast<Game_Object*>(h.game.pGameControl->At(k)));
            // The same lines in the same frame; the tool numbers them from 0.
            std::vector<std::string> expected;
            for (const std::string& line : h.log) expected.push_back(line.substr(line.find("  ") + 2));
            EXPECT_EQ(LogTexts(j), expected);
            for (const Json& line : j["log"].items) EXPECT_EQ(line.text.rfind(std::to_string(nextLogNumber++) + "  ", 0), 0u);
            EXPECT_TRUE(j["boxes"].items.empty());
        }
    }
    // The run must have got somewhere for the comparison to mean much.
    EXPECT_GT(nextLogNumber, 0);
}

TEST(SimTrace, LogLinesLandInTheFrameTheyHappen) {
    const std::string data = MakeDataDir();
    const RunResult r = RunSim({"--data", data, "--frames", "300", "--trace", "-", FallingLevel().Write()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> trace = ReadTrace(r.out);
    ASSERT_EQ(trace.size(), 300u);
    // The player hangs in the air through the level banner, starts to fall
    // in the first frame after it and lands later: each message belongs to
    // the frame whose state shows it.
    long long fallFrame = -1, landFrame = -1;
    // Starts at 1 because each frame is compared with the one before. Only the first change into
    // PS_FALL and the first change out of it are kept.
    for (size_t f = 1; f < trace.size(); ++f) {
        const long long before = trace[f - 1]["objects"][1]["state"].Int();
        const long long now = trace[f]["objects"][1]["state"].Int();
        if (before != PS_FALL && now == PS_FALL && fallFrame < 0) fallFrame = static_cast<long long>(f);
        if (before == PS_FALL && now != PS_FALL && landFrame < 0) landFrame = static_cast<long long>(f);
    }
    ASSERT_GT(fallFrame, 0);
    ASSERT_GT(landFrame, fallFrame);
    // The banner time reaches zero one frame before the fall begins: it is still running two
    // frames before, and used up in the frame before.
    EXPECT_EQ(trace[size_t(fallFrame) - 1]["bannerTime"].Double(), 0.0);
    EXPECT_NE(trace[size_t(fallFrame) - 2]["bannerTime"].Double(), 0.0);
    for (size_t f = 0; f < trace.size(); ++f) {
        const std::vector<std::string> log = LogTexts(trace[f]);
        if (static_cast<long long>(f) == fallFrame)
            EXPECT_EQ(log, std::vector<std::string>{"Player Message: GM_NOGROUND"});
        else if (static_cast<long long>(f) == landFrame)
            EXPECT_EQ(log, std::vector<std::string>{"Player Message: GM_GROUND"});
        else
            EXPECT_TRUE(log.empty()) << "frame " << f;
    }
    // y grows downwards, so landing means a larger y than at the start of the fall.
    EXPECT_GT(trace[size_t(landFrame)]["objects"][1]["y"].Float(), trace[size_t(fallFrame)]["objects"][1]["y"].Float());
}

// ---------------------------------------------------------------- pictures

NDX_Surface* LoadShot(const std::string& path, NDX_Surface* s) {
    // EXPECT lets the caller go on after a failure, so the size checks and the pixel checks of the
    // test still report.
    EXPECT_EQ(s->LoadBitmap(nullptr, 1, path.c_str(), 0), 0) << path;
    EXPECT_EQ(s->Width(), 320);
    EXPECT_EQ(s->Height(), 240);
    return s;
}

TEST(SimShot, IsTheBackBufferAfterThatFrame) {
    const std::string data = MakeDataDir();
    const std::string level = BusyLevel().Write();
    // The first frame, one in the middle and the last of the 300, as frames count from 0. The
    // option --shot is repeated for each, in the form FRAME:FILE.
    const int shotFrames[] = {0, 150, 299};
    std::vector<std::string> args = {"--data", data, "--frames", "300"};
    for (int f : shotFrames) args.insert(args.end(), {"--shot", std::to_string(f) + ":" + data + "/shot" + std::to_string(f) + ".bmp"});
    args.push_back(level);
    const RunResult r = RunSim(args);
    ASSERT_EQ(r.status, 0) << r.err;

    testing_support::Headless h;
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = level;
    for (int f = 0; f < 300; ++f) {
        DoFrame(h.game);
        for (int shotFrame : shotFrames) {
            if (shotFrame != f) continue;
            SCOPED_TRACE("frame " + std::to_string(f));
            NDX_Surface shot;
            LoadShot(data + "/shot" + std::to_string(f) + ".bmp", &shot);
            const NDX_Surface* back = h.game.pTarget;
            // Differences are counted and checked once, so a wrong picture gives one message with
            // a number instead of up to 320 * 240 = 76800 of them.
            int differing = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x) differing += shot.GetPixel(x, y) != back->GetPixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(SimShot, MenuPicturesComeFromTheMenuSheet) {
    const std::string data = MakeDataDir();
    const std::string shot = data + "/menu.bmp";
    // The pointer stays where the script put it after that segment ends.
    WriteText(data + "/s.txt", "2 - mouse=10,200\n1 -\n");
    // The script has 2 + 1 = 3 frames, and frame 2 is the one that names no mouse position, which
    // is what the pointer probe needs.
    const RunResult r = RunSim({"--data", data, "--script", data + "/s.txt", "--shot", "2:" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    NDX_Surface s;
    LoadShot(shot, &s);
    // A place on the screen and the colour expected there, given as SheetColor at the matching
    // place of the menu sheet. The title is drawn at (40, 30) from sheet position (0, 220), so 242
    // right and 33 down on the screen must show sheet position (242, 253).
    struct Probe {
        int x, y;
        uint32_t color;
    };
    const Probe probes[] = {
        {40, 30, SheetColor(0, 220)},     // the title's first pixel
        {40 + 242, 30 + 33, SheetColor(242, 253)},  // and its last
        {120, 100, SheetColor(0, 5)},     // "new game"
        {10, 200, SheetColor(0, 120)},    // the pointer, not pressed
        {300, 230, 0},                     // nothing drawn there
    };
    for (const Probe& p : probes) EXPECT_EQ(s.GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

// --with-replays draws the menu of the games that keep replays: Replays
// the fourth row under New game, Exit and About, the rows closer to fit it.
TEST(SimShot, WithReplaysTheMenuListsReplaysAsTheColumnsLastRow) {
    const std::string data = MakeDataDir();
    // Two pixels tell the menus apart. At (120, 84) the closer rows have the corner of New game,
    // while the wider ones leave it empty. At (120, 192) three rows show About 12 lines below its
    // top, hence sheet row 74 + 12, and four rows show the first line of Replays.
    const struct {
        bool withReplays;
        uint32_t newGame, row192;
    } cases[] = {{false, 0, SheetColor(0, 74 + 12)}, {true, SheetColor(0, 5), SheetColor(0, 185)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withReplays ? "with Replays" : "without");
        const std::string shot = data + "/menu.bmp";
        std::vector<std::string> args{"--data", data, "--frames", "3", "--shot", "2:" + shot};
        if (c.withReplays) args.push_back("--with-replays");
        const RunResult r = RunSim(args);
        ASSERT_EQ(r.status, 0) << r.err;
        NDX_Surface s;
        LoadShot(shot, &s);
        EXPECT_EQ(s.GetPixel(120, 84), c.newGame) << "New game's corner in four rows";
        EXPECT_EQ(s.GetPixel(120, 192), c.row192) << "About in three rows, Replays last of four";
    }
}

// ---------------------------------------------------------------- starts and ends

TEST(SimStart, LevelFileMeansLevelTestMode) {
    const std::string data = MakeDataDir();
    const std::string dir = MakeTempDir();
    CopyFile(BusyLevel().Write(), dir + "/mine.lev");
    // A relative level path means the folder the tool was started in, not the data folder.
    const RunResult r = RunSim({"--data", data, "--frames", "1", "--trace", "-", "mine.lev"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> trace = ReadTrace(r.out);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0]["mode"].Int(), MODE_GAME);
    std::vector<std::string> classes;
    for (const Json& o : trace[0]["objects"].items) classes.push_back(o["class"].text);
    // GO_Level comes first and the others follow in the order BusyLevel adds them. They are all
    // there in the very first frame.
    EXPECT_EQ(classes, (std::vector<std::string>{"GO_Level", "GO_Player", "GO_Enemy1", "GO_Kaplya_Emiter", "GO_Lift",
                                                 "GO_Lift_Target", "GO_Key"}));
}

TEST(SimStart, WithoutLevelTheMenuComesFirstAndLevelsComeFromTheDataFolder) {
    const std::string data = MakeDataDir();
    CopyFile(FallingLevel().Write(), data + "/levels/level1.lev");
    // Frames 0 to 2 wait in the menu, return is held in frame 3, and two more frames follow, six
    // in all.
    WriteText(data + "/s.txt", "3 -\n1 return\n2 -\n");
    const RunResult r = RunSim({"--data", data, "--script", data + "/s.txt", "--trace", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> trace = ReadTrace(r.out);
    ASSERT_EQ(trace.size(), 6u);
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(trace[f]["mode"].Int(), MODE_MENU);
        EXPECT_TRUE(trace[f]["objects"].items.empty());
        EXPECT_EQ(trace[f]["status"].text, "");
        EXPECT_EQ(trace[f]["keys"].Int(), 0);
    }
    // The frame in which return goes down already reports the game mode and the loaded level:
    // GO_Level, the player and the key.
    EXPECT_EQ(trace[3]["mode"].Int(), MODE_GAME);
    ASSERT_EQ(trace[3]["objects"].items.size(), 3u);
    EXPECT_EQ(trace[3]["objects"][1]["x"].Float(), 32.0f);
    EXPECT_EQ(trace[3]["keys"].Int(), 1);
}

TEST(SimStart, DataFolderDefaultsToTheBuiltData) {
    const std::string built = MIRKVAULT_DATA_DIR;
    if (access((built + "/pics/art.bmp").c_str(), R_OK) != 0) GTEST_SKIP() << "no built pictures yet";
    const std::string out = MakeTempDir();
    const std::string level = FallingLevel().Write();
    // Frame 0 only starts the game; frame 1 draws the level.
    const RunResult byDefault = RunSim({"--frames", "2", "--shot", "1:" + out + "/default.bmp", level});
    const RunResult named = RunSim({"--data", built, "--frames", "2", "--shot", "1:" + out + "/named.bmp", level});
    const RunResult synthetic =
        RunSim({"--data", MakeDataDir(), "--frames", "2", "--shot", "1:" + out + "/synthetic.bmp", level});
    ASSERT_EQ(byDefault.status, 0) << byDefault.err;
    ASSERT_EQ(named.status, 0) << named.err;
    ASSERT_EQ(synthetic.status, 0) << synthetic.err;
    const std::string pictureByDefault = ReadAll(out + "/default.bmp");
    // ReadAll gives an empty string for a missing file, and two missing pictures would compare as
    // equal.
    ASSERT_FALSE(pictureByDefault.empty());
    // Compared inside EXPECT_TRUE so that a failure does not print whole bitmaps into the test
    // output.
    EXPECT_TRUE(pictureByDefault == ReadAll(out + "/named.bmp"));
    // The run with the synthetic sheets shows that the picture depends on the data folder at all.
    // Without it the equality above would prove little.
    EXPECT_FALSE(pictureByDefault == ReadAll(out + "/synthetic.bmp"));
}

struct EndCase {
    const char* name;
    std::string script;  // empty: none
    std::vector<std::string> extra;
    size_t lines;  // trace lines: the frame the run stopped in, plus one
};

TEST(SimStart, RunLengthAndStops) {
    const std::string data = MakeDataDir();
    const std::string level = FallingLevel().Write();
    // A script of 4 + 3 frames gives 7 lines, and --frames wins over that length in both
    // directions. Escape ends the run, but the frame it is pressed in is still written: after four
    // idle frames it falls in frame 4, which makes 5 lines.
    const EndCase cases[] = {
        {"default without a script", "", {}, 1000},
        {"the script's length", "4 -\n3 left\n", {}, 7},
        {"more frames than the script", "4 -\n3 left\n", {"--frames", "12"}, 12},
        {"fewer frames than the script", "4 -\n3 left\n", {"--frames", "2"}, 2},
        {"escape ends after its frame", "4 -\n2 escape\n10 -\n", {}, 5},
        {"escape with other keys", "1 -\n2 left+escape\n", {"--frames", "50"}, 2},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--data", data, "--trace", "-"};
        if (!c.script.empty()) {
            WriteText(data + "/s.txt", c.script);
            args.insert(args.end(), {"--script", data + "/s.txt"});
        }
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back(level);
        const RunResult r = RunSim(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<Json> trace = ReadTrace(r.out);
        ASSERT_EQ(trace.size(), c.lines);
        for (size_t f = 0; f < trace.size(); ++f) EXPECT_EQ(trace[f]["frame"].Int(), static_cast<long long>(f));
    }
}

TEST(SimStart, ChoosingExitInTheMenuEndsTheRun) {
    const std::string data = MakeDataDir();
    // The Exit entry is at (120,140)-(194,168); the press counts on its edge.
    WriteText(data + "/s.txt", "3 - mouse=150,150\n2 - button\n20 -\n");
    const RunResult r = RunSim({"--data", data, "--script", data + "/s.txt", "--trace", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadTrace(r.out).size(), 4u);
}

TEST(SimStart, AboutBoxShowsInTheTrace) {
    const std::string data = MakeDataDir();
    // The press comes in frame 2, so the box belongs to that frame alone: the one before has none,
    // and neither has the one after.
    WriteText(data + "/s.txt", "2 - mouse=150,190\n1 - button\n1 -\n");
    const RunResult r = RunSim({"--data", data, "--script", data + "/s.txt", "--trace", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> trace = ReadTrace(r.out);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_TRUE(trace[1]["boxes"].items.empty());
    ASSERT_EQ(trace[2]["boxes"].items.size(), 1u);
    EXPECT_EQ(trace[2]["boxes"][0]["caption"].text, "About Mirkvault");
    EXPECT_TRUE(trace[3]["boxes"].items.empty());
}

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* stderrMentions;
};

TEST(SimExit, Statuses) {
    const std::string data = MakeDataDir();
    const std::string noPictures = MakeDataDir(false);
    const std::string level = FallingLevel().Write();
    TinyLevel noPlayer;
    noPlayer.rows = kRoom;
    noPlayer.Add(OBJ_KEY, 40, 40);
    const std::string noPlayerPath = noPlayer.Write();
    const std::string badScript = data + "/bad.txt";
    WriteText(badScript, "10 -\n\n5 jump\n");
    const std::string emptyScript = data + "/empty.txt";
    WriteText(emptyScript, "");
    const std::string startScript = data + "/start.txt";
    WriteText(startScript, "2 -\n1 return\n5 -\n");
    // Status 2 stands for a bad command line, script or path, found before the game runs, and 1
    // for a game that could not start or load its level. An empty mention fits any message,
    // because searching for an empty text succeeds. /dev/zero never ends, so a script reader that
    // did not refuse devices would never finish.
    const StatusCase cases[] = {
        {"frames done", {"--data", data, "--frames", "20", level}, 0, ""},
        {"level without a player", {"--data", data, "--frames", "20", noPlayerPath}, 1, "Object Player not found"},
        {"missing level file", {"--data", data, "--frames", "20", data + "/none.lev"}, 1, "not loaded"},
        {"no level 1 in the data folder", {"--data", data, "--script", startScript}, 1, "levels/level1.lev not loaded"},
        {"empty script", {"--data", data, "--script", emptyScript, level}, 2, "no frames"},
        {"script a device", {"--data", data, "--script", "/dev/zero", level}, 2, "/dev/zero: is a device"},
        {"pictures missing", {"--data", noPictures, "--frames", "5", level}, 1, "media could not be started"},
        {"unknown option", {"--data", data, "--fast", level}, 2, "--fast"},
        {"option without value", {"--data", data, level, "--frames"}, 2, "--frames"},
        {"zero frames", {"--data", data, "--frames", "0", level}, 2, "--frames"},
        {"frames not a number", {"--data", data, "--frames", "10x", level}, 2, "--frames"},
        {"zero dt", {"--data", data, "--dt", "0", level}, 2, "--dt"},
        {"dt not a number", {"--data", data, "--dt=fast", level}, 2, "--dt"},
        {"shot without frame", {"--data", data, "--shot", "a.bmp", level}, 2, "--shot"},
        {"shot without file", {"--data", data, "--shot", "3:", level}, 2, "--shot"},
        {"unknown expectation", {"--data", data, "--expect", "win", level}, 2, "--expect"},
        {"whole game with a level", {"--data", data, "--expect", "end", level}, 2, "--expect end"},
        {"two levels", {"--data", data, level, level}, 2, "one level"},
        {"missing data folder", {"--data", data + "/nowhere", level}, 2, "nowhere"},
        {"unreadable script", {"--data", data, "--script", data + "/none.txt", level}, 2, "none.txt"},
        {"bad script line", {"--data", data, "--script", badScript, level}, 2, "bad.txt:3:"},
        {"trace not writable", {"--data", data, "--trace", data + "/nowhere/t.jsonl", level}, 2, "t.jsonl"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunSim(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.stderrMentions), std::string::npos) << r.err;
    }
}

TEST(SimExit, LevelFaultsAreBoxesInTheirFrame) {
    const std::string data = MakeDataDir();
    TinyLevel noPlayer;
    noPlayer.rows = kRoom;
    noPlayer.Add(OBJ_KEY, 40, 40);
    const RunResult r = RunSim({"--data", data, "--frames", "20", "--trace", "-", noPlayer.Write()});
    EXPECT_EQ(r.status, 1);
    const std::vector<Json> trace = ReadTrace(r.out);
    // Twenty frames were asked for, but the run stops in the first. Its line is still written and
    // carries both boxes in the order they were shown.
    ASSERT_EQ(trace.size(), 1u);
    const Json& boxes = trace[0]["boxes"];
    ASSERT_EQ(boxes.items.size(), 2u);
    EXPECT_EQ(boxes[0]["caption"].text, "Level error");
    EXPECT_EQ(boxes[0]["text"].text, "Object Player not found in this level");
    EXPECT_EQ(boxes[1]["text"].text, "Level initialisation failed, exiting.");
}

TEST(SimSpeed, HundredThousandFramesRunInSeconds) {
    const std::string data = MakeDataDir();
    const std::string shot = data + "/last.bmp";
    const auto start = std::chrono::steady_clock::now();
    // The last of 100000 frames is number 99999. No trace is written, so the time measured is that
    // of the game, the start of the program and one picture.
    const RunResult r = RunSim({"--data", data, "--frames", "100000", "--shot", "99999:" + shot, BusyLevel().Write()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.status, 0) << r.err;
    // The shot of the last frame proves the run went all the way.
    EXPECT_EQ(access(shot.c_str(), F_OK), 0);
    // The limit asks for at least about 3300 frames a second.
    EXPECT_LT(seconds, 30.0);
}

// ---------------------------------------------------------------- expectations

struct ExpectCase {
    const char* name;
    TinyLevel level;
    std::string script;
    int status;
    const char* stderrMentions;
};

TinyLevel RoomWith(std::vector<LevelObjectRecord> objects) {
    TinyLevel level;
    level.rows = kRoom;
    // The records in these tests are filled with x and y last, while Add takes them right after
    // the type, so the fields are passed by name and not by position.
    for (const LevelObjectRecord& o : objects) level.Add(o.type, o.x, o.y, o.linkId);
    return level;
}

TEST(SimExpect, FinishTheLevel) {
    const std::string data = MakeDataDir();
    // On the floor of the room a player stands at y 97; the key lies 60
    // pixels to the right, an enemy can be put right on top of the player.
    const LevelObjectRecord player{OBJ_PLAYER, 0, 32, 97};
    const LevelObjectRecord farKey{OBJ_KEY, 0, 92, 100};
    const LevelObjectRecord nearKey{OBJ_KEY, 0, 36, 100};
    const LevelObjectRecord enemy{OBJ_ENEMY, 0, 32, 98};
    // Status 3 means the run itself went well but the expectation was not met. Taking the last key
    // is not enough: a life lost in the same frame, or later in the run after the finish, also
    // gives 3. The idle frames at the start let the level banner pass, during which the player
    // does not move.
    const ExpectCase cases[] = {
        {"walks to the key", RoomWith({player, farKey}), "110 -\n150 right\n", 0, ""},
        {"stands still", RoomWith({player, farKey}), "400 -\n", 3, "keys taken 0/1"},
        {"walks the wrong way", RoomWith({player, farKey}), "110 -\n150 left\n", 3, "not finished"},
        {"killed before any key", RoomWith({player, enemy, farKey}), "400 -\n", 3, "1 life lost"},
        {"killed in the frame the key is taken", RoomWith({player, enemy, nearKey}), "400 -\n", 3,
         "finished in frame"},
        // After the finish the level starts over; walking back left meets the enemy.
        {"finished, then killed later in the run",
         RoomWith({{OBJ_PLAYER, 0, 64, 97}, {OBJ_KEY, 0, 120, 100}, {OBJ_ENEMY, 0, 20, 98}}),
         "110 -\n80 right\n300 -\n110 -\n100 left\n", 3, "but 1 life lost"},
    };
    for (const ExpectCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(data + "/s.txt", c.script);
        const RunResult r = RunSim({"--data", data, "--script", data + "/s.txt", "--expect", "finish", c.level.Write()});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.stderrMentions), std::string::npos) << r.err;
    }
}

TEST(SimExpect, WholeGame) {
    const LevelObjectRecord player{OBJ_PLAYER, 0, 32, 97};
    // The key is only 4 pixels from the player, so a level is finished without a key being pressed
    // and the scripts below need nothing but waiting.
    const LevelObjectRecord key{OBJ_KEY, 0, 36, 100};
    const LevelObjectRecord enemy{OBJ_ENEMY, 0, 32, 98};
    struct GameCase {
        const char* name;
        int deadlyLevel;  // 0: none
        const char* script;
        int status;
        const char* stderrMentions;
    };
    // Two menu frames and one with return start the game, and the rest only waits: 9000 frames are
    // enough for every level, 3000 are not. In the case at level 5 the enemy stands on the player
    // and the key is out of reach, so the lives run out. The last case never presses return and
    // stays at level 1.
    const GameCase cases[] = {
        {"every level taken", 0, "2 -\n1 return\n9000 -\n", 0, ""},
        {"run too short", 0, "2 -\n1 return\n3000 -\n", 3, "not finished"},
        {"game over at level 5", 5, "2 -\n1 return\n9000 -\n", 3, "game over"},
        {"never started", 0, "3000 -\n", 3, "at level 1"},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the deadly level of one case cannot turn up in
        // the next.
        const std::string data = MakeDataDir();
        // Every level number needs its file, because a level that cannot be loaded ends the run
        // with status 1 and hides the result this test is after.
        for (int n = FIRST_LEVEL; n <= LAST_LEVEL; ++n) {
            const TinyLevel level = n == c.deadlyLevel ? RoomWith({player, enemy, {OBJ_KEY, 0, 140, 100}})
                                                       : RoomWith({player, key});
            CopyFile(level.Write(), data + "/levels/level" + std::to_string(n) + ".lev");
        }
        WriteText(data + "/s.txt", c.script);
        const RunResult r = RunSim({"--data", data, "--script", data + "/s.txt", "--expect", "end"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.stderrMentions), std::string::npos) << r.err;
    }
}

}  // namespace
