// DISKCOPY and FORMAT never lose the target diskette, folder or image: the new
// contents are built aside and made the diskette in one step, everything DOS
// reaches is copied however deep, and a copy that cannot be complete is
// refused before the target changes. A run killed at any step leaves the old
// target or the new one, and what it left beside the diskette is cleared at
// the next mount.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "child_process.h"
#include "dos_fixture.h"
#include "drives/disk_image/fat_image.h"
#include "drives/disk_image/image_file.h"
#include "shelf/replacement.h"

namespace mivo::test {
namespace {

// A folder's whole tree as the host has it: relative path -> content, "<dir>"
// for a folder, "-> target" for a link. Hidden entries included.
std::map<std::string, std::string> treeOf(const fs::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), root).string();
        if (it->is_symlink()) {
            out[rel] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            out[rel] = "<dir>";
        } else {
            out[rel] = readBytes(it->path());
        }
    }
    return out;
}

void makeTree(const fs::path& root, const Files& files) {
    fs::create_directories(root);
    for (const auto& [path, content] : files) {
        if (content.rfind("-> ", 0) == 0) {
            fs::create_directories((root / path).parent_path());
            fs::create_symlink(content.substr(3), root / path);
        } else if (content == "<dir>") {
            fs::create_directories(root / path);
        } else {
            writeBytes(root / path, content);
        }
    }
}

// The names in a folder, but for the folder a headless test run writes its output to.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "m-out") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Boots the DOS diskette and copies `source` onto `target` with DISKCOPY.
std::string diskcopyKeys(const fs::path& source, const fs::path& target) {
    return "{A=dos}<Ctrl-Alt-Del> " + typed("diskcopy") + " {A=" + source.string() + "}x {A=" + target.string() +
           "}x n";
}

// Every screen the trace shows, one after another.
std::string screensSeen(const RunResult& r) {
    std::string seen;
    std::istringstream in(r.trace);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 3 && line[2] == '|') {
            std::string row = dumpRow("\n" + line, 1);
            seen += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
        }
    return seen;
}

const Files kOldTarget = {{"OLD.TXT", "the old target\r\n"}, {"KEEP/NOTE.TXT", "kept\r\n"}};

std::string deepPath(int levels, const std::string& dirName) {
    std::string p;
    for (int i = 0; i < levels; ++i) p += dirName + std::to_string(i % 10) + "/";
    return p;
}

