// The FAT12 diskette image library: its operations, the 112-entry root, the
// all-or-nothing changes, and damaged images refused with a clear kind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <functional>

#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/fat_image.h"
#include "drives/disk_image/fat_table.h"
#include "drives/disk_image/image_file.h"
#include "drives/disk_image/le_bytes.h"
#include "harness.h"

namespace mivo::disk_image {
namespace {

using test::TempDir;

// Fills a string with bytes that repeat only after 251 positions. That period shares no factor
// with the 1024-byte cluster, so clusters read back in the wrong order show up: index 0 gives 7,
// while index 1024 gives (1024 * 31 + 7) % 251 = 125.
std::string pattern(std::size_t size, unsigned seed = 7) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + seed) % 251);
    return s;
}

// Runs an operation; returns the error kind it throws, or nullopt.
std::optional<ImageErrc> errorOf(const std::function<void()>& op) {
    try {
        op();
    } catch (const ImageError& e) {
        // Only ImageError becomes a return value. Any other exception leaves this function and
        // fails the test, so a wrong kind of throw cannot pass for a refusal.
        return e.code();
    }
    return std::nullopt;
}

// Keeps the order in which list() gives the entries, because several tests read directory slot
// positions from it. A missing folder makes list() throw, and that passes straight through.
std::vector<std::string> namesIn(const FatImage& image, std::string_view dir) {
    std::vector<std::string> names;
    for (const auto& e : image.list(dir)) names.push_back(e.name);
    return names;
}

// A.TXT in clusters 2-4, SUB in cluster 5, SUB\B.TXT in cluster 6.
FatImage populated() {
    FatImage image = FatImage::blank();
    // The order of these three steps is part of the fixture. 3000 bytes fill three clusters, the
    // folder takes one and B.TXT one, and the tests below write to these cluster numbers and slots
    // directly. Another step put in between would shift them.
    image.writeFile("A.TXT", pattern(3000));
    image.makeDirectory("SUB");
    image.writeFile("\\SUB\\B.TXT", "0123456789");
    return image;
}
// A.TXT is written first, so it sits in root slot 0 and SUB in slot 1, at kRootOffset + 32.
constexpr std::size_t kEntryA = kRootOffset;
// Slots 0 and 1 of a subdirectory are its "." and ".." entries, so the first file made in SUB
// lands 64 bytes into cluster 5.
const std::size_t kEntryB = clusterOffset(5) + 2 * kEntryBytes;  // third slot of SUB

TEST(DiskImage, BlankImageIsAnEmpty360KDisketteThatReopens) {
    FatImage image = FatImage::blank();
    const std::string& b = image.bytes();
    ASSERT_EQ(b.size(), 368640u);
    EXPECT_EQ(byteAt(b, 0), 0xEB);
    EXPECT_EQ(le16(b, 11), 512);
    EXPECT_EQ(byteAt(b, 21), 0xFD);
    // The words are little-endian: the bytes on the disk are 0x55 at 510 and 0xAA at 511.
    EXPECT_EQ(le16(b, 510), 0xAA55);
    EXPECT_EQ(le16(b, kFatOffset), 0xFFFD);  // media descriptor entries
    // 354 data clusters of 1024 bytes, numbered from 2, so the last one is 355.
    EXPECT_EQ(image.freeBytes(), 362496u);
    EXPECT_TRUE(image.list("\\").empty());
    // Opening an image must not normalize or repair anything: the bytes that went in come out the
    // same.
    EXPECT_EQ(FatImage::fromBytes(b).bytes(), b);
}

