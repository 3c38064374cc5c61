// The readable level source: a line-based text that a designer edits by hand
// and that can carry every byte of a .lev file, so decompiling and compiling
// again never loses anything. docs/levels.md describes it for designers.
#include "level_file.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "level_looks.h"
#include "object_kinds.h"

namespace levelfile {

namespace {

// One character per tile code the game knows. Chosen to read as a picture:
// solids are heavy, scenery is a small hint of what is drawn there.
struct TileGlyph {
    int code;
    char glyph;
};
// TileChar and TileCode scan this table in opposite directions, so each code and each character
// may stand here once. A character added here must also leave kSpareGlyphs, or WriteLevelSource
// could write a legend line for it that Legend refuses.
constexpr TileGlyph kGlyphs[] = {
    {0, '.'},   // empty
    {1, '#'},   // stone brick
    {2, 'H'},   // ladder
    {3, 'i'},   // torch
    {4, ':'},   // hanging chain
    {5, '%'},   // second solid material
    {6, 'W'},   // barred window
    {7, 'r'},   // hanging roots
    {8, '-'},   // pipe, horizontal
    {9, '|'},   // pipe, vertical
    {10, 'b'},  // bones on the floor
    {11, 'm'},  // moss tuft
    {12, 'w'},  // cobweb in a corner
    {13, 'v'},  // stalactite
    {14, ','},  // dark brick wall behind
    {15, 'B'},  // banner
    {16, 'f'},  // mushrooms
    {17, '+'},  // pipe elbow
    {18, '*'},  // glowing crystal
    {19, 'o'},  // rubble
    {20, ';'},  // walkway: the back wall in shadow
};

// Characters a decompiled file may bind to codes outside the fixed table.
// No 'e', so no map row of spare characters can ever read as 'end'.
constexpr char kSpareGlyphs[] =
    "ACDEFGIJKLMNOPQRSTUVXYZacdghjklnpqstuxyz0123456789&@$^~?<>/\\()[]{}'\"`_=!";

// A cursor over the source text, shared by the keyword loop and the map reader. It holds
// references to the text and the error, so both must outlive it. lineNo is the 1-based number of
// the line handed out last, 0 before the first.
struct Parser {
    const std::string& text;
    size_t pos = 0;
    int lineNo = 0;
    SourceError& error;

    // Hands out the next line without its line break and trailing blanks, so CRLF text reads like
    // LF text. A last line without a line break still counts, and a final line break adds no empty
    // line.
    bool NextLine(std::string& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        line = text.substr(pos, end - pos);
        // At the end of the text this lands one past its size, which is why the test above uses >=
        // and not ==.
        pos = end + 1;
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        return true;
    }

