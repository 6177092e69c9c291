// The stage table end to end: a run that starts at a marker value and is
// given keys leaves the marker and the form of C:START.BAT that the table
// and the screens' hand-offs say.
#include "installer_model/stage_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "drives/dos_text_bytes.h"
#include "handoff/resume_batch.h"
#include "harness.h"

namespace mivo::test {
namespace {

// The rows cover every byte the marker can hold, with no gap and no overlap.
TEST(StageTable, EveryMarkerValueHasExactlyOneRow) {
    // Both ends of a row's range are inclusive, and each comparison adds 0 or 1. A gap in the
    // table therefore shows as a sum of 0 and an overlap as 2 or more, with the value printed.
    for (int value = 0; value <= 255; ++value) {
        int rows = 0;
        for (const StageRow& row : kStageTable) rows += value >= row.first && value <= row.last;
        EXPECT_EQ(rows, 1) << value;
    }
}

TEST(StageTable, StartMarkerAndKeysGiveTheMarkerAndBatchFormAfterTheRun) {
    struct Row {
        const char* name;
        int marker;
        std::string keys;
        int markerAfter;
        std::optional<ResumeForm> form;  // nullopt: no C:START.BAT written
        // Passed on to resumeBatchLines when a form is expected; rows with nullopt never use them.
        std::string extra1, extra2;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"a first run", kStageFirstRun, "", kStageIntroduction, ResumeForm::BackupThenA, "", ""},
        {"the introduction's normal path", kStageIntroduction, "<Space>", kStageDosExplanation, ResumeForm::Backup, "", ""},
        {"the skip path, then Esc on the menu", kStageIntroduction, "<PgDn> <Space> <Esc>", kStageIntroduction,
         ResumeForm::Quit, "", ""},
        {"the completion screen left with Esc", kStageCompletion, "<Esc>", kStageCompletion, ResumeForm::Quit, "", ""},
        {"the document displayed", kStageCompletion, "t d", kStageCompletion, ResumeForm::Document, "MODE BW80",
         "MORE<ZORORUR.DOC"},
        {"the document printed", kStageCompletion, "t p <Space>", kStageCompletion, ResumeForm::Document, "MODE BW80",
         "PRINT ZORORUR.DOC"},
        {"the application diskette's installation begun", kStageCompletion, "{A=app}a <Space>", kStageApplication,
         ResumeForm::Application, "", ""},
        {"the application diskette patched", kStageApplication, "{A=app}<Space>", kStageHelpLine, std::nullopt, "", ""},
        {"the help line after the installation", kStageHelpLine, "", kStageHelpLine, std::nullopt, "", ""},
        {"a technical-reference marker starts a first run", kStageTechnicalReference, "", kStageIntroduction,
         ResumeForm::Document, "", ""},
        {"an unknown marker up to ten", 7, "", kStageIntroduction, ResumeForm::BackupThenA, "", ""},
        {"an unknown marker up to ten", 10, "", kStageIntroduction, ResumeForm::BackupThenA, "", ""},
        {"an unknown marker above ten", 11, "", kStageIntroduction, ResumeForm::VomemOnly, "", ""},
        {"an unknown marker above ten", 255, "", kStageIntroduction, ResumeForm::VomemOnly, "", ""},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Two pairs of rows share a name, such as markers 7 and 10, so the marker and the keys are
        // needed to tell which row failed.
        SCOPED_TRACE(std::string(r.name) + ", marker " + std::to_string(r.marker) + ", keys " + r.keys);
        // A new folder for each row keeps a START.BAT written by one row from being found by the
        // next, which the nullopt rows depend on.
        TempDir dir;
        fs::path m = dir / "m";
        fs::create_directories(m);
        setMarker(m, r.marker);
        RunResult res = runHeadless(m, r.keys);
        // Just status 1 counts as a failure here. Whether a run came to its end or stopped for
        // want of keys is left open, because the table is about what stays on disk. A failure
        // leaves the whole test, so later rows are not played.
        ASSERT_NE(res.status, 1) << res.error;
        EXPECT_EQ(readMarker(m), r.markerAfter);
        if (r.form) {
            // The expected bytes come from the same resumeBatchLines that the program's code
            // offers, so this checks which form and extra lines were chosen, not the wording of
            // the batch file.
            EXPECT_EQ(readBytes(m / "C" / "START.BAT"), dosText(resumeBatchLines(*r.form, r.extra1, r.extra2)));
        } else {
            // The machine folder started without this file, so its absence shows that the run
            // wrote none.
            EXPECT_FALSE(fs::exists(m / "C" / "START.BAT"));
        }
    }
}

}  // namespace
}  // namespace mivo::test
