// Grixnet: the help of the network command, and "view \\SERVER" listing the server's shares.
#include <grix/scenario.h>

#include "console.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kIntroduction[] = {
    "Per ulteriori informazioni su uno specifico comando NET\n",
    "Microsoft, digitare il nome del comando seguito da /?\n",
    "(ad esempio, NET VIEW /?).\n\n",
};

// One command of the help. Each string in the description becomes one output line: the first
// stands beside the command, the others beneath it.
struct HelpEntry {
    std::string_view command;
    std::vector<std::string_view> description;
};

// The vectors allocate memory, so this table is const and not constexpr like the others. Every
// entry needs at least one description string, since a command without one would produce no line.
const HelpEntry kHelpEntries[] = {
    {"NET CONFIG", {"Visualizza le impostazioni correnti del gruppo di lavoro."}},
    {"NET DIAG",
     {"Esegue Microsoft Network Diagnostics per",
      "la visualizzazione delle informazioni diagnostiche della rete."}},
    {"NET HELP", {"Visualizza informazioni sui comandi e", "sui messaggi di errore."}},
    {"NET INIT",
     {"Carica i driver del protocollo e della scheda di rete senza",
      "effettuare il binding a Protocol Manager."}},
    {"NET LOGOFF", {"Interrompe la connessione tra il computer e le", "risorse condivise."}},
    {"NET LOGON", {"Identifica l'utente come membro del gruppo di lavoro."}},
    {"NET PASSWORD", {"Modifica la password di accesso."}},
    {"NET PRINT",
     {"Visualizza informazioni sulle code di stampa", "e controlla i processi di stampa."}},
    {"NET START", {"Avvia i servizi."}},
    {"NET STOP", {"Arresta i servizi."}},
    {"NET TIME",
     {"Visualizza l'ora attuale o sincronizza l'orologio del computer",
      "con il server di riferimento orario di Microsoft Windows per",
      "Workgroup, Windows NT, Windows 95 o NetWare."}},
    {"NET USE",
     {"Connette o disconnette da una risorsa", "condivisa oppure visualizza informazioni sulle",
      "connessioni."}},
    {"NET VER",
     {"Visualizza il tipo e il numero di versione del redirector", "del gruppo di lavoro in uso."}},
    {"NET VIEW",
     {"Visualizza un elenco dei computer che condividono",
      "risorse oppure un elenco di risorse condivise", "su un computer specifico."}},
};

struct Share {
    std::string_view name;
    std::string_view type;
};

constexpr Share kShares[] = {
    {"COLORI", "Stampa"},
    {grix::ShareName, "Disco"},
    {"LPT1", "Stampa"},
};

constexpr std::string_view kSucceeded = "Esecuzione comando riuscita.\n";
constexpr std::string_view kRefusal = "\nNon ho tutte queste funzioni. Leggi il file LEGGIMI.txt";
// Answers both "view" without a server and "view" with a server other than the simulated one.
constexpr std::string_view kNoNetwork =
    "\nErrore 3545: Impossibile attivare o disattivare la rete da una finestra di\nMS-DOS.";

// The longest command, "NET PASSWORD", has 12 characters, so 13 leaves one blank before its
// description. A longer command needs a larger width here.
constexpr std::size_t kCommandWidth = 13;
constexpr std::size_t kShareWidth = 26;

std::string credit()
{
    return "\nProgramma creato da " + std::string(grix::AuthorName) + " <" +
           std::string(grix::AuthorEmail) + ">\n";
}

// The lines are collected before any is written, because the credit has to be attached to the last
// one and the loop doesn't know which that is.
void writeHelp()
{
    for (std::string_view line : kIntroduction)
        console::write(line);
    std::vector<std::string> lines;
    for (const HelpEntry& entry : kHelpEntries) {
        std::string column = console::padded(entry.command, kCommandWidth);
        for (std::string_view text : entry.description) {
            lines.push_back(column + std::string(text) + "\n");
            // Only the first line of an entry shows the command. For "NET VIEW" the second and
            // third lines start with 13 blanks instead, which keeps the descriptions in one
            // column.
            column = std::string(kCommandWidth, ' ');
        }
    }
    // back() needs a non-empty vector, which the entries of kHelpEntries guarantee.
    lines.back() += credit(); // the help's last line and the credit go out in one write
    for (const std::string& line : lines)
        console::write(line);
    console::write(kSucceeded);
}

void writeShares()
{
    console::write("\nCondivisione Tipo         Commento\n");
    console::write(std::string(36, '-') + "\n");
    for (const Share& share : kShares) {
        console::write(console::padded(share.name, kShareWidth) + std::string(share.type) + "\n");
    }
    console::write(kSucceeded);
}

} // namespace

// The exit status is 1 on every path, including the two that print the success message, so it says
// nothing about the outcome.
int main(int argc, char* argv[])
{
    // The literal is two backslashes once escaped, so a server named SRV would give \\SRV. The
    // argument has to match this exactly, including upper and lower case.
    const std::string serverPath = "\\\\" + std::string(grix::ServerName);

    // Tested first, so the later branches read argv[1] only when it exists; likewise argv[2] is
    // read only when argc is 3.
    if (argc <= 1) { // 0 when started with an empty argument vector
        writeHelp();
    } else if (argc == 2 && std::string_view(argv[1]) == "view") {
        console::write(kNoNetwork);
    } else if (argc == 2) {
        console::write(kRefusal);
    } else if (argc == 3 && std::string_view(argv[1]) != "view") {
        // With two arguments the first is checked before the second, so the branches below can
        // take "view" for granted and look only at the server path.
        console::write(kRefusal);
    } else if (argc == 3 && std::string_view(argv[2]) == serverPath) {
        writeShares();
    } else if (argc == 3) {
        console::write(kNoNetwork);
    }
    // Three or more arguments: no answer at all.
    return 1;
}
