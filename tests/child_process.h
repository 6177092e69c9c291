// Child processes for tests: the mivo binary run as its own process (to be
// killed at a step, to watch its exit status and output), or a piece of the
// test run in a forked child.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mivo::test {

struct ChildOptions {
    // Environment changes: a value sets the name, nullopt removes it.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    bool captureOut = false;     // standard output into ChildResult::out
    bool captureErrors = false;  // standard error into ChildResult::errors
    // A guard against a hang: the child is ended by an alarm after this many
    // seconds (0: none). Not a measure of time.
    unsigned alarmSeconds = 0;
};

struct ChildResult {
    int status = -1;      // the exit status; -1 when a signal ended it
    bool killed = false;  // ended by SIGKILL (the kill hook)
    bool hung = false;    // ended by the guard's alarm
    std::string out;
    std::string errors;
};

// Runs MIVO_BINARY with `args` and waits for it.
ChildResult runMivoProcess(const std::vector<std::string>& args, const ChildOptions& options = {});

// Forks a child that runs `body`, then exits with 0; returns its pid.
pid_t forkChild(const std::function<void()>& body);

}  // namespace mivo::test
