// A folder diskette exported as an image: everything DOS reaches goes in, at
// any depth; a folder holding what an image cannot keep is refused whole.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/diskette_export.h"
#include "platform/drive.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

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
    const std::string deep = "A/B/C/D/E/F/G/H/I/J/DEEP.TXT";  // ten levels, 29 characters for DOS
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path folder = dir / "app";
        writeText(folder / "README.TXT", "read me");
        c.fill(folder);
        fs::path image = dir / "app.img";
        std::string error;
        bool made = exportFolderAsImage(folder, image, error);
        if (c.refusal.empty()) {
            ASSERT_TRUE(made) << error;
            EXPECT_EQ(readFromImage(image, "README.TXT"), "read me");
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
    std::ifstream in(dir / "app.img");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's own file");
}

}  // namespace
}  // namespace mivo
