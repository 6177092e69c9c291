// Diskette images against other FAT tools: fsck.fat finds no fault in images
// this library made and changed, mtools sees the same files byte for byte,
// and an image made and filled by mtools reads correctly here. Then the whole
// program on images: the backup course, the application course on an image
// mtools made, and a DOS session, each checked by the same tools. Skipped, with
// the reason, when dosfstools or mtools are not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "dos_fixture.h"
#include "drives/disk_image/dir_entry.h"
#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/image_file.h"
#include "harness.h"
#include "shelf/image_export.h"

namespace mivo::disk_image {
namespace {

using test::TempDir;

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs a shell command line built only from our own temporary paths.
ToolRun runTool(const std::string& command) {
    ToolRun r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

bool haveTool(const char* name) { return runTool(std::string("command -v ") + name + " >/dev/null").status == 0; }

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

#define REQUIRE_TOOLS()                                                                         \
    do {                                                                                        \
        if (!haveTool("fsck.fat") || !haveTool("mdir") || !haveTool("mtype"))                   \
            GTEST_SKIP() << "dosfstools or mtools not installed (scripts/setup installs them)"; \
    } while (0)

void expectFsckClean(const std::filesystem::path& image) {
    ToolRun r = runTool("fsck.fat -n " + quoted(image));
    EXPECT_EQ(r.status, 0) << r.out;
}

// Every path mtools lists ("::/SUB/" for a folder), recursively.
std::set<std::string> mtoolsPaths(const std::filesystem::path& image) {
    ToolRun r = runTool("MTOOLS_SKIP_CHECK=1 mdir -i " + quoted(image) + " -/ -b ::/");
    EXPECT_EQ(r.status, 0) << r.out;
    std::set<std::string> paths;
    std::size_t at = 0;
    while (at < r.out.size()) {
        std::size_t end = r.out.find('\n', at);
        if (end == std::string::npos) end = r.out.size();
        if (end > at) paths.insert(r.out.substr(at, end - at));
        at = end + 1;
    }
    return paths;
}

std::string mtype(const std::filesystem::path& image, const std::string& path) {
    ToolRun r = runTool("MTOOLS_SKIP_CHECK=1 mtype -i " + quoted(image) + " '::" + path + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

// Our own recursive listing, in mtools' form, with each file's bytes.
void walk(const FatImage& image, const std::string& dir, std::map<std::string, std::string>& files,
          std::set<std::string>& paths) {
    for (const DirEntryInfo& e : image.list(dir)) {
        std::string path = dir + "/" + e.name;
        if (e.isDirectory()) {
            paths.insert("::" + path + "/");
            walk(image, path, files, paths);
        } else {
            paths.insert("::" + path);
            files[path] = image.readFile(path);
        }
    }
}

std::string binary(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 300) & 0xFF);
    return s;  // holds NULs and ^Z, which TYPE would stop at but mtype gives whole
}

TEST(DiskImageTools, OurImagesPassFsckAndMtoolsSeesTheSameFilesByteForByte) {
    REQUIRE_TOOLS();
    struct Step {
        enum Kind { Write, Remove, Rename, MakeDir, RemoveDir } kind;
        std::string path;
        std::string arg;
    };
    // clang-format off
    std::vector<Step> steps = {
        {Step::Write, "CONFIG.SYS", "FILES=20\r\nBUFFERS=15\r\n\x1a"},
        {Step::Write, "AUTOEXEC.BAT", "ECHO OFF\r\nOPTSET\r\n"},
        {Step::MakeDir, "OPTSET", ""},
        {Step::Write, "OPTSET\\OPTSET.BAT", "COPY A:*.* C:\r\n"},
        {Step::Write, "BIG.BIN", binary(100000)},
        {Step::Write, "ZERO.TXT", ""},
        {Step::MakeDir, "EMPTY", ""},
        {Step::MakeDir, "OPTSET\\DEEP", ""},
        {Step::Write, "OPTSET\\DEEP\\LAST.DAT", binary(2048)},
    };
    // clang-format on
    // Enough files to grow OPTSET past its first cluster.
    for (int i = 0; i < 36; ++i)
        steps.push_back({Step::Write, "OPTSET\\F" + std::to_string(i) + ".TXT", binary(std::size_t(i) * 97)});
    for (Step s : std::vector<Step>{
             {Step::Remove, "OPTSET\\F3.TXT", ""},
             {Step::Remove, "BIG.BIN", ""},
             {Step::Rename, "AUTOEXEC.BAT", "START.BAT"},
             {Step::RemoveDir, "EMPTY", ""},
             {Step::Write, "CONFIG.SYS", "FILES=20\r\n"},
             {Step::Write, "AFTER.BIN", binary(30000)},
         })
        steps.push_back(s);

    TempDir dir;
    FatImage image = FatImage::blank();
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Write: image.writeFile(s.path, s.arg); break;
            case Step::Remove: image.removeFile(s.path); break;
            case Step::Rename: image.rename(s.path, s.arg); break;
            case Step::MakeDir: image.makeDirectory(s.path); break;
            case Step::RemoveDir: image.removeDirectory(s.path); break;
        }
    }
    test::writeImage(dir / "ours.img", image);
    expectFsckClean(dir / "ours.img");

