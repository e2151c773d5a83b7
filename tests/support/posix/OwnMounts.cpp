/*
 * Forks a child that gets its own mount namespace, runs the work there and passes the result back
 * as an exit code.
 */
#include "support/posix/OwnMounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

int WithOwnMounts(const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0)
    {
        // A new namespace may still share mount events with the old one; making every mount
        // private stops that.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
