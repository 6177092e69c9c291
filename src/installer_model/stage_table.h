// The stages of an installation: the value the stage marker keeps between
// runs, the screen a run starts with, and the form of C:START.BAT that a run
// writes, all in this one table. A run's working stage (RunState::stage) is a
// marker value; any byte can be read back, so the table covers 0 to 255.
#pragma once
#include <array>
#include <string_view>

namespace mivo {

// The named stages (marker values).
inline constexpr int kStageFirstRun = 0;
inline constexpr int kStageIntroduction = 1;
inline constexpr int kStageDosExplanation = 2;
inline constexpr int kStageCompletion = 3;
inline constexpr int kStageApplication = 4;
inline constexpr int kStageHelpLine = 5;
inline constexpr int kStageTechnicalReference = 6;

// The screen a run starts with (the installer binds each to its step).
enum class FirstScreen { Title, Introduction, DosExplanation, Completion, ApplicationEntry, HelpLine };

// The forms of C:START.BAT. Each begins ECHO OFF, BREAK OFF, VOMEM; then:
enum class ResumeForm {
    Backup,       // copy the option files, run VOMEM, copy the DOS diskette and add the options
    BackupThenA,  // the same, then the extra commands, CLS and A:
    Application,  // copy the drivers to C: and the application diskette, run VOMEM, then as above
    Quit,         // three empty labels, then the extra commands, CLS and A:
    Document,     // A:, then the extra commands (printing the document), CLS and A:
    VomemOnly,    // nothing more
};

struct StageRow {
    int first, last;  // the marker values of the row
    std::string_view name;
    FirstScreen firstScreen;
    ResumeForm resumeForm;
};

inline constexpr std::array<StageRow, 9> kStageTable = {{
    {kStageFirstRun, kStageFirstRun, "first run", FirstScreen::Title, ResumeForm::BackupThenA},
    {kStageIntroduction, kStageIntroduction, "introduction", FirstScreen::Introduction, ResumeForm::Backup},
    {kStageDosExplanation, kStageDosExplanation, "DOS explanation", FirstScreen::DosExplanation,
     ResumeForm::BackupThenA},
    {kStageCompletion, kStageCompletion, "completion", FirstScreen::Completion, ResumeForm::BackupThenA},
    {kStageApplication, kStageApplication, "application diskette", FirstScreen::ApplicationEntry,
     ResumeForm::Application},
    {kStageHelpLine, kStageHelpLine, "help line", FirstScreen::HelpLine, ResumeForm::Quit},
    {kStageTechnicalReference, kStageTechnicalReference, "technical reference", FirstScreen::Title,
     ResumeForm::Document},
    {7, 10, "unknown", FirstScreen::Title, ResumeForm::BackupThenA},
    {11, 255, "unknown, above ten", FirstScreen::Title, ResumeForm::VomemOnly},
}};

// The row of a marker value; values outside 0 to 255 read as the last row.
constexpr const StageRow& stageRow(int marker) {
    for (const StageRow& row : kStageTable)
        if (marker >= row.first && marker <= row.last) return row;
    return kStageTable.back();
}

}  // namespace mivo
