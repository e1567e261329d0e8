// Preloaded into a tool so that its main receives argc == 0 and an argv of one null
// pointer, as older kernels pass to a program started with an empty argument vector.
#include <cstdlib>
#include <dlfcn.h>

namespace {

using MainFunction = int (*)(int, char**, char**);
using Hook = void (*)();
using StartFunction = int (*)(MainFunction, int, char**, Hook, Hook, Hook, void*);

MainFunction realMain;

int mainWithoutArguments(int, char**, char** envp)
{
    static char* none[] = {nullptr};
    return realMain(0, none, envp);
}

} // namespace

extern "C" int __libc_start_main(MainFunction main, int argc, char** argv, Hook init, Hook fini,
                                 Hook rtldFini, void* stackEnd)
{
    auto next = reinterpret_cast<StartFunction>(dlsym(RTLD_NEXT, "__libc_start_main"));
    realMain = main;
    unsetenv("LD_PRELOAD"); // for this tool only, not for what it may start
    return next(mainWithoutArguments, argc, argv, init, fini, rtldFini, stackEnd);
}