    std::map<std::string, std::string> files;
    std::set<std::string> paths;
    walk(image, "", files, paths);
    EXPECT_TRUE(paths.count("::/START.BAT") && paths.count("::/OPTSET/DEEP/LAST.DAT") && !paths.count("::/EMPTY/") &&
                !paths.count("::/BIG.BIN"));
    EXPECT_EQ(mtoolsPaths(dir / "ours.img"), paths);
    for (const auto& [path, bytes] : files) EXPECT_EQ(mtype(dir / "ours.img", path), bytes) << path;
}

// An entry another tool left past a directory's end mark keeps its name and
// its clusters when DOS adds entries before it, in the root and in a
// subdirectory: fsck.fat finds the image as clean as before.
TEST(DiskImageTools, EntriesPastTheEndMarkAreLeftWhole) {
    REQUIRE_TOOLS();
    for (const std::string& dir : {std::string(""), std::string("SUB\\")}) {
        SCOPED_TRACE(dir.empty() ? "the root" : "a subdirectory");
        TempDir tmp;
        FatImage img = FatImage::blank();
        if (!dir.empty()) img.makeDirectory("SUB");
        img.writeFile(dir + "LEFT.TXT", std::string(3000, 'l'));
        auto place = img.placeOf(dir + "LEFT.TXT");
        ASSERT_TRUE(place);
        // The entry moved three slots on, its own slot now the end mark.
        std::string bytes = img.bytes();
        std::size_t at = dir.empty() ? kRootOffset + place->slot * kEntryBytes
                                     : clusterOffset(place->directory.front()) + place->slot * kEntryBytes;
        std::string entry = bytes.substr(at, kEntryBytes);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kEntryBytes, '\0');
        bytes.replace(at + 3 * kEntryBytes, kEntryBytes, entry);
        std::filesystem::path file = tmp / "disk.img";
        test::writeBytes(file, bytes);
        expectFsckClean(file);
        FatImage changed = FatImage::fromBytes(bytes);
        changed.writeFile(dir + "NEW.TXT", "new");
        changed.writeFile(dir + "TWO.TXT", "two");
        test::writeImage(file, changed);
        expectFsckClean(file);
        EXPECT_EQ(changed.bytes().substr(at + 3 * kEntryBytes, kEntryBytes), entry);
    }
}