// The sizes sit on both sides of a cluster boundary: 1024 bytes still fit in one cluster, 1025
// need two, and 362496 take the whole data area. An empty file takes no cluster.
TEST(DiskImage, FilesOfEverySizeReadBackAndFreeTheirClusters) {
    struct Case {
        std::size_t size;
        std::uint32_t clusters;
    };
    // Only the first element names its type. The loop deduces the list's element type from it, and
    // the bare braces after it are converted to that type.
    for (Case c : {Case{0, 0}, {1, 1}, {1023, 1}, {1024, 1}, {1025, 2}, {5000, 5}, {362496, 354}}) {
        SCOPED_TRACE(c.size);
        FatImage image = FatImage::blank();
        image.writeFile("data.bin", pattern(c.size));
        // Space is counted in whole clusters, so the 1025-byte file leaves 362496 - 2048 = 360448
        // bytes.
        EXPECT_EQ(image.freeBytes(), 362496u - c.clusters * 1024u);
        // Reading goes through a second image built from the bytes alone, which shows that the
        // data, the chain and the entry are in the image itself and not just in the object that
        // wrote them.
        FatImage reopened = FatImage::fromBytes(image.bytes());
        EXPECT_EQ(reopened.readFile("DATA.BIN"), pattern(c.size));
        // Asserted, not expected, because the next line dereferences the result.
        ASSERT_TRUE(reopened.find("Data.Bin").has_value());
        EXPECT_EQ(reopened.find("DATA.BIN")->size, c.size);
        // Replacing by a shorter file gives the clusters back.
        reopened.writeFile("DATA.BIN", "x");
        EXPECT_EQ(reopened.readFile("DATA.BIN"), "x");
        // One cluster is in use here whatever the case began with: the 354-cluster file gives back
        // 353, and the empty file takes its first.
        EXPECT_EQ(reopened.freeBytes(), 362496u - 1024u);
        reopened.removeFile("data.bin");
        EXPECT_EQ(reopened.freeBytes(), 362496u);
        EXPECT_FALSE(reopened.find("DATA.BIN").has_value());
    }
}

TEST(DiskImage, NewEntriesAreStampedOneJanuary1980AndRenameKeepsEverythingButTheName) {
    FatImage image = populated();
    auto a = image.find("A.TXT");
    ASSERT_TRUE(a);
    // A DOS date packs the years since 1980 from bit 9, the month from bit 5 and the day from bit
    // 0: 0 << 9 | 1 << 5 | 1 = 0x0021. A plain 0 would mean month 0 and day 0, which is no date.
    EXPECT_EQ(a->date, 0x0021);
    EXPECT_EQ(a->time, 0x0000);
    DosDate d = decodeDate(a->date);
    DosTime t = decodeTime(a->time);
    EXPECT_EQ((std::array<int, 6>{d.year, d.month, d.day, t.hour, t.minute, t.second}),
              (std::array<int, 6>{1980, 1, 1, 0, 0, 0}));
    EXPECT_EQ(a->attributes, kAttrArchive);

    image.rename("a.txt", "renamed.doc");
    image.rename("SUB", "NEWSUB");
    // The order shows that a rename keeps its slot: the renamed file still comes before the
    // renamed folder.
    EXPECT_EQ(namesIn(image, ""), (std::vector<std::string>{"RENAMED.DOC", "NEWSUB"}));
    EXPECT_EQ(image.readFile("RENAMED.DOC"), pattern(3000));
    // Paths are taken with either slash and in either case, and the file is reached through the
    // folder's new name.
    EXPECT_EQ(image.readFile("/newsub/b.txt"), "0123456789");
    EXPECT_EQ(image.find("RENAMED.DOC")->date, 0x0021);
}

