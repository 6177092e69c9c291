// Pictures of the screen: drawing the cells with the font, encoding the PNG,
// and a whole picture written to a file (as --png-dir does at every wait).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "front/headless/screen_dump.h"
#include "front/png/font_file.h"
#include "front/png/png_encoder.h"

namespace fs = std::filesystem;
using namespace mivo;

namespace {

// A full, busy screen: every cell a different character and colour pair.
Screen busyScreen(DisplayMode mode) {
    Screen s;
    s.setMode(mode);
    s.setBorder(1);
    int n = 0;
    for (int row = 1; row <= Screen::kRows; ++row)
        for (int col = 1; col <= s.columns(); ++col, ++n)
            s.put(row, col,
                  {static_cast<std::uint8_t>(n % 256), static_cast<std::uint8_t>(n % 16),
                   static_cast<std::uint8_t>(n / 16 % 8)});
    return s;
}

void BM_DrawScreen(benchmark::State& state) {
    std::string error;
    const PsfFont* font = screenFont(error);
    if (!font) return state.SkipWithError(error.c_str());
    Screen s = busyScreen(state.range(0) == 80 ? DisplayMode::Text80 : DisplayMode::Text40);
    for (auto _ : state) benchmark::DoNotOptimize(drawScreen(s, *font));
}
BENCHMARK(BM_DrawScreen)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_EncodePng(benchmark::State& state) {
    std::string error;
    const PsfFont* font = screenFont(error);
    if (!font) return state.SkipWithError(error.c_str());
    ScreenPicture picture = drawScreen(busyScreen(DisplayMode::Text40), *font);
    std::string png;
    for (auto _ : state) {
        encodePng(picture, png, error);
        benchmark::DoNotOptimize(png);
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMicrosecond);

void BM_WriteScreenPng(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / "mivo-bench-png";
    fs::create_directories(dir);
    Screen s = busyScreen(DisplayMode::Text40);
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(writeScreenPng(s, dir / "screen.png", error));
    fs::remove_all(dir);
}
BENCHMARK(BM_WriteScreenPng)->Unit(benchmark::kMicrosecond);

}  // namespace
