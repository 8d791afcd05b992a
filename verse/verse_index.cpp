// The verse index, the loose scan behind it and passage assembly.
#include "verse/verse_internal.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace verse {

namespace detail {

const rapidjson::Value* member(const rapidjson::Value& object, std::string_view name)
{
    if (!object.IsObject())
        return nullptr;
    for (const auto& m : object.GetObject())
        if (m.name.GetStringLength() == name.size() &&
            std::memcmp(m.name.GetString(), name.data(), name.size()) == 0)
            return &m.value;
    return nullptr;
}

const rapidjson::Value* string_member(const rapidjson::Value& object, std::string_view name)
{
    const rapidjson::Value* v = member(object, name);
    return v && v->IsString() ? v : nullptr;
}

QString to_qstring(const rapidjson::Value* text)
{
    if (!text || !text->IsString())
        return QString("");
    return QString::fromUtf8(text->GetString(), qsizetype(text->GetStringLength()));
}

namespace {

const rapidjson::Value* nonempty_array(const rapidjson::Value& net_data, std::string_view name)
{
    const rapidjson::Value* v = member(net_data, name);
    return v && v->IsArray() && !v->Empty() ? v : nullptr;
}

// Elements of a member that should hold an array; anything else holds none.
template <typename F>
void for_each_element(const rapidjson::Value& object, std::string_view name, F&& f)
{
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsArray())
        return;
    for (const auto& e : v->GetArray())
        f(e);
}

}  // namespace

Shape shape_of(const rapidjson::Value& net_data, const rapidjson::Value** list)
{
    if (const rapidjson::Value* verses = nonempty_array(net_data, "verses")) {
        *list = verses;
        return Shape::Flat;
    }
    if (const rapidjson::Value* books = nonempty_array(net_data, "books")) {
        *list = books;
        return Shape::Nested;
    }
    *list = nullptr;
    return Shape::None;
}

namespace {

// Assigns ids to normalised names, normalising each distinct stored name once.
class BookNamer {
public:
    explicit BookNamer(VerseIndex& impl) : impl_(impl) {}

    uint32_t id(const rapidjson::Value* name)
    {
        std::string_view raw = name ? std::string_view(name->GetString(), name->GetStringLength())
                                    : std::string_view();
        // Neighbouring entries nearly always share their book.
        if (have_last_ && raw == last_raw_)
            return last_id_;
        have_last_ = true;
        last_raw_ = raw;
        auto it = raw_.find(raw);
        if (it != raw_.end())
            return last_id_ = it->second;
        std::string norm = normalize_utf8(raw.data(), raw.size());
        auto [pos, added] = impl_.book_ids.try_emplace(norm, uint32_t(impl_.book_names.size()));
        if (added)
            impl_.book_names.push_back(std::move(norm));
        raw_.emplace(raw, pos->second);
        return last_id_ = pos->second;
    }

private:
    VerseIndex& impl_;
    std::unordered_map<std::string_view, uint32_t> raw_;
    std::string_view last_raw_;
    uint32_t last_id_ = 0;
    bool have_last_ = false;
};

uint64_t mix(uint32_t book, int chapter, int verse)
{
    uint64_t h = (uint64_t(book) << 32 | uint32_t(chapter)) * 0x9E3779B97F4A7C15ull;
    h ^= uint32_t(verse) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// Fills the book tables and element_book of an index (without entries).
void build_scan_tables(const rapidjson::Value& net_data, VerseIndex& impl)
{
    const rapidjson::Value* list = nullptr;
    impl.shape = shape_of(net_data, &list);
    if (impl.shape == Shape::None)
        return;
    BookNamer namer(impl);
    impl.element_book.reserve(list->Size());
    for (const auto& e : list->GetArray()) {
        if (!e.IsObject()) {
            impl.element_book.push_back(VerseIndex::NO_BOOK);
        } else if (impl.shape == Shape::Flat) {
            // A flat entry without a text "book_name" is passed over by the scan.
            const rapidjson::Value* name = string_member(e, "book_name");
            impl.element_book.push_back(name ? namer.id(name) : VerseIndex::NO_BOOK);
        } else {
            // A nested book without a name counts as named with empty text.
            impl.element_book.push_back(namer.id(string_member(e, "name")));
        }
    }
}

}  // namespace

}  // namespace detail

using detail::Shape;

const VerseIndex::Entry* VerseIndex::find(uint32_t book, int chapter, int verse) const
{
    if (table.empty())
        return nullptr;
    const size_t mask = table.size() - 1;
    for (size_t i = detail::mix(book, chapter, verse) & mask;; i = (i + 1) & mask) {
        const uint32_t s = table[i];
        if (s == 0)
            return nullptr;
        const Entry& e = entries[s - 1];
        if (e.book == book && e.chapter == chapter && e.verse == verse)
            return &e;
    }
}

