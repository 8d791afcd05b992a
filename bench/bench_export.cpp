// export_all_1000: each entry of messages.json looked up as the export
// does, then the workbook written to a scratch file. Named for the list
// make_inputs.py writes; any non-empty list runs, and the entries counter
// says how many were exported.
#include "bench/bench_data.h"
#include "core/spreadsheet.h"
#include "verse/verse_api.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Returns one row per entry in list order. An entry that can't be looked up still gets its row, so
// the row count equals the list size.
std::vector<spreadsheet::Row> lookup_all(const verse::Translation& t, const verse::VerseList& list)
{
    std::vector<spreadsheet::Row> rows;
    const size_t count = list.size();
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const QString verse_ref = list.entry_text(i).trimmed();
        verse::PassageResult r = verse::lookup_entry(t, verse_ref);
        if (!r.valid) {
            // "Foo 99:1", if not found, gives the text "Invalid reference: Foo 99:1" under the
            // heading "Foo 99:1"; a blank entry gets the heading "Unknown reference".
            r.passage_text = QStringLiteral("Invalid reference: ") + verse_ref;
            r.reference_display =
                verse_ref.isEmpty() ? QStringLiteral("Unknown reference") : verse_ref;
        }
        rows.emplace_back(r.passage_text, r.reference_display);
    }
    return rows;
}

struct Fixture {
    verse::Translation translation;
    verse::VerseList messages;
};

const Fixture& fixture()
{
    // Built on the first call and kept for the process, so the library's repeated calls of a
    // benchmark function don't load the files again. A failed load is kept too, and check_fixture
    // reports it.
    static Fixture f = [] {
        Fixture x;
        x.translation = verse::load_translation_file(bench::data_dir(),
                                                     QStringLiteral("translation_flat.json"));
        x.messages = verse::load_verse_list(bench::data_dir());
        return x;
    }();
    return f;
}

// On false the error is already set and the caller must return at once, before it uses the data.
bool check_fixture(benchmark::State& state, const Fixture& f)
{
    if (!f.translation.loaded() || !f.messages.loaded() || f.messages.size() == 0) {
        state.SkipWithError(
            bench::missing_inputs("translation_flat.json or a non-empty messages.json").c_str());
        return false;
    }
    state.counters["entries"] = double(f.messages.size());
    return true;
}

void export_all_1000(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!check_fixture(state, f))
        return;
    for (auto _ : state) {
        const auto rows = lookup_all(f.translation, f.messages);
        QString error;
        if (!spreadsheet::write_passages(bench::scratch_file("export.xlsx"), rows, &error)) {
            // SkipWithError doesn't leave a range-for loop by itself, so the return is needed.
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
// Real time also counts waiting on the file, which CPU time would leave out.
BENCHMARK(export_all_1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the job, to see where the time goes.
void export_all_1000_lookup_only(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!check_fixture(state, f))
        return;
    // The temporary rows are freed within the pass, so their release is timed as well.
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup_all(f.translation, f.messages));
}
BENCHMARK(export_all_1000_lookup_only)->Unit(benchmark::kMillisecond)->UseRealTime();

void export_all_1000_write_only(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!check_fixture(state, f))
        return;
    // Looked up once, ahead of the loop, so the passes time the workbook alone.
    const auto rows = lookup_all(f.translation, f.messages);
    for (auto _ : state) {
        QString error;
        if (!spreadsheet::write_passages(bench::scratch_file("export.xlsx"), rows, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
BENCHMARK(export_all_1000_write_only)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
