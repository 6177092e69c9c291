// The shelf as it ships: a new shelf's options and dos write-protected, an
// older shelf left as it is, and the built-in diskettes put back as they
// came with the ones there before kept under new names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "dos_fixture.h"
#include "shelf/image_export.h"
#include "shelf/put_back.h"

namespace mivo::test {
namespace {

bool tabClosed(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readBytes(e.path());
    return files;
}

const DisketteImage& shipped(const std::string& name) {
    for (const auto& d : builtinDiskettes())
        if (d.name == name) return d;
    throw std::runtime_error("no built-in diskette " + name);
}

std::map<std::string, std::string> shippedFiles(const std::string& name) {
    std::map<std::string, std::string> files;
    for (const auto& f : shipped(name).files) files[f.path] = f.content;
    return files;
}

TEST(ShippedShelf, ANewShelfHasOptionsAndDosWriteProtectedAndAnOlderShelfIsLeftAsItIs) {
    TempDir dir;
    fs::path m = dir / "m";
    RunResult r = runHeadless(m, "<PowerOff>", {"boot"});
    ASSERT_EQ(r.status, 0) << r.error;
    for (const char* name : {"options", "dos"}) EXPECT_TRUE(tabClosed(m / "diskettes" / name)) << name;
    for (const char* name : {"app", "blank1", "blank2"}) EXPECT_FALSE(tabClosed(m / "diskettes" / name)) << name;
    // A shelf made before, with the tab open, keeps it open.
    fs::permissions(m / "diskettes" / "options", fs::perms::owner_write, fs::perm_options::add);
    r = runHeadless(m, "<PowerOff>", {"boot"});
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_FALSE(tabClosed(m / "diskettes" / "options"));
    // A built-in diskette missing from an older shelf comes as it ships.
    fs::permissions(m / "diskettes" / "dos", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(m / "diskettes" / "dos");
    r = runHeadless(m, "<PowerOff>", {"boot"});
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(tabClosed(m / "diskettes" / "dos"));
    EXPECT_EQ(filesOf(m / "diskettes" / "dos"), shippedFiles("dos"));
}

// A machine folder made by a first power-on, then changed as a row says.
struct PutBackRow {
    const char* what;
    std::function<void(const fs::path& shelf)> change;
    const char* keysBefore;                   // typed in the same burst, before the put-back
    std::vector<std::string> events;          // in the trace, in this order
    std::map<std::string, std::string> kept;  // the name each one put back is kept under -> a file that shows it
};

TEST(PutBack, TheChangedBuiltInDiskettesComeBackAsTheyShipAndTheOldOnesStay) {
    auto openTab = [](const fs::path& p) { fs::permissions(p, fs::perms::owner_write, fs::perm_options::add); };
    // clang-format off
    const std::vector<PutBackRow> rows = {
        {"nothing changed: nothing is put back", [](const fs::path&) {}, "", {"@diskette-put-back-none"}, {}},
        {"a file added to options (its tab opened first)",
         [&](const fs::path& shelf) {
             openTab(shelf / "options");
             writeBytes(shelf / "options" / "NOTE.TXT", "mine\r\n");
         },
         "",
         {"@diskette-put-back options options-old1"},
         {{"options-old1", "NOTE.TXT"}}},
        {"options and app changed, dos as it came",
         [&](const fs::path& shelf) {
             openTab(shelf / "options");
             fs::remove(shelf / "options" / "UTIL" / "MORE.COM");
             fs::copy_file(shelf / "dos" / "MORE.COM", shelf / "options" / "MORE.COM");
             writeBytes(shelf / "app" / "LEDGER.DAT", "patched\r\n");
         },
         "",
         {"@diskette-put-back options options-old1", "@diskette-put-back app app-old1"},
         {{"options-old1", "MORE.COM"}, {"app-old1", "LEDGER.DAT"}}},
        {"app an image of its own files: as it came", [](const fs::path& shelf) {
             std::string why;
             ASSERT_TRUE(exportFolderAsImage(shelf / "app", shelf / "app.img", why)) << why;
             fs::remove_all(shelf / "app");
         }, "", {"@diskette-put-back-none"}, {}},
        {"app an image of other files, in drive A:: put back, and the folder put back is in A:",
         [](const fs::path& shelf) {
             writeBytes(shelf / "app" / "LEDGER.DAT", "patched\r\n");
             std::string why;
             ASSERT_TRUE(exportFolderAsImage(shelf / "app", shelf / "app.img", why)) << why;
             fs::remove_all(shelf / "app");
         },
         "{A=app}",
         {"@diskette-put-back app app-old1", "@diskette-export app"},
         {{"app-old1.img", ""}}},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        fs::path m = dir / "m";
        ASSERT_EQ(runHeadless(m, "<PowerOff>", {"boot"}).status, 0);
        fs::path shelf = m / "diskettes";
        row.change(shelf);
        if (HasFatalFailure()) return;
        std::map<std::string, std::string> before;
        for (const auto& [name, file] : row.kept)
            before[name] =
                readBytes(file.empty() ? shelf / "app.img" : shelf / (name.substr(0, name.find('-'))) / file);
        // An export after the put-back shows what drive A: holds then (a folder diskette exports).
        std::string keys = std::string(row.keysBefore) + "<PutBackDiskettes>" +
                           (row.kept.count("app-old1.img") ? "<ExportImage>" : "") + " <PowerOff>";
        RunResult r = runHeadless(m, keys, {"boot"});
        ASSERT_EQ(r.status, 0) << r.error;
        std::string events;
        for (const auto& e : traceEvents(r.trace))
            if (e.starts_with("@diskette-")) events += e + "\n";
        std::string want;
        for (const auto& e : row.events) want += e + "\n";
        EXPECT_EQ(events, want);
        // Every built-in diskette is as it ships now, tab and all.
        for (const char* name : {"options", "dos", "app"}) {
            const fs::path media = fs::is_directory(shelf / name) ? shelf / name : shelf / (std::string(name) + ".img");
            EXPECT_TRUE(shelfDisketteAsShipped(MachineFolder(m), shipped(name))) << name;
            if (fs::is_directory(media)) {
                EXPECT_EQ(tabClosed(media), shipped(name).writeProtected) << name;
            }
        }
        // And each one it replaced is on the shelf under its new name, whole.
        for (const auto& [name, file] : row.kept) {
            if (file.empty()) {
                EXPECT_EQ(readBytes(shelf / name), before.at(name)) << name;
            } else {
                EXPECT_EQ(readBytes(shelf / name / file), before.at(name)) << name;
            }
        }
    }
}

}  // namespace
}  // namespace mivo::test
