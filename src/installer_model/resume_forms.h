// The forms of C:START.BAT, line by line, and the waits in them at which the
// player acts outside the screen.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/next_step.h"
#include "installer_model/stage_table.h"

namespace mivo {

// The lines of C:START.BAT in a form, with the two extra commands.
std::vector<std::string> resumeBatchLines(ResumeForm form, const std::string& extraCommand1,
                                          const std::string& extraCommand2);
// The lines for a stage value: the form the stage table gives it.
std::vector<std::string> resumeBatchLines(int stage, const std::string& extraCommand1,
                                          const std::string& extraCommand2);

// The step a line of the resume batch waits for, if the line is one of the
// resume forms' own waits: the PAUSE of the backup forms' loop that asks for
// the DOS diskette until DISKCOPY finds it. `offsetAfterLine` is where the
// batch goes on after the line (a line is known by where it ends).
std::optional<NextStep> resumeBatchStep(char drive, std::string_view path, std::size_t offsetAfterLine);

}  // namespace mivo
