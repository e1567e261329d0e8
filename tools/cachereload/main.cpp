// Grixnbtstat: "-R" succeeds only when the hosts file begins with the server's preload entry.
#include <grix/scenario.h>

#include "console.h"
#include "preload_entry.h"

#include <string>
#include <string_view>

namespace {

// Each element goes out in a write call of its own. The first two literals have no comma between
// them and join into one element. The list stops before the closing "statistics." line, which
// writeUsage() adds together with the credit.
constexpr std::string_view kUsage[] = {
    "\nDisplays protocol statistics and current TCP/IP connections using NBT(NetBIOS over "
    "TCP/IP).\nNBTSTAT [-a RemoteName] [-A IP address] [-c] [-n]",
    "        [-r] [-R] [-s] [S] [interval] ]\n",
    "  -a   (adapter status) Lists the remote machine's name table given its name\n",
    "  -A   (Adapter status) Lists the remote machine's name table given its\n",
    "        IP address.\n",
    "  -c   (cache)          Lists the remote name cache including the IP addresses\n",
    "  -n   (names)          Lists local NetBIOS names.\n",
    "  -r   (resolved)       Lists names resolved by broadcast and via WINS\n",
    "  -R   (Reload)         Purges and reloads the remote cache name table\n",
    "  -S   (Sessions)       Lists sessions table with the destination IP addresses\n",
    "  -s   (sessions)       Lists sessions table converting destination IP\n",
    "                        addresses to host names via the hosts file.\n\n",
    "  RemoteName   Remote host machine name.\n",
    "  IP address   Dotted decimal representation of the IP address.\n",
    "  interval     Redisplays selected statistics, pausing interval seconds\n",
    "               between each display. Press Ctrl+C to stop redisplaying\n",
};

constexpr std::string_view kRefusal = "Non ho tutte queste funzioni! Leggi il LEGGIMI.txt";
constexpr std::string_view kSuccess =
    "\nSuccessful purge and preload of the NBT Remote Cache Name Table.\n";
constexpr std::string_view kFailure = "\n\nFailed to access NBT driver 1";

void writeUsage()
{
    for (std::string_view line : kUsage)
        console::write(line);
    console::write("               statistics.\n\nPogramma creato da " +
                   std::string(grix::AuthorName) + " <" + std::string(grix::AuthorEmail) + ">\n");
}

} // namespace

// Only argv[1] selects the action and later arguments are ignored. The match is exact, so "-r"
// gets the refusal although the usage text lists it. The exit status is 0 only when the entry was
// found; usage, refusal and both failures give 1.
int main(int argc, char* argv[])
{
    if (argc < 2) {
        writeUsage();
        return 1;
    }
    if (std::string_view(argv[1]) != "-R") {
        console::write(kRefusal);
        return 1;
    }

    console::InputFile hosts(grix::HostsFilePath);
    if (!hosts.isOpen()) {
        // Only a file that can't be opened waits before the failure text; a file without the entry
        // gets the same text at once.
        console::pause(3000);
        console::write(kFailure);
        return 1;
    }
    // The lambda holds hosts by reference, so the file has to stay open until this call returns.
    // The result is a plain bool that needs nothing from the file afterwards.
    bool preloaded = preload::beginsWithPreloadEntry(
        [&hosts](char* buffer, std::size_t size) { return hosts.read(buffer, size); });
    // Closed before the outcome is reported, so the file isn't held open during the long pause
    // that follows a success.
    hosts.close();

    if (!preloaded) {
        console::write(kFailure);
        return 1;
    }
    console::write(kSuccess);
    console::pause(100000);
    return 0;
}
