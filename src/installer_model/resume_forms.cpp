#include "installer_model/resume_forms.h"

#include <cctype>

namespace mivo {
namespace {

// Lines 4 to 28 of the backup forms: copy the option files, start the next
// run, copy the DOS diskette, add the options to the copy and start the run
// after that.
const std::vector<std::string>& backupSequence() {
    // clang-format off
    static const std::vector<std::string> lines = {
        "copy a:zororur.com c:>c:nul",
        "copy a:virtdrv.com c:>c:nul",
        "copy a:\\optset\\optset.bat c:>c:nul",
        "copy a:\\optset\\sizeup.exe c:>c:nul",
        "copy a:\\optset\\qsel.exe c:>c:nul",
        "VOMEM",
        ":DUP1",
        "A:DISKCOPY",
        "IF EXIST A:MORE.COM GOTO CONT1",
        "ECHO Insert Original DOS diskette",
        "PAUSE",
        "GOTO DUP1",
        ":CONT1",
        "ECHO .",
        "ECHO ...One moment please...",
        "IF NOT EXIST A:BASIC.COM GOTO BYPASS",
        "DEL A:BASIC.COM",
        ":BYPASS",
        "COPY SIZEUP.EXE A:>DUMMY",
        "COPY QSEL.EXE A:>DUMMY",
        "COPY OPTSET.BAT A:>DUMMY",
        "COPY CONFIG.SYS A:>DUMMY",
        "COPY VIRTDRV.COM A:>DUMMY",
        "COPY ZORORUR.COM A:>DUMMY",
        "vomem",
    };
    // clang-format on
    return lines;
}

}  // namespace

std::vector<std::string> resumeBatchLines(ResumeForm form, const std::string& extraCommand1,
                                          const std::string& extraCommand2) {
    std::vector<std::string> lines = {"ECHO OFF", "BREAK OFF", "VOMEM"};
    auto append = [&](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    auto tail = [&] {
        if (!extraCommand1.empty()) lines.push_back(extraCommand1);
        if (!extraCommand2.empty()) lines.push_back(extraCommand2);
        lines.push_back("CLS");
        lines.push_back("A:");
    };
    switch (form) {
        case ResumeForm::VomemOnly: break;
        case ResumeForm::Document:
            lines.push_back("a:");
            tail();
            break;
        case ResumeForm::Quit:
            append({":", ":", ":"});
            tail();
            break;
        case ResumeForm::Application:
            append({"copy a:zororur.com c:>c:nul", "copy a:virtdrv.com c:>c:nul", "vomem", "COPY VIRTDRV.COM A:>DUMMY",
                    "COPY ZORORUR.COM A:>DUMMY", "vomem"});
            tail();
            break;
        case ResumeForm::Backup: append(backupSequence()); break;
        case ResumeForm::BackupThenA:
            append(backupSequence());
            tail();
            break;
    }
    return lines;
}

std::vector<std::string> resumeBatchLines(int stage, const std::string& extraCommand1,
                                          const std::string& extraCommand2) {
    return resumeBatchLines(stageRow(stage).resumeForm, extraCommand1, extraCommand2);
}

namespace {

// The lines of the forms that wait for the player, by the form and the line's
// number (from 1), and what the player does there.
struct FormWait {
    ResumeForm form;
    std::size_t line;
    NextStep::Diskette diskette;
};
// Line 14 of the backup forms: PAUSE after "ECHO Insert Original DOS diskette".
constexpr FormWait kFormWaits[] = {{ResumeForm::Backup, 14, NextStep::Diskette::Dos}};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<NextStep> resumeBatchStep(char drive, std::string_view path, std::size_t offsetAfterLine) {
    if (std::toupper(static_cast<unsigned char>(drive)) != 'C' || !sameName(path, "\\START.BAT")) return std::nullopt;
    for (const FormWait& w : kFormWaits) {
        std::vector<std::string> lines = resumeBatchLines(w.form, "", "");
        std::size_t end = 0;
        for (std::size_t i = 0; i < w.line && i < lines.size(); ++i) end += lines[i].size() + 2;  // CR LF
        if (end == offsetAfterLine) return insertStep(w.diskette);
    }
    return std::nullopt;
}

}  // namespace mivo
