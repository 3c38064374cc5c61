// PNG for the installed icons: RGBA, zlib "stored" blocks, no library.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "art_sheet.h"
#include "ndx_file.h"

namespace art {
namespace {

// Builds the 256-entry table on the first call and keeps it for later ones. The checksum starts at
// byte `from`, so Chunk can leave out its length field.
uint32_t Crc32(const std::string& bytes, size_t from) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ uint8_t(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reducing at every byte keeps both sums below 65521, so neither addition can overflow and b fits
// the upper 16 bits. A single zero byte gives a = 1, b = 1, that is 0x00010001.
uint32_t Adler32(const std::string& bytes) {
    uint32_t a = 1, b = 0;
    for (char ch : bytes) {
        a = (a + uint8_t(ch)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBig32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    PutBig32(png, uint32_t(data.size()));
    // Marks where the type begins: the CRC covers type and data but not the length written just
    // before.
    const size_t start = png.size();
    png += type;
    png += data;
    PutBig32(png, Crc32(png, start));
}

}  // namespace

bool WritePng(const std::string& path, const Image& img, uint32_t transparent) {
    // The rows, each after its filter byte (0: none).
    std::string raw;
    raw.reserve(size_t(img.height) * (size_t(img.width) * 4 + 1));
    for (int y = 0; y < img.height; ++y) {
        raw.push_back('\0');
        for (int x = 0; x < img.width; ++x) {
            const uint32_t c = img.Get(x, y);
            raw.push_back(char((c >> 16) & 0xFF));
            raw.push_back(char((c >> 8) & 0xFF));
            raw.push_back(char(c & 0xFF));
            // Only the low 24 bits are compared. A transparent pixel keeps its colour bytes and
            // just gets alpha 0.
            raw.push_back(char((c & 0xFFFFFF) == (transparent & 0xFFFFFF) ? 0 : 0xFF));
        }
    }
    // zlib: header, stored blocks of at most 65535 bytes, Adler-32.
    std::string z = "\x78\x01";
    size_t at = 0;
    // A do-while, so that even empty raw data yields one final block. A 256x256 image has 256 *
    // 1025 = 262400 raw bytes: four blocks of 65535, then a last one of 260, whose length bytes
    // are 04 01 and complement FB FE.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(char(last ? 1 : 0));
        z.push_back(char(n & 0xFF));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xFF));
        z.push_back(char((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    PutBig32(z, Adler32(raw));

    std::string header;
    PutBig32(header, uint32_t(img.width));
    PutBig32(header, uint32_t(img.height));
    // The explicit length is needed because a plain literal would end at the first zero byte,
    // after two of the five.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filter 0, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");

    std::string error;
    if (ndx_file::Write(path, png.data(), png.size(), &error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// Integer division maps each target pixel back to its source: with factor 3, columns 0 to 2 read
// source column 0 and columns 3 to 5 read column 1.
Image ScaleUp(const Image& img, int factor) {
    Image big(img.width * factor, img.height * factor);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) big.Set(x, y, img.Get(x / factor, y / factor));
    return big;
}

}  // namespace art
