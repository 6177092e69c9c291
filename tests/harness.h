// Shared helpers for tests: temporary folders and in-process headless runs.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drives/disk_image/fat_image.h"
#include "installer_model/run.h"

namespace mivo::test {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

struct RunResult {
    int status = -1;
    std::string dump;
    std::string trace;
    std::string error;
};

// Runs `mivo <args...> --keys KEYS --dump D --trace T` in-process on `machine`.
// `args` begins with "vomem" or "boot" and may add options.
RunResult runHeadless(const fs::path& machine, const std::string& keys, std::vector<std::string> args = {"vomem"});

// One run of "mivo vomem" in-process that goes, after start-up, to the screen
// step `first` instead of the stage's first screen (a screen reached through
// another that a test need not depend on). The run stops when it ends, or just
// before it would run the step `stopBefore`; `state` is the run's state then.
struct StepRunResult : RunResult {
    RunState state;
    bool stopped = false;  // it reached `stopBefore`
};
StepRunResult runHeadlessFrom(const fs::path& machine, const std::string& keys, Step first,
                              std::vector<std::string> args = {"vomem"}, Step stopBefore = Step::end());

std::string readBytes(const fs::path& file);
// Whether a folder holds a temporary file of a drive's replacement.
bool holdsTemporaryFile(const fs::path& dir);
void writeBytes(const fs::path& file, const std::string& bytes);
// Writes an image's bytes as a diskette image file, whole and atomically as the
// drive saves one (renamed over any file already there); throws when it cannot.
void writeImage(const fs::path& file, const disk_image::FatImage& image);
// Marks a folder as one mivo set up, so that a run takes the files a test
// puts in its C/ (an unmarked folder with files there is refused).
void markMachineFolder(const fs::path& machine);
// Also marks the folder.
void setMarker(const fs::path& machine, int value);
int readMarker(const fs::path& machine);
// The keys (by their names in tmux and xdotool) that move the machine menu's
// diskette list to diskette `name` on the shelf of `machine`: Home, then Down
// as often as the list needs.
std::string shelfListKeys(const fs::path& machine, const std::string& name);
// The expected-dump text of a golden file under tests/data/.
std::string golden(const std::string& name);
// Compares a dump with the golden file tests/data/golden/NAME. With
// MIVO_UPDATE_GOLDEN=1 in the environment the file is (re)written instead: read
// every new golden file by eye before committing it.
void expectGolden(const std::string& name, const std::string& actualDump);
// Rows r1..r2 of a dump's glyph column, for focused assertions.
std::string dumpRow(const std::string& dump, int row);
// A key token repeated n times, each a burst of its own (" T T ...").
std::string times(int n, const std::string& token);
// The kind of the DiskError `op` throws, or 0 when it throws none.
int kindOf(const std::function<void()>& op);
// A new machine folder `dir`/m at stage 4 (the patch of the application
// diskette in A:).
fs::path stageFourMachine(const TempDir& dir);

}  // namespace mivo::test
