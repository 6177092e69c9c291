// Headless runs of the installer, in process: the first run end to end, and
// the console's printing of a full screen.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "console/console.h"
#include "front/common/command_line.h"
#include "front/headless/headless_host.h"
#include "front/session/headless_session.h"

namespace fs = std::filesystem;
using namespace mivo;

namespace {

// Deletes what an earlier run left and returns the path without creating it, so the caller starts
// from a folder that does not exist yet.
fs::path scratch(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string("mivo-bench-") + name);
    fs::remove_all(p);
    return p;
}

void BM_HeadlessFirstRun(benchmark::State& state) {
    fs::path m = scratch("first-run");
    for (auto _ : state) {
        // Each pass must start with no stage recorded. Only the marker goes; anything else the
        // last pass left in the folder stays. On the first pass there is nothing to delete, which
        // fs::remove accepts.
        fs::remove(m / "marker");
        Options o;
        std::string err;
        parseCommandLine({"vomem", "--machine", m.string(), "--keys", ""}, o, err);
        benchmark::DoNotOptimize(runHeadlessSession(o, err));
    }
    fs::remove_all(m);
}
BENCHMARK(BM_HeadlessFirstRun)->Unit(benchmark::kMicrosecond);

void BM_PrintFullScreen(benchmark::State& state) {
    fs::path m = scratch("print");
    HeadlessHost host({}, nullptr);
    Machine machine(host, MachineFolder(m));
    Console c(machine);
    std::string line(39, 'x');
    for (auto _ : state) {
        c.clearScreen();
        // One pass prints 22 * 39 = 858 characters onto a screen cleared just before.
        for (int r = 0; r < 22; ++r) c.print(line);
        benchmark::DoNotOptimize(machine.screen.generation());
    }
}
BENCHMARK(BM_PrintFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
