// A window nobody can see is refused: SDL's fallback drivers with no display
// behind them are taken only when asked for by name.
#include <gtest/gtest.h>

#include "front/window/video_driver_check.h"
#include "harness.h"
#include "shell_run.h"

namespace mivo::test {
namespace {

TEST(WindowDisplay, FallbackDriversAreTakenOnlyWhenNamed) {
    struct Row {
        const char* driver;
        const char* requested;
        bool taken;
    };
    // clang-format off
    const Row rows[] = {
        {"x11", nullptr, true},
        {"wayland", "x11", true},
        {"offscreen", nullptr, false},
        {"dummy", nullptr, false},
        {"offscreen", "x11", false},
        {"dummy", "", false},
        {"offscreen", "offscreen", true},
        {"dummy", "DUMMY", true},
        {"offscreen", "x11, offscreen", true},
        {nullptr, nullptr, false},
    };
    // clang-format on
    for (const Row& r : rows) {
        const std::string why = invisibleDriverReason(r.driver, r.requested);
        EXPECT_EQ(why.empty(), r.taken) << (r.driver ? r.driver : "(none)") << " with "
                                        << (r.requested ? r.requested : "(unset)") << ": " << why;
    }
}

// With no display at all the run stops before anything starts, with the reason.
TEST(WindowDisplay, NoDisplayIsRefusedAtOnce) {
    TempDir dir;
    ShellResult r = runShell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " +
                                 shellQuoted(MIVO_BINARY) + " vomem --window --machine m",
                             dir.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind("mivo: cannot open a window: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// Named, the offscreen driver runs: the run goes on to its first key wait or,
// a first run, to its end (it then holds its last screen until a key).
TEST(WindowDisplay, ANamedOffscreenDriverRuns) {
    TempDir dir;
    ShellResult r = runShell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + shellQuoted(MIVO_BINARY) +
                                 " vomem --window --machine m --trace t & p=$!; i=0;"
                                 " while [ $i -lt 1200 ] && ! grep -qE '^@(wait|end)' t 2>/dev/null; do"
                                 " kill -0 $p 2>/dev/null || break; sleep 0.1; i=$((i+1)); done;"
                                 " grep -qE '^@(wait|end)' t; found=$?; kill $p 2>/dev/null; wait $p; exit $found",
                             dir.path());
    EXPECT_EQ(r.status, 0) << r.err << readBytes(dir / "t");
}

}  // namespace
}  // namespace mivo::test
