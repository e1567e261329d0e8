// grix-lezione: lays out, resets and checks learners' lesson folders, and opens one.
#include "hosts_check.h"
#include "kit_data.h"
#include "lesson_layout.h"
#include "messages.h"
#include "terminal.h"

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDone = 0;
constexpr int kNotDone = 1;
constexpr int kBadCall = 2;

constexpr std::string_view kDefaultFolderName = "lezione-grix";

// What the command line asks of a verb.
struct Call {
    std::vector<fs::path> folders; // absolute; the default folder when none was given
    bool confirmed = false;        // --si
};

int prepara(const Call& call);
int azzera(const Call& call);
int controlla(const Call& call);
int apri(const Call& call);

struct Verb {
    std::string_view name;
    std::string_view arguments;
    std::string_view help;
    int (*run)(const Call&);
    bool severalFolders;
    bool takesSi;
};

constexpr Verb kVerbs[] = {
    {"prepara", "[CARTELLA]", "crea comandi/LEGGIMI.txt e windows/lmhosts", prepara, false, false},
    {"azzera", "[--si] [CARTELLA]", "rimette il file lmhosts iniziale (--si: non chiede)", azzera,
     false, true},
    {"controlla", "[CARTELLA...]", "dice se il passo 2 è fatto, o quale errore c'è", controlla,
     true, false},
    {"apri", "[CARTELLA]", "prepara se serve e apre un terminale in comandi/", apri, false, false},
};

void writeUsage(std::ostream& out)
{
    constexpr int kSynopsisWidth = 26;
    out << "Uso: grix-lezione COMANDO [CARTELLA]\n\n"
           "Prepara, azzera e controlla le cartelle della lezione Grix.\n"
           "Senza CARTELLA usa ~/"
        << kDefaultFolderName << ".\n\nComandi:\n";
    for (const Verb& verb : kVerbs) {
        const std::string synopsis = std::string(verb.name) + " " + std::string(verb.arguments);
        out << "  " << std::left << std::setw(kSynopsisWidth) << synopsis << verb.help << "\n";
    }
    out << "\nOpzioni:\n  " << std::left << std::setw(kSynopsisWidth) << "-h, --help"
        << "mostra questo aiuto\n\n"
           "azzera chiede conferma solo quando legge da un terminale.\n"
           "Stato di uscita: 0 fatto, 1 non fatto o non riuscito, 2 comando sbagliato.\n";
}

int badCall(const std::string& text)
{
    complain(text + " (aiuto: grix-lezione --help)");
    return kBadCall;
}

const Verb* findVerb(std::string_view name)
{
    for (const Verb& verb : kVerbs) {
        if (verb.name == name) return &verb;
    }
    return nullptr;
}

std::optional<fs::path> defaultFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / kDefaultFolderName;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && *entry->pw_dir)
        return fs::path(entry->pw_dir) / kDefaultFolderName;
    return std::nullopt;
}

// Absolute, so every message names the folder in full.
fs::path absoluteFolder(std::string_view given)
{
    std::error_code error;
    fs::path folder = fs::absolute(fs::path(given), error).lexically_normal();
    if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
    return folder;
}

int prepara(const Call& call)
{
    const std::optional<KitData> kit = loadKitData();
    if (!kit || !prepareLesson(call.folders.front(), *kit, "prepara")) return kNotDone;
    std::cout << "Per cominciare apri un terminale in "
              << LessonPaths(call.folders.front()).commands.string() << " e leggi LEGGIMI.txt.\n";
    return kDone;
}

int azzera(const Call& call)
{
    const std::optional<KitData> kit = loadKitData();
    if (!kit) return kNotDone;
    return resetHosts(call.folders.front(), *kit, call.confirmed);
}

int controlla(const Call& call)
{
    return reportChecks(call.folders);
}

int apri(const Call& call)
{
    const std::optional<KitData> kit = loadKitData();
    if (!kit || !prepareLesson(call.folders.front(), *kit, "apri")) return kNotDone;
    openTerminalIn(LessonPaths(call.folders.front()).commands, kit->programFolder);
    return kNotDone;
}

// Reads the verb's options and folders into `call`; an ending status when the command line
// is already answered (help) or wrong.
std::optional<int> readCall(const Verb& verb, const std::vector<std::string_view>& args, Call& call)
{
    bool optionsOver = false;
    for (const std::string_view arg : args) {
        if (!optionsOver && (arg == "-h" || arg == "--help")) {
            writeUsage(std::cout);
            return kDone;
        }
        if (!optionsOver && arg == "--") {
            optionsOver = true;
        } else if (!optionsOver && arg == "--si" && verb.takesSi) {
            call.confirmed = true;
        } else if (!optionsOver && arg.size() > 1 && arg.starts_with('-')) {
            return badCall("opzione sconosciuta per " + std::string(verb.name) + ": '" +
                           std::string(arg) + "'");
        } else if (arg.empty()) {
            return badCall("il nome della cartella è vuoto");
        } else {
            call.folders.push_back(absoluteFolder(arg));
        }
    }
    if (call.folders.size() > 1 && !verb.severalFolders) {
        return badCall(std::string(verb.name) + " vuole una cartella sola, non " +
                       std::to_string(call.folders.size()));
    }
    if (call.folders.empty()) {
        const std::optional<fs::path> folder = defaultFolder();
        if (!folder) {
            complain("non so qual è la tua cartella home: indica la cartella della lezione.");
            return kBadCall;
        }
        call.folders.push_back(*folder);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        writeUsage(std::cerr);
        return kBadCall;
    }
    const std::string_view first = argv[1];
    if (first == "-h" || first == "--help") {
        writeUsage(std::cout);
        return kDone;
    }
    const Verb* verb = findVerb(first);
    if (!verb) {
        return badCall(
            (first.starts_with('-') ? "opzione sconosciuta: '" : "comando sconosciuto: '") +
            std::string(first) + "'");
    }
    Call call;
    if (std::optional<int> ending = readCall(*verb, {argv + 2, argv + argc}, call)) return *ending;
    return verb->run(call);
}
