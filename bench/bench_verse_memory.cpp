// Memory added by one loaded translation: bench_verse_memory [nested]
// The flat translation among the benchmark inputs, or the nested one; the
// inputs come from where every benchmark takes them (bench_data.h).
// Prints the file size, the heap in use and the peak RSS growth of this
// fresh process across load + index, and their ratios to the file size.
#include "bench/bench_data.h"
#include "verse/verse_api.h"

#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

long status_kib(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0)
            value = std::atol(line + std::strlen(key));
    std::fclose(f);
    return value;
}

size_t heap_bytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool nested = argc > 1 && std::strcmp(argv[1], "nested") == 0;
    const QFileInfo file(
        bench::data_file(nested ? "translation_nested.json" : "translation_flat.json"));
    // Warm Qt's and ICU's own one-time allocations before the baseline.
    verse::normalize_book_name(QString::fromUtf8("\u0130"));
    const long rss_before = status_kib("VmRSS:");
    const size_t heap_before = heap_bytes();

    const verse::Translation t = verse::load_translation_file(file.absolutePath(), file.fileName());

    const size_t heap_after = heap_bytes();
    const long peak = status_kib("VmHWM:");
    if (!t.loaded()) {
        std::fprintf(stderr, "%s\n", bench::missing_inputs(qPrintable(file.filePath())).c_str());
        return 1;
    }
    const double size = double(file.size());
    std::printf("file_bytes %lld\nloaded %d\nindex_entries %zu\n", file.size(), int(t.loaded()),
                t.indexed_verses());
    std::printf("heap_added_mib %.2f\nheap_ratio %.2f\n",
                double(heap_after - heap_before) / 1048576.0,
                double(heap_after - heap_before) / size);
    std::printf("peak_rss_added_mib %.2f\npeak_rss_ratio %.2f\n",
                double(peak - rss_before) / 1024.0, double(peak - rss_before) * 1024.0 / size);
    return 0;
}
