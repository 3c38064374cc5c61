/*
 * Turns text art sources into images and writes an image out as a BMP. LoadArtSources reads the
 * palette and the sheet list first, because the pictures are checked against both, then loads the
 * pictures in sorted order and compares their rectangles. ComposeSheet and ComposeLookSheet paste
 * loaded pictures onto a black sheet, trusting the checks made while loading, and WriteBmp
 * serialises the result. Faults go through ErrorSink into the caller's string, and the loaders
 * mostly carry on after one, so a single run reports many.
 */
#include "art_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ndx_file.h"
#include "ndx_path.h"

namespace fs = std::filesystem;

namespace art {
namespace {

// Narrows the half-open range [b, e) from both ends; an all-blank string ends with b == e and
// gives an empty result. The casts matter because isspace is undefined for negative char values.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Text files edited on any system: drop a trailing '\r' so CRLF sources read the same.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    // The reason for a failed read goes to stderr here; each caller then adds its own line to the
    // collected errors.
    std::string text, error;
    if (!ndx_file::ReadText(path, ndx_file::kMaxAssetSourceBytes, &text, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::istringstream in(text);
    std::string line;
    // The final newline does not yield an extra empty line, and blank lines are kept, so index + 1
    // is the line number an editor shows.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

struct ErrorSink {
    std::string& text;
    void Add(const std::string& file, int line, const std::string& msg) {
        text += file + ":" + std::to_string(line) + ": " + msg + "\n";
    }
};

// Used for the palette, sheet list, looks and picture headers, but not for pixel rows, where '#'
// is checked against the palette like any other character.
bool IsCommentOrBlank(const std::string& line) {
    std::string t = Trim(line);
    return t.empty() || t[0] == '#';
}

// Accepts an optional '-' followed by digits up to the end of the word, so "12px", "+5" and a lone
// "-" are refused. A missing field arrives as an empty word and is refused too. On refusal, value
// keeps what it had.
bool ParseInt(const std::string& word, int& value) {
    if (word.empty()) return false;
    size_t i = (word[0] == '-') ? 1 : 0;
    if (i == word.size()) return false;
    for (size_t k = i; k < word.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(word[k]))) return false;
    value = std::stoi(word);
    return true;
}

bool LoadPalette(const std::string& path, std::map<char, uint32_t>& palette, ErrorSink& err) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        err.Add(path, 0, "cannot read the palette");
        return false;
    }
    bool ok = true;
    // Entered before any line is read, so pictures may use '.' although no palette file can define
    // it.
    palette['.'] = 0x000000;
    for (size_t i = 0; i < lines.size(); ++i) {
        int n = int(i) + 1;
        if (IsCommentOrBlank(lines[i])) continue;
        std::istringstream words(lines[i]);
        std::string letter, hex;
        words >> letter >> hex;
        if (letter.size() != 1 || letter[0] == '#' || std::isspace(static_cast<unsigned char>(letter[0]))) {
            err.Add(path, n, "a palette entry starts with a single letter, got '" + letter + "'");
            ok = false;
            continue;
        }
        if (letter[0] == '.') {
            err.Add(path, n, "'.' is always black and cannot be redefined");
            ok = false;
            continue;
        }
        // Checking length and digits first means stoul below cannot throw. Six digits map straight
        // onto 0xRRGGBB: "00FF80" becomes red 0, green 255, blue 128.
        bool hexOk = hex.size() == 6 && std::all_of(hex.begin(), hex.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
        if (!hexOk) {
            err.Add(path, n, "colour of '" + letter + "' must be six hex digits RRGGBB, got '" + hex + "'");
            ok = false;
            continue;
        }
        // Letters are case-sensitive, so 'a' and 'A' are two entries. When a letter is repeated,
        // the first colour stays and the load fails.
        if (palette.count(letter[0])) {
            err.Add(path, n, "palette letter '" + letter + "' is defined twice");
            ok = false;
            continue;
        }
        palette[letter[0]] = uint32_t(std::stoul(hex, nullptr, 16));
    }
    return ok;
}

bool LoadSheets(const std::string& path, std::vector<SheetSpec>& sheets, ErrorSink& err) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        err.Add(path, 0, "cannot read the sheet list");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        int n = int(i) + 1;
        if (IsCommentOrBlank(lines[i])) continue;
        std::istringstream words(lines[i]);
        std::string key, name, w, h, extra;
        // A fifth word lands in extra and makes the line a fault; missing words stay empty and
        // fail in ParseInt.
        words >> key >> name >> w >> h >> extra;
        SheetSpec s;
        s.name = name;
        // The sizes are compared only after ParseInt has filled them in. The 4096 limit keeps a
        // sheet to at most 16,777,216 pixels.
        if (key != "sheet" || name.empty() || !ParseInt(w, s.width) || !ParseInt(h, s.height) ||
            !extra.empty() || s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096) {
            err.Add(path, n, "expected 'sheet NAME WIDTH HEIGHT'");
            ok = false;
            continue;
        }
        sheets.push_back(s);
    }
    return ok;
}

