// A drive works the same on both kinds of media: a host folder and a 360 KB
// diskette image. The same DOS operations give the same files, the same free
// space and the same errors; an image adds its own cases (damage, the lock
// against a second mivo, its file's mode kept over saves).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/image_file.h"
#include "drives/drive.h"
#include "harness.h"

namespace mivo {
namespace {

using test::kindOf;
using test::TempDir;
namespace fs = std::filesystem;
namespace di = disk_image;

// The parameter of the tests that run once on each kind of media.
enum class Media { Folder, Image };

// Gives the ending of each test's name, so a failure shows which media it happened on. Test names
// take letters, digits and underscores.
std::string mediaName(const ::testing::TestParamInfo<Media>& info) {
    return info.param == Media::Folder ? "Folder" : "Image";
}

// The drive is built with a pointer to `faults`, so the queue is declared before it and outlives
// it. Faults added later in a test still reach the drive through that pointer.
struct BothMedia : ::testing::TestWithParam<Media> {
    TempDir dir;
    FaultQueue faults;
    Drive a{'A', &faults};
    std::vector<std::string> told;
    fs::path media;

    // Leaves drive A: holding an empty diskette of the same capacity on either media, so the tests
    // can expect the same numbers from both.
    void SetUp() override {
        // Set before mounting, so that a notice given during the mount is collected as well.
        a.onHostFailure([this](const std::string& s) { told.push_back(s); });
        if (GetParam() == Media::Folder) {
            media = dir / "disk";
            fs::create_directories(media);
            a.mount(media, kDisketteCapacity);
        } else {
            media = dir / "disk.img";
            test::writeImage(media, di::FatImage::blank());
            std::string error;
            // A fatal failure here keeps the test's body from running on an empty drive.
            ASSERT_TRUE(a.mountImage(media, error)) << error;
        }
    }
    // The new content takes the place of the old at the close. An error from any of the three
    // steps passes through to the caller, which is how the tests catch failures of the open and of
    // the close with one call.
    void writeFile(const std::string& name, const std::string& content) {
        FileWriter w = a.openWrite(name);
        w.write(content);
        w.close();
    }
    std::string readFile(const std::string& name) {
        FileReader r = a.openRead(name);
        std::string s = r.readAll();
        r.close();
        return s;
    }
    // One entry per file or directory with a blank after each, as in "A.TXT:1 D/ ". A directory's
    // size is left out.
    std::string listing(const std::string& dosDir) {
        std::string out;
        for (const auto& e : a.list(dosDir)) out += e.name + (e.isDirectory ? "/" : ":" + std::to_string(e.size)) + " ";
        return out;
    }
    // Clears or sets the write bits of owner, group and others on `media`, which is the folder
    // itself or the image file. The drive is not told; it has to notice the mode by itself.
    void protect(bool on) {
        fs::permissions(media, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        on ? fs::perm_options::remove : fs::perm_options::add);
    }
};

// Runs each TEST_P of this fixture twice, once per media.
INSTANTIATE_TEST_SUITE_P(Drive, BothMedia, ::testing::Values(Media::Folder, Media::Image), mediaName);

// Each step, then the root's listing and the free space: the same on either media.
TEST_P(BothMedia, OperationsGiveTheSameFilesAndFreeSpace) {
    // The steps build on one another, so their order matters. Space goes in clusters of 1024
    // bytes: 354 of them make the 362496 of the empty disk. The 10-byte file takes one and the
    // 1025-byte file two, which leaves 359424. Replacing CONFIG.SYS by 3000 bytes takes three
    // clusters and gives one back, so the free space falls by 2048, from 357376 to 355328.
    struct Step {
        const char* what;
        std::function<void(BothMedia&)> run;
        const char* root;
        std::uintmax_t free;
    };
    // clang-format off
    const std::vector<Step> steps = {
        {"empty", [](BothMedia&) {}, "", 362496},
        {"one small file", [](BothMedia& t) { t.writeFile("config.sys", "FILES=20\r\n"); }, "CONFIG.SYS:10 ", 361472},
        {"a file of two clusters", [](BothMedia& t) { t.writeFile("\\DATA.BIN", std::string(1025, 'x')); },
         "CONFIG.SYS:10 DATA.BIN:1025 ", 359424},
        {"a directory", [](BothMedia& t) { t.a.makeDirectory("\\SUB"); }, "CONFIG.SYS:10 DATA.BIN:1025 SUB/ ", 358400},
        {"a file in it", [](BothMedia& t) { t.writeFile("\\SUB\\NOTE.TXT", "hello"); },
         "CONFIG.SYS:10 DATA.BIN:1025 SUB/ ", 357376},
        {"a replacement", [](BothMedia& t) { t.writeFile("CONFIG.SYS", std::string(3000, 'c')); },
         "CONFIG.SYS:3000 DATA.BIN:1025 SUB/ ", 355328},
        {"a delete", [](BothMedia& t) { t.a.remove("DATA.BIN"); }, "CONFIG.SYS:3000 SUB/ ", 357376},
        {"a file out and the directory gone",
         [](BothMedia& t) {
             // The file goes first, because a directory that still holds something cannot be
             // removed. Each of the two gives one cluster back.
             t.a.remove("\\SUB\\NOTE.TXT");
             t.a.removeDirectory("\\SUB");
         },
         "CONFIG.SYS:3000 ", 359424},
    };
    // clang-format on
    for (const auto& s : steps) {
        s.run(*this);
        std::string root;
        for (const auto& e : a.list("\\")) root += e.name + (e.isDirectory ? "/" : ":" + std::to_string(e.size)) + " ";
        // A folder lists in name order, an image in directory order: these steps keep both alike.
        EXPECT_EQ(root, s.root) << s.what;
        // A drive that cannot tell its free space counts as 0 here, which no step expects.
        EXPECT_EQ(a.freeBytes().value_or(0), s.free) << s.what;
    }
    // The content is read after the deletes, which must have freed other files' clusters and not
    // these three.
    EXPECT_EQ(readFile("config.sys"), std::string(3000, 'c'));
    EXPECT_TRUE(a.exists("\\CONFIG.SYS"));
    EXPECT_FALSE(a.isDirectory("\\CONFIG.SYS"));
    EXPECT_TRUE(told.empty());
}

// The kinds follow DOS and not the host: reading or deleting a directory is "file not found",
// while creating something over an existing directory is a media error. Both media must agree
// although the host reports these cases in different ways.
TEST_P(BothMedia, ErrorKindsAreTheSame) {
    writeFile("A.TXT", "a");
    a.makeDirectory("D");
    struct Case {
        const char* what;
        // Captures the test by reference and runs inside kindOf, which turns the error thrown into
        // its kind.
        std::function<void()> op;
        int kind;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"read a missing file", [&] { a.openRead("NONE.TXT"); }, errkind::FileNotFound},
        {"read a directory", [&] { a.openRead("D"); }, errkind::FileNotFound},
        {"write into a missing directory", [&] { a.openWrite("\\NO\\X.TXT"); }, errkind::FileNotFound},
        {"write over a directory", [&] { a.openWrite("D"); }, errkind::Media},
        {"make an existing directory", [&] { a.makeDirectory("D"); }, errkind::Media},
        {"make a directory over a file", [&] { a.makeDirectory("A.TXT"); }, errkind::Media},
        {"delete a missing file", [&] { a.remove("NONE.TXT"); }, errkind::FileNotFound},
        {"delete a directory", [&] { a.remove("D"); }, errkind::FileNotFound},
        {"remove a file as a directory", [&] { a.removeDirectory("A.TXT"); }, errkind::Media},
        {"list a missing directory", [&] { a.list("\\NO"); }, errkind::FileNotFound},
        {"a write past the disk", [&] { writeFile("BIG.BIN", std::string(362497, 'b')); }, errkind::DiskFull},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(kindOf(c.op), c.kind) << c.what;
    // Done after the table, so that D is empty for the cases above and holds a file for the
    // removal below.
    writeFile("D\\IN.TXT", "x");
    EXPECT_EQ(kindOf([&] { a.removeDirectory("D"); }), errkind::Media) << "a directory that is not empty";
    // The refused operations left nothing behind, not even an entry for BIG.BIN, which is one byte
    // larger than the empty disk.
    EXPECT_EQ(listing("\\"), GetParam() == Media::Folder ? "A.TXT:1 D/ " : "A.TXT:1 D/ ");
}

TEST_P(BothMedia, WriteProtectionIsTheModeOfTheFolderOrImageFile) {
    writeFile("A.TXT", "a");
    protect(true);
    // The mode is looked at again while the diskette stays mounted; neither setting nor clearing
    // it needs a new mount.
    EXPECT_TRUE(a.writeProtected());
    EXPECT_EQ(kindOf([&] { a.openWrite("B.TXT"); }), errkind::WriteProtected);
    EXPECT_EQ(kindOf([&] { a.remove("A.TXT"); }), errkind::WriteProtected);
    EXPECT_EQ(kindOf([&] { a.makeDirectory("D"); }), errkind::WriteProtected);
    // A stream is refused when it is opened, before anything is written, as it creates its file at
    // that moment.
    EXPECT_EQ(kindOf([&] { a.openStream("B.TXT", false); }), errkind::WriteProtected);
    // Protection stops changes, not reading.
    EXPECT_EQ(readFile("A.TXT"), "a");
    protect(false);
    EXPECT_FALSE(a.writeProtected());
    writeFile("B.TXT", "b");
    EXPECT_EQ(readFile("B.TXT"), "b");
}

// The root holds 112 entries on either media: the next file or directory is
// a file that cannot be created (not a full disk); subdirectories grow.
TEST_P(BothMedia, TheRootHolds112Entries) {
    // F0 to F111 use up the entries while almost the whole disk stays free, so the errors below
    // come from the directory and not from a lack of space.
    for (int i = 0; i < 112; ++i) writeFile("F" + std::to_string(i), "");
    EXPECT_EQ(kindOf([&] { a.openWrite("ONEMORE"); }), errkind::Media);
    EXPECT_EQ(kindOf([&] { a.makeDirectory("SUB"); }), errkind::Media);
    EXPECT_EQ(kindOf([&] { a.openStream("OUT.TXT", false); }), errkind::Media);
    writeFile("F0", "replacing an entry needs no new one");
    // Frees one entry, which SUB then takes: the root is full again with 112 at the end.
    a.remove("F1");
    a.makeDirectory("SUB");
    // More than one cluster of directory entries: at 32 bytes each, 1024 bytes hold 32, with "."
    // and ".." among them. On an image the directory has to grow by a second cluster.
    for (int i = 0; i < 40; ++i) writeFile("SUB\\G" + std::to_string(i), "g");
    // Exactly the files written, so "." and ".." are not listed.
    EXPECT_EQ(a.list("SUB").size(), 40u);
    EXPECT_EQ(a.list("\\").size(), 112u);
}

TEST_P(BothMedia, StreamsAreCreatedAtOnceAndAppendOverAnEndMark) {
    // The 26 at the end is the text's end mark. Appending writes over it; left in place, it would
    // hide "two" from programs that stop reading there.
    writeFile("LOG.TXT", "one\r\n\x1a");
    {
        StreamWriter w = a.openStream("LOG.TXT", true);
        w.write("two\r\n");
        w.close();
    }
    EXPECT_EQ(readFile("LOG.TXT"), "one\r\ntwo\r\n");
    // Unlike openWrite, whose file appears at the close, a stream has its file in the directory
    // from the moment it is opened.
    StreamWriter w = a.openStream("NEW.TXT", false);
    EXPECT_TRUE(a.exists("NEW.TXT")) << "created when opened";
    w.write("abc");
    w.write("def");
    w.close();
    EXPECT_EQ(readFile("NEW.TXT"), "abcdef");
    // Opened without append and closed without a write, which leaves a file of no bytes in place
    // of "abcdef".
    StreamWriter e = a.openStream("NEW.TXT", false);
    e.close();
    EXPECT_EQ(readFile("NEW.TXT"), "") << "emptied when opened";
}

TEST_P(BothMedia, FaultsComeFirstOnEitherMedia) {
    writeFile("A.TXT", "old");
    // Each fault waits for its own operation and is used up by it. The first write fails at the
    // open and removes that fault; the second gets past the open and fails at the close; the third
    // finds the queue empty and succeeds.
    faults.add({'A', FileOp::WriteOpen, errkind::WriteProtected});
    faults.add({'A', FileOp::Close, errkind::DiskFull});
    EXPECT_EQ(kindOf([&] { writeFile("A.TXT", "new"); }), errkind::WriteProtected);
    EXPECT_EQ(kindOf([&] { writeFile("A.TXT", "new"); }), errkind::DiskFull);
    EXPECT_EQ(readFile("A.TXT"), "old") << "a failed close keeps the old file";
    writeFile("A.TXT", "new");
    EXPECT_EQ(readFile("A.TXT"), "new");
}

TEST_P(BothMedia, OneFileHasOneIdentity) {
    writeFile("A.TXT", "a");
    // The identity belongs to the file and not to the spelling of its path, so another case or a
    // leading backslash gives the same value. A missing file has none.
    EXPECT_EQ(a.fileIdentity("a.txt"), a.fileIdentity("\\A.TXT"));
    EXPECT_NE(a.fileIdentity("A.TXT"), std::nullopt);
    EXPECT_EQ(a.fileIdentity("B.TXT"), std::nullopt);
    EXPECT_EQ(a.readQuietly("\\A.TXT"), "a");
    // A missing file gives nullopt here, where openRead would throw.
    EXPECT_EQ(a.readQuietly("\\B.TXT"), std::nullopt);
}

// An image keeps the attributes set on its entries; a folder keeps none.
TEST_P(BothMedia, AttributesAreKeptByAnImageOnly) {
    writeFile("IO.SYS", "x");
    a.makeDirectory("SUB");
    a.setAttributes("io.sys", attr::kSystemFile);
    a.setAttributes("\\SUB", attr::kHidden);
    const bool image = GetParam() == Media::Image;
    std::map<std::string, int> seen;
    // Taken from the listing, so this also checks that the attributes set are the ones a directory
    // shows.
    for (const auto& e : a.list("\\")) seen[e.name] = e.attributes;
    EXPECT_EQ(seen["IO.SYS"], image ? attr::kSystemFile : attr::kArchive);
    // Setting an attribute on a directory must not cost it its directory bit, or the entry would
    // be read as a file. A folder reports the archive bit even for a directory, so isDirectory is
    // the one to ask.
    EXPECT_EQ(seen["SUB"], image ? attr::kDirectory | attr::kHidden : attr::kArchive);
    EXPECT_TRUE(a.isDirectory("SUB"));
    EXPECT_EQ(readFile("IO.SYS"), "x");
    EXPECT_EQ(kindOf([&] { a.setAttributes("NONE.TXT", 0); }), errkind::FileNotFound);
    // The root has no entry of its own that could hold attributes.
    EXPECT_EQ(kindOf([&] { a.setAttributes("\\", 0); }), errkind::FileNotFound);
    protect(true);
    EXPECT_EQ(kindOf([&] { a.setAttributes("IO.SYS", 0); }), errkind::WriteProtected);
}

// ---- images only

struct ImageDrive : ::testing::Test {
    // Unlike BothMedia, this fixture mounts nothing: each test first prepares the image it needs.
    // `file` is built from `dir` and so must come after it.
    TempDir dir;
    FaultQueue faults;
    Drive a{'A', &faults};
    std::vector<std::string> told;
    fs::path file = dir / "disk.img";
    void SetUp() override {
        a.onHostFailure([this](const std::string& s) { told.push_back(s); });
    }
};

TEST_F(ImageDrive, ChangesAreSavedWholeWhenTheDriveSavesKeepingTheFileMode) {
    test::writeImage(file, di::FatImage::blank());
    // A mode narrower than a new file usually gets, so a save that lost the mode would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    FileWriter w = a.openWrite("CONFIG.SYS");
    w.write("FILES=20\r\n");
    // loadImage reads the host's file directly and so sees what is saved, not what the drive holds
    // in memory. A change goes from the writer to the drive at the close, and from the drive to
    // the file at saveChanges.
    EXPECT_EQ(di::loadImage(file).find("CONFIG.SYS"), std::nullopt) << "nothing is saved before the close";
    w.close();
    EXPECT_EQ(di::loadImage(file).find("CONFIG.SYS"), std::nullopt) << "nothing is saved before the drive saves";
    a.saveChanges();
    di::FatImage saved = di::loadImage(file);
    EXPECT_EQ(saved.readFile("CONFIG.SYS"), "FILES=20\r\n");
    auto entry = saved.find("CONFIG.SYS");
    ASSERT_TRUE(entry);
    // A FAT date holds years since 1980 from bit 9, the month from bit 5 and the day below: 0 *
    // 512 + 1 * 32 + 1 = 33, or 0x0021.
    EXPECT_EQ(entry->date, 0x0021) << "1-01-80";
    EXPECT_EQ(entry->time, 0);
    EXPECT_EQ(fs::file_size(file), di::kImageBytes);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The next saves go through the copy kept beside the image (only what
    // changed is written): each leaves a sound image with the file's mode.
    a.makeDirectory("SUB");
    a.saveChanges();
    a.remove("CONFIG.SYS");
    a.saveChanges();
    saved = di::loadImage(file);
    EXPECT_TRUE(saved.find("SUB"));
    EXPECT_FALSE(saved.find("CONFIG.SYS"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Lists whatever lies in the image's folder apart from the image itself.
    auto beside = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path() != file) names.push_back(e.path().filename().string());
        return names;
    };
    // While the image is in the drive, working files may lie beside it, but each must carry the
    // image's name and this prefix.
    for (const auto& name : beside()) EXPECT_TRUE(name.starts_with(".disk.img.mivo-")) << name;
    // Out of the drive, nothing but the image is left.
    a.eject();
    EXPECT_EQ(beside(), std::vector<std::string>{});
    EXPECT_FALSE(di::loadImage(file).find("CONFIG.SYS"));
}

TEST_F(ImageDrive, AnImageChangedByAnotherToolIsReadAgain) {
    test::writeImage(file, di::FatImage::blank());
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    EXPECT_TRUE(a.list("\\").empty());
    // Replaces the whole image while the drive has no unsaved changes. Nothing can be lost, so the
    // next operation reads the new one without an error.
    di::FatImage outside = di::FatImage::blank();
    outside.writeFile("OTHER.TXT", "from elsewhere");
    test::writeImage(file, outside);
    ASSERT_EQ(a.list("\\").size(), 1u);
    FileReader r = a.openRead("OTHER.TXT");
    EXPECT_EQ(r.readAll(), "from elsewhere");
}

TEST_F(ImageDrive, ASecondTakerIsRefusedWhileTheImageIsInUse) {
    test::writeImage(file, di::FatImage::blank());
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    FileWriter w = a.openWrite("A.TXT");
    w.write("a");
    w.close();
    a.saveChanges();  // a save puts a new file in place: it is locked too
    // A second drive in the same process stands for a second mivo, so the lock must also hold
    // between two drives of one program.
    Drive other{'A', nullptr};
    EXPECT_FALSE(other.mountImage(file, error));
    EXPECT_NE(error.find("in use by another mivo"), std::string::npos) << error;
    // Taking its own image again must not run into the drive's own lock.
    EXPECT_TRUE(a.mountImage(file, error)) << "the same drive takes its own image again: " << error;
    a.eject();
    // Ejecting gives the lock up.
    EXPECT_TRUE(other.mountImage(file, error)) << error;
}

// A damaged image is a disk error on every operation and a notice told once; never a crash.
TEST_F(ImageDrive, ADamagedImageIsADiskErrorAndToldOnce) {
    struct Damage {
        const char* what;
        // Changes the bytes of a sound image before they are written to the file.
        std::function<void(std::string&)> spoil;
        const char* told;
    };
    // clang-format off
    const std::vector<Damage> damages = {
        {"a short file", [](std::string& b) { b.resize(1000); }, "not a 360 KB diskette image"},
        {"a bad boot sector", [](std::string& b) { b[13] = 8; }, "bad boot sector"},
        {"a chain that loops",
         [](std::string& b) {
             // A.TXT's first cluster (2) links to itself in both FATs.
             for (std::size_t fat : {di::kFatOffset, di::kFatOffset + di::kFatBytes}) {
                 // FAT12 packs two 12-bit entries into three bytes. Cluster 2's entry begins at
                 // byte 2 * 3 / 2 = 3: its low eight bits are that byte, its high four the lower
                 // half of byte 4. The value becomes 0x002, the cluster itself.
                 b[fat + 3] = 0x02;
                 // The upper half of this byte belongs to cluster 3's entry and is kept.
                 b[fat + 4] = static_cast<char>((b[fat + 4] & 0xF0));
             }
         },
         "FAT chain loops"},
    };
    // clang-format on
    for (const auto& d : damages) {
        di::FatImage img = di::FatImage::blank();
        // 2000 bytes need two clusters, so there is a chain to follow.
        img.writeFile("A.TXT", std::string(2000, 'a'));
        std::string bytes = img.bytes();
        d.spoil(bytes);
        test::writeBytes(file, bytes);
        // The fixture is shared by all the damages, so each round starts with no notices.
        told.clear();
        std::string error;
        // Mounting accepts a damaged image; the damage comes out at the first operation that reads
        // it.
        ASSERT_TRUE(a.mountImage(file, error)) << d.what << ": " << error;
        EXPECT_EQ(kindOf([&] { a.list("\\"); }), errkind::Media) << d.what;
        EXPECT_EQ(kindOf([&] { a.openRead("A.TXT"); }), errkind::Media) << d.what;
        EXPECT_EQ(kindOf([&] { a.openWrite("B.TXT").close(); }), errkind::Media) << d.what;
        EXPECT_EQ(kindOf([&] { a.freeBytes(); }), errkind::Media) << d.what;
        // Four operations failed and one notice was given: each failure reaches DOS as an error,
        // but the user is told once per mount.
        ASSERT_EQ(told.size(), 1u) << d.what;
        EXPECT_NE(told[0].find(d.told), std::string::npos) << told[0];
        EXPECT_EQ(test::readBytes(file), bytes) << d.what << ": the image is left as it was";
        a.eject();
    }
}

// Another program's change to the image in the drive is never written over:
// DOS's unsaved changes are dropped instead, the operation or the save fails
// with a disk error, the notice says why, and the image is read again.
TEST_F(ImageDrive, AnotherProgramsChangeIsNeverUndone) {
    // Each change is tried at two moments, found by the next operation or by the save, since
    // either may be the first to look at the file again.
    struct Change {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool imageThere;
    };
    // clang-format off
    const std::vector<Change> changes = {
        {"a file added in place",
         [](const fs::path& f) {
             // Starts from the saved image, which lacks MINE.TXT because the drive still holds
             // that change in memory.
             di::FatImage img = di::loadImage(f);
             img.writeFile("THEIRS.TXT", "theirs");
             std::string bytes = img.bytes();
             // Written into the same file, as a tool that edits in place does.
             std::FILE* out = std::fopen(f.c_str(), "r+b");
             std::fwrite(bytes.data(), 1, bytes.size(), out);
             std::fclose(out);
             // At a time of its own, as a change a moment later has.
             fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(1));
         },
         true},
        {"a new image renamed over it",
         [](const fs::path& f) {
             di::FatImage img = di::FatImage::blank();
             img.writeFile("THEIRS.TXT", "theirs");
             test::writeImage(f, img);
         },
         true},
        {"the image deleted", [](const fs::path& f) { fs::remove(f); }, false},
    };
    // clang-format on
    for (const auto& c : changes) {
        for (bool atSave : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (atSave ? ", found at the save" : ", found by the next operation"));
            test::writeImage(file, di::FatImage::blank());
            std::string error;
            ASSERT_TRUE(a.mountImage(file, error)) << error;
            told.clear();
            FileWriter w = a.openWrite("MINE.TXT");
            w.write("mine");
            w.close();
            // Made between DOS's close and its save, when both sides have changes and one has to
            // give way.
            c.make(file);
            if (atSave) {
                EXPECT_EQ(kindOf([&] { a.saveChanges(); }), errkind::Media);
            } else {
                EXPECT_EQ(kindOf([&] { a.list("\\"); }), errkind::Media);
            }
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("was changed by another program"), std::string::npos) << told[0];
            if (c.imageThere) {
                di::FatImage now = di::loadImage(file);
                EXPECT_EQ(now.readFile("THEIRS.TXT"), "theirs");
                EXPECT_EQ(now.find("MINE.TXT"), std::nullopt);
                // Read again as a changed diskette: DOS sees what the other program wrote.
                auto root = a.list("\\");
                // The error came once; this second listing works on the image as it now is.
                ASSERT_EQ(root.size(), 1u);
                EXPECT_EQ(root[0].name, "THEIRS.TXT");
                // The dropped change must stay dropped: a later save has nothing of DOS's left to
                // write.
                a.saveChanges();
                EXPECT_EQ(di::loadImage(file).find("MINE.TXT"), std::nullopt);
            } else {
                EXPECT_FALSE(fs::exists(file)) << "a deleted image does not come back";
                // Neither a save nor an eject may create the file anew from what the drive
                // remembers.
                a.saveChanges();
                a.eject();
                EXPECT_FALSE(fs::exists(file)) << "a deleted image does not come back";
            }
            a.eject();
        }
    }
}