TEST(DiskImage, SubdirectoriesHoldDotEntriesGrowPastOneClusterAndEmptyBeforeRemoval) {
    FatImage image = FatImage::blank();
    image.makeDirectory("SUB");
    image.makeDirectory("SUB\\DEEP");
    const std::string& b = image.bytes();
    // "." names the directory itself, ".." its parent (0 for the root).
    EXPECT_EQ(std::string(b, clusterOffset(2), 11), ".          ");
    // Offset 26 of a 32-byte entry holds its first cluster. SUB was made first and got cluster 2,
    // so its "." says 2.
    EXPECT_EQ(le16(b, clusterOffset(2) + 26), 2);
    EXPECT_EQ(std::string(b, clusterOffset(2) + 32, 11), "..         ");
    EXPECT_EQ(le16(b, clusterOffset(2) + 32 + 26), 0);
    // DEEP is in cluster 3, and its ".." points back to SUB in cluster 2.
    EXPECT_EQ(le16(b, clusterOffset(3) + 32 + 26), 2);

    // 32 slots per cluster: "." and ".." and DEEP leave 29, so 40 files need a second cluster.
    std::vector<std::string> expected{"DEEP"};
    for (int i = 0; i < 40; ++i) {
        std::string name = "F" + std::to_string(i) + ".TXT";
        image.writeFile("SUB\\" + name, name);
        expected.push_back(name);
    }
    EXPECT_EQ(namesIn(image, "SUB"), expected);
    FatImage reopened = FatImage::fromBytes(image.bytes());
    EXPECT_EQ(reopened.readFile("SUB\\F39.TXT"), "F39.TXT");
    // SUB has two clusters, DEEP one, and the 40 files one each, as their contents are 6 or 7
    // bytes long: 43 clusters in use.
    EXPECT_EQ(reopened.freeBytes(), 362496u - (2 + 1 + 40) * 1024u);

    EXPECT_EQ(errorOf([&] { reopened.removeDirectory("SUB"); }), ImageErrc::DirectoryNotEmpty);
    for (int i = 0; i < 40; ++i) reopened.removeFile("SUB\\F" + std::to_string(i) + ".TXT");
    // DEEP has to go before SUB, since a folder that still holds anything besides its dot entries
    // is refused.
    reopened.removeDirectory("SUB\\DEEP");
    reopened.removeDirectory("SUB");
    EXPECT_TRUE(reopened.list("").empty());
    // The total comes back in full only if both clusters of the grown SUB are freed, not just its
    // first.
    EXPECT_EQ(reopened.freeBytes(), 362496u);
}

TEST(DiskImage, TheRootHolds112EntriesAndAFreedSlotIsReused) {
    FatImage image = FatImage::blank();
    // Empty files take no clusters, so the root runs out of slots while the disk still has all its
    // space. That is what tells RootFull from DiskFull below.
    for (int i = 0; i < 112; ++i) image.writeFile("E" + std::to_string(i), "");
    EXPECT_EQ(errorOf([&] { image.writeFile("ONEMORE", ""); }), ImageErrc::RootFull);
    EXPECT_EQ(errorOf([&] { image.makeDirectory("ONEMORE"); }), ImageErrc::RootFull);
    image.writeFile("E5", "replacing takes no new entry");
    image.removeFile("E7");
    image.writeFile("ONEMORE", "x");
    // Entries are listed in slot order and E7 was the eighth one made, so index 7 shows that the
    // new file took the freed slot.
    EXPECT_EQ(namesIn(image, "")[7], "ONEMORE");
    // With each of the 112 slots in use there is no end mark left in the root, and the image must
    // still open.
    EXPECT_EQ(FatImage::fromBytes(image.bytes()).list("").size(), 112u);
}

