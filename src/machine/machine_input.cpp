/*
 * Carries out one MachineInput at a time: applyInput picks the action by kind, and the helpers
 * here do the diskette work. Restart and power-off leave by throwing MachineEvent, so the caller
 * gets no message for them. The diskette helpers share one pattern: try the change, trace an @
 * line for the outcome, and return a sentence for the user, for failures as well.
 */
#include "machine/machine_input.h"

#include <filesystem>

#include "machine/diskettes_put_back.h"
#include "machine/machine.h"
#include "shelf/image_export.h"
#include "shelf/write_protect_tab.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

// A failed insertDiskette leaves the drive as it was, so nothing has to be undone here. An empty
// name ejects and is traced as "-".
std::string changeDiskette(Machine& m, const std::string& name) {
    std::string error;
    if (!m.insertDiskette(name, error)) {
        m.trace("@diskette-error " + error);
        std::string said = name.empty() ? "Cannot eject: " + error : "Cannot insert " + name + ": " + error;
        m.host.notice(m, said);
        return said;
    }
    m.trace("@diskette A " + (name.empty() ? std::string("-") : name));
    return name.empty() ? "Drive A: is empty" : "Diskette " + name + " in drive A:";
}

// The tab is the mode bits of the diskette's folder or image file
// (shelf/write_protect_tab.h); a host that keeps none says so.
std::string flipWriteProtect(Machine& m) {
    auto folder = m.driveA.mediaPath();
    std::error_code ec;
    // The drive can still name a folder or image that has since gone from the host, which counts
    // as no diskette.
    if (!folder || !fs::exists(*folder, ec)) {
        m.trace("@write-protect-error no diskette in A:");
        return "No diskette in drive A:";
    }
    // Read before the change, because the trace and message below derive the new state from the
    // old: a protected diskette gives "off" and "is writable".
    bool wasProtected = m.driveA.writeProtected();
    std::string why;
    if (!setWriteProtectTab(*folder, !wasProtected, why)) {
        m.trace("@write-protect-error " + why);
        std::string said = "Cannot change the write-protect tab: " + why;
        m.host.notice(m, said);
        return said;
    }
    m.trace(std::string("@write-protect A ") + (wasProtected ? "off" : "on"));
    return wasProtected ? "Diskette in A: is writable" : "Diskette in A: is write-protected";
}

std::string makeBlankDiskette(Machine& m) {
    std::string name = m.folder.freshShelfName("blank");
    std::string why;
    if (!makeBlankImage(m.folder.shelf() / (name + ".img"), why)) {
        m.trace("@diskette-new-error " + why);
        return "Cannot make a blank diskette: " + why;
    }
    m.trace("@diskette-new " + name);
    return "New blank diskette " + name + " on the shelf";
}

std::string exportImage(Machine& m, const std::string& name) {
    std::string why;
    std::error_code ec;
    // The name is tested before an output path is built from it: one with a '/' would not be an
    // entry directly on the shelf. Whichever branch fails, `why` holds the reason for the shared
    // error ending.
    if (name.empty()) {
        why = "no diskette in A:";
    } else if (name.find('/') != std::string::npos || m.folder.shelfIsImage(name) ||
               !fs::is_directory(m.folder.disketteMedia(name), ec)) {
        why = "\"" + name + "\" is not a folder diskette on the shelf";
    } else if (exportFolderAsImage(m.folder.disketteMedia(name), m.folder.shelf() / (name + ".img"), why)) {
        m.trace("@diskette-export " + name);
        return "Diskette " + name + " exported as diskettes/" + name + ".img";
    }
    m.trace("@diskette-export-error " + why);
    return "Cannot export " + name + ": " + why;
}

}  // namespace

std::string applyInput(Machine& m, const MachineInput& input) {
    switch (input.kind) {
        case MachineInput::Kind::Char:
            if (!input.text.empty()) m.keyboard.typeChar(input.text[0]);
            return {};
        case MachineInput::Kind::KeyString: m.keyboard.typeKeyString(input.text); return {};
        case MachineInput::Kind::CapsLock:
            m.keyboard.toggleCapsLock();
            return m.keyboard.capsLock() ? "Caps Lock on" : "Caps Lock off";
        case MachineInput::Kind::Restart:
            m.host.forgetHint();  // the step asked for belonged to the run that ends
            throw MachineEvent{MachineEvent::Kind::Restart};
        case MachineInput::Kind::PowerOff: m.host.forgetHint(); throw MachineEvent{MachineEvent::Kind::PowerOff};
        case MachineInput::Kind::Diskette: return changeDiskette(m, input.text);
        case MachineInput::Kind::FlipWriteProtect: return flipWriteProtect(m);
        case MachineInput::Kind::NewBlankDiskette: return makeBlankDiskette(m);
        // With no text the name comes from drive A:; if that is empty too, exportImage answers
        // that there is no diskette.
        case MachineInput::Kind::ExportImage: return exportImage(m, input.text.empty() ? m.disketteName() : input.text);
        case MachineInput::Kind::PutBackDiskettes: return putBackChangedDiskettes(m);
    }
    return {};
}

}  // namespace mivo
