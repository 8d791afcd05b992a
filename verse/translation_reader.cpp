// A translation read straight into its verse records: one pass of the JSON
// reader, in place over the file's bytes, keeping only what the lookup uses.
// The same builder takes the events of values already parsed, so that both
// roads share every rule.
#include "verse/json_depth.h"
#include "verse/json_numbers.h"
#include "verse/verse_internal.h"

#include <rapidjson/reader.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace verse {

namespace detail {

StoredNumber StoredNumber::of_double(double d)
{
    StoredNumber n;
    // NaN fails every comparison; the bounds keep the truncation in range.
    if (d > double(INT_MIN) - 1.0 && d < double(INT_MAX) + 1.0) {
        n.index = int32_t(d);
        n.has_index = true;
    }
    if (d >= double(INT_MIN) && d <= double(INT_MAX) && d == std::trunc(d)) {
        n.exact = int32_t(d);
        n.has_exact = true;
    }
    return n;
}

StoredNumber StoredNumber::of_text(const char* s, size_t n)
{
    StoredNumber v;
    if (const std::optional<int> i = utf8_to_int(s, n)) {
        v.index = *i;
        v.has_index = true;
    }
    return v;
}

StoredNumber StoredNumber::of_literal(const char* s, size_t n)
{
    // The reader has checked the grammar: an integer literal is digits after
    // an optional minus. Up to 10 digits it fits 64 bits; beyond, it lies
    // outside 32 bits whether it would be held as an integer or as a real.
    const bool minus = s[0] == '-';
    const size_t digits = n - minus;
    if (digits <= 10) {
        int64_t v = 0;
        size_t i = minus;
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
            v = v * 10 + (s[i] - '0');
        if (i == n)
            return of_int64(minus ? -v : v);
    } else if (std::memchr(s, '.', n) == nullptr && std::memchr(s, 'e', n) == nullptr &&
               std::memchr(s, 'E', n) == nullptr && std::memchr(s, 'I', n) == nullptr) {
        return StoredNumber();
    }
    return of_double(json_numbers::to_double(s, n));
}

namespace {

// Assigns ids to normalised names, normalising each distinct stored name once.
class BookNamer {
public:
    explicit BookNamer(VerseIndex& index) : index_(index) {}

    uint32_t id(std::string_view raw)
    {
        // Neighbouring entries nearly always share their book.
        if (have_last_ && raw == last_raw_)
            return last_id_;
        have_last_ = true;
        last_raw_ = raw;
        auto it = raw_.find(raw);
        if (it != raw_.end())
            return last_id_ = it->second;
        std::string norm = normalize_utf8(raw.data(), raw.size());
        auto [pos, added] = index_.book_ids.try_emplace(norm, uint32_t(index_.book_names.size()));
        if (added)
            index_.book_names.push_back(std::move(norm));
        raw_.emplace(raw, pos->second);
        return last_id_ = pos->second;
    }

private:
    VerseIndex& index_;
    std::unordered_map<std::string_view, uint32_t> raw_;
    std::string_view last_raw_;
    uint32_t last_id_ = 0;
    bool have_last_ = false;
};

// Receives the reader's events (or those of Value::Accept) and keeps, for
// the top-level "verses" and "books", one record per verse object. What a
// value means follows from the object that holds it and its member name;
// everything else is skipped as a whole. A member named twice takes its last
// value: a later scalar overwrites, a later array drops what the earlier one
// gave.
class Builder {
public:
    explicit Builder(VerseIndex& index) : index_(index), namer_(index) {}

    // The shape the values give, once the whole text has been read.
    void finish()
    {
        if (flat_any_) {
            index_.shape = Shape::Flat;
            index_.records = std::move(flat_);
        } else if (nested_any_) {
            index_.shape = Shape::Nested;
            index_.records = std::move(nested_);
        }
        index_.build_table();
    }

