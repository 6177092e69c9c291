// Placeholder until this screen group is built: the run ends here.
#include "screens/screens.h"

namespace mivo {

Step introductionScreen(Run& run) {
    run.console.endRun();
    return Step::end();
}

Step dosExplanationScreen1(Run& run) {
    run.console.endRun();
    return Step::end();
}

Step helpLineScreen(Run& run) {
    run.console.endRun();
    return Step::end();
}

}  // namespace mivo