void VerseIndex::reserve(size_t count)
{
    // Sized once, so that neither array is ever copied while growing.
    entries.reserve(count);
    size_t size = 64;
    while (size < count * 2)
        size *= 2;
    if (size > table.size()) {
        table.assign(size, 0);
        for (size_t k = 0; k < entries.size(); ++k) {
            size_t i =
                detail::mix(entries[k].book, entries[k].chapter, entries[k].verse) & (size - 1);
            while (table[i] != 0)
                i = (i + 1) & (size - 1);
            table[i] = uint32_t(k + 1);
        }
    }
}

void VerseIndex::insert(uint32_t book, int chapter, int verse, const rapidjson::Value* text)
{
    if ((entries.size() + 1) * 2 > table.size())
        reserve(std::max<size_t>(32, entries.size() * 2));
    const size_t mask = table.size() - 1;
    size_t i = detail::mix(book, chapter, verse) & mask;
    for (; table[i] != 0; i = (i + 1) & mask) {
        Entry& e = entries[table[i] - 1];
        if (e.book == book && e.chapter == chapter && e.verse == verse) {
            e.text = text;  // a later entry replaces an earlier one
            return;
        }
    }
    entries.push_back({book, chapter, verse, text});
    table[i] = uint32_t(entries.size());
}

VerseIndex build_verse_index(const rapidjson::Value& net_data)
{
    VerseIndex index;
    VerseIndex& impl = index;
    detail::build_scan_tables(net_data, impl);

    auto add_entry = [&](uint32_t book, const rapidjson::Value* chapter,
                         const rapidjson::Value* verse, const rapidjson::Value* text) {
        if (!chapter || !verse)
            return;
        const std::optional<int> c = detail::value_to_int(*chapter);
        const std::optional<int> v = detail::value_to_int(*verse);
        if (!c || !v)
            return;
        impl.insert(book, *c, *v, text);
    };
    auto add = [&](uint32_t book, const rapidjson::Value* chapter, const rapidjson::Value* verse,
                   const rapidjson::Value& holder) {
        add_entry(book, chapter, verse, detail::string_member(holder, "text"));
    };

    const rapidjson::Value* list = nullptr;
    detail::shape_of(net_data, &list);
    if (impl.shape == Shape::Flat) {
        // Sized by the entries that can be indexed, not by the elements: a
        // long array of bare values must not reserve room for each.
        size_t count = 0;
        for (uint32_t book : impl.element_book)
            count += book != VerseIndex::NO_BOOK && !impl.book_names[book].empty();
        impl.reserve(count);
        size_t i = 0;
        for (const auto& e : list->GetArray()) {
            const uint32_t book = impl.element_book[i++];
            if (book == VerseIndex::NO_BOOK || impl.book_names[book].empty())
                continue;
            // One pass over the members, each name taken at its first place.
            const rapidjson::Value *chapter = nullptr, *verse = nullptr, *text = nullptr;
            bool seen_text = false;
            for (const auto& m : e.GetObject()) {
                const std::string_view name(m.name.GetString(), m.name.GetStringLength());
                if (name == "chapter" && !chapter)
                    chapter = &m.value;
                else if (name == "verse" && !verse)
                    verse = &m.value;
                else if (name == "text" && !seen_text)
                    seen_text = true, text = m.value.IsString() ? &m.value : nullptr;
            }
            add_entry(book, chapter, verse, text);
        }
    } else if (impl.shape == Shape::Nested) {
        size_t count = 0, k = 0;
        for (const auto& b : list->GetArray()) {
            const uint32_t book = impl.element_book[k++];
            if (book == VerseIndex::NO_BOOK || impl.book_names[book].empty())
                continue;
            detail::for_each_element(b, "chapters", [&](const rapidjson::Value& ch) {
                detail::for_each_element(ch, "verses", [&](const rapidjson::Value& vs) {
                    count += detail::member(vs, "verse") != nullptr;
                });
            });
        }
        impl.reserve(count);
        size_t i = 0;
        for (const auto& b : list->GetArray()) {
            const uint32_t book = impl.element_book[i++];
            if (book == VerseIndex::NO_BOOK || impl.book_names[book].empty())
                continue;
            detail::for_each_element(b, "chapters", [&](const rapidjson::Value& ch) {
                if (!ch.IsObject())
                    return;
                const rapidjson::Value* chapter = detail::member(ch, "chapter");
                detail::for_each_element(ch, "verses", [&](const rapidjson::Value& vs) {
                    if (vs.IsObject())
                        add(book, chapter, detail::member(vs, "verse"), vs);
                });
            });
        }
    }
    return index;
}

