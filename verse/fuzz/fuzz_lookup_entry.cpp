// Entry text -> passage against a small translation in both shapes, which
// hold the same verses in the same order and so must give the same result.
#include "verse/verse_api.h"

#include <cstdlib>
#include <cstring>

namespace {

// Looks up each fuzz input, taken as entry text, in two translations parsed from the constants
// here, and aborts when the results differ, which the fuzzer reports as a crash. The same text
// then goes through the range parser, the book-name functions and a bound on output size. A verse
// changed in one constant must be changed in the other, at the same place in the order.
const char FLAT[] = R"({"verses":[
 {"book_name":"Genesis","chapter":1,"verse":1,"text":"In the beginning"},
 {"book_name":"John","chapter":3,"verse":16,"text":"For God so loved"},
 {"book_name":"John","chapter":3,"verse":17,"text":"For God sent not"},
 {"book_name":"1 John","chapter":2,"verse":29,"text":"If ye know"},
 {"book_name":"Psalms","chapter":23,"verse":1,"text":"The Lord is my shepherd"},
 {"book_name":"Psalms","chapter":23,"verse":0,"text":"A Psalm of David"},
 {"book_name":"Romans","chapter":8,"verse":28,"text":"And we know"},
 {"book_name":"Romans","chapter":12,"verse":2,"text":"And be not conformed"},
 {"book_name":"\u0411\u044b\u0442\u0438\u0435","chapter":7,"verse":7,"text":"\u0442\u0435\u043a\u0441\u0442"}
]})";

const char NESTED[] = R"({"books":[
 {"name":"Genesis","chapters":[{"chapter":1,"verses":[{"verse":1,"text":"In the beginning"}]}]},
 {"name":"John","chapters":[{"chapter":3,"verses":[{"verse":16,"text":"For God so loved"},{"verse":17,"text":"For God sent not"}]}]},
 {"name":"1 John","chapters":[{"chapter":2,"verses":[{"verse":29,"text":"If ye know"}]}]},
 {"name":"Psalms","chapters":[{"chapter":23,"verses":[{"verse":1,"text":"The Lord is my shepherd"},{"verse":0,"text":"A Psalm of David"}]}]},
 {"name":"Romans","chapters":[{"chapter":8,"verses":[{"verse":28,"text":"And we know"}]},{"chapter":12,"verses":[{"verse":2,"text":"And be not conformed"}]}]},
 {"name":"\u0411\u044b\u0442\u0438\u0435","chapters":[{"chapter":7,"verses":[{"verse":7,"text":"\u0442\u0435\u043a\u0441\u0442"}]}]}
]})";

// strlen leaves out the terminating NUL, which is no part of the JSON.
struct Fixture {
    verse::Translation flat = verse::Translation::parse(FLAT, std::strlen(FLAT));
    verse::Translation nested = verse::Translation::parse(NESTED, std::strlen(NESTED));
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Parsed once per process and shared by all inputs.
    static const Fixture fx;
    // Two translations that both failed to load could agree with each other and hide the failure.
    if (!fx.flat.loaded() || !fx.nested.loaded())
        std::abort();
    // Invalid UTF-8 becomes replacement characters, so any bytes make a usable entry.
    const QString entry = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const verse::PassageResult a = verse::lookup_entry(fx.flat, entry);
    const verse::PassageResult b = verse::lookup_entry(fx.nested, entry);
    if (a.valid != b.valid || a.passage_text != b.passage_text ||
        a.reference_display != b.reference_display)
        std::abort();

    // One range never expands beyond its bound; "Passage not found" is the longest text here.
    for (const verse::VerseRange& r : verse::parse_reference_segments(entry)) {
        // Every parsed range must name a chapter.
        if (r.chapter.isEmpty())
            std::abort();
        (void)verse::get_passage_text(fx.flat, QString(), r.chapter, r.start);
    }
    // The bound grows with the entry, and the + 1 keeps it above zero for an empty one: "John
    // 3:16", 9 units long, is allowed 18 * 10 * MAX_RANGE_VERSES.
    if (a.passage_text.size() > qsizetype(18) * verse::MAX_RANGE_VERSES * (entry.size() + 1))
        std::abort();
    // The results of these two calls are dropped; they only have to return without crashing.
    verse::normalize_book_name(entry);
    verse::books_match(entry, QStringLiteral("1 John"));
    return 0;
}
