#include "standard_streams.h"

#include <csignal>
#include <unistd.h>

void setUpStandardStreams()
{
    // A closed pipe is an error to report, not a reason to die in silence.
    std::signal(SIGPIPE, SIG_IGN);
}

bool inputIsTerminal()
{
    return ::isatty(STDIN_FILENO);
}

int endingStatus(int status)
{
    return status;
}
