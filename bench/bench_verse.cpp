// Loading and indexing a translation in both shapes, and looking up a
// 1,000-entry verse list (index hits) and a 5-entry one (index misses).
#include "bench/bench_data.h"
#include "verse/verse_internal.h"

#include <benchmark/benchmark.h>
#include <rapidjson/reader.h>

namespace {

using bench::data_dir;

// A pass covers reading, parsing and indexing, and also freeing the translation, since t goes out
// of scope inside the loop.
void load(benchmark::State& state, const char* file)
{
    for (auto _ : state) {
        verse::Translation t = verse::load_translation_file(data_dir(), QString::fromLatin1(file));
        if (!t.loaded()) {
            state.SkipWithError(bench::missing_inputs(file).c_str());
            return;
        }
        benchmark::DoNotOptimize(t.indexed_verses());
    }
}

// One iteration is the whole list, so 5 ms for 1,000 entries means 5 µs an entry. Both files are
// loaded before timing starts.
void lookup(benchmark::State& state, const char* messages_file)
{
    const verse::Translation net =
        verse::load_translation_file(data_dir(), "translation_flat.json");
    const verse::VerseList messages =
        verse::load_verse_list(data_dir(), QString::fromLatin1(messages_file));
    if (!net.loaded() || !messages.loaded()) {
        // Names the file that failed; if both did, the translation is reported first.
        state.SkipWithError(
            bench::missing_inputs(net.loaded() ? messages_file : "translation_flat.json").c_str());
        return;
    }
    const size_t n = messages.size();
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            const QString entry = messages.entry_text(i);
            verse::PassageResult r = verse::lookup_entry(net, entry);
            benchmark::DoNotOptimize(r);
        }
    }
}

// To split load_index: the file read into its buffer, and the floor of any
// reader that parses it in place, a bare RapidJSON pass that keeps nothing.
void BM_read_only(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared inside the loop so that allocating and freeing the buffer count as part of the
        // read.
        verse::FileBytes bytes;
        if (!verse::read_regular_file(bench::data_file("translation_flat.json"),
                                      verse::MAX_DATA_FILE_BYTES, &bytes)) {
            state.SkipWithError(bench::missing_inputs("translation_flat.json").c_str());
            return;
        }
        benchmark::DoNotOptimize(bytes.data.get());
    }
}

// The base class answers true to the parser's events, which keeps it going; a false would end the
// parse with an error.
struct Discard : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Discard> {
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }
};

void BM_parse_floor(benchmark::State& state)
{
    for (auto _ : state) {
        // Parsing in place overwrites the buffer with the decoded strings, so the file has to be
        // read afresh for each pass. This figure therefore includes the cost of BM_read_only.
        verse::FileBytes bytes;
        if (!verse::read_regular_file(bench::data_file("translation_flat.json"),
                                      verse::MAX_DATA_FILE_BYTES, &bytes)) {
            state.SkipWithError(bench::missing_inputs("translation_flat.json").c_str());
            return;
        }
        // The stream carries no length: the parser finds the end by a zero byte, which the buffer
        // must have after the file's text.
        rapidjson::InsituStringStream in(bytes.data.get());
        Discard discard;
        rapidjson::Reader reader;
        // Numbers arrive at RawNumber as text, so no conversion is timed. NaN and Inf are accepted
        // as values.
        constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNanAndInfFlag |
                                   rapidjson::kParseNumbersAsStringsFlag;
        if (reader.Parse<flags>(in, discard).IsError()) {
            state.SkipWithError("translation_flat.json does not parse");
            return;
        }
    }
}

void BM_load_index(benchmark::State& s) { load(s, "translation_flat.json"); }
void BM_load_index_nested(benchmark::State& s) { load(s, "translation_nested.json"); }
void BM_lookup_1000(benchmark::State& s) { lookup(s, "messages.json"); }
void BM_lookup_scan_5(benchmark::State& s) { lookup(s, "messages_scan.json"); }

}  // namespace

// Read this with the next two: at 14 ms here, 2 ms for the read and 10 ms for the floor, bare
// parsing takes 8 ms and storing and indexing about 4 ms.
BENCHMARK(BM_load_index)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_index_nested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_scan_5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
