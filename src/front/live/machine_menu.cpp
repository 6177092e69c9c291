/*
 * Decides what the machine menu offers and what its choices do, without reading keys or drawing.
 * The entries and shelf labels are built from the machine and settings as they stand at the call,
 * so they have to be built again after a change. runMachineMenu takes the choice from the selected
 * entry and hands it to carryOut for an act on the machine, or to changeSetting for one of the
 * front-end's settings. Both return the text for the status line. moveSelection serves the menu
 * and the lists under it alike.
 */
#include "front/live/machine_menu.h"

#include <algorithm>
#include <filesystem>

#include "front/common/shelf_view.h"
#include "front/png/screenshot.h"
#include "machine/machine_input.h"

namespace mivo {

namespace {

// Auto leaves the switch for the final return, so the function has a result on every path.
std::string bellWord(VisualBell bell) {
    switch (bell) {
        case VisualBell::On: return "on";
        case VisualBell::Off: return "off";
        case VisualBell::Auto: break;
    }
    return "auto";
}

std::string scaleWords(WindowScale scale) {
    return scale == WindowScale::Fill ? "fill the window" : "whole-number scale";
}

}  // namespace

// Rows shift as entries come and go: Eject is the second row with a diskette in the drive and
// missing without one. A choice must therefore be read from the list that was shown, not from a
// fixed row number.
std::vector<MenuEntry> machineMenuEntries(const Machine& m, const MenuSettings& settings) {
    std::vector<MenuEntry> e;
    e.push_back({MenuChoice::Diskettes, "Diskette for drive A:..."});
    if (m.driveA.hasMedia()) {
        e.push_back({MenuChoice::Eject, "Eject the diskette"});
        e.push_back({MenuChoice::WriteProtect,
                     std::string("Write-protect tab: ") + (disketteInAWriteProtected(m) ? "on" : "off")});
    }
    e.push_back({MenuChoice::NewBlank, "New blank diskette"});
    std::string inA = m.driveA.hasMedia() ? m.disketteName() : std::string();
    // An empty drive gives an empty name, a name with '/' is not a plain shelf name, and an image
    // needs no export. A folder diskette GAMES gives "Export GAMES as GAMES.img".
    if (!inA.empty() && inA.find('/') == std::string::npos && !m.driveA.holdsImage())
        e.push_back({MenuChoice::ExportImage, "Export " + inA + " as " + inA + ".img"});
    if (m.originalDiskettes) e.push_back({MenuChoice::PutBack, "Put back the built-in diskettes"});
    e.push_back({MenuChoice::CapsLock, std::string("Caps Lock: ") + (m.keyboard.capsLock() ? "on" : "off")});
    e.push_back({MenuChoice::Screenshot, "Save screenshot"});
    // The test also guards the dereference: a front-end without a scale leaves the optional empty
    // and gets no entry.
    if (settings.windowScale) e.push_back({MenuChoice::WindowScale, "Picture: " + scaleWords(*settings.windowScale)});
    e.push_back({MenuChoice::VisualBell, "Visual bell: " + bellWord(settings.visualBell)});
    // The label says how things stand, not what Enter will do: choosing "Drive speed: fast" makes
    // it real.
    e.push_back({MenuChoice::DriveSpeed, std::string("Drive speed: ") + (m.driveATiming.fast() ? "fast" : "real")});
    e.push_back({MenuChoice::Mute, std::string("Speaker: ") + (settings.speakerMuted ? "muted" : "on")});
    e.push_back({MenuChoice::Restart, "Restart (F12)"});
    e.push_back({MenuChoice::PowerOff, "Power off"});
    return e;
}

// There must be one label for each name, in the same place, because runShelfList uses the selected
// row as an index into `names`. Leaving a name out here would insert the wrong diskette.
std::vector<std::string> shelfLabels(const Machine& m, const std::vector<std::string>& names) {
    std::vector<std::string> labels;
    std::string inA = m.driveA.hasMedia() ? m.disketteName() : std::string();
    for (const std::string& name : names) {
        // Both prefixes are two characters wide, so the names stay aligned.
        std::string label = (name == inA ? "* " : "  ") + name;
        bool image = m.folder.shelfIsImage(name);
        if (image) label += " (image)";
        std::error_code ec;
        // With an error code passed, a diskette whose status cannot be read does not throw; it is
        // listed without the mark.
        auto perms = std::filesystem::status(m.folder.disketteMedia(name), ec).permissions();
        // The mark needs the write permission to be missing for owner, group and others alike:
        // mode 0444 gets it, 0464 does not.
        if (!ec && (perms & (std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                             std::filesystem::perms::others_write)) == std::filesystem::perms::none)
            label += " [WP]";
        labels.push_back(label);
    }
    return labels;
}

std::string carryOut(Machine& m, MenuChoice choice) {
    switch (choice) {
        // A Diskette input with an empty name stands for taking the diskette out.
        case MenuChoice::Eject: return applyInput(m, {MachineInput::Kind::Diskette, {}});
        case MenuChoice::WriteProtect: return applyInput(m, {MachineInput::Kind::FlipWriteProtect, {}});
        case MenuChoice::NewBlank: return applyInput(m, {MachineInput::Kind::NewBlankDiskette, {}});
        case MenuChoice::ExportImage: return applyInput(m, {MachineInput::Kind::ExportImage, m.disketteName()});
        case MenuChoice::CapsLock: return applyInput(m, {MachineInput::Kind::CapsLock, {}});
        case MenuChoice::DriveSpeed:
            m.driveATiming.setFast(!m.driveATiming.fast());
            // Read after the flip, so the message names the new speed.
            return m.driveATiming.fast() ? "Drive speed: fast (no drive waits)" : "Drive speed: real";
        case MenuChoice::Screenshot: {
            std::string path, error;
            if (!saveScreenshot(m, path, error)) return "No screenshot: " + error;
            std::error_code ec;
            // The path is shown from the machine folder where possible: /m/shots/a.png under /m
            // reads "Saved shots/a.png". If no relative path can be made, the full one is shown.
            auto rel = std::filesystem::relative(path, m.folder.root(), ec);
            return "Saved " + (ec || rel.empty() ? path : rel.string());
        }
        // These are named instead of left to a default, so a compiler that checks enum switches
        // can point out a new choice not handled here.
        case MenuChoice::Diskettes:
        case MenuChoice::PutBack:
        case MenuChoice::Mute:
        case MenuChoice::WindowScale:
        case MenuChoice::VisualBell:
        case MenuChoice::Restart:
        case MenuChoice::PowerOff: return {};
    }
    return {};
}

std::string muteMessage(bool speakerMuted) { return speakerMuted ? "Speaker muted" : "Speaker on"; }

std::string changeSetting(MenuSettings& settings, MenuChoice choice) {
    switch (choice) {
        case MenuChoice::Mute:
            settings.speakerMuted = !settings.speakerMuted;
            return muteMessage(settings.speakerMuted);
        case MenuChoice::WindowScale:
            // Either branch gives the optional a value, which the dereference below relies on.
            settings.windowScale = settings.windowScale == WindowScale::Fill ? WindowScale::Whole : WindowScale::Fill;
            return "Picture: " + scaleWords(*settings.windowScale) +
                   (settings.windowScale == WindowScale::Fill ? " (its shape kept)" : ", centred");
        case MenuChoice::VisualBell:
            // auto, on, off, and round again
            settings.visualBell = settings.visualBell == VisualBell::Auto ? VisualBell::On
                                  : settings.visualBell == VisualBell::On ? VisualBell::Off
                                                                          : VisualBell::Auto;
            // The switch looks at the value just set, so the message describes the new state.
            switch (settings.visualBell) {
                case VisualBell::On: return "Visual bell: on (a flash in place of the tone)";
                case VisualBell::Off: return "Visual bell: off";
                case VisualBell::Auto: break;
            }
            return "Visual bell: auto (a flash where there is no sound device)";
        default: return {};
    }
}

int moveSelection(int selected, int count, MenuMove move, int page) {
    // An empty list has to leave here: the clamp at the end would get an upper bound of -1, below
    // its lower bound, which is undefined.
    if (count <= 0) return 0;
    switch (move) {
        // Up and Down wrap round at the ends, while a page move stops there. With 12 entries and a
        // page of 5, PageDown from 10 gives 15, clamped to 11, and Down from 11 goes to 0.
        case MenuMove::Up: selected = selected > 0 ? selected - 1 : count - 1; break;
        case MenuMove::Down: selected = selected + 1 < count ? selected + 1 : 0; break;
        case MenuMove::First: selected = 0; break;
        case MenuMove::Last: selected = count - 1; break;
        case MenuMove::PageUp: selected -= page; break;
        case MenuMove::PageDown: selected += page; break;
        case MenuMove::None: break;
    }
    return std::clamp(selected, 0, count - 1);
}

}  // namespace mivo