TEST(DiskImage, RefusedOperationsLeaveTheImageUnchanged) {
    // For the DiskFull cases, populated() uses 5 of the 354 clusters and leaves 349. BIG needs
    // 354. Replacing A.TXT gives back its 3 clusters, but 352 are still too few.
    struct Case {
        const char* what;
        // Takes the image by reference, so that whatever a refused operation had already changed
        // is there to be compared afterwards.
        std::function<void(FatImage&)> op;
        ImageErrc expected;
    };
    // clang-format off
    const Case cases[] = {
        {"read a missing file", [](FatImage& i) { i.readFile("NONE.TXT"); }, ImageErrc::FileNotFound},
        {"read a directory", [](FatImage& i) { i.readFile("SUB"); }, ImageErrc::NotAFile},
        {"write into a missing folder", [](FatImage& i) { i.writeFile("NODIR\\X", "x"); }, ImageErrc::PathNotFound},
        {"a file used as a folder", [](FatImage& i) { i.writeFile("A.TXT\\X", "x"); }, ImageErrc::PathNotFound},
        {"list a missing folder", [](FatImage& i) { i.list("NODIR"); }, ImageErrc::PathNotFound},
        {"three-part name", [](FatImage& i) { i.writeFile("A.B.C", "x"); }, ImageErrc::InvalidName},
        {"long name", [](FatImage& i) { i.writeFile("TOOLONGNAME.TXT", "x"); }, ImageErrc::InvalidName},
        {"wildcard", [](FatImage& i) { i.writeFile("X?Y", "x"); }, ImageErrc::InvalidName},
        {"parent folder", [](FatImage& i) { i.readFile("SUB\\..\\A.TXT"); }, ImageErrc::InvalidName},
        {"empty component", [](FatImage& i) { i.writeFile("SUB\\\\X", "x"); }, ImageErrc::InvalidName},
        {"the root as a file", [](FatImage& i) { i.writeFile("\\", "x"); }, ImageErrc::InvalidName},
        {"write over a folder", [](FatImage& i) { i.writeFile("SUB", "x"); }, ImageErrc::NotAFile},
        {"delete a folder as a file", [](FatImage& i) { i.removeFile("SUB"); }, ImageErrc::NotAFile},
        {"delete a missing file", [](FatImage& i) { i.removeFile("NONE"); }, ImageErrc::FileNotFound},
        {"remove a file as a folder", [](FatImage& i) { i.removeDirectory("A.TXT"); }, ImageErrc::NotADirectory},
        {"remove a missing folder", [](FatImage& i) { i.removeDirectory("NODIR"); }, ImageErrc::PathNotFound},
        {"remove a full folder", [](FatImage& i) { i.removeDirectory("SUB"); }, ImageErrc::DirectoryNotEmpty},
        {"make an existing folder", [](FatImage& i) { i.makeDirectory("a.txt"); }, ImageErrc::AlreadyExists},
        {"rename onto another", [](FatImage& i) { i.rename("A.TXT", "sub"); }, ImageErrc::AlreadyExists},
        {"rename to a bad name", [](FatImage& i) { i.rename("A.TXT", "A*"); }, ImageErrc::InvalidName},
        {"rename a missing file", [](FatImage& i) { i.rename("NONE", "B"); }, ImageErrc::FileNotFound},
        {"more than the disk holds", [](FatImage& i) { i.writeFile("BIG", pattern(362496)); }, ImageErrc::DiskFull},
        {"replace by more than fits", [](FatImage& i) { i.writeFile("A.TXT", pattern(362496)); }, ImageErrc::DiskFull},
        {"past the disk size", [](FatImage& i) { i.writeFile("HUGE", pattern(400000)); }, ImageErrc::DiskFull},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FatImage image = populated();
        // Has to be a copy taken before the operation, or there would be nothing independent to
        // compare with. Comparing the whole image also catches clusters or slots taken before the
        // refusal.
        const std::string before = image.bytes();
        EXPECT_EQ(errorOf([&] { c.op(image); }), c.expected);
        EXPECT_EQ(image.bytes(), before);
    }
}

TEST(DiskImage, ADirectoryThatCannotGrowOnAFullDiskIsDiskFull) {
    FatImage image = FatImage::blank();
    image.makeDirectory("SUB");
    // 30 files and the two dot entries fill the 32 slots of SUB's one cluster, so the next entry
    // needs a second cluster.
    for (int i = 0; i < 30; ++i) image.writeFile("SUB\\F" + std::to_string(i), "");
    image.writeFile("FILL", pattern(image.freeBytes()));
    const std::string before = image.bytes();
    // LAST is empty and needs no cluster of its own; what cannot be had is the one for the
    // directory. The kind is DiskFull, as RootFull concerns the fixed-size root.
    EXPECT_EQ(errorOf([&] { image.writeFile("SUB\\LAST", ""); }), ImageErrc::DiskFull);
    EXPECT_EQ(image.bytes(), before);
}

