// Whatever happens to a diskette on the host while DOS uses it (its image
// damaged, removed, or replaced by a folder), at whatever step of a file's
// opening, reading, writing or closing, DOS sees a disk error and the run
// goes on: no failure of the media ever leaves the drive as anything else.
#include <gtest/gtest.h>

#include <functional>

#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "dos_fixture.h"
#include "drives/disk_image/fat_image.h"
#include "drives/disk_image/image_file.h"
#include "drives/drive.h"
#include "front/headless/headless_host.h"
#include "harness.h"
#include "machine/machine.h"
#include "machine/machine_input.h"

namespace mivo::test {
namespace {

namespace di = disk_image;

// What an operation ended in: "ok", "disk error" or what else escaped.
std::string outcome(const std::function<void()>& op) {
    try {
        op();
    } catch (const DiskError&) {
        return "disk error";
    } catch (const std::exception& e) {
        return std::string("escaped: ") + e.what();
    } catch (...) {
        return "escaped: something not a disk error";
    }
    return "ok";
}

enum class Spoil { Damaged, Vanished, ReplacedByFolder };

void spoil(const fs::path& image, Spoil how) {
    fs::remove(image);
    if (how == Spoil::Damaged) writeBytes(image, std::string(1000, '\0'));
    if (how == Spoil::ReplacedByFolder) fs::create_directories(image);
}

TEST(MediaFailure, ASpoiledImageIsADiskErrorAtEveryStepOfEveryOpening) {
    // Each opening runs `before`, then the image is spoiled, then `after`.
    struct Opening {
        const char* what;
        const char* outcome;  // what the step after the spoiling ends in
        std::function<void(Drive&, std::optional<FileReader>&, std::optional<FileWriter>&,
                           std::optional<StreamWriter>&)>
            before;
        std::function<void(Drive&, std::optional<FileReader>&, std::optional<FileWriter>&,
                           std::optional<StreamWriter>&)>
            after;
    };
    using R = std::optional<FileReader>;
    using W = std::optional<FileWriter>;
    using S = std::optional<StreamWriter>;
    // clang-format off
    const std::vector<Opening> openings = {
        {"read open", "disk error", [](Drive&, R&, W&, S&) {},
         [](Drive& d, R&, W&, S&) { d.openRead("OLD.TXT"); }},
        // The open read the whole file: what follows reads what it holds.
        {"read after the open", "ok",
         [](Drive& d, R& r, W&, S&) { r.emplace(d.openRead("OLD.TXT")); },
         [](Drive&, R& r, W&, S&) {
             r->readAll();
             r->close();
         }},
        {"write open", "disk error", [](Drive&, R&, W&, S&) {},
         [](Drive& d, R&, W&, S&) { d.openWrite("NEW.TXT"); }},
        {"write's close", "disk error",
         [](Drive& d, R&, W& w, S&) { w.emplace(d.openWrite("NEW.TXT")); },
         [](Drive&, R&, W& w, S&) {
             w->write("new");
             w->close();
         }},
        {"stream open", "disk error", [](Drive&, R&, W&, S&) {},
         [](Drive& d, R&, W&, S&) { d.openStream("LOG.TXT", true); }},
        {"stream's write and close", "disk error",
         [](Drive& d, R&, W&, S& s) { s.emplace(d.openStream("LOG.TXT", true)); },
         [](Drive&, R&, W&, S& s) {
             s->write("more");
             s->close();
         }},
        {"stream's close", "disk error",
         [](Drive& d, R&, W&, S& s) {
             s.emplace(d.openStream("LOG.TXT", false));
             s->write("line");
         },
         [](Drive&, R&, W&, S& s) { s->close(); }},
        {"delete", "disk error", [](Drive&, R&, W&, S&) {},
         [](Drive& d, R&, W&, S&) { d.remove("OLD.TXT"); }},
        {"directory listing", "disk error", [](Drive&, R&, W&, S&) {},
         [](Drive& d, R&, W&, S&) { d.list("\\"); }},
        {"a program's load time", "disk error", [](Drive&, R&, W&, S&) {},
         [](Drive& d, R&, W&, S&) {
             d.timeLoading("OLD.TXT", 0);
             if (d.readQuietly("OLD.TXT")) throw std::runtime_error("read a spoiled image");
             throw DiskError{};  // quiet operations have no error of their own
         }},
    };
    // clang-format on
    for (Spoil how : {Spoil::Damaged, Spoil::Vanished, Spoil::ReplacedByFolder}) {
        for (const auto& o : openings) {
            SCOPED_TRACE(std::string(o.what) + ", image " +
                         (how == Spoil::Damaged    ? "damaged"
                          : how == Spoil::Vanished ? "removed"
                                                   : "now a folder"));
            TempDir dir;
            fs::path image = dir / "disk.img";
            di::FatImage img = di::FatImage::blank();
            img.writeFile("OLD.TXT", "old");
            test::writeImage(image, img);
            FaultQueue faults;
            Drive a{'A', &faults};
            std::string error;
            ASSERT_TRUE(a.mountImage(image, error)) << error;
            R r;
            W w;
            S s;
            ASSERT_EQ(outcome([&] { o.before(a, r, w, s); }), "ok");
            spoil(image, how);
            EXPECT_EQ(outcome([&] { o.after(a, r, w, s); }), o.outcome);
            // Whatever was left open is let go without a word.
            EXPECT_EQ(outcome([&] {
                          r.reset();
                          w.reset();
                          s.reset();
                          a.eject();
                      }),
                      "ok");
        }
    }
}

// A diskette changed while a redirected command waits, then the output
// closed: the run goes on at the prompt.
TEST(MediaFailure, ADisketteChangedUnderARedirectionEndsInTheRunGoingOn) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // the medium put in
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a damaged image", [](const fs::path& p) { writeBytes(p, std::string(1000, 'x')); }},
        {"a blank image", [](const fs::path& p) { test::writeImage(p, di::FatImage::blank()); }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path boot = makeBootDiskette(dir / "boot", {});
        fs::path other = dir / "other.img";
        c.make(other);
        RunResult r = bootFrom(dir / "m", boot,
                               typed("PAUSE > X.TXT") + " {A=" + other.string() + "}<Space> " + typed("DIR X.TXT"));
        EXPECT_EQ(r.status, 3) << r.error;
        EXPECT_NE(screenText(r.dump).find("A>DIR X.TXT"), std::string::npos) << screenText(r.dump);
        EXPECT_EQ(textBefore26(readBytes(boot / "X.TXT")), "Strike a key when ready . . . \r\n")
            << "the output went to the diskette the file was opened on";
    }
}

// The machine menu's export of a shelf entry the host cannot even look at (a
// link that loops, put there by another program while the diskette was in
// A:) is refused with a reason.
TEST(MediaFailure, ExportingAShelfEntryThatCannotBeLookedAtIsRefused) {
    TempDir dir;
    HeadlessHost host{{}, nullptr};
    Machine machine{host, MachineFolder(dir / "m")};
    std::string error;
    ASSERT_TRUE(machine.folder.prepare(builtinDiskettes(), kOptionsDisketteName, true, error)) << error;
    fs::create_symlink("loop", machine.folder.shelf() / "loop");
    std::string said;
    EXPECT_NO_THROW(said = applyInput(machine, {MachineInput::Kind::ExportImage, "loop"}));
    EXPECT_EQ(said, "Cannot export loop: \"loop\" is not a folder diskette on the shelf");
    EXPECT_FALSE(fs::exists(fs::symlink_status(machine.folder.shelf() / "loop.img")));
}

}  // namespace
}  // namespace mivo::test
