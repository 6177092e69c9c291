// Placeholder until the application-diskette flow is built: the run ends here.
#include "screens/screens.h"

namespace mivo {

Step installAdvice(Run& run) {
    run.console.endRun();
    return Step::end();
}

Step installStage4Entry(Run& run) {
    run.console.endRun();
    return Step::end();
}

}  // namespace mivo