namespace {

// Shown in place of a verse the translation lacks; never a signal of its own.
constexpr std::string_view NOT_FOUND = "Passage not found";

// A verse's UTF-8 text, pointing into the document; nothing when it is missing.
using Found = std::optional<std::string_view>;

std::string_view view(const rapidjson::Value* text)
{
    return text ? std::string_view(text->GetString(), text->GetStringLength()) : std::string_view();
}

// One requested book, normalised once for all the verses of a passage.
class BookLookup {
public:
    BookLookup(const Translation& translation, const QString& book_name)
        : net_data_(detail::Access::of(translation).net_data.root()),
          index_(detail::Access::of(translation).verse_index),
          name_(detail::normalize_utf16(book_name))
    {
        auto it = index_.book_ids.find(name_);
        if (it != index_.book_ids.end())
            id_ = it->second;
    }

    Found text(const std::optional<int>& chapter, int verse)
    {
        if (!chapter)
            return std::nullopt;
        if (id_ != VerseIndex::NO_BOOK)
            if (const VerseIndex::Entry* e = index_.find(id_, *chapter, verse))
                return view(e->text);
        return scan(*chapter, verse);
    }

private:
    Found scan(int chapter, int verse)
    {
        // A passage that needs the scan for more than one verse (a long list
        // of references to a book the index lacks) reads the data once and
        // answers the rest from a table, instead of one pass per verse.
        if (++scans_ > 1) {
            if (!memo_built_)
                build_memo();
            auto it = memo_.find(memo_key(chapter, verse));
            return it != memo_.end() ? it->second : std::nullopt;
        }
        Found result;
        for_each_candidate([&](const rapidjson::Value& c, const rapidjson::Value& v,
                               const rapidjson::Value& holder) {
            if (!detail::value_equals(c, chapter) || !detail::value_equals(v, verse))
                return false;
            result = hit_text(holder);
            return true;
        });
        return result;
    }

    static uint64_t memo_key(int chapter, int verse)
    {
        return uint64_t(uint32_t(chapter)) << 32 | uint32_t(verse);
    }

    // The first candidate in scan order wins, as it would in a scan of its own.
    void build_memo()
    {
        memo_built_ = true;
        for_each_candidate([&](const rapidjson::Value& c, const rapidjson::Value& v,
                               const rapidjson::Value& holder) {
            const std::optional<int> chapter = detail::exact_int(c);
            const std::optional<int> verse = detail::exact_int(v);
            if (chapter && verse)
                memo_.try_emplace(memo_key(*chapter, *verse), hit_text(holder));
            return false;
        });
    }

    // What a hit gives: the flat shape's "text" (empty when it has none), or
    // the nested shape's, whose absence ends the scan with nothing found.
    Found hit_text(const rapidjson::Value& holder) const
    {
        const rapidjson::Value* text = detail::string_member(holder, "text");
        if (index_.shape == Shape::Nested && !text)
            return std::nullopt;
        return view(text);
    }

    // Calls f(stored chapter, stored verse, entry) for every entry of a
    // matching book in scan order, until f returns true.
    template <typename F>
    void for_each_candidate(F&& f)
    {
        const VerseIndex& t = index_;
        if (match_.empty()) {
            match_.resize(t.book_names.size());
            for (size_t i = 0; i < t.book_names.size(); ++i)
                match_[i] = detail::names_match(name_, t.book_names[i]);
        }
        const rapidjson::Value* list = nullptr;
        detail::shape_of(net_data_, &list);
        if (t.shape == Shape::Flat) {
            size_t i = 0;
            for (const auto& e : list->GetArray()) {
                const uint32_t book = t.element_book[i++];
                if (book == VerseIndex::NO_BOOK || !match_[book])
                    continue;
                const rapidjson::Value* c = detail::member(e, "chapter");
                const rapidjson::Value* v = detail::member(e, "verse");
                if (c && v && f(*c, *v, e))
                    return;
            }
        } else if (t.shape == Shape::Nested) {
            size_t i = 0;
            for (const auto& b : list->GetArray()) {
                const uint32_t book = t.element_book[i++];
                if (book == VerseIndex::NO_BOOK || !match_[book])
                    continue;
                const rapidjson::Value* chapters = detail::member(b, "chapters");
                if (!chapters || !chapters->IsArray())
                    continue;
                for (const auto& ch : chapters->GetArray()) {
                    const rapidjson::Value* c =
                        ch.IsObject() ? detail::member(ch, "chapter") : nullptr;
                    const rapidjson::Value* verses = c ? detail::member(ch, "verses") : nullptr;
                    if (!verses || !verses->IsArray())
                        continue;
                    for (const auto& vs : verses->GetArray()) {
                        const rapidjson::Value* v =
                            vs.IsObject() ? detail::member(vs, "verse") : nullptr;
                        if (v && f(*c, *v, vs))
                            return;
                    }
                }
            }
        }
    }

