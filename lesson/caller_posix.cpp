#include "caller.h"

#include <cstdlib>
#include <unistd.h>

bool hasEveryRight()
{
    return ::geteuid() == 0;
}

namespace {

// A root shell gets the launcher's name alone; a teacher's shell that ran it through sudo
// needs sudo again.
bool startedWithSudo()
{
    return ::geteuid() == 0 && std::getenv("SUDO_UID") != nullptr;
}

} // namespace

std::string launcherCommand()
{
    return withEveryRight("grix-lezione");
}

std::string withEveryRight(std::string_view command)
{
    return (startedWithSudo() ? "sudo " : "") + std::string(command);
}

bool worksAsAnother(const ActingUser& user)
{
    return ::geteuid() == 0 && user.uid != 0;
}
