// The verse index, the loose scan behind it and passage assembly.
#include "verse/verse_internal.h"

#include <QCoreApplication>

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

uint64_t mix(uint32_t book, int chapter, int verse)
{
    uint64_t h = (uint64_t(book) << 32 | uint32_t(chapter)) * 0x9E3779B97F4A7C15ull;
    h ^= uint32_t(verse) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

}  // namespace

}  // namespace detail

using detail::Shape;

const VerseIndex::Record* VerseIndex::find(uint32_t book, int chapter, int verse) const
{
    if (table.empty())
        return nullptr;
    const size_t mask = table.size() - 1;
    for (size_t i = detail::mix(book, chapter, verse) & mask;; i = (i + 1) & mask) {
        const uint32_t s = table[i];
        if (s == 0)
            return nullptr;
        const Record& r = records[s - 1];
        if (r.book == book && r.chapter.index == chapter && r.verse.index == verse)
            return &r;
    }
}

void VerseIndex::build_table()
{
    // Indexed: a record with a book whose name is not empty, and both numbers.
    auto indexed = [&](const Record& r) {
        return r.book != NO_BOOK && !book_names[r.book].empty() && r.chapter.has_index &&
               r.verse.has_index;
    };
    size_t count = 0;
    for (const Record& r : records)
        count += indexed(r);
    verse_count = 0;
    table.clear();
    if (count == 0)
        return;
    size_t size = 64;
    while (size < count * 2)
        size *= 2;
    table.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t k = 0; k < records.size(); ++k) {
        const Record& r = records[k];
        if (!indexed(r))
            continue;
        size_t i = detail::mix(r.book, r.chapter.index, r.verse.index) & mask;
        for (; table[i] != 0; i = (i + 1) & mask) {
            const Record& o = records[table[i] - 1];
            if (o.book == r.book && o.chapter.index == r.chapter.index &&
                o.verse.index == r.verse.index)
                break;
        }
        // A later record with the same key replaces an earlier one.
        verse_count += table[i] == 0;
        table[i] = uint32_t(k + 1);
    }
}

namespace {

// Shown in place of a verse the translation lacks; never a signal of its own.
// In the interface's language where one is loaded; the command-line tools load
// none, so their output stays English.
QString not_found_text() { return QCoreApplication::translate("Passage", "Passage not found"); }

// A verse's UTF-8 text, pointing into the translation; nothing when it is missing.
using Found = std::optional<std::string_view>;

// One requested book, normalised once for all the verses of a passage.
class BookLookup {
public:
    BookLookup(const Translation& translation, const QString& book_name)
        : index_(detail::Access::of(translation).verse_index),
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
            if (const VerseIndex::Record* r = index_.find(id_, *chapter, verse))
                return r->text_view();  // empty when it has no text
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
        for_each_candidate([&](const VerseIndex::Record& r) {
            if (!r.chapter.equals(chapter) || !r.verse.equals(verse))
                return false;
            result = hit_text(r);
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
        for_each_candidate([&](const VerseIndex::Record& r) {
            if (r.chapter.has_exact && r.verse.has_exact)
                memo_.try_emplace(memo_key(r.chapter.exact, r.verse.exact), hit_text(r));
            return false;
        });
    }

    // What a hit gives: the flat shape's "text" (empty when it has none), or
    // the nested shape's, whose absence ends the scan with nothing found.
    Found hit_text(const VerseIndex::Record& r) const
    {
        if (index_.shape == Shape::Nested && !r.text)
            return std::nullopt;
        return r.text_view();
    }

    // Calls f(record) for every record of a matching book in file order, the
    // scan's order in both shapes, until f returns true.
    template <typename F>
    void for_each_candidate(F&& f)
    {
        const VerseIndex& t = index_;
        if (match_.empty()) {
            match_.resize(t.book_names.size());
            for (size_t i = 0; i < t.book_names.size(); ++i)
                match_[i] = detail::names_match(name_, t.book_names[i]);
        }
        for (const VerseIndex::Record& r : t.records)
            if (r.book != VerseIndex::NO_BOOK && match_[r.book] && f(r))
                return;
    }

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
    QByteArray missing;
    joined.reserve(256);
    bool first = true;
    for_each_passage_verse(ranges, [&](const std::optional<int>& chapter, int verse) {
        if (!first)
            joined += ' ';
        first = false;
        if (const auto text = lookup.text(chapter, verse)) {
            joined += *text;
        } else {
            if (missing.isEmpty())
                missing = not_found_text().toUtf8();
            joined.append(missing.constData(), size_t(missing.size()));
        }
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
    const QString passage = result.valid ? result.passage_text : not_found_text();
    const QString display =
        result.valid
            ? result.reference_display
            : (ref.isEmpty() ? QCoreApplication::translate("Passage", "Unknown reference") : ref);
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
