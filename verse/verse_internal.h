// Helpers shared by the lookup's implementation files; not part of the public header.
#pragma once

#include "verse/json_file.h"
#include "verse/regular_file.h"
#include "verse/verse_api.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace verse::detail {

// Normalised book names are plain ASCII (a-z, 0-9, single inner spaces).
std::string normalize_utf16(const QString& name);
std::string normalize_utf8(const char* data, size_t length);

bool names_match(const std::string& a, const std::string& b);

// Integer conversion of a reference part or a stored text: Nd digits of any
// script, one optional sign, surrounding white space; nothing outside int32,
// or with saturate the nearest int32 for a longer integer.
std::optional<int> text_to_int(const QString& text, bool saturate = false);
std::optional<int> utf8_to_int(const char* data, size_t length);
// Nd digits after one optional sign; no white space.
std::optional<int> signed_digits(const char16_t* s, int32_t n, bool saturate = false);
// The Unicode numeric property (digits, numerals, fractions...).
bool is_numeric(int32_t code_point);
const rapidjson::Value* member(const rapidjson::Value& object, std::string_view name);
// The member when it is text, else null (other types count as absent).
const rapidjson::Value* string_member(const rapidjson::Value& object, std::string_view name);
QString to_qstring(const rapidjson::Value* text);

// With passage_only, parsing stops once the ranges hold all the verses a
// passage takes, so that a long entry costs no more than its passage.
std::vector<VerseRange> parse_reference_segments(const QString& ref_text, bool passage_only);

enum class Shape { None, Flat, Nested };

// A stored "chapter" or "verse" as the lookup sees it.
struct StoredNumber {
    int32_t index = 0;  // the index's key: integers, truncated reals, booleans, digit texts
    int32_t exact = 0;  // what the scan compares by value: never a text, null or a fraction
    bool has_index = false;
    bool has_exact = false;

    // Integers beyond 32 bits equal no requested number and key nothing.
    static StoredNumber of_int64(int64_t v)
    {
        StoredNumber n;
        if (v >= INT32_MIN && v <= INT32_MAX) {
            n.index = n.exact = int32_t(v);
            n.has_index = n.has_exact = true;
        }
        return n;
    }
    static StoredNumber of_uint64(uint64_t v)
    {
        return v <= uint64_t(INT32_MAX) ? of_int64(int64_t(v)) : StoredNumber();
    }
    static StoredNumber of_double(double d);
    static StoredNumber of_text(const char* s, size_t n);
    // A number literal as the reader passes it on (NaN and the infinities included).
    static StoredNumber of_literal(const char* s, size_t n);
    bool equals(int n) const { return has_exact && exact == n; }
};

}  // namespace verse::detail

namespace verse {

// Index of one translation; refers into the text it was built from.
struct VerseIndex {
    static constexpr uint32_t NO_BOOK = UINT32_MAX;

    // One verse object of the translation in file order: an element of
    // "verses" (flat) or of a chapter's "verses" (nested), with the values
    // its book and chapter objects give it.
    struct Record {
        const char* text = nullptr;  // null without a text "text"
        uint32_t text_size = 0;
        uint32_t book = NO_BOOK;  // NO_BOOK: a flat entry without a text "book_name"
        detail::StoredNumber chapter, verse;
        std::string_view text_view() const { return {text, text_size}; }
    };

    detail::Shape shape = detail::Shape::None;

    // Every distinct normalised name of the translation (empty included), by id.
    std::vector<std::string> book_names;
    std::unordered_map<std::string, uint32_t> book_ids;

    std::vector<Record> records;
    std::vector<uint32_t> table;  // open addressing: record index + 1, 0 = free
    size_t verse_count = 0;       // distinct keys in the table

    const Record* find(uint32_t book, int chapter, int verse) const;
    // Fills the table from the records: a later record with the same key wins.
    void build_table();
};

// The index of parsed values (whose texts it points into).
VerseIndex build_verse_index(const rapidjson::Value& net_data);
// The index of a translation file's text, parsed in place: its texts stay
// in text, which must hold size bytes of valid UTF-8 and FileBytes::PADDING
// zero bytes after them. False when the text is no valid JSON or nests too
// deeply; *number_too_big says that a number literal was refused as too big.
bool build_verse_index_in_place(char* text, size_t size, VerseIndex* index, bool* number_too_big);

// What a translation owns: the text its index points into, either a file's
// bytes parsed in place or the parsed values it was made from. Both live on
// the heap, so moving a Translation moves neither.
struct Translation::Impl {
    JsonFile net_data;  // made from parsed values only
    std::unique_ptr<char[]> text;
    VerseIndex verse_index;
    bool loaded = false;

    Impl() = default;
    explicit Impl(JsonFile file)
        : net_data(std::move(file)), verse_index(build_verse_index(net_data.root())),
          loaded(net_data.loaded())
    {
    }
};

struct VerseList::Impl {
    JsonFile messages{JsonFile::Default::EmptyList};
    // Only with Keep::AsWritten.
    std::vector<WrittenJson> written;
    QString error;
};

namespace detail {

// The data behind the public types; a moved-from object reads as empty.
struct Access {
    static const Translation::Impl& of(const Translation& t);
    static const VerseList::Impl& of(const VerseList& l);
    static Translation make(JsonFile net_data);
    // A file's bytes (which it takes), parsed in place after a leading BOM.
    static Translation make_in_place(FileBytes bytes, bool* number_too_big);
    static VerseList make_list(JsonFile messages);
};

}  // namespace detail

}  // namespace verse
