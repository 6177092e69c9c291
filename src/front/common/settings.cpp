/*
 * Turns the settings file's text into a Settings value and back. parseSettings starts from the
 * defaults and overwrites what it recognises, while settingsText writes the known names first, in
 * a fixed order, and then the others, so a file may come back reordered. loadSettings and
 * saveSettings wrap the two with the file access, and share the k names so that reading and
 * writing agree.
 */
#include "front/common/settings.h"

#include <sstream>

#include "devices/atomic_file.h"

namespace mivo {
namespace {

// Drops \r as well, so a file with CRLF line ends reads the same: " fast\r" gives "fast". A blank
// text has no first character to find and returns empty before the substr.
std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

constexpr const char* kDriveSpeed = "drive-speed";
constexpr const char* kWindowScale = "window-scale";
constexpr const char* kVisualBell = "visual-bell";
constexpr const char* kSpeaker = "speaker";

// The file is tiny; anything longer is not ours and reads as the defaults.
constexpr std::uintmax_t kSettingsLimit = 64 * 1024;

}  // namespace

Settings parseSettings(const std::string& text) {
    Settings s;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Splits at the first '=', so a value may hold more of them: "a=b=c" gives the name "a"
        // and the value "b=c".
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        if (name == kDriveSpeed) {
            // An unknown value sets the default again, so with a repeated name the last line
            // decides.
            s.driveSpeed = value == "fast" ? DriveSpeed::Fast : DriveSpeed::Real;
        } else if (name == kWindowScale) {
            s.windowScale = value == "fill" ? WindowScale::Fill : WindowScale::Whole;
        } else if (name == kVisualBell) {
            s.visualBell = value == "on" ? VisualBell::On : value == "off" ? VisualBell::Off : VisualBell::Auto;
        } else if (name == kSpeaker) {
            // Only "off" silences the speaker; an empty or misspelt value leaves it on.
            s.speakerOn = value != "off";
        } else if (!name.empty()) {
            // Repeated unknown names are all kept, in file order.
            s.others.emplace_back(name, value);
        }
    }
    return s;
}

std::string settingsText(const Settings& s) {
    std::string out;
    out += std::string(kDriveSpeed) + "=" + (s.driveSpeed == DriveSpeed::Fast ? "fast" : "real") + "\n";
    out += std::string(kWindowScale) + "=" + (s.windowScale == WindowScale::Fill ? "fill" : "whole") + "\n";
    out += std::string(kVisualBell) + "=" +
           (s.visualBell == VisualBell::On    ? "on"
            : s.visualBell == VisualBell::Off ? "off"
                                              : "auto") +
           "\n";
    out += std::string(kSpeaker) + "=" + (s.speakerOn ? "on" : "off") + "\n";
    for (const auto& [name, value] : s.others) out += name + "=" + value + "\n";
    return out;
}

bool flashInPlaceOfTone(VisualBell bell, bool soundDevice) {
    return bell == VisualBell::On || (bell == VisualBell::Auto && !soundDevice);
}

std::filesystem::path settingsFile(const std::filesystem::path& machineFolder) { return machineFolder / "settings"; }

Settings loadSettings(const std::filesystem::path& machineFolder) {
    std::string text, error;
    if (!readHostFile(settingsFile(machineFolder), text, error, kSettingsLimit)) return Settings{};
    return parseSettings(text);
}

bool saveSettings(const std::filesystem::path& machineFolder, const Settings& settings, std::string& error) {
    return writeFileAtomically(settingsFile(machineFolder), settingsText(settings), error, CommitTo::RegularFileOnly);
}

}  // namespace mivo