TEST(DiskImage, ReadOnlyFilesAreNeitherReplacedNorDeletedButRenamed) {
    FatImage populatedImage = populated();
    std::string bytes = populatedImage.bytes();
    // Offset 11 of an entry is its attribute byte. The bit is set in the raw bytes, which are then
    // opened as an image, so the test does not depend on setAttributes().
    putByte(bytes, kEntryA + 11, kAttrArchive | kAttrReadOnly);
    FatImage image = FatImage::fromBytes(bytes);
    EXPECT_EQ(errorOf([&] { image.writeFile("A.TXT", "x"); }), ImageErrc::ReadOnlyFile);
    EXPECT_EQ(errorOf([&] { image.removeFile("A.TXT"); }), ImageErrc::ReadOnlyFile);
    image.rename("A.TXT", "B.TXT");
    EXPECT_EQ(image.readFile("B.TXT"), pattern(3000));
}

// Attributes change the one attribute byte of the entry: a file or a
// directory keeps its kind, its name, its dates and its clusters.
TEST(DiskImage, SetAttributesChangesOnlyTheAttributeByte) {
    struct Case {
        const char* path;
        std::size_t entry;
        // The wanted attributes replace the old ones and are not added to them: A.TXT starts with
        // the archive bit, and setting hsr leaves it without.
        std::uint8_t set;
        std::uint8_t expected;
    };
    const std::uint8_t hsr = kAttrHidden | kAttrSystem | kAttrReadOnly;
    for (const Case& c : std::vector<Case>{
             {"A.TXT", kEntryA, hsr, hsr},
             {"\\SUB\\B.TXT", kEntryB, kAttrArchive | kAttrHidden, kAttrArchive | kAttrHidden},
             {"A.TXT", kEntryA, 0, 0},
             // A directory stays one; a volume or directory bit asked for is not set.
             {"SUB", kRootOffset + kEntryBytes, kAttrHidden, kAttrDirectory | kAttrHidden},
             {"A.TXT", kEntryA, kAttrDirectory | kAttrVolume | kAttrSystem, kAttrSystem},
         }) {
        FatImage image = populated();
        std::string before = image.bytes();
        image.setAttributes(c.path, c.set);
        // The old bytes with just this one byte altered are the expected result, so the comparison
        // that follows catches a change anywhere else in the image.
        putByte(before, c.entry + 11, c.expected);
        EXPECT_EQ(image.bytes(), before) << c.path << " " << int(c.set);
        EXPECT_EQ(FatImage::fromBytes(image.bytes()).find(c.path)->attributes, c.expected) << c.path;
    }
    FatImage image = populated();
    EXPECT_EQ(errorOf([&] { image.setAttributes("NONE.TXT", kAttrHidden); }), ImageErrc::FileNotFound);
    EXPECT_EQ(errorOf([&] { image.setAttributes("NODIR\\A.TXT", kAttrHidden); }), ImageErrc::PathNotFound);
    // A read-only file made plain again can be replaced and removed.
    image.setAttributes("A.TXT", kAttrReadOnly);
    EXPECT_EQ(errorOf([&] { image.removeFile("A.TXT"); }), ImageErrc::ReadOnlyFile);
    image.setAttributes("A.TXT", kAttrArchive);
    image.removeFile("A.TXT");
    EXPECT_FALSE(image.find("A.TXT"));
}

