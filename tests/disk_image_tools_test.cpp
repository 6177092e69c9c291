// Diskette images against other FAT tools: fsck.fat finds no fault in images
// this library made and changed, mtools sees the same files byte for byte,
// and an image made and filled by mtools reads correctly here. Skipped, with
// the reason, when dosfstools or mtools are not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <set>

#include "harness.h"
#include "platform/disk_image/dir_entry.h"
#include "platform/disk_image/fat12_geometry.h"
#include "platform/disk_image/image_file.h"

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

bool haveTool(const char* name) {
    return runTool(std::string("command -v ") + name + " >/dev/null").status == 0;
}

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

#define REQUIRE_TOOLS()                                                                  \
    do {                                                                                 \
        if (!haveTool("fsck.fat") || !haveTool("mdir") || !haveTool("mtype"))            \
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
    saveImage(dir / "ours.img", image);
    expectFsckClean(dir / "ours.img");

    std::map<std::string, std::string> files;
    std::set<std::string> paths;
    walk(image, "", files, paths);
    EXPECT_TRUE(paths.count("::/START.BAT") && paths.count("::/OPTSET/DEEP/LAST.DAT") &&
                !paths.count("::/EMPTY/") && !paths.count("::/BIG.BIN"));
    EXPECT_EQ(mtoolsPaths(dir / "ours.img"), paths);
    for (const auto& [path, bytes] : files) EXPECT_EQ(mtype(dir / "ours.img", path), bytes) << path;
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
    EXPECT_EQ(files, (std::map<std::string, std::string>{
                         {"/CONFIG.SYS", config},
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
    saveImage(dir / "m.img", image);
    // Other tools skip long-name pieces that no longer belong to an entry, so
    // look for them directly: none may be left in use in the root.
    for (std::size_t at = kRootOffset; at < kRootOffset + kRootBytes; at += kEntryBytes) {
        const std::string& b = image.bytes();
        if (b[at] == 0) break;
        EXPECT_FALSE(static_cast<unsigned char>(b[at]) != kDeletedMark && b[at + 11] == kAttrLongName) << "long-name piece at " << at;
    }

    expectFsckClean(dir / "m.img");
    EXPECT_EQ(mtype(dir / "m.img", "/CONFIG.SYS"), patched);
    EXPECT_EQ(mtype(dir / "m.img", "/NEW/X.DAT"), binary(3000));
    // mtools still shows "tools" in the lower case its own entry asked for.
    EXPECT_EQ(mtoolsPaths(dir / "m.img"),
              (std::set<std::string>{"::/CONFIG.SYS", "::/OTHER.TXT", "::/tools/", "::/tools/READ.ME", "::/NEW/",
                                     "::/NEW/X.DAT"}));
}

}  // namespace
}  // namespace mivo::disk_image