TEST(DiskImageTools, AnImageMadeAndFilledByMtoolsIsReadAndOurChangesPassFsck) {
    REQUIRE_TOOLS();
    if (!haveTool("mformat") || !haveTool("mcopy") || !haveTool("mmd")) GTEST_SKIP() << "mtools incomplete";
    TempDir dir;
    const std::string config = "DEVICE=OLDDRV.SYS\r\nFILES=10\r\n";
    const std::string longFile = binary(7000);
    test::writeBytes(dir / "config.sys", config);
    test::writeBytes(dir / "A long file name.bin", longFile);
    test::writeBytes(dir / "Another long name.txt", config);
    const std::string img = quoted(dir / "m.img");
    const std::string m = "MTOOLS_SKIP_CHECK=1 ";
    for (const std::string& cmd :
         {m + "mformat -i " + img + " -C -f 360 -v TESTDISK ::",
          m + "mcopy -i " + img + " " + quoted(dir / "config.sys") + " " + quoted(dir / "A long file name.bin") + " " +
              quoted(dir / "Another long name.txt") + " ::/",
          m + "mmd -i " + img + " ::/tools",
          m + "mcopy -i " + img + " " + quoted(dir / "config.sys") + " ::/tools/readme.txt"}) {
        ToolRun r = runTool(cmd);
        ASSERT_EQ(r.status, 0) << cmd << "\n" << r.out;
    }

    FatImage image = loadImage(dir / "m.img");
    EXPECT_EQ(image.volumeLabel(), "TESTDISK");
    std::map<std::string, std::string> files;
    std::set<std::string> paths;
    walk(image, "", files, paths);
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"/CONFIG.SYS", config},
                                                         {"/ALONGF~1.BIN", longFile},
                                                         {"/ANOTHE~1.TXT", config},
                                                         {"/TOOLS/README.TXT", config}}));
    EXPECT_EQ(image.freeBytes(), 362496u - (1 + 7 + 1 + 1 + 1) * 1024u);

    // The installer's kind of change, and the ones a DOS session makes.
    const std::string patched = "DEVICE=NEWDRV.COM\r\nFILES=10\r\n\x1a";
    image.writeFile("CONFIG.SYS", patched);
    image.removeFile("ALONGF~1.BIN");  // its long-name entries go with it
    image.rename("TOOLS\\README.TXT", "READ.ME");
    image.rename("ANOTHE~1.TXT", "OTHER.TXT");  // a long name no longer fits it either
    image.makeDirectory("NEW");
    image.writeFile("NEW\\X.DAT", binary(3000));
    test::writeImage(dir / "m.img", image);
    // Other tools skip long-name pieces that no longer belong to an entry, so
    // look for them directly: none may be left in use in the root.
    for (std::size_t at = kRootOffset; at < kRootOffset + kRootBytes; at += kEntryBytes) {
        const std::string& b = image.bytes();
        if (b[at] == 0) break;
        EXPECT_FALSE(static_cast<unsigned char>(b[at]) != kDeletedMark && b[at + 11] == kAttrLongName)
            << "long-name piece at " << at;
    }

    expectFsckClean(dir / "m.img");
    EXPECT_EQ(mtype(dir / "m.img", "/CONFIG.SYS"), patched);
    EXPECT_EQ(mtype(dir / "m.img", "/NEW/X.DAT"), binary(3000));
    // mtools still shows "tools" in the lower case its own entry asked for.
    EXPECT_EQ(mtoolsPaths(dir / "m.img"), (std::set<std::string>{"::/CONFIG.SYS", "::/OTHER.TXT", "::/tools/",
                                                                 "::/tools/READ.ME", "::/NEW/", "::/NEW/X.DAT"}));
}

}  // namespace
}  // namespace mivo::disk_image

// ---- the whole program on images, checked by the same tools

