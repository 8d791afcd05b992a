// Book names, integer conversion and reference parsing.
#include "verse/verse_internal.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>

namespace verse {

namespace detail {

namespace {

// Both parts end in a space, so "I " matches neither "Isaiah" nor "II Kings". The comparison is
// case-sensitive and comes before lower-casing: "II Kings" becomes "2 kings", but "ii Kings" stays
// "ii kings".
struct Prefix {
    std::string_view from;
    std::string_view to;
};
// Order matters: the first prefix found wins and no other is tried.
constexpr Prefix PREFIXES[] = {{"I ", "1 "},   {"II ", "2 "},  {"III ", "3 "},
                               {"1st ", "1 "}, {"2nd ", "2 "}, {"3rd ", "3 "}};

// Keeps a-z, 0-9 and single inner spaces of already lower-cased text.
template <typename Char>
std::string keep_name_chars(const Char* s, size_t n)
{
    std::string out;
    out.reserve(n);
    // A space is held back until a kept character follows it, so leading and trailing spaces
    // vanish and runs shrink to one: "  song  of " gives "song of". Any other character is dropped
    // without leaving a gap.
    bool pending_space = false;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint32_t>(s[i]);
        if (c == ' ') {
            pending_space = !out.empty();
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (pending_space)
                out.push_back(' ');
            pending_space = false;
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool is_ascii(const char16_t* s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

// The whole rule for ASCII text in one pass: for ASCII, full lower-casing is
// plain A-Z to a-z.
template <typename Char>
std::string normalize_ascii(const Char* s, size_t n)
{
    std::string_view numeral;
    size_t from = 0;
    // Must pick the same prefix as the loop in normalize_utf16, so that a name gets one spelling
    // whichever path it takes. Text shorter than a prefix is passed over before any unit is read,
    // which keeps k within s.
    for (const Prefix& p : PREFIXES) {
        if (n < p.from.size())
            continue;
        size_t k = 0;
        while (k < p.from.size() &&
               static_cast<uint32_t>(s[k]) == static_cast<unsigned char>(p.from[k]))
            ++k;
        if (k == p.from.size()) {
            numeral = p.to;
            from = k;
            break;
        }
    }
    std::string out;
    out.reserve(n);
    bool pending_space = false;
    // The numeral and the rest of the name go through the same filter, so the space that ends "2 "
    // merges with any that follow: "II  Kings" feeds "2 " and then " Kings", and comes out as "2
    // kings".
    auto put = [&](uint32_t c) {
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c == ' ') {
            pending_space = !out.empty();
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (pending_space)
                out.push_back(' ');
            pending_space = false;
            out.push_back(static_cast<char>(c));
        }
    };
    for (char c : numeral)
        put(static_cast<unsigned char>(c));
    for (size_t i = from; i < n; ++i)
        put(static_cast<uint32_t>(s[i]));
    return out;
}

// Code points up to U+00FF are settled by the comparisons alone; ICU's category lookup is reached
// only above them.
bool is_white_space(UChar32 c)
{
    // QChar::isSpace, which QString::trimmed uses, for whole code points.
    return c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 ||
           (c > 0xff && (u_charType(c) == U_SPACE_SEPARATOR || u_charType(c) == U_LINE_SEPARATOR ||
                         u_charType(c) == U_PARAGRAPH_SEPARATOR));
}

}  // namespace

// Wider than what signed_digits accepts: beyond ASCII it takes whatever has a numeric type, such
// as a superscript two or a fraction. Such a character is therefore kept by
// parse_reference_segments and then makes the whole segment fail, instead of being dropped like a
// letter.
bool is_numeric(UChar32 c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Reads an optional sign and then decimal digits of any script up to n. Empty text, a sign alone
// or any other character gives nothing, with saturate as well; the caller trims white space
// beforehand.
std::optional<int> signed_digits(const char16_t* s, int32_t n, bool saturate)
{
    int32_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    if (i >= n)
        return std::nullopt;
    int64_t value = 0;
    while (i < n) {
        int digit;
        if (s[i] < 0x80) {
            if (s[i] < u'0' || s[i] > u'9')
                return std::nullopt;
            digit = s[i++] - u'0';
        } else {
            UChar32 c;
            // Joins a surrogate pair into one code point and moves i past it. A lone surrogate
            // comes out as itself, is no decimal digit and so ends in a refusal.
            U16_NEXT(s, i, n, c);
            if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER)
                return std::nullopt;
            digit = u_charDigitValue(c);
        }
        value = value * 10 + digit;
        // The bound is one above INT_MAX because the sign is applied later: "-2147483648" reaches
        // 2147483648 here and is negated to INT_MIN. It also keeps the next multiplication by ten
        // far inside int64_t, however many digits follow.
        if (value > int64_t(INT_MAX) + 1) {
            if (!saturate)
                return std::nullopt;
            // Held at the bound instead of returning, so that the remaining characters are still
            // checked: "99999999999x" gives nothing even when saturating.
            value = int64_t(INT_MAX) + 1;
        }
    }
    if (negative)
        value = -value;
    if (saturate)
        value = std::clamp<int64_t>(value, INT_MIN, INT_MAX);
    // Catches the one value the loop lets through without being an int: a positive 2147483648 when
    // not saturating.
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

// ASCII names take the one-pass route; others have the prefix replaced first, then are lower-cased
// by ICU and filtered. The result holds only a-z, 0-9 and single inner spaces, and is empty if ICU
// fails or nothing is kept.
std::string normalize_utf16(const QString& name)
{
    const auto* s = reinterpret_cast<const char16_t*>(name.utf16());
    const auto n = static_cast<size_t>(name.size());
    if (is_ascii(s, n))
        return normalize_ascii(s, n);

    QString text = name;
    for (const Prefix& p : PREFIXES) {
        const QString from = QString::fromLatin1(p.from.data(), qsizetype(p.from.size()));
        if (text.startsWith(from)) {
            text.replace(0, from.size(), QString::fromLatin1(p.to.data(), qsizetype(p.to.size())));
            break;
        }
    }
    // Full lower-casing (root locale) can lengthen the text, e.g. U+0130.
    std::u16string lower(size_t(text.size()) * 3 + 1, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t len =
        u_strToLower(lower.data(), int32_t(lower.size()),
                     reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow ICU returns the length it needs, so the second call fits. The error has to
        // be reset first, since ICU functions do nothing when handed a failure.
        lower.assign(size_t(len) + 1, u'\0');
        err = U_ZERO_ERROR;
        len = u_strToLower(lower.data(), int32_t(lower.size()),
                           reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), "",
                           &err);
    }
    if (U_FAILURE(err))
        return {};
    return keep_name_chars(lower.data(), size_t(len));
}

// One byte outside ASCII sends the whole name through UTF-16, so that full lower-casing applies;
// the ASCII route avoids building a QString.
std::string normalize_utf8(const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return normalize_utf16(QString::fromUtf8(data, qsizetype(length)));
    return normalize_ascii(data, length);
}

// Looks for the shorter name inside the longer, so the order of the arguments does not matter:
// "john" matches "1 john". An empty name is found in every name. Both must already be normalized.
bool names_match(const std::string& a, const std::string& b)
{
    return a.size() <= b.size() ? b.find(a) != std::string::npos : a.find(b) != std::string::npos;
}

std::optional<int> text_to_int(const QString& text, bool saturate)
{
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    int32_t begin = 0;
    int32_t end = int32_t(text.size());
    while (begin < end) {
        UChar32 c;
        // Decoded through a copy of begin, so that the first code point that is not white space
        // stays part of the number. Text of white space alone leaves begin equal to end, which
        // signed_digits refuses.
        int32_t next = begin;
        U16_NEXT(s, next, end, c);
        if (!is_white_space(c))
            break;
        begin = next;
    }
    while (end > begin) {
        UChar32 c;
        int32_t prev = end;
        U16_PREV(s, begin, prev, c);
        if (!is_white_space(c))
            break;
        end = prev;
    }
    return signed_digits(s + begin, end - begin, saturate);
}

// The rules of text_to_int without saturation, applied straight to the bytes. Any byte outside
// ASCII hands the text over to it, because digits and white space of other scripts count too.
std::optional<int> utf8_to_int(const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return text_to_int(QString::fromUtf8(data, qsizetype(length)));
    size_t b = 0, e = length;
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && space(data[b]))
        ++b;
    while (e > b && space(data[e - 1]))
        --e;
    bool negative = false;
    if (b < e && (data[b] == '+' || data[b] == '-'))
        negative = data[b++] == '-';
    if (b >= e)
        return std::nullopt;
    int64_t value = 0;
    for (; b < e; ++b) {
        if (data[b] < '0' || data[b] > '9')
            return std::nullopt;
        value = value * 10 + (data[b] - '0');
        // Same bound as in signed_digits: 2147483648 may pass for the sake of a minus sign, and
        // the range check after the loop refuses it without one.
        if (value > int64_t(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace detail

QString normalize_book_name(const QString& book_name)
{
    // Lossless, since a normalized name is plain ASCII.
    return QString::fromLatin1(detail::normalize_utf16(book_name));
}

bool books_match(const QString& book_name1, const QString& book_name2)
{
    return detail::names_match(detail::normalize_utf16(book_name1),
                               detail::normalize_utf16(book_name2));
}

std::pair<QString, QString> parse_verse_ref(const QString& verse_ref)
{
    const QString text = verse_ref.trimmed();
    if (text.isEmpty())
        return {QString(""), QString("")};
    // Splits at the last space because book names contain spaces themselves: "1 John 3:16" gives
    // "1 John" and "3:16". Text without a space is all book, with an empty reference.
    const qsizetype space = text.lastIndexOf(QChar(u' '));
    if (space < 0)
        return {text, QString("")};
    const QStringView all(text);
    return {all.left(space).trimmed().toString(), all.mid(space + 1).trimmed().toString()};
}

std::vector<VerseRange> parse_reference_segments(const QString& ref_text)
{
    return detail::parse_reference_segments(ref_text, false);
}

// Reads segments parted by ";" or ",", each carrying on the chapter of the one before:
// "3:16-18,20;4:1" gives 3:16-18, 3:20-20 and 4:1-1. Segments before the first chapter, or without
// usable numbers, are skipped. With passage_only it stops once the ranges cover
// MAX_PASSAGE_VERSES.
std::vector<VerseRange> detail::parse_reference_segments(const QString& ref_text, bool passage_only)
{
    std::vector<VerseRange> ranges;
    int64_t verses = 0;  // how many a passage takes from the ranges so far
    QString chapter;
    bool have_chapter = false;
    const auto* s = reinterpret_cast<const char16_t*>(ref_text.utf16());
    const int32_t n = int32_t(ref_text.size());

    // Appends the numeric characters (and "-" when asked) of s[from, to).
    std::u16string kept;
    auto keep = [&](int32_t from, int32_t to, bool dash) {
        kept.clear();
        for (int32_t i = from; i < to;) {
            const int32_t at = i;
            UChar32 c;
            U16_NEXT(s, i, to, c);
            if (detail::is_numeric(c) || (dash && c == '-'))
                kept.append(s + at, size_t(i - at));
        }
    };

    // Segments are not trimmed: white space is never kept, and a segment of
    // white space alone keeps nothing and is skipped all the same.
    for (int32_t from = 0; from <= n;) {
        int32_t to = from;
        while (to < n && s[to] != u';' && s[to] != u',')
            ++to;
        const int32_t begin = from;
        // Moved on before any continue below; otherwise a skipped segment would be read again
        // without end.
        from = to + 1;

        int32_t colon = begin;
        while (colon < to && s[colon] != u':')
            ++colon;
        int32_t verse_from = begin;
        if (colon < to) {
            keep(begin, colon, false);
            // A colon with no number before it drops the segment but leaves the chapter standing:
            // in "3:16,:17,18" the last part is still 3:18.
            if (kept.empty())
                continue;
            // Most segments repeat the chapter before them: keep its text then.
            if (!have_chapter ||
                QStringView(chapter) != QStringView(kept.data(), qsizetype(kept.size())))
                chapter = QString::fromUtf16(kept.data(), qsizetype(kept.size()));
            have_chapter = true;
            verse_from = colon + 1;
        } else if (!have_chapter) {
            continue;
        }

        keep(verse_from, to, true);
        if (kept.empty())
            continue;
        std::optional<int> start, end;
        // The first dash parts start from end. With nothing on one side, as in "16-", that side
        // fails to convert and the segment is skipped.
        const size_t dash = kept.find(u'-');
        if (dash != std::u16string::npos) {
            start = detail::signed_digits(kept.data(), int32_t(dash));
            end = detail::signed_digits(kept.data() + dash + 1, int32_t(kept.size() - dash - 1));
        } else {
            start = end = detail::signed_digits(kept.data(), int32_t(kept.size()));
        }
        if (!start || !end)
            continue;
        ranges.push_back({chapter, *start, *end});
        if (passage_only) {
            // A reversed range is still returned but adds nothing to the count, and a long one
            // adds at most MAX_RANGE_VERSES. The subtraction is done in int64_t so that it cannot
            // overflow an int.
            if (*end >= *start)
                verses += std::min<int64_t>(int64_t(*end) - *start + 1, MAX_RANGE_VERSES);
            if (verses >= MAX_PASSAGE_VERSES)
                break;
        }
    }
    return ranges;
}

}  // namespace verse

namespace verse {

std::optional<int> text_to_int(const QString& text) { return detail::text_to_int(text); }
// A number out of range gives the nearest int, so "-99999999999" becomes -2147483648; text that is
// no number still gives nothing.
std::optional<int> text_to_int_saturated(const QString& text)
{
    return detail::text_to_int(text, true);
}

}  // namespace verse
