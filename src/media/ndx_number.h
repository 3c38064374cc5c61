#pragma once
// Numbers from the command line, the settings and the environment, read one
// way: the whole text is the number, written plainly (no blanks, no '+', no
// hex, no "inf" or "nan"), and a number outside its range is refused, never
// clamped or wrapped.
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ndx_number {

constexpr long long kMaxWhole = 9223372036854775807LL;

// A whole number min..max: digits, with a leading '-' only where min < 0.
inline bool ParseWhole(const char* text, long long min, long long max, long long* out) {
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    if (*text == '-' && min >= 0) return false;
    for (const char* c = *text == '-' ? text + 1 : text; c < end; ++c)
        if (*c < '0' || *c > '9') return false;
    long long v = 0;
    const auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc() || r.ptr != end || v < min || v > max) return false;
    *out = v;
    return true;
}

inline bool ParseWhole(const std::string& text, long long min, long long max, long long* out) {
    return ParseWhole(text.c_str(), min, max, out);
}

// A decimal number min..max, such as 0.01, 1e-3 or 4e6.
inline bool ParseDecimal(const std::string& text, double min, double max, double* out) {
    if (text.empty()) return false;
    const char c0 = text[0];
    if (!(c0 == '.' || c0 == '-' || (c0 >= '0' && c0 <= '9'))) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
    // strtod, not from_chars: the browser build's C++ library has no
    // floating-point from_chars. The program never sets a locale, so the
    // decimal point is '.'.
    errno = 0;
    char* stop = nullptr;
    const double v = std::strtod(text.c_str(), &stop);
    if (errno == ERANGE || stop != text.c_str() + text.size() || !std::isfinite(v) || v < min || v > max)
        return false;
    *out = v;
    return true;
}

// A count min..max written as digits or as a whole decimal (4e6).
inline bool ParseCount(const std::string& text, long long min, long long max, long long* out) {
    if (ParseWhole(text, min, max, out)) return true;
    double v = 0;
    // The bounds in double: max may not be exact, so the test is v < 2^63 and
    // then the integer comparison.
    if (!ParseDecimal(text, double(min), 9.2e18, &v) || v != std::floor(v)) return false;
    const long long whole = static_cast<long long>(v);
    if (whole < min || whole > max) return false;
    *out = whole;
    return true;
}

}  // namespace ndx_number
