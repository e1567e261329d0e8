/*
 * Supplies the table of hosts file layouts, each with the reload outcome expected of it, and reads
 * the starter file that two of the rows are built from. The table is built on the first call and
 * the same object is returned afterwards, so callers may keep references to its rows.
 */
#include "hosts_file_cases.h"

#include "test_settings.h"

#include <fstream>
#include <iterator>

// Returns an empty string if the file cannot be opened, without reporting it.
std::string starterHostsFile()
{
    std::ifstream file(STARTER_HOSTS_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Function-local statics are built when first needed, so another source file can call this while
// initializing its own globals.
const std::vector<HostsFileCase>& hostsFileCases()
{
    static const std::string address = TEST_SERVER_ADDRESS;
    static const std::string entry = address + " SERVER #PRE";
    auto preloads = [](std::string name, std::string bytes) {
        return HostsFileCase{std::move(name), Hosts::file(std::move(bytes)), Reload::Preloads};
    };
    auto fails = [](std::string name, std::string bytes) {
        return HostsFileCase{std::move(name), Hosts::file(std::move(bytes)), Reload::Fails};
    };
    // Most failing rows change one detail of the valid entry: "0" + entry puts a zero before the
    // address, and entry + "#PRE" turns the third word into "#PRE#PRE". The NUL bytes are added as
    // std::string(1, '\0') because a plain literal would be cut off at the NUL.
    static const std::vector<HostsFileCase> cases = {
        {"NoHostsFile", Hosts::missing(), Reload::CannotOpen},
        {"DanglingLink", Hosts::linkTo("nowhere"), Reload::CannotOpen},

        preloads("EntryFollowedByMore", entry + "\n10.0.0.1 OTHER\n# comment\n"),
        preloads("EntryAlone", entry),
        preloads("EntryOnThreeLines", address + "\nSERVER\n#PRE\n"),
        preloads("BlankLinesAhead", "\n\n   \n" + entry + "\n"),
        preloads("WindowsLineEnds", "\r\n" + address + " SERVER #PRE\r\n"),
        preloads("TabsFormFeedsVerticalTabs", "\t\f" + address + "\tSERVER\v#PRE\f"),
        preloads("EntryWrittenAtopTheStarterFile", entry + "\n" + starterHostsFile()),

        fails("StarterFile", starterHostsFile()),
        fails("EmptyFile", ""),
        fails("OnlyWhitespace", " \n\t\r\n"),
        fails("AddressOnly", address + "\n"),
        fails("AddressAndServerOnly", address + " SERVER\n"),
        fails("ServerInLowerCase", address + " server #PRE\n"),
        fails("PreInLowerCase", address + " SERVER #pre\n"),
        fails("ThirdWordRunsIntoMore", entry + "#PRE\n"),
        fails("CommentAhead", "# lmhosts\n" + entry + "\n"),
        fails("OtherEntryAhead", "10.0.0.1 OTHER\n" + entry + "\n"),
        fails("AddressWithLeadingZero", "0" + entry + "\n"),
        fails("WordsGluedTogether", address + "SERVER #PRE\n"),
        fails("NulInsideAddress", address + std::string(1, '\0') + "junk SERVER #PRE\n"),
        fails("NulAfterServer", address + " SERVER" + std::string(1, '\0') + " #PRE\n"),
        fails("WordOf1024Bytes", std::string(1024, 'x') + " " + entry),
        fails("EntryAfterHugeWord", std::string(1 << 20, 'x') + entry),
        {"HostsIsDirectory", Hosts::directory(), Reload::Fails},
        {"HostsIsEndlessZeros", Hosts::linkTo("/dev/zero"), Reload::Fails},
        {"HostsIsPipeWithoutWriter", Hosts::fifo(), Reload::Fails},
    };
    return cases;
}
