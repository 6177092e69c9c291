/*
 * Ends a run by leaving on C: the batch file DOS carries on with, its form chosen by the run's
 * working stage.
 */
#include "handoff/resume_batch.h"

#include "handoff/text_file_writer.h"

namespace mivo {

Step handOff(Run& run) {
    const RunState& s = run.state;
    writeDosTextFile(run, run.machine.driveC, "START.BAT", "C:START.BAT",
                     resumeBatchLines(s.stage, s.extraCommand1, s.extraCommand2));
    run.console.endRun();
    return Step::end();
}

Step configureAndHandOff(Run& run) {
    // Only the stored marker changes; run.state.stage keeps its value, so at stage 0 handOff still
    // writes the BackupThenA form.
    writeStageMarker(run, kStageIntroduction);
    writeDosTextFile(run, run.machine.driveC, "config.sys", "C:config.sys", {kBootConfigLine});
    return handOff(run);
}

}  // namespace mivo
