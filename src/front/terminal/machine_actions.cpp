/*
 * Turns each menu action on drive A:, the shelf and Caps Lock into a call on the machine or the
 * file system, and its outcome into one line of text. File-system calls take an error_code, so a
 * failure ends up in that text.
 */
#include "front/terminal/machine_actions.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace mivo {

std::vector<std::string> shelfDiskettes(const Machine& m) { return m.folder.shelfNames(); }

std::string insertShelfDiskette(Machine& m, const std::string& name) {
    std::string error;
    if (!m.insertDiskette(name, error)) return "Cannot insert " + name + ": " + error;
    return "Diskette " + name + " in drive A:";
}

std::string ejectDiskette(Machine& m) {
    if (!m.driveA.hasMedia()) return "Drive A: is empty";
    std::string error;
    // An empty name asks for no diskette in the drive.
    if (!m.insertDiskette("", error)) return "Cannot eject: " + error;
    return "Drive A: is empty";
}

bool disketteInAWriteProtected(const Machine& m) { return m.driveA.writeProtected(); }

std::string flipWriteProtect(Machine& m) {
    auto folder = m.driveA.folder();
    if (!folder) return "No diskette in drive A:";
    std::error_code ec;
    if (!fs::is_directory(*folder, ec)) return "No diskette in drive A:";
    // Read before the change, because the message at the end reports the opposite of this value.
    bool wasProtected = m.driveA.writeProtected();
    constexpr fs::perms kAllWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (wasProtected) {
        // Only the owner's bit comes back, while the other branch takes all three: mode 775
        // becomes 555, then 755.
        fs::permissions(*folder, fs::perms::owner_write, fs::perm_options::add, ec);
    } else {
        fs::permissions(*folder, kAllWrite, fs::perm_options::remove, ec);
    }
    if (ec) return "Cannot change the write-protect tab: " + ec.message();
    return wasProtected ? "Diskette in A: is writable" : "Diskette in A: is write-protected";
}

std::string makeBlankDiskette(Machine& m) {
    std::string name = m.folder.freshShelfName("blank");
    std::error_code ec;
    // With `ec` clear, false means a directory of that name is already there, hence the two texts.
    if (!fs::create_directory(m.folder.shelf() / name, ec) || ec)
        return "Cannot make a blank diskette: " + (ec ? ec.message() : std::string("it exists"));
    return "New blank diskette " + name + " on the shelf";
}

std::string toggleCapsLock(Machine& m) {
    m.keyboard.toggleCapsLock();
    return m.keyboard.capsLock() ? "Caps Lock on" : "Caps Lock off";
}

std::string disketteLabel(const Machine& m) {
    if (!m.driveA.hasMedia()) return {};
    std::string name = m.disketteName();
    if (!name.empty()) return name;
    return m.driveA.folder()->string();
}

}  // namespace mivo