// Slots past the end mark are not there for DOS. Taking the mark's slot
// uncovers them: what another tool left there whole stays as it was, name,
// clusters and all; what could not be a sound entry stays hidden behind a new
// end mark, so the volume always checks out.
TEST(DiskImage, EntriesAfterTheEndMarkAreNotThereAndStayWholeWhenTheSlotIsTaken) {
    // A.TXT and SUB fill slots 0 and 1 and slot 2 is zero, the end mark. Slot 3, at kRootOffset +
    // 96, is the first one hidden behind it.
    const std::size_t past = kRootOffset + 3 * kEntryBytes;  // slot 2 stays the end mark
    struct Case {
        const char* what;
        std::function<void(std::string&)> leave;  // writes slot 3
        std::vector<std::string> namesAfter;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"an entry with a wild cluster",
         [&](std::string& b) {
             std::copy_n("STALE   TXT", 11, b.begin() + static_cast<std::ptrdiff_t>(past));
             // Cluster 999 lies past the last one, 355, so the entry could not be opened as a file
             // once uncovered.
             putLe16(b, past + 26, 999);
             putLe32(b, past + 28, 5);
         },
         {"A.TXT", "SUB", "NEW.TXT", "NEXT.TXT"}},
        {"a name DOS already has",
         [&](std::string& b) {
             // Just the name is written; the other fields stay 0. What rules the entry out is that
             // slot 0 already has this name.
             std::copy_n("A       TXT", 11, b.begin() + static_cast<std::ptrdiff_t>(past));
         },
         {"A.TXT", "SUB", "NEW.TXT", "NEXT.TXT"}},
        {"a whole file another tool wrote",
         [&](std::string& b) {
             // Written in slot 2, then its entry moved on one slot.
             FatImage other = FatImage::fromBytes(b);
             other.writeFile("LEFT.TXT", pattern(1500));
             b = other.bytes();
             // Moves only the 32-byte entry. Its two clusters stay chained in the FAT, so the file
             // is whole although no visible entry points to it. Zeroing slot 2 afterwards makes it
             // the end mark again.
             std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(past - kEntryBytes), kEntryBytes,
                         b.begin() + static_cast<std::ptrdiff_t>(past));
             std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(past - kEntryBytes), kEntryBytes,
                         '\0');
         },
         {"A.TXT", "SUB", "NEW.TXT", "LEFT.TXT", "NEXT.TXT"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = populated().bytes();
        c.leave(bytes);
        FatImage opened = FatImage::fromBytes(bytes);
        EXPECT_EQ(namesIn(opened, ""), (std::vector<std::string>{"A.TXT", "SUB"}));
        opened.writeFile("NEW.TXT", "n");
        opened.writeFile("NEXT.TXT", "m");
        // NEW.TXT takes slot 2 and uncovers slot 3. An unsound entry there gives way to NEXT.TXT,
        // while LEFT.TXT stays and NEXT.TXT goes behind it.
        EXPECT_EQ(namesIn(opened, ""), c.namesAfter);
        FatImage reopened = FatImage::fromBytes(opened.bytes());
        EXPECT_EQ(reopened.readFile("A.TXT"), pattern(3000));
        // Only the last case has this file. Its contents show that neither new file was given one
        // of its clusters.
        if (reopened.find("LEFT.TXT")) {
            EXPECT_EQ(reopened.readFile("LEFT.TXT"), pattern(1500));
        }
    }
}

TEST(DiskImage, NamesStoredInLowerCaseAreFoundAndChangedAsDosNames) {
    std::string bytes = populated().bytes();
    // Names are stored as 8 + 3 characters padded with blanks and without a dot. The count of 11
    // leaves out the literal's closing NUL.
    std::copy_n("a       txt", 11, bytes.begin() + kEntryA);
    FatImage image = FatImage::fromBytes(bytes);
    EXPECT_EQ(namesIn(image, ""), (std::vector<std::string>{"a.txt", "SUB"}));
    EXPECT_EQ(image.readFile("A.TXT"), pattern(3000));
    EXPECT_EQ(errorOf([&] { image.writeFile("A.TXT", "x"); }), std::nullopt);
    // The write replaced the entry in its own slot and stored the name in capitals. A second A.TXT
    // beside the first would have been a duplicate name.
    EXPECT_EQ(namesIn(image, ""), (std::vector<std::string>{"A.TXT", "SUB"}));
}

