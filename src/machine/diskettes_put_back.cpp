#include "machine/diskettes_put_back.h"

#include <algorithm>

#include "machine/machine.h"
#include "shelf/put_back.h"

namespace mivo {

std::vector<std::string> changedOriginalDiskettes(const Machine& m) {
    std::vector<std::string> names;
    if (!m.originalDiskettes) return names;
    for (const DisketteImage& original : m.originalDiskettes())
        if (!shelfDisketteAsShipped(m.folder, original)) names.push_back(original.name);
    return names;
}

std::string putBackChangedDiskettes(Machine& m) {
    std::vector<std::string> changed = changedOriginalDiskettes(m);
    if (changed.empty()) {
        m.trace("@diskette-put-back-none");
        return "The built-in diskettes are as they came";
    }
    std::string put, kept, failed;
    for (const DisketteImage& original : m.originalDiskettes()) {
        if (std::find(changed.begin(), changed.end(), original.name) == changed.end()) continue;
        // A diskette in drive A: is taken out while it is renamed and put
        // back (an image there is locked and held in memory); then drive A:
        // is mounted again from the name it records, now the one put back.
        const bool inA = !m.driveAFixed && m.driveA.hasMedia() && m.disketteName() == original.name;
        if (inA) m.driveA.eject();
        std::string keptAs, error;
        bool done = putBackDiskette(m.folder, original, keptAs, error);
        if (inA) m.mountRecordedDiskette();
        if (!done) {
            m.trace("@diskette-put-back-error " + original.name + " " + error);
            m.host.notice(m, "Cannot put back " + original.name + ": " + error);
            failed += (failed.empty() ? "" : ", ") + original.name;
            continue;
        }
        m.trace("@diskette-put-back " + original.name + " " + (keptAs.empty() ? std::string("-") : keptAs));
        put += (put.empty() ? "" : ", ") + original.name;
        if (!keptAs.empty()) kept += (kept.empty() ? "" : ", ") + keptAs;
    }
    std::string said;
    if (!put.empty()) said = "Put back " + put + (kept.empty() ? std::string() : "; the old ones are now " + kept);
    if (!failed.empty()) said += (said.empty() ? "" : "; ") + std::string("cannot put back ") + failed;
    return said;
}

}  // namespace mivo