namespace mivo::test {
namespace {

using disk_image::DirEntryInfo;
using disk_image::FatImage;
using disk_image::loadImage;
using disk_image::runTool;
using disk_image::ToolRun;

const std::string kBackupCourse = "<Space> <Space> a b {A=dos}c x {A=blank1}x n <Esc>";
const std::string kApplicationCourse = "<PgDn> <Space> a <Space> {A=app}x";

bool haveImageTools() {
    for (const char* t : {"fsck.fat", "mdir", "mtype", "mformat", "mcopy"})
        if (runTool(std::string("command -v ") + t + " >/dev/null").status != 0) return false;
    return true;
}

#define REQUIRE_IMAGE_TOOLS()                                                                                      \
    do {                                                                                                           \
        if (!haveImageTools()) GTEST_SKIP() << "dosfstools or mtools not installed (scripts/setup installs them)"; \
    } while (0)

// Every file of an image by its path ("/SUB/X.TXT"), read by this library.
std::map<std::string, std::string> filesOf(const fs::path& image) {
    std::map<std::string, std::string> files;
    std::set<std::string> paths;
    disk_image::walk(loadImage(image), "", files, paths);
    return files;
}

// Every file under a folder diskette by the path mtools would give it.
std::map<std::string, std::string> filesOfFolder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::string rel = "/" + fs::relative(e.path(), folder).generic_string();
        for (char& c : rel) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        files[rel] = readBytes(e.path());
    }
    return files;
}

// A machine folder as a first boot sets it up.
fs::path preparedMachine(const TempDir& dir) {
    fs::path m = dir / "machine";
    RunResult r = runHeadless(m, "", {"boot"});
    EXPECT_EQ(r.status, 3) << r.error;
    return m;
}

// What the tools see in an image is what mivo wrote there: fsck finds no
// fault, and mtype gives each file's bytes.
void expectToolsAgree(const fs::path& image, const std::map<std::string, std::string>& expected) {
    disk_image::expectFsckClean(image);
    EXPECT_EQ(filesOf(image), expected);
    for (const auto& [path, bytes] : expected) EXPECT_EQ(disk_image::mtype(image, path), bytes) << path;
}

TEST(ImageCourses, TheBackupCourseOntoAnImage) {
    REQUIRE_IMAGE_TOOLS();
    TempDir dir;
    fs::path m = preparedMachine(dir);
    fs::path twin = dir / "twin";
    fs::copy(m, twin, fs::copy_options::recursive);
    fs::remove_all(m / "diskettes" / "blank1");
    std::string error;
    ASSERT_TRUE(makeBlankImage(m / "diskettes" / "blank1.img", error)) << error;
    RunResult r = runHeadless(m, kBackupCourse, {"boot"});
    RunResult folderRun = runHeadless(twin, kBackupCourse, {"boot"});
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(r.dump, folderRun.dump) << "the course looks the same on either kind of diskette";
    // The backup on the image holds what the backup on a folder holds.
    auto backup = filesOfFolder(twin / "diskettes" / "blank1");
    ASSERT_TRUE(backup.count("/OPTSET.BAT") && backup.count("/COMMAND.COM"));
    expectToolsAgree(m / "diskettes" / "blank1.img", backup);
    EXPECT_FALSE(fs::exists(m / "diskettes" / "blank1")) << "the image is the diskette; no folder appears";
}