TEST(DiskImage, DamagedImagesAreRefusedWithTheirKind) {
    struct Case {
        const char* what;
        // A.TXT's chain is 2, 3, 4. Entry 4 set to 2 closes a loop, and entry 3 set to 3 makes a
        // shorter one. 0x200 is 512, past the last cluster 355, and 0 and 1 are no data clusters
        // either.
        std::function<void(std::string&)> damage;
        // For the size cases, A.TXT's three clusters fit sizes from 2049 to 3072 bytes. 5000 would
        // need five and 1000 only one, so both are mismatches.
        ImageErrc expected;
    };
    // clang-format off
    const Case cases[] = {
        {"one byte short", [](std::string& b) { b.pop_back(); }, ImageErrc::WrongImageSize},
        {"a 720 KB image", [](std::string& b) { b.append(b); }, ImageErrc::WrongImageSize},
        {"empty", [](std::string& b) { b.clear(); }, ImageErrc::WrongImageSize},
        {"no jump", [](std::string& b) { putByte(b, 0, 0); }, ImageErrc::BadBootSector},
        {"all zeros", [](std::string& b) { b.assign(kImageBytes, '\0'); }, ImageErrc::BadBootSector},
        {"1024-byte sectors", [](std::string& b) { putLe16(b, 11, 1024); }, ImageErrc::BadBootSector},
        {"1-sector clusters", [](std::string& b) { putByte(b, 13, 1); }, ImageErrc::BadBootSector},
        {"one FAT", [](std::string& b) { putByte(b, 16, 1); }, ImageErrc::BadBootSector},
        {"224 root entries", [](std::string& b) { putLe16(b, 17, 224); }, ImageErrc::BadBootSector},
        {"1440 sectors", [](std::string& b) { putLe16(b, 19, 1440); }, ImageErrc::BadBootSector},
        {"media F9", [](std::string& b) { putByte(b, 21, 0xF9); }, ImageErrc::BadBootSector},
        {"3-sector FATs", [](std::string& b) { putLe16(b, 22, 3); }, ImageErrc::BadBootSector},
        {"chain loops", [](std::string& b) { setFatEntry(b, 4, 2); }, ImageErrc::ChainLoop},
        {"cluster links to itself", [](std::string& b) { setFatEntry(b, 3, 3); }, ImageErrc::ChainLoop},
        {"folder chain loops", [](std::string& b) { setFatEntry(b, 5, 5); }, ImageErrc::ChainLoop},
        {"chain to a free cluster", [](std::string& b) { setFatEntry(b, 3, 0); }, ImageErrc::ChainOutside},
        {"chain past the disk", [](std::string& b) { setFatEntry(b, 3, 0x200); }, ImageErrc::ChainOutside},
        {"chain to cluster 1", [](std::string& b) { setFatEntry(b, 3, 1); }, ImageErrc::ChainOutside},
        {"chain to a bad cluster", [](std::string& b) { setFatEntry(b, 3, 0xFF7); }, ImageErrc::ChainOutside},
        {"file starts past the disk", [](std::string& b) { putLe16(b, kEntryA + 26, 400); }, ImageErrc::EntryPastEnd},
        {"file starts at cluster 1", [](std::string& b) { putLe16(b, kEntryA + 26, 1); }, ImageErrc::EntryPastEnd},
        {"folder starts past the disk", [](std::string& b) { putLe16(b, kRootOffset + 32 + 26, 0xFFF); },
         ImageErrc::EntryPastEnd},
        {"folder at cluster 0", [](std::string& b) { putLe16(b, kRootOffset + 32 + 26, 0); }, ImageErrc::EntryPastEnd},
        {"cross-linked files", [](std::string& b) { putLe16(b, kEntryB + 26, 4); }, ImageErrc::CrossLinked},
        {"folder inside itself",
         [](std::string& b) {
             // SUB\B.TXT becomes a directory entry pointing back at SUB.
             putByte(b, kEntryB + 11, kAttrDirectory);
             // Cluster 5 is SUB itself, already claimed by its root entry. This is a cross-link
             // and not a chain loop, since no single chain repeats; following such folders without
             // noting the clusters in use would not end.
             putLe16(b, kEntryB + 26, 5);
         },
         ImageErrc::CrossLinked},
        {"two chains merge", [](std::string& b) { setFatEntry(b, 6, 3); }, ImageErrc::CrossLinked},
        {"size beyond the chain", [](std::string& b) { putLe32(b, kEntryA + 28, 5000); }, ImageErrc::SizeMismatch},
        {"size short of the chain", [](std::string& b) { putLe32(b, kEntryA + 28, 1000); }, ImageErrc::SizeMismatch},
        {"size 0 with clusters", [](std::string& b) { putLe32(b, kEntryA + 28, 0); }, ImageErrc::SizeMismatch},
        {"size 4 GB", [](std::string& b) { putLe32(b, kEntryA + 28, 0xFFFFFFFF); }, ImageErrc::SizeMismatch},
        {"size without clusters", [](std::string& b) { putLe16(b, kEntryA + 26, 0); }, ImageErrc::SizeMismatch},
        {"one name twice", [](std::string& b) { std::copy_n("A       TXT", 11, b.begin() + kRootOffset + 32); },
         ImageErrc::DuplicateName},
        {"one name twice in two cases", [](std::string& b) { std::copy_n("sub        ", 11, b.begin() + kEntryA); },
         ImageErrc::DuplicateName},
    };
    // clang-format on
    const std::string good = populated().bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one damage does not carry over and the reported kind
        // comes from this one alone.
        std::string bytes = good;
        c.damage(bytes);
        auto kind = errorOf([&] { FatImage::fromBytes(bytes); });
        EXPECT_EQ(kind, c.expected);
        // An image that opened after all leaves this empty. The check above has then failed
        // already, and dereferencing it would be undefined.
        if (kind) {
            EXPECT_TRUE(isDamage(*kind));
        }
    }
}

