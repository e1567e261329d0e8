#include "remote_run.h"

#include "messages.h"

// The lab is checked from a Linux computer; Windows ones answer it through their own SSH
// server (see the guide).
std::optional<std::vector<RemoteAnswer>> runOnComputers(const std::vector<std::string>&,
                                                        std::string_view, int)
{
    complain("il controllo dell'aula con --aula si fa da un computer Linux; da Windows "
             "controllate un computer alla volta.");
    return std::nullopt;
}
