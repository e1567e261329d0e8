// Grixnbtstat: "-R" succeeds only when the hosts file begins with the server's preload entry.
#include <grix/scenario.h>

#include "console.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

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

constexpr std::string_view kPreloadEntry[] = {grix::ServerAddress, grix::ServerName, "#PRE"};

// One word of the hosts file at a time; a word never outgrows riga.
class HostsWords {
public:
    explicit HostsWords(int fd) : fd(fd) {}

    // The next word, or false at the end of the file, on a read error or for a word too
    // long for riga.
    bool next(std::string_view& word)
    {
        int c = get();
        while (c >= 0 && isBlank(c))
            c = get();
        std::size_t length = 0;
        while (c >= 0 && !isBlank(c)) {
            if (length == sizeof riga - 1) return false;
            riga[length++] = static_cast<char>(c);
            c = get();
        }
        word = std::string_view(riga, length);
        return length > 0;
    }

private:
    static bool isBlank(int c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    int get()
    {
        if (position == filled) {
            ssize_t got;
            do {
                got = ::read(fd, chunk, sizeof chunk);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) return -1;
            position = 0;
            filled = static_cast<std::size_t>(got);
        }
        return static_cast<unsigned char>(chunk[position++]);
    }

    int fd;
    char riga[1024];
    char chunk[4096];
    std::size_t position = 0;
    std::size_t filled = 0;
};

bool beginsWithPreloadEntry(int fd)
{
    HostsWords words(fd);
    for (std::string_view expected : kPreloadEntry) {
        std::string_view word;
        if (!words.next(word) || word != expected) return false;
    }
    return true;
}

void writeUsage()
{
    for (std::string_view line : kUsage)
        console::write(line);
    console::write("               statistics.\n\nPogramma creato da " +
                   std::string(grix::AuthorName) + " <" + std::string(grix::AuthorEmail) + ">\n");
}

} // namespace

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

    // Non-blocking open, so a named pipe with no writer reads as empty instead of hanging.
    int hosts = ::open(std::string(grix::HostsFilePath).c_str(),
                       O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (hosts < 0) {
        console::pause(3000);
        console::write(kFailure);
        return 1;
    }
    bool preloaded = beginsWithPreloadEntry(hosts);
    ::close(hosts);

    if (!preloaded) {
        console::write(kFailure);
        return 1;
    }
    console::write(kSuccess);
    console::pause(100000);
    return 0;
}
