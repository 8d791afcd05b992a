// Book names, integer conversion and reference parsing.
#include "verse_internal.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <climits>

namespace verse {

namespace detail {

namespace {

struct Prefix {
    std::string_view from;
    std::string_view to;
};
// Order matters: the first prefix found wins and no other is tried.
constexpr Prefix kPrefixes[] = {{"I ", "1 "},   {"II ", "2 "},  {"III ", "3 "},
                                {"1st ", "1 "}, {"2nd ", "2 "}, {"3rd ", "3 "}};

// Keeps a-z, 0-9 and single inner spaces of already lower-cased text.
template <typename Char>
std::string keep_name_chars(const Char* s, size_t n)
{
    std::string out;
    out.reserve(n);
    bool pending_space = false;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint32_t>(s[i]);
        if (c == ' ') {
            pending_space = !out.empty();
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (pending_space) out.push_back(' ');
            pending_space = false;
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool is_ascii(const char16_t* s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (s[i] >= 0x80) return false;
    return true;
}

std::string normalize_ascii(std::string_view name)
{
    std::string s;
    for (const Prefix& p : kPrefixes) {
        if (name.substr(0, p.from.size()) == p.from) {
            s.reserve(name.size());
            s.append(p.to).append(name.substr(p.from.size()));
            break;
        }
    }
    if (s.empty()) s.assign(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return keep_name_chars(s.data(), s.size());
}

bool is_white_space(UChar32 c)
{
    // QChar::isSpace, which QString::trimmed uses, for whole code points.
    return c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 ||
           (c > 0xff && (u_charType(c) == U_SPACE_SEPARATOR || u_charType(c) == U_LINE_SEPARATOR ||
                         u_charType(c) == U_PARAGRAPH_SEPARATOR));
}

bool is_numeric(UChar32 c)
{
    if (c < 0x80) return c >= '0' && c <= '9';
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Digits after an optional sign, white space already gone.
std::optional<int> signed_digits(const char16_t* s, int32_t n)
{
    int32_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    if (i >= n) return std::nullopt;
    int64_t value = 0;
    while (i < n) {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
        value = value * 10 + u_charDigitValue(c);
        if (value > int64_t(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::string normalize_utf16(const QString& name)
{
    const auto* s = reinterpret_cast<const char16_t*>(name.utf16());
    const auto n = static_cast<size_t>(name.size());
    if (is_ascii(s, n)) {
        std::string bytes(n, '\0');
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(s[i]);
        return normalize_ascii(bytes);
    }

    QString text = name;
    for (const Prefix& p : kPrefixes) {
        const QString from = QString::fromLatin1(p.from.data(), qsizetype(p.from.size()));
        if (text.startsWith(from)) {
            text.replace(0, from.size(), QString::fromLatin1(p.to.data(), qsizetype(p.to.size())));
            break;
        }
    }
    // Full lower-casing (root locale) can lengthen the text, e.g. U+0130.
    std::u16string lower(size_t(text.size()) * 3 + 1, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = u_strToLower(lower.data(), int32_t(lower.size()), reinterpret_cast<const UChar*>(text.utf16()),
                               int32_t(text.size()), "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        lower.assign(size_t(len) + 1, u'\0');
        err = U_ZERO_ERROR;
        len = u_strToLower(lower.data(), int32_t(lower.size()), reinterpret_cast<const UChar*>(text.utf16()),
                           int32_t(text.size()), "", &err);
    }
    if (U_FAILURE(err)) return {};
    return keep_name_chars(lower.data(), size_t(len));
}

std::string normalize_utf8(const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return normalize_utf16(QString::fromUtf8(data, qsizetype(length)));
    return normalize_ascii(std::string_view(data, length));
}

bool names_match(const std::string& a, const std::string& b)
{
    return a.size() <= b.size() ? b.find(a) != std::string::npos : a.find(b) != std::string::npos;
}

std::optional<int> text_to_int(const QString& text)
{
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    int32_t begin = 0;
    int32_t end = int32_t(text.size());
    while (begin < end) {
        UChar32 c;
        int32_t next = begin;
        U16_NEXT(s, next, end, c);
        if (!is_white_space(c)) break;
        begin = next;
    }
    while (end > begin) {
        UChar32 c;
        int32_t prev = end;
        U16_PREV(s, begin, prev, c);
        if (!is_white_space(c)) break;
        end = prev;
    }
    return signed_digits(s + begin, end - begin);
}

std::optional<int> utf8_to_int(const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return text_to_int(QString::fromUtf8(data, qsizetype(length)));
    size_t b = 0, e = length;
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && space(data[b])) ++b;
    while (e > b && space(data[e - 1])) --e;
    bool negative = false;
    if (b < e && (data[b] == '+' || data[b] == '-')) negative = data[b++] == '-';
    if (b >= e) return std::nullopt;
    int64_t value = 0;
    for (; b < e; ++b) {
        if (data[b] < '0' || data[b] > '9') return std::nullopt;
        value = value * 10 + (data[b] - '0');
        if (value > int64_t(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> value_to_int(const rapidjson::Value& v)
{
    if (v.IsInt()) return v.GetInt();
    if (v.IsBool()) return v.GetBool() ? 1 : 0;
    if (v.IsDouble()) {
        const double d = v.GetDouble();
        // NaN fails both comparisons; the bounds keep the truncation in range.
        if (!(d > double(INT_MIN) - 1.0 && d < double(INT_MAX) + 1.0)) return std::nullopt;
        return static_cast<int>(d);
    }
    if (v.IsString()) return utf8_to_int(v.GetString(), v.GetStringLength());
    return std::nullopt;  // other integers lie outside 32 bits
}

bool value_equals(const rapidjson::Value& v, int n)
{
    if (v.IsBool()) return (v.GetBool() ? 1 : 0) == n;
    if (v.IsDouble()) return v.GetDouble() == double(n);
    if (v.IsInt64()) return v.GetInt64() == n;
    if (v.IsUint64()) return n >= 0 && v.GetUint64() == uint64_t(n);
    return false;
}

}  // namespace detail

QString normalize_book_name(const QString& book_name)
{
    return QString::fromLatin1(detail::normalize_utf16(book_name));
}

bool books_match(const QString& book_name1, const QString& book_name2)
{
    return detail::names_match(detail::normalize_utf16(book_name1), detail::normalize_utf16(book_name2));
}

std::pair<QString, QString> parse_verse_ref(const QString& verse_ref)
{
    const QString text = verse_ref.trimmed();
    if (text.isEmpty()) return {QString(""), QString("")};
    const qsizetype space = text.lastIndexOf(QChar(u' '));
    if (space < 0) return {text, QString("")};
    return {text.left(space).trimmed(), text.mid(space + 1).trimmed()};
}

std::vector<VerseRange> parse_reference_segments(const QString& ref_text)
{
    std::vector<VerseRange> ranges;
    QString chapter;
    bool have_chapter = false;

    auto keep = [](QStringView part, bool dash) {
        QString out;
        const auto* s = reinterpret_cast<const char16_t*>(part.utf16());
        const int32_t n = int32_t(part.size());
        for (int32_t i = 0; i < n;) {
            const int32_t at = i;
            UChar32 c;
            U16_NEXT(s, i, n, c);
            if (detail::is_numeric(c) || (dash && c == '-')) out.append(part.mid(at, i - at));
        }
        return out;
    };

    qsizetype from = 0;
    const qsizetype n = ref_text.size();
    while (from <= n) {
        qsizetype to = from;
        while (to < n && ref_text[to] != u';' && ref_text[to] != u',') ++to;
        const QString segment = ref_text.mid(from, to - from).trimmed();
        from = to + 1;
        if (segment.isEmpty()) continue;

        QStringView verse_part(segment);
        const qsizetype colon = segment.indexOf(u':');
        if (colon >= 0) {
            const QString digits = keep(QStringView(segment).left(colon), false);
            if (digits.isEmpty()) continue;
            chapter = digits;
            have_chapter = true;
            verse_part = QStringView(segment).mid(colon + 1);
        } else if (!have_chapter) {
            continue;
        }

        const QString kept = keep(verse_part, true);
        if (kept.isEmpty()) continue;
        std::optional<int> start, end;
        const qsizetype dash = kept.indexOf(u'-');
        if (dash >= 0) {
            start = detail::text_to_int(kept.left(dash));
            end = detail::text_to_int(kept.mid(dash + 1));
        } else {
            start = end = detail::text_to_int(kept);
        }
        if (!start || !end) continue;
        ranges.push_back({chapter, *start, *end});
    }
    return ranges;
}

}  // namespace verse