TEST(DiskcopyWhole, TheTargetChangesOnlyWhenTheWholeCopyIsReady) {
    struct Row {
        const char* name;
        Files source;
        Files target;
        std::vector<std::string> faults;
        bool copied;
        std::string shows;  // on the screen
        std::string said;   // on standard error ("" for nothing)
    };
    // 12 levels, "\D0\D1\...\D1\DEEP.TXT": 33 characters.
    const std::string deep = deepPath(12, "D") + "DEEP.TXT";
    // 7 levels of 8-letter names and a file: 69 characters, past what DOS takes.
    const std::string tooLong = deepPath(7, "LONGDIR") + "F.TXT";
    // clang-format off
    const std::vector<Row> rows = {
        {"a tree 12 levels deep within 63 characters is copied whole",
         {{"TOP.TXT", "top\r\n"}, {deep, "at the bottom\r\n"}, {"EMPTY", "<dir>"}},
         kOldTarget, {}, true, "Copy another (Y/N)? n", ""},
        {"a path longer than DOS takes is refused before the target is asked for",
         {{"TOP.TXT", "top\r\n"}, {tooLong, "too deep\r\n"}},
         kOldTarget, {}, false, "SOURCE diskette cannot be copied whole\n\nCopy process ended",
         "its path is longer than DOS takes (63 characters); nothing was copied"},
        {"a host file DOS does not see in a subfolder is refused",
         {{"SUB/X.TXT", "x\r\n"}, {"SUB/.hidden", "host only"}},
         kOldTarget, {}, false, "SOURCE diskette cannot be copied whole\n\nCopy process ended",
         "SUB/.hidden: DOS does not see it; nothing was copied"},
        {"a link on the source is refused",
         {{"X.TXT", "x\r\n"}, {"LINK.TXT", "-> X.TXT"}},
         kOldTarget, {}, false, "SOURCE diskette cannot be copied whole", "LINK.TXT: DOS does not see it"},
        {"a source file that cannot be read (larger than a diskette) is refused",
         {{"X.TXT", "x\r\n"}, {"HUGE.DAT", std::string(400000, 'h')}},
         kOldTarget, {}, false, "Disk error reading drive A\n\nCopy process ended", ""},
        {"a write that fails mid-copy leaves the old target whole",
         {{"A.TXT", "a\r\n"}, {"B.TXT", "b\r\n"}},
         kOldTarget, {"A:write:72"}, false, "Disk error writing drive A\n\nCopy process ended", ""},
        {"a source too big for the target fills it mid-copy and leaves the old target whole",
         {{"ONE.DAT", std::string(150000, '1')}, {"TWO.DAT", std::string(150000, '2')},
          {"THREE.DAT", std::string(150000, '3')}},
         kOldTarget, {}, false, "Disk error writing drive A\n\nCopy process ended", ""},
        {"a target holding a host file DOS does not see is left as it was",
         {{"X.TXT", "x\r\n"}},
         {{"OLD.TXT", "old\r\n"}, {"KEEP/.git-keep", "host only"}}, {}, false,
         "Disk error writing drive A\n\nCopy process ended", "KEEP/.git-keep is not a file DOS sees"},
        {"two host names of one DOS name on the source are refused",
         {{"X.TXT", "x\r\n"}, {"SUB/a.txt", "lower\r\n"}, {"SUB/A.TXT", "upper\r\n"}},
         kOldTarget, {}, false, "SOURCE diskette cannot be copied whole\n\nCopy process ended",
         "SUB/a.txt: DOS does not see it (it and A.TXT are one DOS name, A.TXT); nothing was copied"},
        {"a target holding two host names of one DOS name is left as it was",
         {{"X.TXT", "x\r\n"}},
         {{"OLD.TXT", "old\r\n"}, {"old.txt", "another\r\n"}}, {}, false,
         "Disk error writing drive A\n\nCopy process ended",
         "old.txt is not a file DOS sees (it and OLD.TXT are one DOS name, OLD.TXT), and the copy would remove it"},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path m = dir / "m", source = dir / "source", target = dir / "target";
        makeTree(source, r.source);
        makeTree(target, r.target);
        const auto sourceBefore = treeOf(source), targetBefore = treeOf(target);
        std::vector<std::string> args = {"boot"};
        for (const auto& f : r.faults) args.insert(args.end(), {"--fault", f});
        ::testing::internal::CaptureStderr();
        RunResult res = runHeadless(m, diskcopyKeys(source, target), args);
        std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(res.status, 3) << res.error;
        std::string seen = screensSeen(res);
        EXPECT_NE(seen.find(r.shows), std::string::npos) << screenText(res.dump) << said;
        if (!r.said.empty()) {
            EXPECT_NE(said.find(r.said), std::string::npos) << said;
        }
        EXPECT_EQ(treeOf(source), sourceBefore);
        EXPECT_EQ(treeOf(target), r.copied ? sourceBefore : targetBefore);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"m", "source", "target"}));
        EXPECT_EQ(res.trace.find("@diskcopy") != std::string::npos, r.copied);
    }
}

// ---- Both kinds of diskette: a folder or a 360 KB image file.

enum class Kind { Folder, Image };

// A diskette of either kind at `where` ("NAME" or "NAME.img") holding `files`.
fs::path makeDiskette(Kind kind, const fs::path& dir, const std::string& name, const Files& files) {
    if (kind == Kind::Folder) {
        makeTree(dir / name, files);
        return dir / name;
    }
    disk_image::FatImage image = disk_image::FatImage::blank();
    for (const auto& [path, content] : files) {
        // Each folder on the way first.
        for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            if (!image.find(path.substr(0, slash))) image.makeDirectory(path.substr(0, slash));
        if (content == "<dir>") {
            if (!image.find(path)) image.makeDirectory(path);
        } else {
            image.writeFile(path, content);
        }
    }
    fs::path file = dir / (name + ".img");
    test::writeImage(file, image);
    return file;
}

void imageTree(const disk_image::FatImage& image, const std::string& dir, std::map<std::string, std::string>& out) {
    for (const auto& e : image.list(dir)) {
        std::string path = dir.empty() ? e.name : dir + "/" + e.name;
        if (e.isDirectory()) {
            out[path] = "<dir>";
            imageTree(image, path, out);
        } else {
            out[path] = image.readFile(path);
        }
    }
}

