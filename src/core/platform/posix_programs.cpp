// Running helper programs with a bounded wait, and what a desktop is recognised by.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/whole_files.h"
#include "platform/posix_platform.h"
#include "platform/posix_spawn_arguments.h"

extern char** environ;

namespace zorvel {
namespace fs = std::filesystem;

namespace {

// Checked before each append, so the stored output can pass 1,048,576 bytes by less than one
// 4096-byte read.
constexpr std::size_t kOutputLimit = 1 << 20;

// The child reads nothing, writes its standard output into the pipe and leads its own
// process group, so a timeout can end it together with whatever it started.
pid_t spawnWithPipe(const std::string& program, const std::vector<std::string>& args, int pipeIn) {
    // The actions run in the child in the order added. Duplicating onto standard output also drops
    // the close-on-exec flag there, so the started program keeps that one copy of the pipe while
    // both original ends close at its exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeIn, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered by the child's own pid, which is what lets runProgram
    // signal the whole group through the negative pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    auto argv = spawnArguments(program, args);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Reads what is there; false once the writer side is closed.
bool drain(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Past the limit the bytes are read and dropped: if reading stopped, the pipe would
            // fill and the child would block in its write until the timeout.
            if (output.size() < kOutputLimit)
                output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // With the descriptor non-blocking, EAGAIN means the pipe is empty but still open. A read
        // of 0 is the end of the output, and another error is treated the same way.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void recordExit(ProgramRun& run, int status) {
    // A child ended by a signal has no exit code and is recorded as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramRun PosixPlatform::runProgram(const std::string& program,
                                     const std::vector<std::string>& args,
                                     std::chrono::milliseconds timeout) {
    ProgramRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return run;
    // The parent must close its own write end after the spawn, or the read end would never report
    // the end of the output.
    const pid_t pid = spawnWithPipe(program, args, fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return run;
    }
    run.started = true;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool pipeOpen = true;
    for (;;) {
        int status = 0;
        // The exit is looked for before the deadline, so a child that has already finished counts
        // as finished even with no time left. The last drain collects what it wrote since the
        // previous poll, without waiting for a descendant that still holds the pipe.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (pipeOpen)
                drain(fds[0], run.output);
            recordExit(run, status);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            // The output gathered so far stays in the result, while no exit code is recorded.
            run.timedOut = true;
            break;
        }
        pollfd watch{fds[0], POLLIN, 0};
        // Capped at 50 ms because the child's exit alone may not wake the poll, for instance when
        // a descendant keeps the pipe open. Once the pipe has closed, poll would return at once,
        // so the loop sleeps for this time instead.
        const int wait = static_cast<int>(std::min<long>(left.count(), 50));
        if (pipeOpen && ::poll(&watch, 1, wait) > 0)
            pipeOpen = drain(fds[0], run.output);
        else if (!pipeOpen)
            ::usleep(static_cast<useconds_t>(wait) * 1000);
    }
    ::close(fds[0]);
    return run;
}

bool PosixPlatform::hasProgram(const std::string& name) {
    // A name with a slash is a path already and is not looked up in PATH, as with posix_spawnp.
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path == nullptr ? "/usr/bin:/bin" : path;
    std::size_t start = 0;
    // The bound includes the size itself so that an empty last entry counts. For "/bin:" the first
    // pass ends at 4, the second starts at 5 and yields an empty folder, which means the current
    // one, and start then becomes 6 and ends the loop.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

fs::path PosixPlatform::helperProgram(const std::string& name) {
    return executableFolder() / name;
}

std::vector<std::string> PosixPlatform::runningProcesses() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        // Only the all-digit entries of /proc are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto comm = readWholeFile(it->path() / "comm");
        // A process may end between the listing and this read; it then gives an empty name and is
        // left out. Linux cuts these names to 15 characters, so a longer program name must be
        // compared by its beginning. Several processes of one program give repeated names.
        const std::string_view name =
            comm ? std::string_view(*comm).substr(0, comm->find('\n')) : std::string_view();
        if (!name.empty())
            names.emplace_back(name);
    }
    return names;
}

fs::path PosixPlatform::userConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset.
    if (xdg != nullptr && *xdg != '\0')
        return fs::path(xdg);
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".config";
}

}  // namespace zorvel