bool LoadPicture(const std::string& path, const std::map<char, uint32_t>& palette,
                 const std::vector<SheetSpec>& sheets, Picture& pic, ErrorSink& err) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        err.Add(path, 0, "cannot read the picture");
        return false;
    }
    pic.file = path;
    pic.name = NDX_PathText(NDX_Path(path).stem());
    bool ok = true, haveRect = false;
    int sheetLine = 0;
    // Declared outside the loop because the pixel rows begin where the header ends. Without a
    // "pixels" line it runs to the end of the file, and the picture is refused for having no rows.
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        int n = int(i) + 1;
        if (IsCommentOrBlank(lines[i])) continue;
        std::istringstream words(lines[i]);
        std::string key;
        words >> key;
        if (key == "pixels") {
            // The break skips the loop's own increment, so this step moves past the "pixels" line
            // to the first row.
            ++i;
            break;
        } else if (key == "sheet") {
            words >> pic.sheet;
            sheetLine = n;
        } else if (key == "rect") {
            std::string a, b, c, d, extra;
            words >> a >> b >> c >> d >> extra;
            Rect& r = pic.rect;
            if (!ParseInt(a, r.left) || !ParseInt(b, r.top) || !ParseInt(c, r.right) || !ParseInt(d, r.bottom) ||
                !extra.empty() || r.right <= r.left || r.bottom <= r.top) {
                err.Add(path, n, "expected 'rect LEFT TOP RIGHT BOTTOM' (right and bottom exclusive)");
                ok = false;
            }
            // Set even when the line was malformed, so the same mistake is not also reported as a
            // missing rect.
            haveRect = true;
            pic.rectLine = n;
        } else {
            err.Add(path, n, "unknown header line '" + key + "' (expected sheet, rect or pixels)");
            ok = false;
        }
    }
    // Points into the caller's vector, which is not changed during this call. It stays null for an
    // unknown sheet, and the bounds check below is then skipped.
    const SheetSpec* sheet = nullptr;
    for (const SheetSpec& s : sheets)
        if (s.name == pic.sheet) sheet = &s;
    if (!sheet) {
        err.Add(path, sheetLine ? sheetLine : 1,
                pic.sheet.empty() ? "picture names no sheet" : "unknown sheet '" + pic.sheet + "'");
        ok = false;
    }
    if (!haveRect) {
        err.Add(path, 1, "picture has no 'rect' line");
        ok = false;
    } else if (sheet && (pic.rect.left < 0 || pic.rect.top < 0 || pic.rect.right > sheet->width ||
                         pic.rect.bottom > sheet->height)) {
        err.Add(path, pic.rectLine, "rectangle lies outside the " + std::to_string(sheet->width) + "x" +
                                        std::to_string(sheet->height) + " sheet '" + sheet->name + "'");
        ok = false;
    }
    // Trailing blank lines are forgiven; a blank line inside the picture is a fault.
    size_t end = lines.size();
    while (end > i && Trim(lines[end - 1]).empty()) --end;
    // -1 means no row has been seen yet; the first row sets the width that the others must match.
    int width = -1;
    std::vector<std::string> rows;
    for (size_t k = i; k < end; ++k) {
        int n = int(k) + 1;
        // Rows are not trimmed, so a stray space at the end of a row counts as a pixel: it changes
        // the length and is looked up in the palette.
        const std::string& row = lines[k];
        if (width < 0) width = int(row.size());
        if (int(row.size()) != width) {
            err.Add(path, n, "row is " + std::to_string(row.size()) + " pixels long, the first row is " +
                                 std::to_string(width));
            ok = false;
        }
        for (size_t x = 0; x < row.size(); ++x) {
            if (!palette.count(row[x])) {
                err.Add(path, n, "column " + std::to_string(x + 1) + ": '" + std::string(1, row[x]) +
                                     "' is not in the palette");
                ok = false;
                // One bad character is enough for a row, which keeps a badly broken picture from
                // flooding the report.
                break;
            }
        }
        rows.push_back(row);
    }
    if (rows.empty() || width <= 0) {
        err.Add(path, int(end) + (end == lines.size() ? 0 : 1), "picture has no pixel rows");
        return false;
    }
    if (haveRect && (width > pic.rect.Width() || int(rows.size()) > pic.rect.Height())) {
        err.Add(path, pic.rectLine, "picture is " + std::to_string(width) + "x" + std::to_string(rows.size()) +
                                        " but its rectangle is only " + std::to_string(pic.rect.Width()) + "x" +
                                        std::to_string(pic.rect.Height()));
        ok = false;
    }
    if (!ok) return false;
    // Reached only when the rows are equally long and each character was found in the palette, so
    // neither rows[y][x] nor palette.at can go out of range.
    pic.image = Image(width, int(rows.size()));
    for (int y = 0; y < pic.image.height; ++y)
        for (int x = 0; x < width; ++x) pic.image.Set(x, y, palette.at(rows[y][x]));
    return true;
}

