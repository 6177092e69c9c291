// BASIC.COM: the Mivo's BASIC lives in a cartridge; this loader only tells
// the user so.
#include "dos/programs/builtin_programs.h"

namespace mivo {

int runBasicProgram(ProgramCall& call) {
    call.dos.outLine("Mivo BASIC needs the BASIC cartridge");
    call.dos.outLine("in the cartridge slot.");
    return 1;
}

}  // namespace mivo