    bool Null() { return scalar(); }
    bool Bool(bool b) { return number(StoredNumber::of_int64(b ? 1 : 0)); }
    bool Int(int i) { return number(StoredNumber::of_int64(i)); }
    bool Uint(unsigned u) { return number(StoredNumber::of_uint64(u)); }
    bool Int64(int64_t i) { return number(StoredNumber::of_int64(i)); }
    bool Uint64(uint64_t u) { return number(StoredNumber::of_uint64(u)); }
    bool Double(double d) { return number(StoredNumber::of_double(d)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        if (skip_ || (field_ != Field::Chapter && field_ != Field::Verse))
            return scalar();
        return number(StoredNumber::of_literal(s, n));
    }

    bool String(const char* s, rapidjson::SizeType n, bool)
    {
        if (skip_)
            return true;
        switch (field_) {
        case Field::BookName:
            flat_book_ = std::string_view(s, n);
            has_flat_book_ = true;
            break;
        case Field::Name: book_name_ = std::string_view(s, n); break;
        case Field::Chapter: chapter_value() = StoredNumber::of_text(s, n); break;
        case Field::Verse: record_.verse = StoredNumber::of_text(s, n); break;
        case Field::Text:
            record_.text = s;
            record_.text_size = n;
            break;
        default: return scalar();
        }
        field_ = Field::None;
        return true;
    }

    bool Key(const char* s, rapidjson::SizeType n, bool)
    {
        if (skip_)
            return true;
        const std::string_view key(s, n);
        field_ = Field::None;
        switch (context()) {
        case Ctx::Top:
            if (key == "verses") {
                field_ = Field::Verses;
                flat_.clear();
                flat_any_ = false;
            } else if (key == "books") {
                field_ = Field::Books;
                nested_.clear();
                nested_any_ = false;
            }
            break;
        case Ctx::FlatEntry:
            if (key == "book_name") {
                field_ = Field::BookName;
                has_flat_book_ = false;
            } else if (key == "chapter") {
                field_ = Field::Chapter;
                record_.chapter = StoredNumber();
            } else {
                verse_key(key);
            }
            break;
        case Ctx::Book:
            if (key == "name") {
                field_ = Field::Name;
                book_name_ = std::string_view();
            } else if (key == "chapters") {
                field_ = Field::Chapters;
                nested_.resize(book_begin_);
            }
            break;
        case Ctx::Chapter:
            if (key == "chapter") {
                field_ = Field::Chapter;
                chapter_ = StoredNumber();
            } else if (key == "verses") {
                field_ = Field::ChapterVerses;
                nested_.resize(chapter_begin_);
            }
            break;
        case Ctx::Verse: verse_key(key); break;
        default: break;
        }
        return true;
    }

    bool StartObject()
    {
        if (++depth_ > MAX_JSON_DEPTH)
            return false;
        if (skip_) {
            ++skip_;
            return true;
        }
        Ctx next = Ctx::Skip;
        switch (context()) {
        case Ctx::Root: next = Ctx::Top; break;
        case Ctx::FlatList:
            flat_any_ = true;
            next = Ctx::FlatEntry;
            record_ = VerseIndex::Record();
            has_flat_book_ = false;
            break;
        case Ctx::BookList:
            nested_any_ = true;
            next = Ctx::Book;
            book_begin_ = nested_.size();
            book_name_ = std::string_view();
            break;
        case Ctx::ChapterList:
            next = Ctx::Chapter;
            chapter_begin_ = nested_.size();
            chapter_ = StoredNumber();
            break;
        case Ctx::VerseList:
            next = Ctx::Verse;
            record_ = VerseIndex::Record();
            break;
        default: break;
        }
        return enter(next);
    }

    bool EndObject(rapidjson::SizeType)
    {
        --depth_;
        if (skip_) {
            --skip_;
            return true;
        }
        switch (context()) {
        // A record that neither the index nor the scan could ever use is
        // left out, so that a long list of such objects costs no memory.
        case Ctx::FlatEntry:
            if (has_flat_book_ && record_.chapter.has_index && record_.verse.has_index) {
                record_.book = namer_.id(flat_book_);
                flat_.push_back(record_);
            }
            break;
        case Ctx::Verse:
            if (record_.verse.has_index)
                nested_.push_back(record_);
            break;
        case Ctx::Chapter:
            // Its "chapter" may follow its "verses".
            for (size_t i = chapter_begin_; i < nested_.size(); ++i)
                nested_[i].chapter = chapter_;
            break;
        case Ctx::Book: {
            // A book without a text "name" counts as named with empty text.
            const uint32_t id = namer_.id(book_name_);
            for (size_t i = book_begin_; i < nested_.size(); ++i)
                nested_[i].book = id;
            break;
        }
        default: break;
        }
        leave();
        return true;
    }

    bool StartArray()
    {
        if (++depth_ > MAX_JSON_DEPTH)
            return false;
        if (skip_) {
            ++skip_;
            return true;
        }
        Ctx next = Ctx::Skip;
        switch (context()) {
        case Ctx::Top:
            next = field_ == Field::Verses  ? Ctx::FlatList
                   : field_ == Field::Books ? Ctx::BookList
                                            : Ctx::Skip;
            break;
        case Ctx::Book: next = field_ == Field::Chapters ? Ctx::ChapterList : Ctx::Skip; break;
        case Ctx::Chapter:
            next = field_ == Field::ChapterVerses ? Ctx::VerseList : Ctx::Skip;
            break;
        default: element(); break;
        }
        return enter(next);
    }

    bool EndArray(rapidjson::SizeType)
    {
        --depth_;
        if (skip_) {
            --skip_;
            return true;
        }
        leave();
        return true;
    }

private:
    // Where the reader stands: the containers the lookup reads, or Skip for
    // a value inside anything else.
    enum class Ctx : uint8_t {
        Root,
        Top,
        FlatList,
        FlatEntry,
        BookList,
        Book,
        ChapterList,
        Chapter,
        VerseList,
        Verse,
        Skip,
    };
    // What the member being read is to the lookup.
    enum class Field : uint8_t {
        None,
        Verses,
        Books,
        BookName,
        Name,
        Chapters,
        Chapter,
        ChapterVerses,
        Verse,
        Text,
    };

    Ctx context() const { return open_ == 0 ? Ctx::Root : stack_[open_ - 1]; }

    bool enter(Ctx next)
    {
        field_ = Field::None;
        if (next == Ctx::Skip)
            skip_ = 1;
        else
            stack_[open_++] = next;
        return true;
    }
    void leave()
    {
        --open_;
        field_ = Field::None;
    }

    // A list element that is not an object still makes its list non-empty.
    void element()
    {
        if (context() == Ctx::FlatList)
            flat_any_ = true;
        else if (context() == Ctx::BookList)
            nested_any_ = true;
    }

    // "verse" and "text", in a flat entry or a nested verse object.
    void verse_key(std::string_view key)
    {
        if (key == "verse") {
            field_ = Field::Verse;
            record_.verse = StoredNumber();
        } else if (key == "text") {
            field_ = Field::Text;
            record_.text = nullptr;
            record_.text_size = 0;
        }
    }

    StoredNumber& chapter_value() { return context() == Ctx::Chapter ? chapter_ : record_.chapter; }

    bool number(const StoredNumber& n)
    {
        if (skip_)
            return true;
        if (field_ == Field::Chapter)
            chapter_value() = n;
        else if (field_ == Field::Verse)
            record_.verse = n;
        else
            return scalar();
        field_ = Field::None;
        return true;
    }

    // A value the lookup does not use: it only counts as a list element.
    bool scalar()
    {
        if (!skip_) {
            element();
            field_ = Field::None;
        }
        return true;
    }

    VerseIndex& index_;
    BookNamer namer_;
    Ctx stack_[8] = {};
    int open_ = 0;
    int skip_ = 0;  // depth inside a skipped value
    int depth_ = 0;
    Field field_ = Field::None;

    // The last "verses" and "books" values; the shape is known at the end.
    std::vector<VerseIndex::Record> flat_, nested_;
    bool flat_any_ = false, nested_any_ = false;

    VerseIndex::Record record_;  // the flat entry or nested verse being read
    std::string_view flat_book_;
    bool has_flat_book_ = false;
    size_t book_begin_ = 0, chapter_begin_ = 0;  // the records of the open book and chapter
    std::string_view book_name_;
    StoredNumber chapter_;
};

}  // namespace

}  // namespace detail

VerseIndex build_verse_index(const rapidjson::Value& net_data)
{
    VerseIndex index;
    detail::Builder builder(index);
    net_data.Accept(builder);
    builder.finish();
    return index;
}

bool build_verse_index_in_place(char* text, size_t size, VerseIndex* index, bool* number_too_big)
{
    // Numbers arrive as text, converted only where the lookup reads them.
    // Encoding is checked before, as for every data file.
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNanAndInfFlag |
                               rapidjson::kParseNumbersAsStringsFlag;
    *index = VerseIndex();
    detail::Builder builder(*index);
    rapidjson::InsituStringStream in(text);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<flags>(in, builder);
    *number_too_big = result.Code() == rapidjson::kParseErrorNumberTooBig;
    // A NUL byte ends the reader's text early: the rest makes the file invalid.
    if (result.IsError() || in.Tell() != size) {
        *index = VerseIndex();
        return false;
    }
    builder.finish();
    return true;
}

}  // namespace verse
