// mivo in a browser page: the simulated Mivo powered on with the machine
// folder in the browser's storage, switched off and on by the page, and the
// test hooks the page offers (the screen dump).
#include <emscripten.h>

#include <filesystem>
#include <optional>
#include <string>

#include "devices/atomic_file.h"
#include "front/common/command_line.h"
#include "front/common/machine_setup.h"
#include "front/headless/screen_dump.h"
#include "front/picture/psf_font.h"
#include "front/web/page_bridge.h"
#include "front/web/web_host.h"
#include "machine/machine.h"
#include "shelf/image_export.h"

using namespace mivo;

namespace {

// Where the page puts things before the program starts: the screen font in
// memory, the machine folder in the storage-backed folder.
constexpr const char* kFontPath = "/mivo-font.psf";
constexpr const char* kMachineFolder = "/mivo/machine";

Machine* g_machine = nullptr;
std::string g_lastDump;
// Off while the machine is set up (the built-in diskettes come to the shelf
// file by file): one save after the set-up is enough, and the run need not
// wait for it, since a set-up that never reached the storage is made again at
// the next power-on. Saves of the run's own files wait for it.
bool g_saveEachReplacement = false;

bool saveAfterReplacement() { return !g_saveEachReplacement || page::saveToStorage(); }

std::optional<PsfFont> loadFont(std::string& error) {
    std::string bytes;
    if (!readHostFile(kFontPath, bytes, error)) {
        error = "cannot read the screen font: " + error;
        return std::nullopt;
    }
    return PsfFont::parse(bytes, "the screen font", error);
}

void powerCycle(WebHost& host, const Options& o) {
    Machine machine(host, MachineFolder(o.machine));
    std::string error;
    g_saveEachReplacement = false;
    bool ready = setUpMachine(machine, o, error);
    g_saveEachReplacement = true;
    page::startSaving();
    if (!ready) {
        page::showStatus(StatusView{.notice = "The Mivo cannot start: " + error});
        return;
    }
    g_machine = &machine;
    page::setPowered(true);
    try {
        runProgram(machine, o);
    } catch (const HostFailure& f) {
        host.notice(machine, f.message);
        host.render(machine);
    }
    g_lastDump = screenDump(machine.screen);
    g_machine = nullptr;
    host.forget();
}

}  // namespace

extern "C" {

// window.mivoDump(): the screen in the dump format, as it stands (or as it
// was when the machine was switched off).
EMSCRIPTEN_KEEPALIVE const char* mivo_dump() {
    static std::string dump;
    dump = g_machine ? screenDump(g_machine->screen) : g_lastDump;
    return dump.c_str();
}

// mivoPage's upload check: what the program says of the upload the page has
// put aside in the machine folder (.upload, a folder, or .upload.img, an
// image), empty when it takes it: a folder as an export takes it (the image
// built and dropped), an image as a drive takes it.
EMSCRIPTEN_KEEPALIVE const char* mivo_check_upload(int image) {
    static std::string error;
    error.clear();
    const std::filesystem::path machine(kMachineFolder);
    if (image) {
        imageIsSound(machine / ".upload.img", error);
    } else {
        folderFitsImage(machine / ".upload", error);
    }
    return error.c_str();
}

}  // extern "C"

int main() {
    std::string error;
    std::optional<PsfFont> font = loadFont(error);
    if (!font) {
        page::showStatus(StatusView{.notice = error});
        return 1;
    }
    WebHost host(*font);
    Options o;
    o.mode = Options::Mode::Boot;
    o.machine = kMachineFolder;
    setReplacementHook(saveAfterReplacement);
    for (;;) {
        powerCycle(host, o);
        page::setPowered(false);
        page::awaitPowerOn();
    }
}
