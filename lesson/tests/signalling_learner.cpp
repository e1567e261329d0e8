// A learner's loop, for the class tests: takes the learner's ids, says "up" on its standard
// output, then over and over sends the signal to every process it may signal or, with
// signal 0, takes every open file away from every process it may limit. It is started in a
// space of process numbers of its own beside the launcher, so that it reaches nothing else.
//   signalling_learner UID SIGNAL
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const uid_t learner = static_cast<uid_t>(std::atol(argv[1]));
    const int signal = std::atoi(argv[2]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(learner, learner, learner) != 0 ||
        ::setresuid(learner, learner, learner) != 0)
        return 1;
    std::puts("up");
    std::fclose(stdout);
    const rlimit none{0, 0};
    for (;;) {
        if (signal != 0) {
            ::kill(-1, signal);
            continue;
        }
        DIR* processes = ::opendir("/proc");
        if (processes == nullptr) return 1;
        while (const dirent* entry = ::readdir(processes)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid > 0 && pid != ::getpid()) ::prlimit(pid, RLIMIT_NOFILE, &none, nullptr);
        }
        ::closedir(processes);
    }
}