// An image file touched but not changed (its tab flipped, its bytes copied
// over with the same) keeps DOS's changes, which are saved.
TEST_F(ImageDrive, AFileTouchedButNotChangedKeepsDossChanges) {
    test::writeImage(file, di::FatImage::blank());
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    FileWriter w = a.openWrite("MINE.TXT");
    w.write("mine");
    w.close();
    fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
    // Writes the same blank image again. The bytes decide whether the file was changed, not its
    // mode or the fact that it was rewritten, so MINE.TXT is not dropped.
    test::writeImage(file, di::FatImage::blank());
    a.saveChanges();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(di::loadImage(file).readFile("MINE.TXT"), "mine");
}

// A diskette changed, or the drive emptied, saves what DOS changed first; a
// file still open on the diskette taken out goes on being saved there.
TEST_F(ImageDrive, ADisketteChangeSavesItFirst) {
    test::writeImage(file, di::FatImage::blank());
    fs::path other = dir / "other.img";
    test::writeImage(other, di::FatImage::blank());
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    // Left unsaved on purpose: the mount below has to save it, as no saveChanges is called.
    a.makeDirectory("SUB");
    StreamWriter s = a.openStream("LOG.TXT", false);
    ASSERT_TRUE(a.mountImage(other, error)) << error;
    EXPECT_TRUE(di::loadImage(file).find("SUB"));
    // The stream still belongs to the first diskette although the drive now holds another. Its
    // close puts the text into that image by itself, since the drive's own saves now go to the
    // other one.
    s.write("late");
    s.close();
    EXPECT_EQ(di::loadImage(file).readFile("LOG.TXT"), "late");
    EXPECT_EQ(di::loadImage(other).find("LOG.TXT"), std::nullopt);
    a.makeDirectory("OTHER");
    a.eject();
    EXPECT_TRUE(di::loadImage(other).find("OTHER"));
}