    // Records the message against the line read last and returns false, so that a caller can
    // report and give up in one return statement.
    bool Fail(const std::string& message) {
        error.line = lineNo;
        error.message = message;
        return false;
    }
};

// Strips spaces and tabs only; other white space stays, which Read has to allow for.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Reads a whole decimal number within low..high, both ends included. The entire word must be
// digits after an optional minus, so "12px", "+5" and "-" fail. On failure value keeps what it
// had.
bool ParseInt(const std::string& s, long long low, long long high, long long& value) {
    if (s.empty()) return false;
    // strtoll reports overflow through errno but does not reset it on success, so a leftover error
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    // strtoll accepts leading blanks and '+'; the source format does not.
    if (!(std::isdigit(static_cast<unsigned char>(s[0])) || (s[0] == '-' && s.size() > 1))) return false;
    value = v;
    return true;
}

// Parses through long long, so a number beyond 32 bits is refused by the range check instead of
// being cut down by the cast.
bool ParseInt32(const std::string& s, int32_t& value) {
    long long v;
    if (!ParseInt(s, INT32_MIN, INT32_MAX, v)) return false;
    value = int32_t(v);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns pairs of hex digits into bytes, high digit first: "4c" gives 4 * 16 + 12 = 76. An empty
// string succeeds with no bytes, so callers that need some must check for that. After a failure
// out may hold the pairs read so far.
bool ParseHex(const std::string& s, std::vector<uint8_t>& out) {
    if (s.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

// True for bytes 0..11 and 36..295. The bytes between them hold the six size fields, which have
// source lines of their own or are counted.
bool IsFreeHeaderByte(int offset) {
    return offset >= 0 && offset < kHeaderSize && (offset < kFieldsBegin || offset >= kFieldsEnd);
}

// Reads one object line, the fallback for every keyword that Line does not know. The words after
// the keyword may come in any order, and the record joins the level only after all checks pass. A
// link left out stays 0.
bool ParseObject(Parser& p, const std::vector<std::string>& words, Level& level) {
    const std::string& kind = words[0];
    LevelObject o;
    // The keyword "object" can carry any type number, so records whose type has no name can still
    // be written down.
    bool generic = kind == "object";
    bool known = generic;
    // Only kinds that level files hold have a keyword (a drop has none).
    if (const ObjectKind* k = FindObjectKindNamed(kind.c_str()); k && k->type != 0) {
        o.type = k->type;
        known = true;
    }
    if (!known) return p.Fail("unknown keyword '" + kind + "'");
    bool haveX = false, haveY = false, haveLink = false, haveType = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // A word without '=' is the link id, so "3 x=32 y=48" after the keyword sets linkId 3. It
        // counts as the link key, so adding link=3 as well is refused as a duplicate.
        size_t eq = w.find('=');
        std::string key = eq == std::string::npos ? "link" : w.substr(0, eq);
        std::string value = eq == std::string::npos ? w : w.substr(eq + 1);
        int32_t v;
        if (!ParseInt32(value, v))
            return p.Fail("'" + w + "' is not " + (eq == std::string::npos ? "a link id" : "KEY=NUMBER") +
                          " with a 32-bit whole number");
        // Points at the flag of the key just matched, so one check after the chain catches
        // duplicates of every key. The value is already stored by then, but a duplicate drops the
        // whole record.
        bool* seen = nullptr;
        if (key == "x") {
            o.x = v;
            seen = &haveX;
        } else if (key == "y") {
            o.y = v;
            seen = &haveY;
        } else if (key == "link") {
            o.linkId = v;
            seen = &haveLink;
        } else if (key == "type" && generic) {
            o.type = v;
            seen = &haveType;
        } else {
            return p.Fail("'" + key + "' is not a property of " + kind);
        }
        if (*seen) return p.Fail(kind + " has '" + key + "' twice");
        *seen = true;
    }
    // Only the generic form needs this, since a named kind took its type from the table. The type
    // key itself is refused for named kinds.
    if (generic && !haveType) return p.Fail("object needs type=NUMBER");
    if (!haveX || !haveY) return p.Fail(kind + " needs both x= and y=");
    level.objects.push_back(o);
    return true;
}

}  // namespace

// No glyph is the zero character, so callers can use the result directly as a yes or no.
char TileChar(int code) {
    for (const TileGlyph& g : kGlyphs)
        if (g.code == code) return g.glyph;
    return 0;
}

// The -1000 for "none" lies outside the -128..127 of a tile byte, so it cannot be mistaken for a
// real code; -1 could, because it is TILE_OUTSIDE.
int TileCode(char c) {
    for (const TileGlyph& g : kGlyphs)
        if (g.glyph == c) return g.code;
    return -1000;
}

namespace {

// The whole source, a keyword line at a time: each keyword has its own part.
class SourceReader {
public:
    SourceReader(const std::string& text, SourceError& error) : p_{text, 0, 0, error} {}

    // Fills a level of its own and moves it into out only at the end, so a source that fails
    // leaves out as it was.
    bool Read(Level& out) {
        std::string line;
        while (p_.NextLine(line)) {
            std::string t = Trim(line);
            // '#' starts a comment only between keyword lines. Inside a map it is a solid tile,
            // and Map reads those rows itself, so they do not pass through here.
            if (t.empty() || t[0] == '#') continue;
            std::vector<std::string> words = Words(t);
            // Other blanks (a vertical tab, a form feed) survive the trim but
            // hold no word: the line is as blank as an empty one.
            if (words.empty()) continue;
            if (!Line(t, words)) return false;
        }
        if (!haveMap_) {
            p_.error.line = p_.lineNo;
            p_.error.message = "no map (a 'map' line, the rows, then 'end')";
            return false;
        }
        // Must wait until every line is read: a title or look line may follow the header-hex line
        // it clashes with.
        if (!LayHeaderHex()) return false;
        out = std::move(level_);
        return true;
    }

private:
    // Picks the part that handles the first word. Title gets the whole line instead of the words,
    // because splitting would lose the spacing inside the title.
    bool Line(const std::string& t, const std::vector<std::string>& words) {
        const std::string& kw = words[0];
        if (kw == "title") return Title(t);
        if (kw == "look") return Look(words);
        if (kw == "header-hex") return HeaderHex(words);
        if (kw == "tiles") return Tiles(words);
        if (kw == "legend") return Legend(words);
        if (kw == "trailing-hex") return TrailingHex(words);
        if (kw == "map-empty") return MapEmpty(words);
        if (kw == "map" || kw == "map-hex") return Map(words);
        return ParseObject(p_, words, level_);
    }

    bool Title(const std::string& t) {
        if (haveTitle_) return p_.Fail("a second title line");
        // Skips the five letters of the keyword. A bare "title" line gives an empty title, which
        // still claims the tail of the header.
        std::string title = Trim(t.substr(5));
        // The tail has 296 - 36 = 260 bytes. At most 259 may be used, so that a zero always ends
        // the title.
        if (title.size() > size_t(kHeaderSize - kTitleOffset - 1))
            return p_.Fail("title is " + std::to_string(title.size()) + " characters; at most " +
                           std::to_string(kHeaderSize - kTitleOffset - 1) + " fit");
        // The unsigned type matters: bytes of 128 and up stay above 126 and are refused, where a
        // signed char would make them negative.
        for (unsigned char c : title)
            if (c < 32 || c > 126) return p_.Fail("title may hold only plain printable ASCII");
        std::memcpy(level_.header + kTitleOffset, title.data(), title.size());
        haveTitle_ = true;
        titleLine_ = p_.lineNo;
        return true;
    }

    // The look a level takes instead of its group's.
    bool Look(const std::vector<std::string>& words) {
        if (haveLook_) return p_.Fail("a second look line");
        std::string names;
        for (int i = 0; i < kLevelLookCount; ++i) names += std::string(i ? ", " : "") + kLevelLooks[i].name;
        if (words.size() != 2) return p_.Fail("look needs one name: " + names);
        const int look = LookNamed(words[1]);
        if (look < 0) return p_.Fail("'" + words[1] + "' is not a look: " + names);
        // The index is stored plus one, matching LookInHeader, where 0 means no look. The look at
        // index 2 becomes 'L' 'K' 3 0 in bytes 8..11.
        const uint8_t tag[4] = {'L', 'K', uint8_t(look + 1), 0};
        std::memcpy(level_.header + LEVEL_LOOK_OFFSET, tag, sizeof tag);
        haveLook_ = true;
        lookLine_ = p_.lineNo;
        return true;
    }

    // Checks the bytes and sets them aside; LayHeaderHex copies them into the header. The keyword
    // may be repeated, one line for each span.
    bool HeaderHex(const std::vector<std::string>& words) {
        long long offset;
        std::vector<uint8_t> bytes;
        if (words.size() != 3 || !ParseInt(words[1], 0, kHeaderSize, offset))
            return p_.Fail("header-hex needs OFFSET HEXBYTES");
        if (!ParseHex(words[2], bytes) || bytes.empty())
            return p_.Fail("'" + words[2] + "' is not an even number of hex digits");
        // Every byte is checked, not just the first: four bytes at offset 10 would cover 10..13
        // and fail at 12. An offset of 296 passes the number check above and is refused here.
        for (size_t i = 0; i < bytes.size(); ++i)
            if (!IsFreeHeaderByte(int(offset + i)))
                return p_.Fail("header byte " + std::to_string(offset + i) +
                               " is not free (bytes 12..35 hold the sizes; the header ends at 295)");
        // The two lists grow together, so index i in both means the same source line.
        hexSpans_.push_back({int(offset), bytes});
        hexLines_.push_back({int(offset), p_.lineNo});
        return true;
    }

    // Takes any 32-bit numbers; the game's limits are not applied here. Without this line the
    // Level defaults of 16 16 16 stand, which WriteLevelSource relies on when it leaves the line
    // out.
    bool Tiles(const std::vector<std::string>& words) {
        if (haveTiles_) return p_.Fail("a second tiles line");
        if (words.size() != 4 || !ParseInt32(words[1], level_.tileWidth) || !ParseInt32(words[2], level_.tileHeight) ||
            !ParseInt32(words[3], level_.tilesPerRow))
            return p_.Fail("tiles needs WIDTH HEIGHT PER_ROW as whole numbers");
        haveTiles_ = true;
        return true;
    }

    // legend C=CODE binds one more character to any tile byte.
    bool Legend(const std::vector<std::string>& words) {
        // Rows become tile codes as they are read, so a character bound after the map would come
        // too late.
        if (haveMap_) return p_.Fail("legend lines must come before the map");
        // The shortest binding is three characters, like Q=4. Testing position 1 instead of
        // searching for '=' lets '=' itself be bound, as in ==42.
        if (words.size() != 2 || words[1].size() < 3 || words[1][1] != '=')
            return p_.Fail("legend needs CHAR=CODE, e.g. legend Q=42");
        char c = words[1][0];
        long long code;
        if (!ParseInt(words[1].substr(2), -128, 127, code))
            return p_.Fail("tile code '" + words[1].substr(2) + "' is not a number from -128 to 127");
        // The fixed characters cannot be bound again, since MapRow looks in the fixed table first
        // and would ignore the legend entry.
        if (TileCode(c) != -1000)
            return p_.Fail(std::string("'") + c + "' already means tile " + std::to_string(TileCode(c)));
        if (legend_.count(c)) return p_.Fail(std::string("'") + c + "' is bound twice");
        legend_[c] = int(code);
        return true;
    }

    bool TrailingHex(const std::vector<std::string>& words) {
        std::vector<uint8_t> bytes;
        if (words.size() != 2 || !ParseHex(words[1], bytes) || bytes.empty())
            return p_.Fail("trailing-hex needs an even number of hex digits");
        // Appends, so several lines join in the order they stand; WriteLevelSource splits long
        // data that way.
        level_.trailing.insert(level_.trailing.end(), bytes.begin(), bytes.end());
        return true;
    }

    // A map without tiles cannot be drawn as rows; its sizes are given instead.
    bool MapEmpty(const std::vector<std::string>& words) {
        if (haveMap_) return p_.Fail("a second map");
        // At least one size must be 0, because two positive sizes would promise tiles that are not
        // there. 0 0 is accepted, and the tile list stays empty.
        if (words.size() != 3 || !ParseInt32(words[1], level_.columns) || !ParseInt32(words[2], level_.rows) ||
            level_.columns < 0 || level_.rows < 0 || (level_.columns && level_.rows))
            return p_.Fail("map-empty needs COLUMNS ROWS, one of them 0");
        haveMap_ = true;
        return true;
    }

    // One map row as tile codes: pairs of hex digits, or characters of the
    // fixed table and the legend.
    bool MapRow(const std::string& row, bool hex, std::vector<int8_t>& cells) {
        if (hex) {
            std::vector<uint8_t> bytes;
            if (!ParseHex(row, bytes)) return p_.Fail("map-hex row is not pairs of hex digits");
            // The cast keeps the bit pattern, so "ff" becomes -1, the TILE_OUTSIDE code.
            for (uint8_t b : bytes) cells.push_back(int8_t(b));
            return true;
        }
        for (size_t i = 0; i < row.size(); ++i) {
            char c = row[i];
            int code = TileCode(c);
            if (code == -1000) {
                auto it = legend_.find(c);
                if (it == legend_.end())
                    return p_.Fail(std::string("unknown tile character '") + c + "' in column " + std::to_string(i + 1));
                code = it->second;
            }
            cells.push_back(int8_t(code));
        }
        return true;
    }

    // Reads its own lines from the shared parser up to "end", so the loop in Read goes on after
    // the map. The tiles gather in a local list and reach the level only when the map is closed
    // and every row has the same width.
    bool Map(const std::vector<std::string>& words) {
        const std::string& kw = words[0];
        if (haveMap_) return p_.Fail("a second map");
        if (words.size() != 1) return p_.Fail(kw + " stands alone on its line");
        const bool hex = kw == "map-hex";
        haveMap_ = true;
        bool closed = false;
        // -1 means no row yet; the first row sets the width that all later rows must match.
        int width = -1;
        std::vector<int8_t> tiles;
        long long rows = 0;
        std::string line;
        while (p_.NextLine(line)) {
            std::string row = Trim(line);
            // Checked before the row is decoded. In a map-hex map it cannot be mistaken for tiles,
            // because 'n' is not a hex digit.
            if (row == "end") {
                closed = true;
                break;
            }
            if (row.empty()) return p_.Fail("blank line inside the map (close it with 'end')");
            std::vector<int8_t> cells;
            if (!MapRow(row, hex, cells)) return false;
            if (width < 0) width = int(cells.size());
            if (int(cells.size()) != width)
                return p_.Fail("map row has " + std::to_string(cells.size()) + " tiles; the first row has " +
                               std::to_string(width));
            tiles.insert(tiles.end(), cells.begin(), cells.end());
            // rows is a long long, so the count can pass the 32-bit limit and be refused here,
            // before the cast to int32_t below.
            if (++rows > INT32_MAX) return p_.Fail("map has too many rows");
        }
        if (!closed) return p_.Fail("map is not closed with 'end'");
        // A map with no tiles has to be given as map-empty, which states both sizes.
        if (rows == 0) return p_.Fail("map has no rows");
        level_.columns = width;
        level_.rows = int32_t(rows);
        level_.tiles = std::move(tiles);
        return true;
    }

    // The header-hex bytes go in last, once the title is known.
    bool LayHeaderHex() {
        // Copies the spans in source order, so where two of them overlap the later line wins.
        // Clashes with the title or look are refused, and the error names the header-hex line
        // instead of the last line read.
        for (size_t i = 0; i < hexSpans_.size(); ++i) {
            int offset = hexSpans_[i].first;
            const std::vector<uint8_t>& bytes = hexSpans_[i].second;
            // A span lies wholly in 0..11 or wholly in 36..295, because HeaderHex refuses the
            // bytes between. Ending past 36 therefore means it is in the tail, and a title claims
            // the whole tail, even the zeros behind its text.
            if (haveTitle_ && offset + int(bytes.size()) > kTitleOffset) {
                p_.error.line = hexLines_[i].second;
                p_.error.message = "header-hex overlaps the title (line " + std::to_string(titleLine_) + ")";
                return false;
            }
            // The usual overlap test against bytes 8..11. Three bytes at 6 end before 9 and clash;
            // four bytes at 4 end before 8 and pass.
            if (haveLook_ && offset < LEVEL_LOOK_OFFSET + 4 && offset + int(bytes.size()) > LEVEL_LOOK_OFFSET) {
                p_.error.line = hexLines_[i].second;
                p_.error.message = "header-hex overlaps the look (line " + std::to_string(lookLine_) + ")";
                return false;
            }
            std::memcpy(level_.header + offset, bytes.data(), bytes.size());
        }
        return true;
    }

    Parser p_;
    // The level being built; its header starts as zeros, so whatever no line sets stays 0.
    Level level_;
    std::map<char, int> legend_;  // designer-bound characters beyond the fixed table
    // These keywords may appear once each; haveMap_ covers map, map-hex and map-empty together.
    bool haveTitle_ = false, haveTiles_ = false, haveMap_ = false, haveLook_ = false;
    int titleLine_ = 0, lookLine_ = 0;
    std::vector<std::pair<int, int>> hexLines_;  // (first offset, line) to spot title clashes
    std::vector<std::pair<int, std::vector<uint8_t>>> hexSpans_;
};

}  // namespace

// The reader lives only for this call, so the references it keeps to text and error stay valid. On
// false, error is filled in and out is unchanged.
bool ParseLevelSource(const std::string& text, Level& out, SourceError& error) {
    return SourceReader(text, error).Read(out);
}

namespace {

// The title when bytes 36.. hold plain text followed only by zeros.
bool TitleOf(const Level& level, std::string& title) {
    const uint8_t* tail = level.header + kTitleOffset;
    const int size = kHeaderSize - kTitleOffset;
    int length = 0;
    while (length < size && tail[length]) ++length;
    if (length == size) return false;  // the title line always leaves a terminating zero
    // A byte after the first zero would be lost in a title line, so such a tail does not count as
    // a title.
    for (int i = length; i < size; ++i)
        if (tail[i]) return false;
    for (int i = 0; i < length; ++i)
        if (tail[i] < 32 || tail[i] > 126) return false;
    title.assign(reinterpret_cast<const char*>(tail), size_t(length));
    return Trim(title) == title;  // surrounding blanks would not survive a trim
}

// Writes the non-zero runs of header bytes begin..end-1, at most 32 bytes a line. Zeros are
// skipped because the reader starts from a zeroed header: bytes 1 2 0 0 3 from offset 0 become
// "header-hex 0 0102" and "header-hex 4 03".
void WriteHexSpans(std::ostringstream& out, const uint8_t* header, int begin, int end) {
    static const char* digits = "0123456789abcdef";
    int i = begin;
    while (i < end) {
        if (!header[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < end && j - i < 32 && header[j]) ++j;
        out << "header-hex " << i << ' ';
        for (int k = i; k < j; ++k) out << digits[header[k] >> 4] << digits[header[k] & 15];
        out << '\n';
        i = j;
    }
}

}  // namespace

std::string WriteLevelSource(const Level& level, const std::string& comment) {
    std::ostringstream out;
    std::string title;
    bool hasTitle = TitleOf(level, title);
    // An empty title means the tail is all zeros, so neither a title line nor hex is needed for
    // it.
    if (hasTitle && !title.empty()) out << "title " << title << '\n';
    const int look = LookInHeader(level.header, kLevelLookCount);
    if (look) out << "look " << kLevelLooks[look - 1].name << '\n';
    if (!comment.empty()) out << "# " << comment << '\n';
    // With a look line, the hex stops at byte 8: the look carries bytes 8..11, and LayHeaderHex
    // refuses hex that overlaps them. Without one, these bytes are written like the rest up to 12.
    WriteHexSpans(out, level.header, 0, look ? LEVEL_LOOK_OFFSET : kFieldsBegin);
    if (!hasTitle) WriteHexSpans(out, level.header, kFieldsEnd, kHeaderSize);
    if (level.tileWidth != 16 || level.tileHeight != 16 || level.tilesPerRow != 16)
        out << "tiles " << level.tileWidth << ' ' << level.tileHeight << ' ' << level.tilesPerRow << '\n';

    // Codes outside the fixed table get spare characters while they last;
    // a map with more odd codes than spare characters is written in hex.
    std::map<int, char> extra;
    const char* spare = kSpareGlyphs;
    bool hex = false;
    for (int8_t t : level.tiles) {
        // Each odd code takes one spare character, in order of first appearance: the first gets
        // 'A', the second 'C'.
        if (TileChar(t) || extra.count(t)) continue;
        if (!*spare) {
            hex = true;
            break;
        }
        extra[t] = *spare++;
    }
    out << '\n';
    if (level.tiles.empty()) {
        out << "map-empty " << level.columns << ' ' << level.rows << '\n';
    } else if (hex) {
        out << "map-hex\n";
        static const char* digits = "0123456789abcdef";
        for (int r = 0; r < level.rows; ++r) {
            for (int c = 0; c < level.columns; ++c) {
                // Unsigned, so that a negative code splits into two digits from 0 to 15: -1 is
                // written as ff.
                uint8_t b = uint8_t(level.Tile(c, r));
                out << digits[b >> 4] << digits[b & 15];
            }
            out << '\n';
        }
    } else {
        // The key is an int, so the code prints as a number; as an int8_t it would print as a
        // character. The map's order puts the legend lines in rising order of code.
        for (const auto& e : extra) out << "legend " << e.second << '=' << e.first << '\n';
        out << "map\n";
        for (int r = 0; r < level.rows; ++r) {
            for (int c = 0; c < level.columns; ++c) {
                int t = level.Tile(c, r);
                // The scan above gave every code without a fixed character an entry, so extra[t]
                // finds one here and adds none.
                out << (TileChar(t) ? TileChar(t) : extra[t]);
            }
            out << '\n';
        }
    }
    // map-empty is a single line and takes no end.
    if (!level.tiles.empty()) out << "end\n";
    out << '\n';
    for (const LevelObject& o : level.objects) {
        // A type without a row in the table is written in the generic form, with its type number
        // and link spelled out.
        const ObjectKind* k = FindObjectKind(o.type);
        const char* name = k ? k->name : nullptr;
        if (!name) {
            out << "object type=" << o.type << " link=" << o.linkId;
        } else {
            // A traveller and its end points are paired by the link id, so it
            // stands bare after the keyword.
            out << name;
            if (k->endPointType || FindTravellerTo(o.type))
                out << ' ' << o.linkId;
            else if (o.linkId)
                out << " link=" << o.linkId;
        }
        out << " x=" << o.x << " y=" << o.y << '\n';
    }
    static const char* digits = "0123456789abcdef";
    // 32 bytes a line; TrailingHex joins the lines again, so their order must stay as it is.
    for (size_t i = 0; i < level.trailing.size(); i += 32) {
        out << "trailing-hex ";
        for (size_t k = i; k < level.trailing.size() && k < i + 32; ++k)
            out << digits[level.trailing[k] >> 4] << digits[level.trailing[k] & 15];
        out << '\n';
    }
    return out.str();
}

}  // namespace levelfile