// The files and folders of a diskette of either kind, as treeOf gives a folder's.
std::map<std::string, std::string> disketteTree(const fs::path& diskette) {
    if (fs::is_directory(diskette)) return treeOf(diskette);
    std::map<std::string, std::string> out;
    imageTree(disk_image::loadImage(diskette), "", out);
    return out;
}

// What a diskette is on the host, byte for byte: a folder's tree, an image's bytes.
std::map<std::string, std::string> hostBytes(const fs::path& diskette) {
    if (fs::is_directory(diskette)) return treeOf(diskette);
    return {{"", readBytes(diskette)}};
}

bool fsckClean(const fs::path& image) {
    if (std::system("command -v fsck.fat >/dev/null 2>&1") != 0) return true;  // dosfstools not installed
    return std::system(("fsck.fat -n '" + image.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

const char* kindName(Kind k) { return k == Kind::Folder ? "folder" : "image"; }

std::string formatKeys(const fs::path& target) {
    return "{A=dos}<Ctrl-Alt-Del> " + typed("format /s") + " {A=" + target.string() + "}<Enter> n";
}

// DISKCOPY between any two kinds, and FORMAT onto either: a failure part-way
// (an injected fault, a target that fills up) leaves the target byte for byte
// as it was, and a copy that completes holds the source's files.
TEST(DiskcopyWhole, EitherKindOfTargetIsWholeAfterAFailurePartWay) {
    const Files source = {{"A.TXT", "a\r\n"}, {"SUB/B.TXT", std::string(3000, 'b')}, {"SUB/DEEP/C.TXT", "c\r\n"}};
    const Files tooBig = {{"ONE.DAT", std::string(150000, '1')},
                          {"TWO.DAT", std::string(150000, '2')},
                          {"THREE.DAT", std::string(150000, '3')}};
    const Files oldTarget = {{"OLD.TXT", "the old target\r\n"}, {"KEEP/NOTE.TXT", "kept\r\n"}};
    enum class Run { Diskcopy, Format };
    struct Row {
        Run run;
        Kind from, to;
        const Files* files;  // the source's (DISKCOPY)
        std::vector<std::string> faults;
        bool changed;
        std::string shows;
    };
    const std::string copyFailed = "Disk error writing drive A\n\nCopy process ended";
    // clang-format off
    const std::vector<Row> rows = {
        {Run::Diskcopy, Kind::Folder, Kind::Folder, &source, {}, true, "Copy another (Y/N)? n"},
        {Run::Diskcopy, Kind::Folder, Kind::Image, &source, {}, true, "Copy another (Y/N)? n"},
        {Run::Diskcopy, Kind::Image, Kind::Folder, &source, {}, true, "Copy another (Y/N)? n"},
        {Run::Diskcopy, Kind::Image, Kind::Image, &source, {}, true, "Copy another (Y/N)? n"},
        {Run::Diskcopy, Kind::Folder, Kind::Folder, &source, {"A:write:72"}, false, copyFailed},
        {Run::Diskcopy, Kind::Folder, Kind::Image, &source, {"A:write:72"}, false, copyFailed},
        {Run::Diskcopy, Kind::Image, Kind::Folder, &source, {"A:write:72"}, false, copyFailed},
        {Run::Diskcopy, Kind::Image, Kind::Image, &source, {"A:write:72"}, false, copyFailed},
        {Run::Diskcopy, Kind::Folder, Kind::Image, &source, {"A:write-open:72"}, false, copyFailed},
        {Run::Diskcopy, Kind::Image, Kind::Image, &source, {"A:write-open:72"}, false, copyFailed},
        // Two files fit, the third fills the diskette.
        {Run::Diskcopy, Kind::Folder, Kind::Folder, &tooBig, {}, false, copyFailed},
        {Run::Diskcopy, Kind::Folder, Kind::Image, &tooBig, {}, false, copyFailed},
        {Run::Format, Kind::Folder, Kind::Folder, nullptr, {}, true, "Format complete\nSystem transferred"},
        {Run::Format, Kind::Folder, Kind::Image, nullptr, {}, true, "Format complete\nSystem transferred"},
        {Run::Format, Kind::Folder, Kind::Folder, nullptr, {"A:write:72"}, false, "Disk error\nFormat failure"},
        {Run::Format, Kind::Folder, Kind::Image, nullptr, {"A:write:72"}, false, "Disk error\nFormat failure"},
        {Run::Format, Kind::Folder, Kind::Image, nullptr, {"A:write-open:72"}, false, "Disk error\nFormat failure"},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.run == Run::Diskcopy ? "DISKCOPY " : "FORMAT ") + kindName(r.from) + " -> " +
                     kindName(r.to) + (r.faults.empty() ? "" : " with " + r.faults.front()) +
                     (r.files == &tooBig ? ", a source too big" : ""));
        TempDir dir;
        fs::path m = dir / "m";
        fs::path src = r.files ? makeDiskette(r.from, dir.path(), "source", *r.files) : fs::path();
        fs::path target = makeDiskette(r.to, dir.path(), "target", oldTarget);
        const auto sourceBefore = r.files ? hostBytes(src) : decltype(hostBytes(src)){};
        const auto targetBefore = hostBytes(target);
        const auto namesBefore = namesIn(dir.path());
        std::vector<std::string> args = {"boot"};
        for (const auto& f : r.faults) args.insert(args.end(), {"--fault", f});
        RunResult res = runHeadless(m, r.run == Run::Diskcopy ? diskcopyKeys(src, target) : formatKeys(target), args);
        ASSERT_EQ(res.status, 3) << res.error;
        std::vector<std::string> names = namesIn(dir.path());
        names.erase(std::remove(names.begin(), names.end(), "m"), names.end());
        EXPECT_EQ(names, namesBefore) << "nothing is left beside the diskettes";
        EXPECT_NE(screensSeen(res).find(r.shows), std::string::npos) << screenText(res.dump);
        // Compared whole, not printed: an image is 368,640 bytes.
        EXPECT_TRUE(!r.files || hostBytes(src) == sourceBefore) << "the source is as it was";
        if (!r.changed) {
            EXPECT_TRUE(hostBytes(target) == targetBefore) << "the target is byte for byte as it was";
            continue;
        }
        if (r.run == Run::Diskcopy) {
            EXPECT_EQ(disketteTree(target), disketteTree(src));
        } else {
            auto formatted = disketteTree(target);
            EXPECT_EQ(formatted.size(), 3u);
            EXPECT_EQ(formatted.count("OLD.TXT") + formatted.count("KEEP"), 0u);
        }
        if (r.to == Kind::Image) {
            EXPECT_TRUE(fsckClean(target));
        }
    }
}

// FORMAT, like DISKCOPY, leaves a folder holding a host file DOS does not see
// (or does not reach whole: two host names of one DOS name) as it was:
// formatting would remove it.
TEST(DiskcopyWhole, FormatLeavesAFolderWithAHostFileAsItWas) {
    const std::pair<Files, std::string> rows[] = {
        {{{"OLD.TXT", "old\r\n"}, {".git-keep", "host only"}}, ".git-keep is not a file DOS sees"},
        {{{"OLD.TXT", "old\r\n"}, {"old.txt", "another"}},
         "old.txt is not a file DOS sees (it and OLD.TXT are one DOS name, OLD.TXT), and formatting would remove it"},
    };
    for (const auto& [tree, told] : rows) {
        SCOPED_TRACE(told);
        TempDir dir;
        fs::path target = dir / "target";
        makeTree(target, tree);
        const auto before = treeOf(target);
        ::testing::internal::CaptureStderr();
        RunResult res = runHeadless(dir / "m", formatKeys(target), {"boot"});
        std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(res.status, 3) << res.error;
        EXPECT_NE(screensSeen(res).find("Disk error\nFormat failure"), std::string::npos) << screenText(res.dump);
        EXPECT_NE(said.find(told), std::string::npos) << said;
        EXPECT_EQ(treeOf(target), before);
    }
}

// An image source is checked as a folder source is: a path longer than DOS
// takes would be left out, so nothing is copied.
TEST(DiskcopyWhole, AnImageSourceWithAPathLongerThanDosTakesIsRefused) {
    TempDir dir;
    const std::string tooLong = deepPath(7, "LONGDIR") + "F.TXT";
    fs::path src = makeDiskette(Kind::Image, dir.path(), "source", {{"TOP.TXT", "top\r\n"}, {tooLong, "too deep\r\n"}});
    fs::path target = makeDiskette(Kind::Folder, dir.path(), "target", kOldTarget);
    const auto sourceBefore = hostBytes(src), targetBefore = hostBytes(target);
    ::testing::internal::CaptureStderr();
    RunResult res = runHeadless(dir / "m", diskcopyKeys(src, target), {"boot"});
    std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(res.status, 3) << res.error;
    EXPECT_NE(screensSeen(res).find("SOURCE diskette cannot be copied whole"), std::string::npos)
        << screenText(res.dump);
    EXPECT_NE(said.find("DISKCOPY cannot copy A:\\LONGDIR0\\LONGDIR1\\LONGDIR2\\LONGDIR3\\LONGDIR4\\LONGDIR5\\LONGDIR6"
                        "\\F.TXT: its path is longer than DOS takes (63 characters); nothing was copied"),
              std::string::npos)
        << said;
    EXPECT_TRUE(hostBytes(src) == sourceBefore);
    EXPECT_TRUE(hostBytes(target) == targetBefore);
    EXPECT_EQ(res.trace.find("@diskcopy"), std::string::npos);
}

// What an interrupted replacement left beside a diskette, cleared at its mount.
TEST(DiskcopyWhole, AMountClearsWhatAnInterruptedSwapLeft) {
    // A pid no process has: a child's, once reaped.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string pid = std::to_string(gone);
    struct Row {
        const char* name;
        bool targetThere;
        std::vector<std::string> beside;  // hidden folders, each holding NEW.TXT or OLD.TXT
        std::string targetAfter;          // the file the target holds afterwards
        std::vector<std::string> left;    // beside the target afterwards
    };
    const std::string newTree = ".target.mivo-new." + pid + ".abcdef";
    const std::string oldTree = ".target.mivo-old." + pid + ".ghijkl";
    const std::string live = ".target.mivo-new." + std::to_string(::getpid()) + ".mnopqr";
    // clang-format off
    const std::vector<Row> rows = {
        {"a new tree never swapped in goes", true, {newTree}, "OLD.TXT", {"target"}},
        {"an old tree moved aside comes back when the target is missing", false, {oldTree, newTree}, "OLD.TXT",
         {"target"}},
        {"an old tree left after the swap goes", true, {oldTree}, "OLD.TXT", {"target"}},
        {"a tree this live run is building stays", true, {live}, "OLD.TXT", {live, "target"}},
        {"another diskette's tree is not this one's", true, {".other.mivo-new." + pid + ".abcdef"}, "OLD.TXT",
         {".other.mivo-new." + pid + ".abcdef", "target"}},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path target = dir / "target";
        if (r.targetThere) writeBytes(target / "OLD.TXT", "old");
        for (const auto& b : r.beside)
            writeBytes(dir / b / (b.find("-old.") != std::string::npos ? "OLD.TXT" : "NEW.TXT"), "x");
        FaultQueue faults;
        Drive a{'A', &faults};
        a.mount(target, kDisketteCapacity);
        EXPECT_TRUE(fs::exists(target / r.targetAfter));
        EXPECT_EQ(namesIn(dir.path()), r.left);
    }
}

TEST(DiskcopyWhole, PowerOnClearsWhatAnInterruptedSwapLeftOnTheShelf) {
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    TempDir dir;
    fs::path m = dir / "m";
    ASSERT_EQ(runHeadless(m, "<PowerOff>", {"boot"}).status, 0);
    const fs::path shelf = m / "diskettes";
    const auto names = namesIn(shelf);
    writeBytes(shelf / "blank1" / "OLD.TXT", "the old target\r\n");
    const auto blank = treeOf(shelf / "blank1");
    // blank1 moved aside and the new tree half built, when the run was killed.
    fs::rename(shelf / "blank1", shelf / (".blank1.mivo-old." + std::to_string(gone) + ".abcdef"));
    writeBytes(shelf / (".blank1.mivo-new." + std::to_string(gone) + ".ghijkl") / "HALF.TXT", "half");
    RunResult r = runHeadless(m, "<PowerOff>", {"boot"});
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(namesIn(shelf), names);
    EXPECT_EQ(treeOf(shelf / "blank1"), blank);
}

// Runs the mivo binary with the kill hook at `step`; true when it was killed.
bool runKilledAt(int step, const std::vector<std::string>& args) {
    ChildOptions options;
    options.env.push_back({"MIVO_TEST_KILL_AT_STEP", std::to_string(step)});
    return runMivoProcess(args, options).killed;
}

TEST(DiskcopyWhole, AKillAtAnyStepLeavesTheOldTargetOrTheNewOneWhole) {
    const Files source = {{"A.TXT", "a\r\n"}, {"SUB/B.TXT", std::string(3000, 'b')}, {"SUB/DEEP/C.TXT", "c\r\n"}};
    TempDir machine;  // one machine folder for every run: a killed run leaves it unlocked
    const fs::path m = machine / "m";
    ASSERT_EQ(runHeadless(m, "<PowerOff>", {"boot"}).status, 0);
    int step = 1;
    bool sawOld = false, sawNew = false;
    for (; step < 400; ++step) {
        SCOPED_TRACE(step);
        TempDir dir, out;
        fs::path src = dir / "source", target = dir / "target";
        makeTree(src, source);
        makeTree(target, kOldTarget);
        const auto oldTree = treeOf(target), newTree = treeOf(src);
        bool killed = runKilledAt(step, {"boot", "--machine", m.string(), "--keys", diskcopyKeys(src, target), "--dump",
                                         (out / "dump").string()});
        auto after = treeOf(target);
        EXPECT_TRUE(after == oldTree || after == newTree);
        sawOld = sawOld || after == oldTree;
        sawNew = sawNew || after == newTree;
        // The next mount clears what the killed run left beside the target.
        runHeadless(m, "{A=" + target.string() + "}", {"boot"});
        EXPECT_EQ(treeOf(target), after);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"source", "target"}));
        if (!killed) {
            EXPECT_EQ(after, newTree);
            break;
        }
    }
    EXPECT_TRUE(sawOld && sawNew);
    EXPECT_LT(step, 400);
}