TEST_F(ImageDrive, ASecondMivoIsToldTheImageIsInUse) {
    test::writeImage(file, di::FatImage::blank());
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    // Starts mivo on the image this test has mounted. It must stop with an error before it boots,
    // so there are no keys to send.
    test::RunResult r = test::runHeadless(dir / "m", "", {"boot", "--drive", "A=" + file.string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.error.find("is in use by another mivo; one mivo at a time can use it"), std::string::npos) << r.error;
}

TEST_F(ImageDrive, NamesAnotherToolStoredInLowerCaseAreUpperCaseInDos) {
    di::FatImage img = di::FatImage::blank();
    // Made first, so its entry is the first in the root and its name begins at kRootOffset.
    img.makeDirectory("TOOLS");
    img.writeFile("TOOLS\\README.TXT", "r");
    std::string bytes = img.bytes();
    // Adding 32 turns an ASCII capital into its small letter, 'T' (84) into 't' (116). The bytes
    // are changed directly, so the name reaches the drive in lower case.
    for (std::size_t i = 0; i < 5; ++i) bytes[di::kRootOffset + i] = static_cast<char>(bytes[di::kRootOffset + i] + 32);
    ASSERT_EQ(bytes.substr(di::kRootOffset, 5), "tools");
    test::writeBytes(file, bytes);
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    auto root = a.list("\\");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].name, "TOOLS");
    // The lookup must match the stored lower-case name too, or the directory would be listed but
    // could not be entered.
    EXPECT_TRUE(a.isDirectory("tools"));
    FileReader r = a.openRead("\\TOOLS\\README.TXT");
    EXPECT_EQ(r.readAll(), "r");
}

TEST_F(ImageDrive, AMissingImageIsNotReady) {
    test::writeImage(file, di::FatImage::blank());
    std::string error;
    ASSERT_TRUE(a.mountImage(file, error)) << error;
    // DOS has no unsaved changes here, so the missing image is an empty drive, "not ready", and
    // not the media error given when changes are lost.
    fs::remove(file);
    EXPECT_EQ(kindOf([&] { a.list("\\"); }), errkind::NotReady);
    // A file that is missing from the start is refused at the mount.
    EXPECT_FALSE(Drive('A', nullptr).mountImage(dir / "none.img", error));
}

}  // namespace
}  // namespace mivo