// Right and bottom are exclusive, so rectangles that only touch do not overlap: for (0,0)-(8,8)
// and (8,0)-(16,8) the test b.left < a.right is 8 < 8, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string RectText(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

}  // namespace

bool LoadArtSources(const std::string& dir, ArtSources& out, std::string& errors, const std::string& palettePath,
                    const std::map<char, uint32_t>& recolour) {
    ErrorSink err{errors};
    std::map<char, uint32_t> palette;
    bool ok = LoadPalette(palettePath.empty() ? NDX_PathText(NDX_Path(dir) / "palette.txt") : palettePath, palette, err);
    // Applied after the file is read, so these colours replace loaded ones without counting as
    // duplicates. A letter the palette lacks is added.
    for (const auto& [letter, colour] : recolour) palette[letter] = colour;
    // The call stands before "&& ok" so that the sheet list is still read, and its faults
    // reported, when the palette was bad.
    ok = LoadSheets(NDX_PathText(NDX_Path(dir) / "sheets.txt"), out.sheets, err) && ok;
    // Going on with a broken palette or sheet list would blame the pictures for faults that are
    // not theirs.
    if (!ok) return false;

    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(NDX_Path(dir), ec))
        if (entry.is_regular_file() && entry.path().extension() == ".pic") files.push_back(NDX_PathText(entry.path()));
    if (ec) {
        err.Add(dir, 0, "cannot list the directory");
        return false;
    }
    // ComposeLookSheet pairs pictures of two loads by index, so it also depends on this order.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        Picture pic;
        if (LoadPicture(f, palette, out.sheets, pic, err))
            out.pictures.push_back(std::move(pic));
        else
            ok = false;
    }
    // The overlap test needs the complete set of pictures with valid rectangles.
    if (!ok) return false;
    // Two pictures sharing sheet space would silently overwrite each other.
    for (size_t a = 0; a < out.pictures.size(); ++a)
        for (size_t b = a + 1; b < out.pictures.size(); ++b) {
            // Starting b at a + 1 compares each pair once, and the fault is reported against the
            // file that sorts later.
            const Picture& p = out.pictures[a];
            const Picture& q = out.pictures[b];
            if (p.sheet == q.sheet && Overlap(p.rect, q.rect)) {
                err.Add(q.file, q.rectLine, "rectangle " + RectText(q.rect) + " overlaps " + p.name + " " +
                                                RectText(p.rect));
                ok = false;
            }
        }
    return ok;
}

// Copies each picture at its drawn size, so the part of a rectangle it does not fill stays black.
// A 6x6 picture in (16,0)-(24,8) puts its pixel (5,5) at (21,5) and leaves columns 22 and 23
// untouched.
Image ComposeSheet(const ArtSources& src, const SheetSpec& sheet) {
    Image img(sheet.width, sheet.height);
    for (const Picture& p : src.pictures) {
        if (p.sheet != sheet.name) continue;
        for (int y = 0; y < p.image.height; ++y)
            for (int x = 0; x < p.image.width; ++x) img.Set(p.rect.left + x, p.rect.top + y, p.image.Get(x, y));
    }
    return img;
}

