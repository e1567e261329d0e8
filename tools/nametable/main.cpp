// Grixstat: shows the simulated server's name table for "-A <server address>".
#include <grix/scenario.h>

#include "console.h"

#include <string>
#include <string_view>

namespace {

// Written alone when there are no arguments; no connection rows follow it.
constexpr std::string_view kConnectionsHeader =
    "\nConnessioni attive\n\n"
    "  Proto  Indirizzo locale         Indirizzo remoto             Stato\n\n";

constexpr std::string_view kUsage[] = {
    "\n\nVisualizza statistiche su protocollo e connessioni di rete TCP/IP correnti.\n\n",
    "Grixstat [-A] [IP]\n\n",
    "  -A            Visualizza tutte le connessioni e le porte di ascolto.\n",
    "                Visualizza le statistiche Ethernet.\n",
};

constexpr std::string_view kRefusal = "\nNon sono abilitato a fare altre funzioni :)\n";

// One line of the table. The suffix includes its angle brackets, and the status isn't stored
// because every row prints "Registered".
struct NameRow {
    std::string_view name;
    std::string_view suffix;
    std::string_view type;
};

// clang-format off
constexpr NameRow kNameRows[] = {
    {grix::ServerName,    "<00>", "UNIQUE"},
    {grix::WorkgroupName, "<00>", "GROUP"},
    {grix::ServerName,    "<03>", "UNIQUE"},
    {grix::ServerName,    "<20>", "UNIQUE"},
    {grix::WorkgroupName, "<1E>", "GROUP"},
};
// clang-format on

std::string nameTable()
{
    std::string table = "\n\n Name                Type        Status\n";
    table += std::string(45, '-') + "\n";
    for (const NameRow& row : kNameRows) {
        // The name takes 15 columns, the suffix 4 and the gap 2, so the type starts after 21
        // columns and the status after 33. This holds as long as a name fits its 15 columns.
        table += console::padded(row.name, 15) + std::string(row.suffix) + "  " +
                 console::padded(row.type, 12) + "Registered\n";
    }
    table += "\n";
    return table;
}

void writeUsage()
{
    for (std::string_view line : kUsage)
        console::write(line);
    console::write("\n\nProgramma creato da... " + std::string(grix::AuthorName) + " <" +
                   std::string(grix::AuthorEmail) + ">\n");
}

} // namespace

// Every path returns 1, even the one that shows the table, so a caller can't tell the outcome from
// the exit status.
int main(int argc, char* argv[])
{
    if (argc < 2) {
        console::write(kConnectionsHeader);
    } else if (std::string_view(argv[1]) != "-A") {
        writeUsage();
    } else if (argc < 3 || std::string_view(argv[2]) != grix::ServerAddress) {
        // Reached for "-A" with a missing or different address. The count is tested first, so
        // argv[2] is read only when it was given.
        console::write(kRefusal);
    } else {
        console::pause(1000);
        // The table is built whole and written in one call after the pause.
        console::write(nameTable());
    }
    return 1;
}
