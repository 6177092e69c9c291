// A folder diskette exported as an image: everything DOS reaches goes in, at
// any depth; a folder holding what an image cannot keep is refused whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "devices/atomic_file.h"
#include "drives/drive.h"
#include "harness.h"
#include "shelf/image_export.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Makes missing parent folders first, so a row can name a nested path in one call. An existing
// file is truncated, and the temporary stream closes at the end of its statement, so the bytes are
// in place when this returns.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Mounts the image in a drive of its own and reads it through DOS paths. A failed mount or read is
// recorded as a test failure and gives an empty string, so the caller's comparison with real
// content fails as well.
std::string readFromImage(const fs::path& image, const std::string& dosPath) {
    Drive d('A', nullptr);
    std::string error;
    if (!d.mountImage(image, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    try {
        return d.openRead(dosPath).readAll();
    } catch (const DiskError& e) {
        ADD_FAILURE() << "cannot read " << dosPath << ": DOS error " << e.kind;
        return {};
    }
}

TEST(DisketteExport, TakesEverythingDosReachesOrRefusesBeforeWritingAnything) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> fill;
        std::string refusal;  // part of the error; empty: exported
    };
    // Ten one-letter folders with their separators are 20 characters and DEEP.TXT is 8; a leading
    // backslash makes 29. In the refused row, seven folders with separators already take 63
    // characters, and F.TXT brings the path to 68.
    const std::string deep = "A/B/C/D/E/F/G/H/I/J/DEEP.TXT";  // ten levels, 29 characters for DOS
    // clang-format off
    const std::vector<Case> cases = {
        {"ten levels down", [&](const fs::path& f) { writeText(f / deep, "deep"); }, ""},
        {"a path longer than DOS takes",
         [](const fs::path& f) { writeText(f / "DIRNAME1/DIRNAME2/DIRNAME3/DIRNAME4/DIRNAME5/DIRNAME6/DIRNAME7/F.TXT", "x"); },
         "its path is longer than DOS takes (63 characters)"},
        {"a host file DOS does not see",
         [](const fs::path& f) { writeText(f / "SUB/.notes", "x"); },
         ": DOS does not see it"},
        {"a long host name", [](const fs::path& f) { writeText(f / "a rather long name.txt", "x"); },
         ": DOS does not see it"},
        {"two host names of one DOS name", [](const fs::path& f) { writeText(f / "readme.txt", "another"); },
         "readme.txt: DOS does not see it (it and README.TXT are one DOS name, README.TXT), and the image would "
         "leave it out"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no image or stray file of an earlier row can change the
        // result.
        TempDir dir;
        fs::path folder = dir / "app";
        // Written before the row's own files: the last row needs README.TXT there for readme.txt
        // to clash with. The two stay separate files only on a case-sensitive host file system.
        writeText(folder / "README.TXT", "read me");
        c.fill(folder);
        fs::path image = dir / "app.img";
        std::string checked;
        // The check runs before the export, so an image found on the next line could only have
        // come from the check.
        bool fits = folderFitsImage(folder, checked);
        EXPECT_FALSE(fs::exists(image)) << "the check alone writes nothing";
        std::string error;
        bool made = exportFolderAsImage(folder, image, error);
        EXPECT_EQ(fits, made) << "the check and the export share one rule";
        EXPECT_EQ(checked, error);
        if (c.refusal.empty()) {
            ASSERT_TRUE(made) << error;
            EXPECT_EQ(readFromImage(image, "README.TXT"), "read me");
            // Every row with an empty refusal is read for DEEP.TXT too; today only the ten-level
            // row is one. Another exported row would need that file or a condition here.
            EXPECT_EQ(readFromImage(image, "A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\DEEP.TXT"), "deep");
        } else {
            EXPECT_FALSE(made);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_FALSE(fs::exists(image)) << "a refused export leaves no image";
        }
    }
}

TEST(DisketteExport, NeverReplacesAnImageThatIsThere) {
    TempDir dir;
    writeText(dir / "app" / "README.TXT", "read me");
    writeText(dir / "app.img", "someone's own file");
    std::string error;
    EXPECT_FALSE(exportFolderAsImage(dir / "app", dir / "app.img", error));
    EXPECT_NE(error.find("is there already"), std::string::npos) << error;
    // Reading the bytes back shows the file was neither truncated nor rewritten, which its mere
    // existence would not.
    std::ifstream in(dir / "app.img");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's own file");
}

// What comes to stand at the path while a new file is being written (another
// program, a second mivo) is kept: the new file is refused, not renamed over
// it, and its temporary file goes.
TEST(DisketteExport, APathTakenWhileTheImageIsWrittenIsNeverReplaced) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> take;  // nothing: the path stays free
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"nothing comes", nullptr},
        {"a file", [](const fs::path& p) { writeText(p, "someone's own file"); }},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("elsewhere", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path target = dir / "new.img";
        AtomicFile file;
        std::string error;
        ASSERT_TRUE(file.open(target, error)) << error;
        ASSERT_TRUE(file.write("the new image", error)) << error;
        // The path is taken after open and write have succeeded, so only commit can meet what now
        // stands there.
        if (r.take) r.take(target);
        bool done = file.commit(error, CommitTo::NewPathOnly);
        // An empty function tests as false, so commit must succeed in the first row alone.
        EXPECT_EQ(done, !r.take) << error;
        // Only the target is there: no temporary file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        if (!r.take) {
            std::ifstream in(target);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the new image");
            continue;
        }
        EXPECT_EQ(file.failedWith(), EEXIST);
        // symlink_status looks at the link itself. fs::status would follow the dangling link and
        // report not_found, failing the last check though the link is still there.
        auto st = fs::symlink_status(target);
        // Had the image been renamed over the link, the path would be a regular file here and its
        // content would give it away.
        if (st.type() == fs::file_type::regular) {
            std::ifstream in(target);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's own file");
        }
        EXPECT_NE(st.type(), fs::file_type::not_found);
    }
}

TEST(DisketteExport, AnImageIsSoundOnlyWhenADriveWouldTakeIt) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(makeBlankImage(dir / "blank.img", error)) << error;
    EXPECT_TRUE(imageIsSound(dir / "blank.img", error)) << error;
    // The rows are built from a blank image that passes: cut to 1000 bytes, one byte longer, or
    // zeros of the same length, which get past the size check to the boot sector.
    const std::string blank = test::readBytes(dir / "blank.img");
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a short file", blank.substr(0, 1000), "not a 360 KB diskette image"},
        {"a longer file", blank + "x", "not a 360 KB diskette image"},
        {"zeros of the right size", std::string(blank.size(), '\0'), "bad boot sector"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(dir / "x.img", c.bytes);
        // Cleared so that a message left by the row before cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(imageIsSound(dir / "x.img", error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace mivo
