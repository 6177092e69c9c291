/*
 * Copies the machine's state into a StatusView and picks the message from that copy, a notice
 * hiding the next step.
 */
#include "front/common/status_view.h"

#include "front/common/next_step_text.h"
#include "front/common/shelf_view.h"

namespace mivo {

StatusView statusViewOf(const Machine& m, const std::string& notice) {
    StatusView v;
    // Without media the defaults stand: an empty name, which nextStepText also receives, and no
    // write protection.
    if (m.driveA.hasMedia()) {
        v.diskette = disketteLabel(m);
        v.writeProtected = disketteInAWriteProtected(m);
    }
    v.capsLock = m.keyboard.capsLock();
    v.driveLight = m.driveA.lightOn();
    v.driveWriting = m.driveA.writing();
    v.notice = notice;
    v.nextStep = m.host.pendingHint();
    return v;
}

std::string statusMessage(const StatusView& view) {
    if (!view.notice.empty()) return view.notice;
    return view.nextStep ? nextStepText(*view.nextStep, view.diskette) : std::string();
}

}  // namespace mivo
