// Loading and indexing a translation in both shapes, and looking up a
// 1,000-entry verse list (index hits) and a 5-entry one (index misses).
#include "bench/bench_data.h"
#include "verse/verse_internal.h"

#include <benchmark/benchmark.h>

namespace {

using bench::data_dir;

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

void lookup(benchmark::State& state, const char* messages_file)
{
    const verse::Translation net =
        verse::load_translation_file(data_dir(), "translation_flat.json");
    const verse::VerseList messages =
        verse::load_verse_list(data_dir(), QString::fromLatin1(messages_file));
    if (!net.loaded() || !messages.loaded()) {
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

// The parse and the index alone, through the library's own reader, to split load_index.
void BM_parse_only(benchmark::State& state)
{
    for (auto _ : state) {
        verse::JsonFile f = verse::load_json_file(data_dir(), "translation_flat.json");
        if (!f.loaded()) {
            state.SkipWithError(bench::missing_inputs("translation_flat.json").c_str());
            return;
        }
        benchmark::DoNotOptimize(f.root().IsObject());
    }
}

void BM_index_only(benchmark::State& state)
{
    const verse::JsonFile f = verse::load_json_file(data_dir(), "translation_flat.json");
    if (!f.loaded()) {
        state.SkipWithError(bench::missing_inputs("translation_flat.json").c_str());
        return;
    }
    for (auto _ : state) {
        verse::VerseIndex index = verse::build_verse_index(f.root());
        benchmark::DoNotOptimize(index.entries.size());
    }
}

void BM_load_index(benchmark::State& s) { load(s, "translation_flat.json"); }
void BM_load_index_nested(benchmark::State& s) { load(s, "translation_nested.json"); }
void BM_lookup_1000(benchmark::State& s) { lookup(s, "messages.json"); }
void BM_lookup_scan_5(benchmark::State& s) { lookup(s, "messages_scan.json"); }

}  // namespace

BENCHMARK(BM_load_index)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_index_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_index_nested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_scan_5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