// DISKCOPY onto an image is one save: killed at any step, the image is the old
// one or the new one byte for byte, and what a killed save left beside it is
// cleared when the image is next taken.
TEST(DiskcopyWhole, AKillAtAnyStepLeavesTheTargetImageOldOrNew) {
    const Files source = {{"A.TXT", "a\r\n"}, {"SUB/B.TXT", std::string(3000, 'b')}, {"SUB/DEEP/C.TXT", "c\r\n"}};
    TempDir machine;
    const fs::path m = machine / "m";
    ASSERT_EQ(runHeadless(m, "<PowerOff>", {"boot"}).status, 0);
    std::vector<std::string> outcomes;  // the target's bytes after each killed run
    std::string oldBytes, newBytes;
    int step = 1;
    for (; step < 400; ++step) {
        SCOPED_TRACE(step);
        TempDir dir, out;
        fs::path src = makeDiskette(Kind::Folder, dir.path(), "source", source);
        fs::path target = makeDiskette(Kind::Image, dir.path(), "target", kOldTarget);
        oldBytes = readBytes(target);
        ChildOptions options;
        options.env.push_back({"MIVO_TEST_KILL_AT_STEP", std::to_string(step)});
        options.alarmSeconds = 120;
        ChildResult run = runMivoProcess(
            {"boot", "--machine", m.string(), "--keys", diskcopyKeys(src, target), "--dump", (out / "dump").string()},
            options);
        ASSERT_FALSE(run.hung);
        const std::string after = readBytes(target);
        ASSERT_NO_THROW(disk_image::FatImage::fromBytes(after)) << "a sound image at every step";
        const auto files = disketteTree(target);
        EXPECT_TRUE(after == oldBytes || files == treeOf(src));
        // The next taker of the image clears what the killed run left beside it.
        runHeadless(m, "{A=" + target.string() + "}", {"boot"});
        EXPECT_EQ(readBytes(target), after);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"source", "target.img"}));
        if (!run.killed) {
            EXPECT_EQ(files, treeOf(src));
            EXPECT_TRUE(fsckClean(target));
            newBytes = after;
            break;
        }
        outcomes.push_back(after);
    }
    EXPECT_LT(step, 400);
    int sawOld = 0, sawNew = 0;
    for (const auto& o : outcomes) {
        EXPECT_TRUE(o == oldBytes || o == newBytes) << "the old image or the new one, byte for byte";
        sawOld += o == oldBytes;
        sawNew += o == newBytes;
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace mivo::test
