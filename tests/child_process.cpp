/*
 * Runs the mivo binary, or a function of the test, in a child process. runMivoProcess builds the
 * arguments and environment, forks, reads the captured output through drain until the pipes end,
 * and only then collects the exit status. forkChild leaves the waiting to its caller.
 */
#include "child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace mivo::test {
namespace {

std::vector<std::string> childEnvironment(const ChildOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        bool changed = false;
        // The '=' must follow the name directly, so a change to PATH leaves an entry PATHEXT=x
        // alone.
        for (const auto& [name, value] : options.env)
            changed = changed || (entry.size() > name.size() && entry.rfind(name, 0) == 0 && entry[name.size()] == '=');
        if (!changed) env.emplace_back(entry);
    }
    for (const auto& [name, value] : options.env)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

// execve needs the closing null; the pointers hold only while `strings` is alive and unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads both pipes (either may be -1) to their ends, as the child writes them.
void drain(int outFd, int errFd, std::string& out, std::string& errors) {
    // Both pipes are watched together, since a child blocked on a full one would never end the
    // other; poll skips a negative descriptor.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {&out, &errors};
    char buf[4096];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not POLLIN alone: a closed pipe may report only POLLHUP, and the
            // read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
}

}  // namespace

ChildResult runMivoProcess(const std::vector<std::string>& args, const ChildOptions& options) {
    std::vector<std::string> argv = {MIVO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = childEnvironment(options);
    std::vector<char*> argp = pointers(argv), envp = pointers(env);
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if ((options.captureOut && ::pipe(out) != 0) || (options.captureErrors && ::pipe(err) != 0)) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        if (out[1] >= 0) ::dup2(out[1], STDOUT_FILENO);
        if (err[1] >= 0) ::dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd >= 0) ::close(fd);
        // The alarm survives execve, so it still guards the new program.
        if (options.alarmSeconds > 0) ::alarm(options.alarmSeconds);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    // If the parent kept a write end open, drain would never see the end of that pipe.
    for (int fd : {out[1], err[1]})
        if (fd >= 0) ::close(fd);
    ChildResult r;
    drain(out[0], err[0], r.out, r.errors);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    r.hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    return r;
}

pid_t forkChild(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // Leaving by _exit afterwards keeps the child from running the test program's exit
        // handlers.
        body();
        ::_exit(0);
    }
    return pid;
}

}  // namespace mivo::test