// The attribute letters mattrib shows for a root file ("A  SHR"), blanks trimmed.
std::string mattribOf(const fs::path& image, const std::string& name) {
    ToolRun r = runTool("MTOOLS_SKIP_CHECK=1 mattrib -i " + disk_image::quoted(image) + " '::/" + name + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string flags = r.out.substr(0, r.out.find("::/"));
    std::string out;
    for (char c : flags)
        if (c != ' ') out += c;
    return out;
}

// Wherever mivo writes the DOS system files onto an image, they are hidden,
// system and read-only files there, as on any system diskette: mdir passes
// them by unless asked for all (-a), and fsck finds nothing wrong.
TEST(ImageCourses, SystemFilesOnImagesAreHiddenSystemAndReadOnly) {
    REQUIRE_IMAGE_TOOLS();
    if (!disk_image::haveTool("mattrib")) GTEST_SKIP() << "mtools incomplete";
    struct Case {
        const char* name;
        std::string keys;  // a boot run onto diskettes/blank1.img; empty: an export of the DOS folder
        const char* event;
        int events;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"the backup course (DISKCOPY)", kBackupCourse, "@diskcopy", 1},
        // The second format erases the read-only system files the first wrote.
        {"FORMAT /S twice", "{A=dos}<Ctrl-Alt-Del> " + typed("format /s") + " {A=blank1}<Enter> y <Enter> n",
         "@format A /S", 2},
        {"an export of the DOS folder diskette", "", "", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path m = preparedMachine(dir);
        fs::path img = m / "diskettes" / "blank1.img";
        fs::remove_all(m / "diskettes" / "blank1");
        std::string error;
        if (c.keys.empty()) {
            ASSERT_TRUE(exportFolderAsImage(m / "diskettes" / "dos", img, error)) << error;
        } else {
            ASSERT_TRUE(makeBlankImage(img, error)) << error;
            RunResult r = runHeadless(m, c.keys, {"boot"});
            EXPECT_EQ(r.status, 3) << r.error;
            int seen = 0;
            for (const auto& e : traceEvents(r.trace)) seen += e.starts_with(c.event);
            EXPECT_EQ(seen, c.events) << r.trace.substr(0, 4000);
        }
        disk_image::expectFsckClean(img);
        EXPECT_EQ(mattribOf(img, kBiosFile), "SHR");
        EXPECT_EQ(mattribOf(img, kDosFile), "SHR");
        EXPECT_EQ(mattribOf(img, kCommandFile), "A");
        ToolRun shown = runTool("MTOOLS_SKIP_CHECK=1 mdir -i " + disk_image::quoted(img) + " ::/");
        ToolRun all = runTool("MTOOLS_SKIP_CHECK=1 mdir -a -i " + disk_image::quoted(img) + " ::/");
        for (const char* base : {"MIVOBIO", "MIVODOS"}) {
            EXPECT_EQ(shown.out.find(base), std::string::npos) << shown.out;
            EXPECT_NE(all.out.find(base), std::string::npos) << all.out;
        }
        EXPECT_NE(shown.out.find("COMMAND"), std::string::npos) << shown.out;
        // The system files read the same as on the DOS diskette.
        EXPECT_EQ(disk_image::mtype(img, std::string("/") + kDosFile), readBytes(m / "diskettes" / "dos" / kDosFile));
    }
}

// The application diskette as a user keeps it: an image made and filled by
// mtools. The installer patches its CONFIG.SYS as it does a folder's.
TEST(ImageCourses, TheApplicationCourseOnAnImageMadeByMtools) {
    REQUIRE_IMAGE_TOOLS();
    TempDir dir;
    fs::path m = preparedMachine(dir);
    fs::path twin = dir / "twin";
    fs::copy(m, twin, fs::copy_options::recursive);
    fs::remove(twin / ".mivo-lock");

    fs::path app = m / "diskettes" / "app";
    fs::path img = m / "diskettes" / "app.img";
    const std::string mt = "MTOOLS_SKIP_CHECK=1 ";
    for (const std::string& cmd :
         {mt + "mformat -i " + disk_image::quoted(img) + " -C -f 360 ::",
          mt + "mcopy -s -i " + disk_image::quoted(img) + " " + disk_image::quoted(app) + "/* ::/"}) {
        auto t = runTool(cmd);
        ASSERT_EQ(t.status, 0) << cmd << "\n" << t.out;
    }
    const auto before = filesOfFolder(app);
    fs::remove_all(app);

    RunResult r = runHeadless(m, kApplicationCourse, {"boot"});
    RunResult folderRun = runHeadless(twin, kApplicationCourse, {"boot"});
    EXPECT_EQ(r.status, folderRun.status) << r.error;
    EXPECT_EQ(r.dump, folderRun.dump) << "the course looks the same on either kind of diskette";
    const auto after = filesOfFolder(twin / "diskettes" / "app");
    ASSERT_NE(after.at("/CONFIG.SYS"), before.at("/CONFIG.SYS")) << "the installer patched CONFIG.SYS";
    expectToolsAgree(img, after);
    EXPECT_EQ(disk_image::mtype(img, "/CONFIG.SYS"), after.at("/CONFIG.SYS"));
}

// VOL and DIR name the volume label another tool gave the image, and say
// there is none when it has none (long-name pieces are no label).
TEST(ImageCourses, VolAndDirShowTheLabelMtoolsGaveTheImage) {
    REQUIRE_IMAGE_TOOLS();
    struct Row {
        const char* label;  // mformat's -v, or none
        const char* shown;
    };
    for (const Row& row :
         {Row{"WORK DISK", " Volume in drive A is WORK DISK"}, Row{nullptr, " Volume in drive A has no label"}}) {
        SCOPED_TRACE(row.shown);
        TempDir dir;
        const std::string img = disk_image::quoted(dir / "boot.img");
        std::string files;
        for (const char* name : {kBiosFile, kDosFile, kCommandFile, "A long name.txt"}) {
            bool system = std::string(name) != "A long name.txt";
            writeBytes(dir / name, system ? systemFileContent(name) : "a note\r\n");
            files += " " + disk_image::quoted(dir / name);
        }
        const std::string mt = "MTOOLS_SKIP_CHECK=1 ";
        std::string label = row.label ? std::string(" -v ") + disk_image::quoted(row.label) : "";
        for (const std::string& cmd :
             {mt + "mformat -i " + img + " -C -f 360" + label + " ::", mt + "mcopy -i " + img + files + " ::/"}) {
            ToolRun t = runTool(cmd);
            ASSERT_EQ(t.status, 0) << cmd << "\n" << t.out;
        }
        RunResult r = bootFrom(dir / "m", dir / "boot.img", typedLines({"vol", "dir"}));
        ASSERT_EQ(r.status, 3) << r.error;
        auto lines = screenLines(r.dump);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), row.shown), 2) << r.dump;
    }
}

