// Helpers shared by the lookup's implementation files; not part of the public header.
#pragma once

#include "verse/json_file.h"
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
// Integer conversion of a stored "chapter" or "verse" for the index.
std::optional<int> value_to_int(const rapidjson::Value& v);
// The scan's comparison: by numeric value, and never for text or null.
bool value_equals(const rapidjson::Value& v, int n);
// The one n for which value_equals(v, n) holds, if any.
std::optional<int> exact_int(const rapidjson::Value& v);

const rapidjson::Value* member(const rapidjson::Value& object, std::string_view name);
// The member when it is text, else null (other types count as absent).
const rapidjson::Value* string_member(const rapidjson::Value& object, std::string_view name);
QString to_qstring(const rapidjson::Value* text);

// With passage_only, parsing stops once the ranges hold all the verses a
// passage takes, so that a long entry costs no more than its passage.
std::vector<VerseRange> parse_reference_segments(const QString& ref_text, bool passage_only);

enum class Shape { None, Flat, Nested };
Shape shape_of(const rapidjson::Value& net_data, const rapidjson::Value** list);

}  // namespace verse::detail

namespace verse {

// Index of one translation; refers into the document it was built from.
struct VerseIndex {
    static constexpr uint32_t NO_BOOK = UINT32_MAX;

    struct Entry {
        uint32_t book;
        int32_t chapter;
        int32_t verse;
        const rapidjson::Value* text;  // null for an entry without text
    };

    detail::Shape shape = detail::Shape::None;

    // Every distinct normalised name of the translation (empty included), by id.
    std::vector<std::string> book_names;
    std::unordered_map<std::string, uint32_t> book_ids;
    // Book id of each element of "verses" (flat) or "books" (nested), in file
    // order, so that a scan never normalises a stored name again.
    std::vector<uint32_t> element_book;

    std::vector<Entry> entries;
    std::vector<uint32_t> table;  // open addressing: entry index + 1, 0 = free

    const Entry* find(uint32_t book, int chapter, int verse) const;
    void insert(uint32_t book, int chapter, int verse, const rapidjson::Value* text);
    void reserve(size_t count);
};

VerseIndex build_verse_index(const rapidjson::Value& net_data);

// The index points into net_data: declared after it, it is built after it and
// dropped before it, and both live on the heap, so moving a Translation moves
// neither.
struct Translation::Impl {
    JsonFile net_data;
    VerseIndex verse_index;

    Impl() : verse_index(build_verse_index(net_data.root())) {}
    explicit Impl(JsonFile file)
        : net_data(std::move(file)), verse_index(build_verse_index(net_data.root()))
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
    static VerseList make_list(JsonFile messages);
};

}  // namespace detail

}  // namespace verse
