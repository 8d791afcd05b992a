// export_all_1000 on the anchor's fixtures: each entry of messages.json
// looked up as the export does, then the workbook written to /tmp/x.xlsx.
// Run: bench_export [--data DIR] [benchmark options]; DIR defaults to
// /tmp/anchor-data (made by make_fixtures.py).
#include "spreadsheet.h"
#include "verse_utils.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QString data_dir = QStringLiteral("/tmp/anchor-data");

std::vector<spreadsheet::Row> lookup_all(const verse::Translation& t, const verse::VerseList& list)
{
    std::vector<spreadsheet::Row> rows;
    const size_t count = list.size();
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const QString verse_ref = list.entry_text(i).trimmed();
        verse::PassageResult r = verse::lookup_entry(t, verse_ref);
        if (!r.valid) {
            r.passage_text = QStringLiteral("Invalid reference: ") + verse_ref;
            r.reference_display = verse_ref.isEmpty() ? QStringLiteral("Unknown reference") : verse_ref;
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
    static Fixture f = [] {
        Fixture x;
        x.translation = verse::load_translation_file(data_dir, QStringLiteral("translation_flat.json"));
        x.messages = verse::load_verse_list(data_dir);
        return x;
    }();
    return f;
}

bool check_fixture(benchmark::State& state, const Fixture& f)
{
    if (!f.translation.loaded() || !f.messages.loaded() || f.messages.size() != 1000) {
        state.SkipWithError("fixtures missing: run make_fixtures.py into the data directory");
        return false;
    }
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
        if (!spreadsheet::write_passages(QStringLiteral("/tmp/x.xlsx"), rows, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
BENCHMARK(export_all_1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the job, to see where the time goes.
void export_all_1000_lookup_only(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!check_fixture(state, f))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup_all(f.translation, f.messages));
}
BENCHMARK(export_all_1000_lookup_only)->Unit(benchmark::kMillisecond)->UseRealTime();

void export_all_1000_write_only(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!check_fixture(state, f))
        return;
    const auto rows = lookup_all(f.translation, f.messages);
    for (auto _ : state) {
        QString error;
        if (!spreadsheet::write_passages(QStringLiteral("/tmp/x.xlsx"), rows, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
BENCHMARK(export_all_1000_write_only)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Our own option first, the rest for the benchmark library.
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            data_dir = QString::fromLocal8Bit(argv[++i]);
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
