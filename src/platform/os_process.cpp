/*
 * Starts a program detached through two forks: the child leaves the caller's session, forks the
 * program as a grandchild and exits at once, so only the child is reaped here. A close-on-exec
 * pipe carries errno back from a failed fork or exec. Success needs an empty read and a child that
 * exited with status 0.
 */
#include "platform/os_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vtl::platform {

bool os_process_start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The grandchild tells through the pipe whether exec failed: the pipe
    // closes on a successful exec and carries errno otherwise.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t viewer = ::fork();
        if (viewer < 0) {
            const int e = errno;
            (void)!::write(report[1], &e, sizeof e);
            ::_exit(1);
        }
        if (viewer == 0) {
            ::execvp(args[0], args.data());
            const int e = errno;
            (void)!::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t n = 0;
    do {
        // After the child is reaped, the read waits until the grandchild either execs, which
        // closes its end through O_CLOEXEC, or writes errno; only then does it return 0.
        n = ::read(report[0], &failure, sizeof failure);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vtl::platform