// DISKCOPY gives the copy the source's label, as a copy of every sector
// would; FORMAT leaves none; fsck finds both images sound.
TEST(ImageCourses, DiskcopyCarriesTheLabelAndFormatTakesItAway) {
    REQUIRE_IMAGE_TOOLS();
    TempDir dir;
    const fs::path source = dir / "source.img", target = dir / "target.img";
    writeBytes(dir / "note.txt", "a note\r\n");
    const std::string mt = "MTOOLS_SKIP_CHECK=1 ";
    for (const std::string& cmd :
         {mt + "mformat -i " + disk_image::quoted(source) + " -C -f 360 -v " + disk_image::quoted("WORK DISK") + " ::",
          mt + "mcopy -i " + disk_image::quoted(source) + " " + disk_image::quoted(dir / "note.txt") + " ::/",
          mt + "mformat -i " + disk_image::quoted(target) + " -C -f 360 -v OLD ::"}) {
        ToolRun t = runTool(cmd);
        ASSERT_EQ(t.status, 0) << cmd << "\n" << t.out;
    }
    const std::string copy =
        "{A=dos}<Ctrl-Alt-Del> " + typed("diskcopy") + " {A=" + source.string() + "}x {A=" + target.string() + "}x n";
    RunResult r = runHeadless(dir / "m", copy, {"boot"});
    ASSERT_NE(r.trace.find("@diskcopy"), std::string::npos) << r.error;
    EXPECT_EQ(loadImage(target).volumeLabel(), "WORK DISK");
    EXPECT_EQ(filesOf(target).at("/NOTE.TXT"), "a note\r\n");
    disk_image::expectFsckClean(target);

    const std::string format = "{A=dos}<Ctrl-Alt-Del> " + typed("format") + " {A=" + target.string() + "}<Enter> n";
    r = runHeadless(dir / "m", format, {"boot"});
    ASSERT_NE(r.trace.find("@format A"), std::string::npos) << r.error;
    EXPECT_EQ(loadImage(target).volumeLabel(), "");
    EXPECT_TRUE(filesOf(target).empty());
    disk_image::expectFsckClean(target);
}

