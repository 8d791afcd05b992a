#include "verse/json_numbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string_view>

namespace json_numbers {

namespace {

double c_strtod(const char* text)
{
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text, nullptr, c_locale);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A well-formed literal: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
struct Literal {
    bool negative = false;
    size_t int_begin = 0, int_end = 0;    // integer digits
    size_t frac_begin = 0, frac_end = 0;  // fraction digits
    bool exp_negative = false;
    size_t exp_begin = 0, exp_end = 0;  // exponent digits
};

bool read_literal(const char* s, size_t begin, size_t end, Literal& l)
{
    size_t i = begin;
    l.negative = i < end && s[i] == '-';
    if (l.negative)
        ++i;
    l.int_begin = i;
    if (i < end && s[i] == '0') {
        ++i;
    } else {
        while (i < end && is_digit(s[i]))
            ++i;
    }
    l.int_end = i;
    if (l.int_end == l.int_begin)
        return false;
    l.frac_begin = l.frac_end = i;
    if (i < end && s[i] == '.') {
        l.frac_begin = ++i;
        while (i < end && is_digit(s[i]))
            ++i;
        l.frac_end = i;
        if (l.frac_end == l.frac_begin)
            return false;
    }
    l.exp_begin = l.exp_end = i;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < end && (s[i] == '+' || s[i] == '-'))
            l.exp_negative = s[i++] == '-';
        l.exp_begin = i;
        while (i < end && is_digit(s[i]))
            ++i;
        l.exp_end = i;
        if (l.exp_end == l.exp_begin)
            return false;
    }
    return i == end;
}

// The exponent's value, held within +-10^12 (far beyond any double).
int64_t exponent_of(const char* s, const Literal& l)
{
    int64_t e = 0;
    for (size_t i = l.exp_begin; i < l.exp_end; ++i)
        e = std::min<int64_t>(e * 10 + (s[i] - '0'), 1000000000000);
    return l.exp_negative ? -e : e;
}

// RapidJSON gives up on an integer part of 309 digits or more, and on a
// positive exponent of 309 or more; any literal it refuses is among these.
bool may_be_refused(const char* s, const Literal& l)
{
    return l.int_end - l.int_begin >= 309 || exponent_of(s, l) >= 309;
}

// The literal's double, correctly rounded: the first 800 significant digits
// (more than any rounding decision needs) and a sticky 1 for the rest.
double value_of(const char* s, const Literal& l)
{
    std::string digits;
    int64_t point = 0;  // the decimal point's place after the first significant digit
    bool seen = false, rest_nonzero = false;
    auto take = [&](size_t from, size_t to, bool integer_part) {
        for (size_t i = from; i < to; ++i) {
            const char c = s[i];
            if (!seen && c == '0') {
                if (!integer_part)
                    --point;
                continue;
            }
            seen = true;
            if (integer_part)
                ++point;
            if (digits.size() < 800)
                digits += c;
            else if (c != '0')
                rest_nonzero = true;
        }
    };
    take(l.int_begin, l.int_end, true);
    take(l.frac_begin, l.frac_end, false);
    if (!seen)
        return l.negative ? -0.0 : 0.0;
    if (rest_nonzero)
        digits += '1';
    const int64_t exponent =
        std::clamp<int64_t>(point + exponent_of(s, l), -1000000000, 1000000000);
    const std::string text =
        std::string(l.negative ? "-0." : "0.") + digits + "e" + std::to_string(exponent);
    return c_strtod(text.c_str());
}

std::string spelling_of(double d)
{
    if (std::isinf(d))
        return d < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    return std::string(buf, res.ptr);  // with an exponent, so it stays a real
}

}  // namespace

double to_double(const char* s, size_t n)
{
    const std::string_view text(s, n);
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    // strtod wants a terminated text; in place the literal runs on into the file.
    char buf[128];
    if (n < sizeof buf) {
        std::memcpy(buf, s, n);
        buf[n] = '\0';
        return c_strtod(buf);
    }
    return c_strtod(std::string(text).c_str());
}

size_t Respelled::original_offset(size_t offset) const
{
    // The last change that starts at or before offset.
    auto it = std::upper_bound(changes.begin(), changes.end(), offset,
                               [](size_t o, const Change& c) { return o < c.from; });
    if (it == changes.begin())
        return offset;
    const Change& c = *(it - 1);
    if (offset < c.to)
        return c.original_from;
    return c.original_to + (offset - c.to);
}

std::optional<Respelled> respell_big_numbers(const char* data, size_t size)
{
    Respelled out;
    size_t copied = 0;  // bytes of data already in out.text
    bool in_string = false;
    for (size_t i = 0; i < size;) {
        const char c = data[i];
        if (in_string) {
            if (c == '"')
                in_string = false;
            i += c == '\\' ? 2 : 1;
            continue;
        }
        if (c == '"') {
            in_string = true;
            ++i;
            continue;
        }
        if (c != '-' && !is_digit(c)) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < size && (is_digit(data[end]) || data[end] == '.' || data[end] == 'e' ||
                              data[end] == 'E' || data[end] == '+' || data[end] == '-'))
            ++end;
        Literal l;
        if (read_literal(data, i, end, l) && may_be_refused(data, l)) {
            out.text.append(data + copied, i - copied);
            const size_t from = out.text.size();
            out.text += spelling_of(value_of(data, l));
            out.changes.push_back({from, out.text.size(), i, end});
            copied = end;
        }
        i = end;
    }
    if (out.changes.empty())
        return std::nullopt;
    out.text.append(data + copied, size - copied);
    return out;
}

}  // namespace json_numbers
