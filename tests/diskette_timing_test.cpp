// The diskette drive's time: spin-up when idle, steps between cylinders,
// sectors as they pass, DOS's one-sector buffer, the motor running on; the
// light while the drive works; the memory disk C: instant; the loading of a
// file that costs time and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "drives/disk_image/image_file.h"
#include "drives/folder_media.h"
#include "drives/image_media.h"
#include "front/headless/headless_host.h"
#include "harness.h"
#include "machine/machine.h"

namespace mivo::test {
namespace {

using namespace diskette;

TEST(DisketteTiming, TransfersTakeTheDrivesTime) {
    struct Case {
        const char* name;
        DriveMotion before;
        double now;
        long first, count;
        bool write;
        double end;
        int cylinder;
    };
    const double s = kSectorSeconds;
    const DriveMotion idle{};
    const DriveMotion spinning{0, 100, 0, -1};  // started at 0, sector 0 passes every 0.2 s
    // clang-format off
    const std::vector<Case> cases = {
        // 0.5 s to spin up; at 0.5 s the disk is 2.5 turns on, halfway round.
        {"idle motor, one directory sector", idle, 0, 5, 1, false, 0.5 + (5 * s - 0.1) + s, 0},
        {"spinning, a whole track from sector 0", spinning, 1.0, 0, 9, false, 1.2, 0},
        {"spinning, both sides of a cylinder", spinning, 1.0, 0, 18, false, 1.4, 0},
        {"spinning, just missed sector 0", spinning, 1.0 + 0.001, 0, 1, false, 1.2 + s, 0},
        {"ten cylinders out: steps, settle, wait for sector 0", spinning, 1.0, 180, 1, false, 1.2 + s, 10},
        {"the buffered sector again", DriveMotion{0, 100, 0, 5}, 1.0, 5, 1, false, 1.0, 0},
        {"the buffered sector written", DriveMotion{0, 100, 0, 5}, 1.0 + 4 * s, 5, 1, true, 1.0 + 6 * s, 0},
        {"the motor has stopped: it spins up again", DriveMotion{0, 0.9, 0, -1}, 1.0, 0, 1, false, 1.6 + s, 0},
        {"past the last sector: the last track", spinning, 1.0, kTotalSectors + 50, 1, false,
         1.0 + 39 * kStepSeconds + kSettleSeconds + (8 * s - std::fmod(39 * kStepSeconds + kSettleSeconds, 0.2)) + s, 39},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DriveMotion m = k.before;
        double end = transferEnd(m, k.now, k.first, k.count, k.write);
        EXPECT_NEAR(end, k.end, 1e-9);
        EXPECT_EQ(m.cylinder, k.cylinder);
        // The motor runs on after work; a buffered sector moves nothing.
        EXPECT_NEAR(m.motorUntil, end > k.now ? end + kMotorOffSeconds : k.before.motorUntil, 1e-9);
    }
}

// The headless host, noting each stretch of time the machine is charged and
// whether the drive light was on during it.
struct TimedHost : HeadlessHost {
    TimedHost() : HeadlessHost(std::vector<Burst>{}, nullptr) {}
    Machine* machine = nullptr;
    struct Stretch {
        double seconds;
        bool light;
    };
    std::vector<Stretch> stretches;
    void sleepUntil(double t) override {
        if (t > now()) stretches.push_back({t - now(), machine && machine->driveA.lightOn()});
        HeadlessHost::sleepUntil(t);
    }
    double total() const {
        double sum = 0;
        for (const Stretch& st : stretches) sum += st.seconds;
        return sum;
    }
};

struct DriveTimeFixture : ::testing::Test {
    TempDir dir;
    TimedHost host;
    Machine machine{host, MachineFolder(dir / "m")};
    void SetUp() override {
        host.machine = &machine;
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "c");
        machine.driveA.mount(dir / "a", kDisketteCapacity);
        machine.driveC.mount(dir / "c", std::nullopt);
    }
    static void writeFile(Drive& d, const std::string& name, std::size_t bytes) {
        FileWriter w = d.openWrite(name);
        w.write(std::string(bytes, 'x'));
        w.close();
    }
};

TEST_F(DriveTimeFixture, DisketteWorkTakesTimeWithTheLightOnAndTheMemoryDiskNone) {
    writeFile(machine.driveC, "BIG.DAT", 40000);
    (void)machine.driveC.openRead("BIG.DAT").readAll();
    machine.driveC.list("\\");
    EXPECT_TRUE(host.stretches.empty()) << "the memory disk took time";

    writeFile(machine.driveA, "BIG.DAT", 40000);
    ASSERT_FALSE(host.stretches.empty());
    for (const auto& st : host.stretches) EXPECT_TRUE(st.light);
    EXPECT_FALSE(machine.driveA.lightOn()) << "the light stays on after the work";
    // 79 sectors over more than four tracks, and the spin-up: at least a
    // revolution a track, well under two with the directory and FATs.
    EXPECT_GT(host.total(), kSpinUpSeconds + 4 * kRevolutionSeconds);
    EXPECT_LT(host.total(), kSpinUpSeconds + 9 * 2 * kRevolutionSeconds);

    // Reading it back while the motor still runs: no spin-up, and the same
    // transfer takes the same order of time.
    double written = host.total();
    (void)machine.driveA.openRead("BIG.DAT").readAll();
    EXPECT_GT(host.total() - written, 4 * kRevolutionSeconds);
    EXPECT_LT(host.total() - written, written);
}

TEST_F(DriveTimeFixture, AFastDriveTakesNoTimeAndDoesTheSameWork) {
    machine.driveATiming.setFast(true);
    writeFile(machine.driveA, "BIG.DAT", 40000);
    EXPECT_EQ(machine.driveA.openRead("BIG.DAT").readAll(), std::string(40000, 'x'));
    machine.driveA.list("\\");
    machine.driveA.timeLoading("\\BIG.DAT", 0);
    EXPECT_TRUE(host.stretches.empty()) << "the fast drive took " << host.total() << " s";
    EXPECT_EQ(host.now(), 0);
    // Back to the real drive: the same work takes its time again.
    machine.driveATiming.setFast(false);
    (void)machine.driveA.openRead("BIG.DAT").readAll();
    EXPECT_GT(host.total(), 4 * kRevolutionSeconds);
}

TEST_F(DriveTimeFixture, LoadingCostsTimeOnlyAndNeverFails) {
    writeFile(machine.driveA, "COMMAND.COM", 17408);
    machine.faults.add(Fault{'A', FileOp::ReadOpen, errkind::Media});
    double before = host.total();
    machine.driveA.timeLoading("\\COMMAND.COM", 4096);
    double loading = host.total() - before;
    // 26 sectors from the motor still running: three tracks or so.
    EXPECT_GT(loading, 2 * kRevolutionSeconds);
    EXPECT_LT(loading, 8 * kRevolutionSeconds);
    // The pending fault is still there for the next real open.
    EXPECT_THROW((void)machine.driveA.openRead("COMMAND.COM"), DiskError);

    // No such file: the directory search alone; no diskette: nothing at all.
    before = host.total();
    EXPECT_NO_THROW(machine.driveA.timeLoading("\\NOSUCH.COM", 4096));
    EXPECT_LT(host.total() - before, kRevolutionSeconds + 1e-9);
    machine.driveA.eject();
    before = host.total();
    EXPECT_NO_THROW(machine.driveA.timeLoading("\\COMMAND.COM", 4096));
    EXPECT_EQ(host.total(), before);
}

// One diskette on both media, written as a fresh copy is: the root's entries
// in name order, then SUB's, then SUB\DEEP's. Clusters: A.TXT 2-4, SUB 5,
// Z.TXT 6, SUB\B.TXT 7, SUB\DEEP 8, SUB\F00-F19.TXT 9-28, SUB\DEEP\C.TXT
// 29-30; cluster c begins at sector 12 + 2 (c - 2).
struct SubdirectoryDiskette {
    TempDir dir;
    fs::path folder = dir / "folder";
    fs::path image = dir / "disk.img";
    SubdirectoryDiskette() {
        disk_image::FatImage img = disk_image::FatImage::blank();
        auto put = [&](const std::string& path, std::size_t bytes) {
            img.writeFile(path, std::string(bytes, 'x'));
            std::string host = path;
            std::replace(host.begin(), host.end(), '\\', '/');
            writeBytes(folder / host, std::string(bytes, 'x'));
        };
        auto mkdir = [&](const std::string& path) {
            img.makeDirectory(path);
            std::string host = path;
            std::replace(host.begin(), host.end(), '\\', '/');
            fs::create_directories(folder / host);
        };
        fs::create_directories(folder);
        put("A.TXT", 3000);
        mkdir("SUB");
        put("Z.TXT", 100);
        put("SUB\\B.TXT", 10);
        mkdir("SUB\\DEEP");
        for (int i = 0; i < 20; ++i) put("SUB\\F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT", 1);
        put("SUB\\DEEP\\C.TXT", 2000);
        test::writeImage(image, img);
    }
};

// An entry of a subdirectory lies in that directory's own sectors, on a
// folder diskette (as the model lays it out) as on an image (as its clusters
// lie): a lookup reads the sectors the subdirectory's entries fill, and a
// change writes the sector that holds the entry, never the root's.
TEST(DisketteTiming, SubdirectoryEntriesLieInTheirDirectorysSectorsOnEitherMedia) {
    SubdirectoryDiskette disk;
    std::string error;
    auto image = ImageMedia::open(disk.image, error);
    ASSERT_TRUE(image) << error;
    auto folder = std::make_shared<FolderMedia>(disk.folder);
    struct Case {
        DosParts path;
        long entry, firstSector, entrySector;
    };
    // clang-format off
    const std::vector<Case> places = {
        {{"A.TXT"}, 0, 12, -1},
        {{"Z.TXT"}, 2, 20, -1},
        {{"NEW.TXT"}, 3, 70, -1},  // after the last entry; its data after all the rest
        {{"SUB", "B.TXT"}, 2, 22, 18},  // "." and ".." first
        {{"SUB", "F19.TXT"}, 23, 64, 19},  // the second sector of SUB's cluster
        {{"SUB", "NEW.TXT"}, 24, 70, 19},
        {{"SUB", "DEEP", "C.TXT"}, 2, 66, 24},
        {{"NODIR", "X.TXT"}, 0, 12, -1},
    };
    // clang-format on
    for (const Case& c : places) {
        for (DriveMedia* media : {static_cast<DriveMedia*>(image.get()), static_cast<DriveMedia*>(folder.get())}) {
            SCOPED_TRACE((media->isImage() ? "image " : "folder ") + c.path.back());
            FilePlace p = media->placeOf(c.path);
            EXPECT_EQ(p.entry, c.entry);
            EXPECT_EQ(p.firstSector, c.firstSector);
            EXPECT_EQ(p.entrySector, c.entrySector);
        }
    }
    // clang-format off
    const std::vector<std::pair<DosParts, std::vector<long>>> searches = {
        {{"SUB"}, {18, 19}},  // 24 slots in use and the end mark: two sectors
        {{"SUB", "DEEP"}, {24}},
        {{"NODIR"}, {}},
        {{"A.TXT"}, {}},
    };
    // clang-format on
    for (const auto& [dir, sectors] : searches) {
        EXPECT_EQ(image->directorySectors(dir), sectors) << dir.back();
        EXPECT_EQ(folder->directorySectors(dir), sectors) << dir.back();
    }
}

// The same DOS work in subdirectories takes the same time on either media.
TEST(DisketteTiming, SubdirectoryWorkTakesTheSameTimeOnEitherMedia) {
    auto timesOf = [](bool onImage) {
        SubdirectoryDiskette disk;
        TimedHost host;
        Machine machine{host, MachineFolder(disk.dir / "m")};
        host.machine = &machine;
        std::string error;
        if (onImage) {
            EXPECT_TRUE(machine.driveA.mountImage(disk.image, error)) << error;
        } else {
            machine.driveA.mount(disk.folder, kDisketteCapacity);
        }
        Drive& a = machine.driveA;
        (void)a.openRead("\\SUB\\DEEP\\C.TXT").readAll();
        (void)a.list("\\SUB");
        FileWriter w = a.openWrite("\\SUB\\NEW.TXT");
        w.write(std::string(1500, 'n'));
        w.close();
        a.remove("\\SUB\\F19.TXT");
        (void)a.exists("\\SUB\\DEEP\\NONE.TXT");
        std::vector<double> times;
        for (const auto& st : host.stretches) times.push_back(st.seconds);
        return times;
    };
    std::vector<double> folder = timesOf(false), image = timesOf(true);
    ASSERT_EQ(folder.size(), image.size());
    for (std::size_t i = 0; i < folder.size(); ++i) EXPECT_NEAR(folder[i], image[i], 1e-9) << i;
}

// The front-end runs while the drive's time passes, and the user may change
// the diskette then (the page and the machine menu take input meanwhile): the
// operation under way fails as not ready, and nothing of the diskette that
// went is used after it went, nor anything written to the one that came.
struct ChangingHost : TimedHost {
    std::function<void()> change;
    void sleepUntil(double t) override {
        if (change) {
            auto once = std::move(change);
            change = nullptr;
            once();
        }
        TimedHost::sleepUntil(t);
    }
};

TEST(DisketteChange, DuringTheDrivesTimeFailsTheOperationAsNotReady) {
    struct Operation {
        const char* name;
        std::function<void(Drive&)> run;
    };
    // clang-format off
    const std::vector<Operation> operations = {
        {"a read", [](Drive& d) { (void)d.openRead("\\SUB\\OLD.TXT").readAll(); }},
        {"a write", [](Drive& d) {
             FileWriter w = d.openWrite("\\NEW.TXT");
             w.write("new");
             w.close();
         }},
        {"a listing", [](Drive& d) { (void)d.list("\\SUB"); }},
        {"a removal", [](Drive& d) { d.remove("\\SUB\\OLD.TXT"); }},
        {"a new directory", [](Drive& d) { d.makeDirectory("\\NEWDIR"); }},
    };
    // clang-format on
    for (const bool other : {false, true}) {
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(op.name) + (other ? ", another diskette put in" : ", the diskette taken out"));
            TempDir dir;
            ChangingHost host;
            Machine machine{host, MachineFolder(dir / "m")};
            host.machine = &machine;
            fs::create_directories(dir / "a" / "SUB");
            fs::create_directories(dir / "b");
            { std::ofstream(dir / "a" / "SUB" / "OLD.TXT") << "old"; }
            machine.driveA.mount(dir / "a", kDisketteCapacity);
            host.change = [&] {
                if (other) {
                    machine.driveA.mount(dir / "b", kDisketteCapacity);
                } else {
                    machine.driveA.eject();
                }
            };
            try {
                op.run(machine.driveA);
                ADD_FAILURE() << "the operation went on with the diskette changed";
            } catch (const DiskError& e) {
                EXPECT_EQ(e.kind, errkind::NotReady);
            }
            EXPECT_TRUE(fs::exists(dir / "a" / "SUB" / "OLD.TXT"));
            EXPECT_TRUE(fs::is_empty(dir / "b")) << "nothing reaches the diskette put in meanwhile";
        }
    }
}

}  // namespace
}  // namespace mivo::test
