/*
 * Asks the system for the host name, in a buffer whose last byte stays zero.
 */
#include "computer_name.h"

#include "messages.h"

#include <climits>
#include <unistd.h>

std::string thisComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return shown(name);
}