TEST(DiskImage, ErrorsMapToTheDriveErrorKindsDosReports) {
    EXPECT_EQ(driveErrorKind(ImageErrc::FileNotFound), 53);
    // Kinds that differ here can share one drive error: a missing file and a missing path both
    // give 53, a full root and a full disk both give 61.
    EXPECT_EQ(driveErrorKind(ImageErrc::PathNotFound), 53);
    EXPECT_EQ(driveErrorKind(ImageErrc::RootFull), 61);
    EXPECT_EQ(driveErrorKind(ImageErrc::DiskFull), 61);
    EXPECT_EQ(driveErrorKind(ImageErrc::ChainLoop), 72);
    EXPECT_EQ(driveErrorKind(ImageErrc::HostIo), 57);
    // A full root is an ordinary refusal on a sound image, so it must not count as damage.
    EXPECT_FALSE(isDamage(ImageErrc::RootFull));
}

TEST(DiskImageFile, SavedWholeAndLoadedBackOnlyFromASound360KFile) {
    TempDir dir;
    FatImage image = populated();
    test::writeImage(dir / "disk.img", image);
    EXPECT_EQ(loadImage(dir / "disk.img").bytes(), image.bytes());
    // Saving again replaces it whole and leaves nothing beside it.
    image.writeFile("A.TXT", "short");
    test::writeImage(dir / "disk.img", image);
    EXPECT_EQ(loadImage(dir / "disk.img").readFile("A.TXT"), "short");
    // A default-made directory_iterator is the end, so this counts the entries of the folder. It
    // has to run before the other files below are made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    test::writeBytes(dir / "short.img", "tiny");
    // Opening a FIFO for reading normally blocks until there is a writer, so loadImage() has to
    // turn this one down without waiting.
    ASSERT_EQ(::mkfifo((dir / "pipe.img").c_str(), 0600), 0);
    // Device 1,3 is the Linux null device, and making its node needs root or the matching
    // capability. It reads as empty, so a check of the length alone would report WrongImageSize
    // and not HostIo.
    ASSERT_EQ(::mknod((dir / "null.img").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    std::filesystem::create_directory(dir / "folder.img");
    struct Case {
        const char* name;
        ImageErrc expected;
    };
    // Only short.img is a regular file, so it alone gets as far as the size check; the others fail
    // as host errors.
    for (Case c : {Case{"short.img", ImageErrc::WrongImageSize},
                   {"pipe.img", ImageErrc::HostIo},
                   {"null.img", ImageErrc::HostIo},
                   {"folder.img", ImageErrc::HostIo},
                   {"missing.img", ImageErrc::HostIo}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { loadImage(dir / c.name); }), c.expected);
    }
}

}  // namespace
}  // namespace mivo::disk_image
