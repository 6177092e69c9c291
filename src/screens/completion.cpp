// Placeholder until this screen group is built: the run ends here.
#include "screens/screens.h"

namespace mivo {

Step completionScreen(Run& run) {
    run.console.endRun();
    return Step::end();
}

}  // namespace mivo
