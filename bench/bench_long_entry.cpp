// A verse list entry of 2 MB, from the entry text to the passage, in a few
// shapes: verses the index holds, verses only the loose scan finds, a book
// the translation lacks, and text that holds no reference at all.
#include "verse/verse_api.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr qsizetype ENTRY_SIZE = 2 * 1024 * 1024;

// 66 books of 30 chapters of 16 verses, flat: about the size of a Bible.
const verse::Translation& translation()
{
    static const verse::Translation t = [] {
        std::string json = R"({"verses": [)";
        bool first = true;
        for (int b = 1; b <= 66; ++b)
            for (int c = 1; c <= 30; ++c)
                for (int v = 1; v <= 16; ++v) {
                    json += first ? "" : ",";
                    first = false;
                    json += R"({"book_name": "Book)" + std::to_string(b) + R"(", "chapter": )" +
                            std::to_string(c) + R"(, "verse": )" + std::to_string(v) +
                            R"(, "text": "Some verse text of ordinary length."})";
                }
        json += "]}";
        return verse::Translation::parse(json.data(), json.size());
    }();
    return t;
}

void long_entry(benchmark::State& state, const char* head, const char* unit)
{
    QString entry = QString::fromLatin1(head);
    const QString more = QString::fromLatin1(unit);
    while (entry.size() < ENTRY_SIZE)
        entry += more;
    for (auto _ : state) {
        const verse::PassageResult r = verse::lookup_entry(translation(), entry);
        benchmark::DoNotOptimize(r.passage_text.size());
    }
}

void BM_long_entry_indexed(benchmark::State& s) { long_entry(s, "Book3 3:16", ",3:16"); }
void BM_long_entry_scanned(benchmark::State& s) { long_entry(s, "Book 3:16", ",3:16"); }
void BM_long_entry_unknown_book(benchmark::State& s) { long_entry(s, "Nothing 3:16", ",3:16"); }
void BM_long_entry_ranges(benchmark::State& s) { long_entry(s, "Book3 3:1-500", ",3:1-500"); }
void BM_long_entry_no_reference(benchmark::State& s) { long_entry(s, "Book3 3:16", "x"); }

}  // namespace

BENCHMARK(BM_long_entry_indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_long_entry_scanned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_long_entry_unknown_book)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_long_entry_ranges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_long_entry_no_reference)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
