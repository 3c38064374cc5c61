#pragma once
// The small pieces of JSON the simulator's frame trace is made of. Numbers
// are written with enough digits to read back bit for bit: 9 significant
// digits for single precision, 17 for double, in exactly the text printf's
// "%.9g" and "%.17g" give (std::to_chars with a precision is defined as that
// text, and is several times quicker). Nothing here allocates once the
// output string has grown to a line's length.
#include <charconv>
#include <version>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace sim {

namespace detail {
// `digits` significant digits as "%.<digits>g" writes them. A whole number
// with no more digits than that is written as it is, which is what printf
// gives too, without the general conversion (most positions and speeds of
// a frame are whole).
inline void AppendGeneral(std::string& out, double v, int digits, double wholeLimit) {
    char buf[32];
    if (v > -wholeLimit && v < wholeLimit && v == double(static_cast<long long>(v))) {
        char* p = buf;
        if (std::signbit(v)) *p++ = '-';
        const long long whole = static_cast<long long>(v);
        const std::to_chars_result r = std::to_chars(p, buf + sizeof buf, whole < 0 ? -whole : whole);
        out.append(buf, size_t(r.ptr - buf));
        return;
    }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    out.append(buf, size_t(r.ptr - buf));
#else
    // A standard library without floating-point to_chars (the web build's)
    // gets the same text from printf, only slower.
    const int n = std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    out.append(buf, size_t(n));
#endif
}
// Nine digits of M * 10^p / 2^s, rounded half to even (printf rounds the
// exact value so), for the p that leaves nine digits before the point.
// Wide enough for M below 2^24 and s up to 37.
template <class Wide>
unsigned long long NineDigits(unsigned long long mantissa, int s, int* p) {
    const Wide low = Wide(100000000ULL) << s;
    Wide scaled = mantissa;
    *p = 0;
    while (scaled < low) {
        scaled *= 10;
        ++*p;
    }
    unsigned long long digits = static_cast<unsigned long long>(scaled >> s);
    const Wide rest = scaled - (Wide(digits) << s), half = Wide(1) << (s - 1);
    if (rest > half || (rest == half && (digits & 1))) ++digits;
    if (digits == 1000000000ULL) {
        digits = 100000000ULL;
        --*p;
    }
    return digits;
}

// "%.9g" of a single-precision value from 1e-4 to 1e8, worked out exactly
// in integers: the value is M / 2^s with M below 2^24, and printf writes
// it with p = 8 - (its decimal exponent) places after the point. Most of a
// frame's numbers are such values, and this is several times quicker than
// the general conversion. False (nothing written) for other values.
inline bool AppendFloatFixed(std::string& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const int exponent = int((bits >> 23) & 0xFF);
    // 1e-4 is above 2^-14 and 1e8 below 2^27: decided exactly below.
    if (exponent < 127 - 14 || exponent > 127 + 26) return false;
    const unsigned long long mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    const int s = 127 + 23 - exponent;  // |f| = mantissa / 2^s
    if (s <= 0) return false;             // whole numbers from 2^24 up
    int p = 0;
    const unsigned long long digits = s <= 34 ? NineDigits<unsigned long long>(mantissa, s, &p)
                                              : NineDigits<unsigned __int128>(mantissa, s, &p);
    // Below 1e-4 printf switches to an exponent; from 1e8 up nine digits
    // leave no fraction, and the values there are whole numbers anyway.
    if (p > 12 || p < 1) return false;
    char text[9];
    unsigned long long rest = digits;
    for (int i = 8; i >= 0; --i, rest /= 10) text[i] = char('0' + rest % 10);
    int last = 8;
    while (last > 8 - p && text[last] == '0') --last;  // %g drops trailing zeros
    char buf[24];
    char* o = buf;
    if (bits >> 31) *o++ = '-';
    const int whole = 9 - p;  // digits before the point
    if (whole > 0) {
        for (int i = 0; i < whole; ++i) *o++ = text[i];
        if (last >= whole) {
            *o++ = '.';
            for (int i = whole; i <= last; ++i) *o++ = text[i];
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -whole; ++i) *o++ = '0';
        for (int i = 0; i <= last; ++i) *o++ = text[i];
    }
    out.append(buf, size_t(o - buf));
    return true;
}
}  // namespace detail

// JSON has no NaN or infinity; a broken value shows up as null rather than
// making the whole line unreadable.
inline void AppendFloat(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (!detail::AppendFloatFixed(out, v)) detail::AppendGeneral(out, double(v), 9, 1e9);
}

inline void AppendDouble(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    detail::AppendGeneral(out, v, 17, 1e17);
}

inline void AppendInt(std::string& out, long long v) {
    char buf[24];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, size_t(r.ptr - buf));
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none.
inline size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (c >= 0xC2 && c <= 0xDF) n = 2, code = c & 0x1F, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, code = c & 0x0F, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, code = c & 0x07, min = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        code = (code << 6) | (cc & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// A quoted JSON string. Text that is not UTF-8 (a level file name in some
// old code page, say) is taken byte by byte as Latin-1, so the line stays
// valid JSON whatever the game wrote.
inline void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        out += buf;
                    } else {
                        out += char(c);
                    }
            }
            ++i;
            continue;
        }
        const size_t n = Utf8SequenceLength(s, i);
        if (n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
        }
    }
    out += '"';
}

}  // namespace sim