// A DOS session on a boot diskette image: what DIR shows is what mdir lists,
// fsck finds no fault, and every file reads the same elsewhere.
TEST(ImageCourses, ADosSessionOfCopyDelMdRdOnAnImage) {
    REQUIRE_IMAGE_TOOLS();
    TempDir dir;
    FatImage boot = FatImage::blank();
    for (const char* name : {kBiosFile, kDosFile, kCommandFile}) boot.writeFile(name, systemFileContent(name));
    const std::string note = "first\r\nsecond\r\n\x1atail after the mark";
    boot.writeFile("NOTE.TXT", note);
    // A batch file is read line by line at its byte offsets while each of its
    // lines changes the image it is on.
    boot.writeFile("RUN.BAT", "copy kept.txt batch.txt\r\nmd frombat\r\ncopy batch.txt frombat\r\n\x1a");
    fs::path img = dir / "boot.img";
    test::writeImage(img, boot);

    RunResult r =
        bootFrom(dir / "m", img,
                 typedLines({"md work", "copy note.txt work\\copy.txt", "copy note.txt gone.txt", "del gone.txt",
                             "md empty", "rd empty", "ren note.txt kept.txt", "cd work", "copy con made.txt",
                             "made here<F6>", "cd \\", "type kept.txt", "run", "dir > dirlist.txt"}));
    EXPECT_EQ(r.status, 3) << r.error;
    // TYPE stops at the first ^Z, as DOS does; the file holds it all.
    EXPECT_NE(r.dump.find("second"), std::string::npos);
    EXPECT_EQ(r.dump.find("tail after"), std::string::npos);

    auto files = filesOf(img);
    EXPECT_EQ(files.at("/KEPT.TXT"), note);
    EXPECT_EQ(files.at("/WORK/COPY.TXT"), note);
    EXPECT_EQ(files.count("/GONE.TXT"), 0u);
    EXPECT_EQ(files.at("/BATCH.TXT"), note);
    EXPECT_EQ(files.at("/FROMBAT/BATCH.TXT"), note);
    EXPECT_TRUE(files.at("/WORK/MADE.TXT").starts_with("made here"));
    expectToolsAgree(img, files);

    // The names DIR wrote, against mdir's listing of the root.
    std::set<std::string> dirNames, mdirNames;
    std::istringstream in(files.at("/DIRLIST.TXT"));
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 12 || line[0] == ' ' || line.find("File(s)") != std::string::npos) continue;
        std::string base = line.substr(0, 8), ext = line.substr(9, 3);
        base.erase(base.find_last_not_of(' ') + 1);
        ext.erase(ext.find_last_not_of(' ') + 1);
        bool isDir = line.find("<DIR>") != std::string::npos;
        dirNames.insert("::/" + base + (ext.empty() ? "" : "." + ext) + (isDir ? "/" : ""));
    }
    // DIR leaves out the two system files, as DOS does; mdir lists them.
    for (const std::string& p : disk_image::mtoolsPaths(img))
        if ((p.find('/', 3) == std::string::npos || p.find('/', 3) == p.size() - 1) &&
            p != std::string("::/") + kBiosFile && p != std::string("::/") + kDosFile)
            mdirNames.insert(p);
    EXPECT_EQ(dirNames, mdirNames);
    EXPECT_TRUE(dirNames.count("::/WORK/") && dirNames.count("::/KEPT.TXT") && !dirNames.count("::/EMPTY/"));
}

}  // namespace
}  // namespace mivo::test
