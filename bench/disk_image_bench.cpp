// Diskette images: checking a whole image as it is opened, one change (made
// on a copy of the 368,640 bytes), and saving it whole beside the old file
// with a flush and a rename, against replacing one small host file the same
// way, which is what a folder diskette's write costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "devices/atomic_file.h"
#include "drives/disk_image/fat_image.h"

namespace fs = std::filesystem;
using namespace mivo::disk_image;

namespace {

// A busy diskette: 100 root files, a folder of 60 more, most clusters in use.
FatImage busyImage() {
    FatImage image = FatImage::blank();
    image.makeDirectory("OPTSET");
    for (int i = 0; i < 100; ++i) image.writeFile("R" + std::to_string(i) + ".DAT", std::string(1500, 'r'));
    for (int i = 0; i < 60; ++i) image.writeFile("OPTSET\\F" + std::to_string(i), std::string(900, 'f'));
    return image;
}

void BM_OpenAndCheckImage(benchmark::State& state) {
    const std::string bytes = busyImage().bytes();
    for (auto _ : state) benchmark::DoNotOptimize(FatImage::fromBytes(bytes));
}
BENCHMARK(BM_OpenAndCheckImage)->Unit(benchmark::kMicrosecond);

void BM_ReplaceFileInImage(benchmark::State& state) {
    FatImage image = busyImage();
    const std::string content(static_cast<std::size_t>(state.range(0)), 'c');
    for (auto _ : state) image.writeFile("OPTSET\\CONFIG.SYS", content);
}
BENCHMARK(BM_ReplaceFileInImage)->Arg(100)->Arg(20000)->Unit(benchmark::kMicrosecond);

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("mivo-bench-image-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
};

// What a drive's image save writes: the whole image, atomically.
void BM_SaveImage(benchmark::State& state) {
    Scratch s;
    FatImage image = busyImage();
    std::string error;
    for (auto _ : state) mivo::writeFileAtomically(s.dir / "disk.img", image.bytes(), error);
}
BENCHMARK(BM_SaveImage)->Unit(benchmark::kMicrosecond);

// The reference: one 100-byte file replaced the same way in a folder diskette.
void BM_SaveSmallHostFile(benchmark::State& state) {
    Scratch s;
    const std::string content(100, 'c');
    std::string error;
    for (auto _ : state) mivo::writeFileAtomically(s.dir / "CONFIG.SYS", content, error);
}
BENCHMARK(BM_SaveSmallHostFile)->Unit(benchmark::kMicrosecond);

}  // namespace
