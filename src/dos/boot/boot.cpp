// Power-on and boot of the simulated Mivo. Power-on (and every restart)
// forgets what lives in memory: the stage marker and the memory disk C:.
// The machine then boots from the diskette in drive A: its system files,
// CONFIG.SYS with the drivers it loads, then AUTOEXEC.BAT or the prompt.
#include "dos/boot/boot.h"

#include "devices/atomic_file.h"
#include "dos/boot/devices.h"
#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "dos/disks/memory_disk.h"
#include "dos/programs/builtin_programs.h"
#include "dos/session/system_files.h"
#include "dos/shell/batch.h"
#include "dos/shell/prompt.h"

namespace mivo {
namespace {

// What lives in the machine's memory is gone: the marker byte, the memory
// disk, the keys typed ahead; the display is back in its power-on mode.
void clearMemory(Machine& m) {
    m.marker.erase();
    emptyMemoryDisk(m);
    m.driveC.eject();
    m.keyboard.reset();
    m.stopTone();
    m.screen.setMode(DisplayMode::Text40);
    m.screen.showCursor(true);
    m.host.present(m);
}

void powerOn(Machine& m) {
    m.trace("@power-on");
    clearMemory(m);
    if (!m.driveAFixed) {
        std::string error;
        if (!m.insertDiskette(kOptionsDisketteName, error))
            throw HostFailure{"cannot put the options diskette into drive A: " + error};
        m.trace(std::string("@diskette A ") + kOptionsDisketteName);
    }
}

bool hasSystemFiles(Drive& a) {
    try {
        return a.exists(std::string("\\") + kBiosFile) && a.exists(std::string("\\") + kDosFile);
    } catch (const DiskError&) {
        return false;
    }
}

// The boot loader looks at COMMAND.COM without DOS file operations (an
// injected fault is left for DOS's own operations).
bool hasCommandInterpreter(Drive& a) {
    auto content = a.readQuietly(std::string("\\") + kCommandFile);
    if (!content) return false;
    auto tag = builtinTagOf(*content);
    return tag && tag->kind == BuiltinKind::Program && tag->name == "COMMAND";
}

void showBanner(DosSession& s) {
    s.console("\r\nMivo Disk Operating System\r\n");
    s.console(std::string("Version ") + kDosVersion + " for the Mivo\r\n");
    s.blankLineBeforePrompt = true;
}

// Boots from drive A: and runs the command interpreter; returns only by a
// MachineEvent (restart, power-off, keys or steps run out).
[[noreturn]] void boot(DosSession& s) {
    Machine& m = s.machine;
    while (!hasSystemFiles(m.driveA)) {
        s.console("\r\nNon-System disk or disk error\r\nReplace and strike any key when ready\r\n");
        s.readKey(WaitIdiom::Key);
    }
    m.trace("@boot A " + (m.disketteName().empty() ? std::string("-") : m.disketteName()));
    if (!hasCommandInterpreter(m.driveA)) {
        s.console("\r\nBad or missing Command Interpreter\r\n");
        for (;;) {
            m.keyboard.clear();
            m.waitForKeys(WaitIdiom::Restart);
        }
    }
    processConfigSys(s);
    s.currentDrive = 'A';
    bool autoexec = false;
    try {
        autoexec = m.driveA.exists("\\AUTOEXEC.BAT");
    } catch (const DiskError&) {
    }
    if (autoexec) {
        startBatch(s, 'A', "\\AUTOEXEC.BAT", {"AUTOEXEC"});
    } else {
        showBanner(s);
    }
    for (;;) commandLoop(s, false);
}

}  // namespace

void runBootSession(Machine& machine, unsigned long maxSteps) {
    powerOn(machine);
    for (;;) {
        DosSession session(machine, maxSteps);
        session.programTable = findProgram;
        try {
            boot(session);
        } catch (const MachineEvent& ev) {
            if (ev.kind != MachineEvent::Kind::Restart) throw;
            machine.trace("@restart");
            clearMemory(machine);
        }
    }
}

}  // namespace mivo
