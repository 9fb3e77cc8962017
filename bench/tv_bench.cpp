// TakeListTV on a 20 MB listing: a week of 100 channels, today in the middle (target: at most
// 150 ms per call, memory flat whatever the file size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/cp1251.h"
#include "common/dates.h"
#include "daypage/tv_listing.h"
#include "fake_platform.h"
#include "run/run_state.h"
#include "run/settings_store.h"

namespace {

namespace fs = std::filesystem;
using namespace zorvel;

const DateTime kNow{Date{2024, 3, 5}, TimeOfDay{18, 0, 0}};

// Written channel by channel, so that building the file leaves the process's peak memory
// low and the peak growth measured around the reads is the reader's own.
std::size_t writeListing(const fs::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot write the listing");
    const std::string title = utf8ToCp1251(" \"Программа передач\": новости, погода и кино");
    std::size_t size = 0;
    for (int day = -3; day <= 3; ++day) {
        const std::string head = shortDate(addDays(kNow.date, day)) + "\r\n" +
                                 utf8ToCp1251("; Телепрограмма на неделю\r\n");
        size += std::fwrite(head.data(), 1, head.size(), out);
        for (int channel = 0; channel < 100; ++channel) {
            std::string block = utf8ToCp1251("Канал ") + std::to_string(channel + 1) + "\r\n";
            for (int minute = 0; minute < 24 * 60; minute += 3) {
                char line[64];
                const int end = (minute + 3) % (24 * 60);
                std::snprintf(line, sizeof line, "%02d%02d %02d:%02d %02d:%02d", 1 + minute % 4,
                              minute % 3 == 0 ? 1 : 5, minute / 60, minute % 60, end / 60,
                              end % 60);
                block += line + title + "\r\n";
            }
            size += std::fwrite(block.data(), 1, block.size(), out);
        }
    }
    std::fclose(out);
    return size;
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_TakeListTV(benchmark::State& state) {
    char pattern[] = "/tmp/zorvel-tv-bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("no temporary folder");
    const fs::path root = pattern;
    const std::size_t bytes = writeListing(root / "listtv.dat");
    zorvel::testing::FakePlatform platform;
    platform.folder = root;
    platform.settings = root / "Main.ini";
    platform.clock = kNow;
    SettingsStore store(root / "Main.ini");
    store.save("ListTV", "1");
    store.save("ListTVPath", (root / "listtv.dat").string());
    RunState rs(platform, store);
    rs.LogFile = rs.files.openForOutput(root / "log.txt");
    const long peakBefore = peakResidentKiB();
    for (auto _ : state) {
        rs.PageFile = rs.files.openForOutput(root / "page.htm");
        TakeListTV(rs, rs.PageFile);
        rs.files.close(rs.PageFile);
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["page_KB"] = static_cast<double>(fs::file_size(root / "page.htm")) / 1e3;
    state.counters["peak_growth_KiB"] = static_cast<double>(peakResidentKiB() - peakBefore);
    state.counters["peak_rss_KiB"] = static_cast<double>(peakResidentKiB());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    rs.files.closeAll();
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_TakeListTV)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