    const rapidjson::Value& net_data_;
    const VerseIndex& index_;
    std::string name_;
    uint32_t id_ = VerseIndex::NO_BOOK;
    std::vector<char> match_;
    int scans_ = 0;
    bool memo_built_ = false;
    std::unordered_map<uint64_t, Found> memo_;
};

// Calls f(chapter, verse) for the verses a passage takes, in order, within
// both bounds, until f returns true.
template <typename F>
void for_each_passage_verse(const std::vector<VerseRange>& ranges, F&& f)
{
    int64_t taken = 0;
    std::optional<int> chapter;
    const QString* chapter_text = nullptr;
    for (const VerseRange& r : ranges) {
        if (!chapter_text || r.chapter != *chapter_text)
            chapter = detail::text_to_int(r.chapter);
        chapter_text = &r.chapter;
        const int64_t last = std::min<int64_t>(r.end, int64_t(r.start) + MAX_RANGE_VERSES - 1);
        for (int64_t v = r.start; v <= last; ++v) {
            if (taken++ == MAX_PASSAGE_VERSES || f(chapter, int(v)))
                return;
        }
    }
}

}  // namespace

std::optional<QString> get_passage_text(const Translation& translation, const QString& book_name,
                                        const QString& chapter, int verse_number)
{
    BookLookup lookup(translation, book_name);
    const Found text = lookup.text(detail::text_to_int(chapter), verse_number);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text->data(), qsizetype(text->size()));
}

PassageResult build_passage_text(const Translation& translation, const QString& book_name,
                                 const QString& ref_text, const QString& original_ref)
{
    QString book = book_name;
    QString ref = ref_text;
    if (book.isEmpty() && !original_ref.isNull())
        std::tie(book, ref) = parse_verse_ref(original_ref);

    const std::vector<VerseRange> ranges = detail::parse_reference_segments(ref, true);
    QString display;
    display.reserve(book.size() + 1 + ref.size());
    display.append(book).append(QLatin1Char(' ')).append(ref);
    display = std::move(display).trimmed();
    if (book.isEmpty() || ranges.empty())
        return {QString(""), (original_ref.isEmpty() ? display : original_ref).trimmed(), false};

    BookLookup lookup(translation, book);
    // Joined as UTF-8 and decoded once.
    std::string joined;
    joined.reserve(256);
    bool first = true;
    for_each_passage_verse(ranges, [&](const std::optional<int>& chapter, int verse) {
        if (!first)
            joined += ' ';
        first = false;
        joined += lookup.text(chapter, verse).value_or(NOT_FOUND);
        return false;
    });
    return {QString::fromUtf8(joined.data(), qsizetype(joined.size())).trimmed(), display, true};
}

PassageFound find_passage(const Translation& translation, const QString& book_name,
                          const std::vector<VerseRange>& ranges)
{
    BookLookup lookup(translation, book_name);
    PassageFound found = PassageFound::NoVerses;
    for_each_passage_verse(ranges, [&](const std::optional<int>& chapter, int verse) {
        found = lookup.text(chapter, verse) ? PassageFound::Found : PassageFound::NoneFound;
        return found == PassageFound::Found;
    });
    return found;
}

PassageResult lookup_entry(const Translation& translation, const QString& entry_text)
{
    const QString verse_ref = entry_text.trimmed();
    const auto [book, ref] = parse_verse_ref(verse_ref);
    return build_passage_text(translation, book, ref, verse_ref);
}

VerseBoxText verse_box_text(const PassageResult& result, const QString& verse_ref)
{
    const QString ref = verse_ref.trimmed();
    const QString passage =
        result.valid ? result.passage_text
                     : QString::fromLatin1(NOT_FOUND.data(), qsizetype(NOT_FOUND.size()));
    const QString display = result.valid
                                ? result.reference_display
                                : (ref.isEmpty() ? QStringLiteral("Unknown reference") : ref);
    return {passage.trimmed(), display.trimmed()};
}

namespace {

// At most limit characters of text: cut at the last space before the limit
// when there is one in its second half, never inside a surrogate pair.
QString shown(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > limit / 2)
        cut = space;
    return text.left(cut) + QChar(0x2026);
}

}  // namespace

QString VerseBoxText::text() const
{
    return passage_text + QStringLiteral("\n\n- ") + reference_display;
}

QString VerseBoxText::shown_text() const { return shown_passage() + shown_reference_lines(); }

QString VerseBoxText::shown_passage() const { return shown(passage_text, MAX_BOX_PASSAGE_CHARS); }

QString VerseBoxText::shown_reference_lines() const
{
    return QStringLiteral("\n\n- ") + shown(reference_display, MAX_BOX_REFERENCE_CHARS);
}

}  // namespace verse
