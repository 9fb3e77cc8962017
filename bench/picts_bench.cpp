// GetPictsFromList over a picture folder of 30,000 files (target: at most 50 ms per call).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "desktop/picture_rotation.h"
#include "fake_platform.h"
#include "run/run_state.h"
#include "run/settings_store.h"

namespace {

namespace fs = std::filesystem;
using namespace zorvel;

// A folder of 30,000 files, most of them pictures, built once per process.
fs::path pictureFolder(const fs::path& root) {
    const fs::path folder = root / "picts";
    fs::create_directories(folder);
    static const char* const kExtensions[] = {".jpg", ".JPG", ".gif", ".jpeg", ".bmp", ".txt"};
    for (int i = 0; i < 30000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%05d%s", i, kExtensions[i % 6]);
        if (std::FILE* file = std::fopen((folder / name).c_str(), "wb"))
            std::fclose(file);
    }
    return folder;
}

void runChoice(benchmark::State& state, const char* noRandom) {
    char pattern[] = "/tmp/zorvel-picts-bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("no temporary folder");
    const fs::path root = pattern;
    const fs::path folder = pictureFolder(root);
    zorvel::testing::FakePlatform platform;
    platform.folder = root;
    platform.settings = root / "Main.ini";
    platform.clock = {Date{2024, 3, 5}, TimeOfDay{9, 0, 0}};
    SettingsStore store(root / "Main.ini");
    store.save("PictureDirectory", folder.string());
    store.save("NoRandom", noRandom);
    RunState rs(platform, store);
    rs.AppDir = root.string() + "/";
    rs.LogFile = rs.files.openForOutput(root / "log.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPictsFromList(rs));
    rs.files.closeAll();
    fs::remove_all(root);
}

void BM_GetPictsFromListRandom(benchmark::State& state) {
    runChoice(state, "0");
}
void BM_GetPictsFromListWalk(benchmark::State& state) {
    runChoice(state, "1");
}

BENCHMARK(BM_GetPictsFromListRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetPictsFromListWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
