// The front-ends' remembered settings, in the machine folder's `settings`
// file: one name=value a line. A missing file, an unknown name or an unknown
// value means the default; lines this version does not know are kept when
// the file is written again (whole and atomically). Headless runs read none
// of it, so what a key script does never depends on it.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mivo {

enum class DriveSpeed { Real, Fast };     // fast: the drive's waits cost no time
enum class WindowScale { Whole, Fill };   // whole-number scale, or the largest that keeps the shape
enum class VisualBell { Auto, On, Off };  // auto: on only where no sound device opened

struct Settings {
    DriveSpeed driveSpeed = DriveSpeed::Real;
    WindowScale windowScale = WindowScale::Whole;
    VisualBell visualBell = VisualBell::Auto;
    bool speakerOn = true;

    // Lines kept as they were: names this version does not know.
    std::vector<std::pair<std::string, std::string>> others;

    bool operator==(const Settings&) const = default;
};

// Whether a tone shows as a flash in place of the sound: always (on), never
// (off), or where the host has no sound device (auto).
bool flashInPlaceOfTone(VisualBell bell, bool soundDevice);

// The settings in `text` (the file's content).
Settings parseSettings(const std::string& text);
// The file's content for `settings`.
std::string settingsText(const Settings& settings);

// DIR/settings: read (defaults when absent or unreadable), and written whole
// and atomically; false with `error` when it cannot be written.
std::filesystem::path settingsFile(const std::filesystem::path& machineFolder);
Settings loadSettings(const std::filesystem::path& machineFolder);
bool saveSettings(const std::filesystem::path& machineFolder, const Settings& settings, std::string& error);

}  // namespace mivo