Image ComposeLookSheet(const ArtSources& base, const ArtSources& look, const SheetSpec& sheet) {
    // Works on a copy, so base can be reused for the next look. Pictures are matched by index, not
    // by name, which holds only if both sets were loaded from the same files.
    ArtSources mixed = base;
    for (size_t i = 0; i < mixed.pictures.size() && i < look.pictures.size(); ++i)
        if (mixed.pictures[i].name.compare(0, 4, "tile") == 0) mixed.pictures[i] = look.pictures[i];
    return ComposeSheet(mixed, sheet);
}

bool LoadLooks(const std::string& path, std::vector<Look>& looks, std::string& errors) {
    ErrorSink err{errors};
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        err.Add(path, 0, "cannot read the looks");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = int(i) + 1;
        if (IsCommentOrBlank(lines[i])) continue;
        std::istringstream words(lines[i]);
        std::string first, second;
        words >> first >> second;
        if (first == "look") {
            if (second.empty()) {
                err.Add(path, n, "a look needs a name");
                ok = false;
            }
            // A look without a name is still added, so that the letter lines below it attach to it
            // instead of raising further faults.
            looks.push_back({second, {}});
            continue;
        }
        const bool hexOk = second.size() == 6 && std::all_of(second.begin(), second.end(), [](char c) {
                               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                           });
        // looks.empty() catches a letter line that comes before the first look. '.' is refused
        // here as in the palette, which keeps it black in every look.
        if (looks.empty() || first.size() != 1 || first[0] == '.' || !hexOk) {
            err.Add(path, n, "expected 'look NAME' or 'LETTER RRGGBB' under a look, got '" + lines[i] + "'");
            ok = false;
            continue;
        }
        // emplace does not overwrite, so a repeated letter keeps its first colour and is reported.
        if (!looks.back().recolour.emplace(first[0], uint32_t(std::stoul(second, nullptr, 16))).second) {
            err.Add(path, n, "letter '" + first + "' changed twice in one look");
            ok = false;
        }
    }
    return ok;
}

namespace {
// Writes the low byte first, as BMP requires, whatever the byte order of the host: 54 becomes 36
// 00 in hex.
void Put16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char((v >> 8) & 0xff));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}
}  // namespace

bool WriteBmp(const std::string& path, const Image& img) {
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes: (15 + 3) & ~3
    // gives 16.
    const uint32_t rowBytes = (uint32_t(img.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(img.height);
    std::string f;
    // The 54 bytes are the 14-byte file header and the 40-byte info header; the same number is the
    // pixel data offset below.
    f.reserve(54 + dataBytes);
    f += "BM";
    Put32(f, 54 + dataBytes);
    Put32(f, 0);   // reserved
    Put32(f, 54);  // pixel data offset
    Put32(f, 40);  // BITMAPINFOHEADER
    Put32(f, uint32_t(img.width));
    Put32(f, uint32_t(img.height));  // positive: bottom-up rows
    Put16(f, 1);
    Put16(f, 24);
    Put32(f, 0);  // BI_RGB
    Put32(f, dataBytes);
    // The unit is pixels per metre: 72 / 0.0254 is about 2835.
    Put32(f, 2835);  // 72 dpi
    Put32(f, 2835);
    Put32(f, 0);
    Put32(f, 0);
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            uint32_t c = img.Get(x, y);
            // BMP stores blue, green, red, which is the low byte of 0xRRGGBB first: 0xFF8000 is
            // written as 00 80 FF.
            f.push_back(char(c & 0xff));
            f.push_back(char((c >> 8) & 0xff));
            f.push_back(char((c >> 16) & 0xff));
        }
        // Fills the row up to rowBytes; a width of 5 gets one zero byte, a width of 4 none.
        for (uint32_t p = uint32_t(img.width) * 3; p < rowBytes; ++p) f.push_back('\0');
    }
    std::string error;
    if (ndx_file::Write(path, f.data(), f.size(), &error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

bool MakeDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(NDX_Path(path), ec);
    // create_directories returns false when the directory already exists, so success is judged by
    // whether a directory is there afterwards.
    return fs::is_directory(NDX_Path(path), ec);
}

}  // namespace art
