// grix-lezione: lays out, resets and checks learners' lesson folders, and opens one.
#include "accounts.h"
#include "caller.h"
#include "command_quoting.h"
#include "home_folder.h"
#include "kit_data.h"
#include "lab_check.h"
#include "lesson_layout.h"
#include "messages.h"
#include "path_text.h"
#include "platform_texts.h"
#include "program_arguments.h"
#include "reports.h"
#include "standard_streams.h"
#include "targets.h"
#include "terminal.h"
#include "worker_starter.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The exit statuses that the help text promises to scripts; changing a number means changing the
// last line of writeUsage too.
constexpr int kDone = 0;
constexpr int kNotDone = 1;
constexpr int kBadCall = 2;

constexpr std::string_view kDefaultFolderName = "lezione-grix";

// What the command line asks of a verb.
struct Call {
    std::vector<fs::path> folders;    // absolute; the default folder when none was given
    bool confirmed = false;           // --si
    bool wholeClass = false;          // --classe
    std::optional<std::string> group; // --classe GRUPPO

    ReportFormat format = ReportFormat::Text; // --formato
    std::optional<fs::path> lab;              // --aula: the list of the lab's computers
    // Left empty when the option is absent, so readCall can refuse it without --aula. The default
    // comes in only where the value is used.
    std::optional<int> connectSeconds;        // --attesa
};

// The default wait, which the help text also prints, and the largest value that readValue accepts.
constexpr int kConnectSeconds = 10;
constexpr int kLongestConnect = 300;

// Declared ahead of their bodies because the table of verbs below holds their addresses.
int prepara(const Call& call);
int azzera(const Call& call);
int controlla(const Call& call);
int apri(const Call& call);

// One row for each command: run does the work, and the flags tell readCall and the options'
// takenBy what the command accepts. takesFormat has a default, so rows that leave it out do not
// take --formato.
struct Verb {
    std::string_view name;
    std::string_view arguments;
    std::string_view help;
    int (*run)(const Call&);
    bool severalFolders; // and --classe
    bool takesSi;
    bool takesFormat = false;
};

const Verb kVerbs[] = {
    {"prepara", "[CARTELLA]", "crea comandi/LEGGIMI.txt e windows/lmhosts", prepara, false, false},
    {"azzera", "[--si] [CARTELLA...]",
     "rimette il file lmhosts iniziale, con una copia del vecchio", azzera, true, true},
    {"controlla", "[CARTELLA...]", "dice se il passo 2 è fatto, o quale errore c'è", controlla,
     true, false, true},
    {"apri", "[CARTELLA]", kPlatformTexts.openHelp, apri, false, false},
};

// What an option does; the ones with a value take the next argument.
enum class Effect { Confirm, WholeClass, Lab, ConnectWait, Format, Help };

// takenBy decides which verbs accept the option; readCall reports one that the verb does not take
// as unknown, the same as a name that is not in the table. The help is a std::string because some
// texts are put together at run time.
struct Option {
    std::string_view name;
    std::string_view alias;    // a second name, or none
    std::string_view synopsis; // as the help shows it
    bool (*takenBy)(const Verb&);
    Effect effect;
    std::string help; // its lines in the help, one per '\n'
};

bool bySeveral(const Verb& verb)
{
    return verb.severalFolders;
}

// The options in the order of the help, which is printed from this table.
const std::vector<Option>& options()
{
    // Built at the first call and kept until the program ends, so the pointers that findOption
    // returns stay valid while readCall holds one from one argument to the next.
    static const std::vector<Option> table = {
        {"--classe", "", "--classe [GRUPPO]", bySeveral, Effect::WholeClass,
         "con azzera e controlla: la cartella " + std::string(kPlatformTexts.homeFolder) +
             std::string(kDefaultFolderName) +
             "\ndi ogni studente del computer o, con GRUPPO,\ndi ogni membro del gruppo"},
        {"--aula", "", "--aula ELENCO", bySeveral, Effect::Lab,
         "con azzera e controlla: le classi di tutti i computer\ndell'elenco, uno per riga, via "
         "ssh"},
        {"--attesa", "", "--attesa SECONDI", bySeveral, Effect::ConnectWait,
         "con --aula: i secondi per collegarsi a un computer (" + std::to_string(kConnectSeconds) +
             ")"},
        {"--formato", "", "--formato testo|tsv|json",
         [](const Verb& verb) { return verb.severalFolders && verb.takesFormat; }, Effect::Format,
         "con controlla: tabella o JSON per altri programmi"},
        {"--si", "", "--si", [](const Verb& verb) { return verb.takesSi; }, Effect::Confirm,
         "con azzera: non chiede conferma"},
        {"-h", "--help", "-h, --help", [](const Verb&) { return true; }, Effect::Help,
         "mostra questo aiuto"},
    };
    return table;
}

const Option* findOption(std::string_view name)
{
    for (const Option& option : options()) {
        // The test for an empty alias matters: without it an empty argument would match the first
        // option that has no alias, and readCall would take "" for --classe instead of complaining
        // about an empty folder name.
        if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
    }
    return nullptr;
}

bool isHelp(std::string_view arg)
{
    const Option* option = findOption(arg);
    return option && option->effect == Effect::Help;
}

// WholeClass is not here because its group may be left out: readCall handles it with
// groupMayFollow instead of demanding a value. A new effect that needs a value must be added here
// and in readValue.
bool takesValue(const Option& option)
{
    return option.effect == Effect::Lab || option.effect == Effect::ConnectWait ||
           option.effect == Effect::Format;
}

// A row of the help: the synopsis in its column, then the text, its later lines under its
// first.
void writeRow(std::ostream& out, std::string_view synopsis, std::string_view text)
{
    constexpr int kSynopsisWidth = 30;
    // One round for each line of the text. After the first, synopsis is emptied, but setw still
    // pads it to 30 columns, which puts the later lines under the first. The round that finds no
    // newline writes what is left and ends the loop.
    for (std::size_t end = 0; end != std::string_view::npos; synopsis = {}) {
        end = text.find('\n');
        out << "  " << std::left << std::setw(kSynopsisWidth) << synopsis << text.substr(0, end)
            << "\n";
        if (end != std::string_view::npos) text.remove_prefix(end + 1);
    }
}

void writeUsage(std::ostream& out)
{
    out << "Uso: grix-lezione COMANDO [CARTELLA]\n\n"
           "Prepara, azzera e controlla le cartelle della lezione Grix.\n"
           "Senza CARTELLA usa "
        << kPlatformTexts.homeFolder << kDefaultFolderName << ".\n\nComandi:\n";
    for (const Verb& verb : kVerbs)
        writeRow(out, std::string(verb.name) + " " + std::string(verb.arguments), verb.help);
    out << "\nOpzioni:\n";
    for (const Option& option : options())
        writeRow(out, option.synopsis, option.help);
    out << "\n"
        << kPlatformTexts.rightsNote
        << "azzera chiede conferma da un terminale; senza terminale\n"
           "cambia qualcosa solo con --si.\n"
           "Stato di uscita: 0 fatto, 1 non fatto o non riuscito, 2 comando sbagliato.\n";
}

// Returns the status as well as complaining, so a caller can end with a single return, even where
// the result is an optional status.
int badCall(const std::string& text)
{
    complain(text + " (aiuto: " + launcherCommand() + " --help)");
    return kBadCall;
}

const Verb* findVerb(std::string_view name)
{
    for (const Verb& verb : kVerbs) {
        if (verb.name == name) return &verb;
    }
    return nullptr;
}

// Gives nothing when the home folder is not known; readCall then asks for a folder by name instead
// of guessing one.
std::optional<fs::path> defaultFolder()
{
    const std::optional<fs::path> home = homeFolder();
    if (home) return *home / kDefaultFolderName;
    return std::nullopt;
}

// Needs at least one folder in the call. readCall sees to that by adding the default folder when
// no folder, class or lab was named.
Target theTarget(const Call& call)
{
    return folderTargets(call.folders).front();
}

// The folders to work on; for a class, after the line that says who is not counted.
std::optional<std::vector<Target>> targetsOf(const Call& call)
{
    // Plain folders always give a list; only reading a class can give nothing, which azzera and
    // controlla both turn into kBadCall.
    if (!call.wholeClass) return folderTargets(call.folders);
    std::optional<ClassList> list = classTargets(call.group);
    if (!list) return std::nullopt;
    // A table or a document for programs holds rows only.
    if (!list->setApart.empty())
        (call.format == ReportFormat::Text ? std::cout : std::cerr) << list->setApart << "\n";
    // The move is spelled out because the learners are a member of a local object, which a plain
    // return would copy.
    return std::move(list->learners);
}

// Root would make a missing home as its own, in which the learner could change nothing:
// making homes is for whoever manages the accounts.
bool refusedForMissingHome(const Target& target)
{
    // Matters only to a caller who has every right and would do the work as itself: when the work
    // is done as another user, or with ordinary rights, the home would not be made as root's.
    if (!callerHasEveryRight() || worksAsAnother(target.user)) return false;
    const std::optional<Account> account = accountWithMissingHome(target.folder);
    if (!account) return false;
    const std::string name = shown(account->name);
    complain("la cartella " + shown(account->home) + ", home dell'utente " + name +
             ", non esiste: non la creo, perché sarebbe di root e " + name +
             " non potrebbe cambiare niente. Creala per " + name + " (per esempio con: " +
             rootHint("mkhomedir_helper " + commandQuoted(account->name) + " 0077") +
             "), poi rifai: " + launcherHint("prepara", target.folder));
    return true;
}

// Lays out the call's one folder with the rights of whoever controls it, then goes on there
// with `next`; `mayStart` may refuse the folder first.
int inPreparedLesson(const Call& call, bool (*mayStart)(const fs::path&),
                     const std::function<int(const Target&, const KitData&)>& next)
{
    // The kit is read and the refusals are settled before runAs, so a problem there ends the
    // command with nothing laid out. The scope is set before runAs as well, so the messages
    // written inside already address the right reader. `next` runs only if prepareLesson
    // succeeded, under the same rights.
    const std::optional<KitData> kit = loadKitData();
    if (!kit) return kNotDone;
    const Target target = theTarget(call);
    if (refusedForMissingHome(target) || !mayStart(target.folder)) return kNotDone;
    const ReaderScope scope(readerFor(target));
    return runAs(target.folder, [&] {
        if (!prepareLesson(target.folder, *kit)) return kNotDone;
        return next(target, *kit);
    });
}

int prepara(const Call& call)
{
    // prepara has no condition of its own on the folder, so its mayStart accepts whatever it is
    // given.
    return inPreparedLesson(
        call, [](const fs::path&) { return true; },
        [](const Target& target, const KitData&) {
            const std::string commands = shown(LessonPaths(target.folder).commands);
            // An empty learner means the reader is the one who will work in the folder and is
            // spoken to directly; otherwise the text tells the teacher what the named learner
            // does.
            if (reader().learner.empty()) {
                std::cout << "Per cominciare " << kPlatformTexts.openTerminal << " in " << commands
                          << " e leggi LEGGIMI.txt.\n";
            } else {
                std::cout << "Per cominciare " << reader().learner << " apre un terminale in "
                          << commands << " e legge LEGGIMI.txt.\n";
            }
            return kDone;
        });
}

int azzera(const Call& call)
{
    // Read before any question, so a kit that cannot be loaded ends the command before the user is
    // asked to confirm anything.
    const std::optional<KitData> kit = loadKitData();
    if (!kit) return kNotDone;
    if (call.lab) {
        // One question covers the whole lab, and it is asked here, before resetLab is given the
        // list.
        if (!call.confirmed &&
            !confirmedOnTerminal("Rimetto il file lmhosts iniziale nelle cartelle di tutti gli "
                                 "studenti di ogni computer dell'elenco? Di ogni file modificato "
                                 "resta una copia accanto.")) {
            std::cout << "Non ho cambiato niente.\n";
            return kNotDone;
        }
        return resetLab(*call.lab, call.connectSeconds.value_or(kConnectSeconds));
    }
    // With a single folder the question is left to resetHosts, which asks only after finding a
    // file there that differs from the starting one. Several folders, or a class, get one question
    // for all of them further down.
    if (call.folders.size() == 1 && !call.wholeClass) {
        const Target target = theTarget(call);
        const ReaderScope scope(readerFor(target));
        return runAs(target.folder,
                     [&] { return resetHosts(target.folder, *kit, call.confirmed); });
    }
    const std::optional<std::vector<Target>> targets = targetsOf(call);
    if (!targets) return kBadCall;
    // Folders never prepared, and another learner's, are left as they are: they are not in
    // the question.
    const std::size_t prepared = static_cast<std::size_t>(
        std::count_if(targets->begin(), targets->end(), [](const Target& target) {
            return mayBeThere(target.folder) && isLearnersOwn(target);
        }));
    // With nothing prepared there is nothing to confirm, and the whole list, not just the folders
    // counted, goes straight to resetMany.
    if (!call.confirmed && prepared > 0 &&
        !confirmedOnTerminal(
            "Rimetto il file lmhosts iniziale in " +
            (prepared == 1 ? std::string("1 cartella") : std::to_string(prepared) + " cartelle") +
            "? Di ogni file modificato resta una copia accanto.")) {
        std::cout << "Non ho cambiato niente.\n";
        return kNotDone;
    }
    return resetMany(*targets, *kit);
}

int controlla(const Call& call)
{
    if (call.lab)
        return checkLab(*call.lab, call.format, call.connectSeconds.value_or(kConnectSeconds));
    // A single folder gets checkOne only in the text format; with tsv or json it goes through
    // checkMany like a longer list.
    if (call.folders.size() == 1 && !call.wholeClass && call.format == ReportFormat::Text)
        return checkOne(theTarget(call));
    const WorkerStarter workers; // before the class is read, while this process is small
    const std::optional<std::vector<Target>> targets = targetsOf(call);
    if (!targets) return kBadCall;
    return checkMany(*targets, call.wholeClass ? Listing::Class : Listing::Folders, call.format);
}

int apri(const Call& call)
{
    // mayOpenTerminalIn is asked before the folder is laid out, so a refusal leaves no new folder
    // behind. The terminal is opened only after the lesson is ready, in the folder where the
    // learner types.
    return inPreparedLesson(call, mayOpenTerminalIn, [](const Target& target, const KitData& kit) {
        return openTerminalIn(LessonPaths(target.folder).commands, kit.programFolder) ? kDone
                                                                                      : kNotDone;
    });
}

// Takes the value of an option that has one; an ending status when it is wrong.
std::optional<int> readValue(const Option& option, std::string_view value, Call& call)
{
    if (option.effect == Effect::Format) {
        const std::optional<ReportFormat> format = reportFormatNamed(value);
        if (!format) {
            return badCall("--formato vuole testo, tsv o json, non '" + shown(value) + "'");
        }
        call.format = *format;
    } else if (option.effect == Effect::Lab) {
        if (value.empty()) return badCall("il nome dell'elenco dei computer è vuoto");
        call.lab = fullPath(value);
    } else {
        int seconds = 0;
        // The whole text must be the number: "10s" stops before its end and is refused,
        // "99999999999" is out of range for an int, and "0" or "-5" falls to the test for less
        // than 1. A leading space or plus sign is not accepted either.
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc() || end != value.data() + value.size() || seconds < 1 ||
            seconds > kLongestConnect) {
            return badCall("--attesa vuole un numero di secondi da 1 a " +
                           std::to_string(kLongestConnect) + ", non '" + shown(value) + "'");
        }
        call.connectSeconds = seconds;
    }
    return std::nullopt;
}

// Reads the verb's options and folders into `call`; an ending status when the command line
// is already answered (help) or wrong.
std::optional<int> readCall(const Verb& verb, const std::vector<std::string>& args, Call& call)
{
    bool optionsOver = false;
    const Option* wanting = nullptr; // the option whose value comes next
    bool groupMayFollow = false;
    for (const std::string_view arg : args) {
        // The argument after such an option is its value whatever it looks like, so this comes
        // before the tests for options: in "--aula --si" the list is named "--si".
        if (wanting) {
            if (std::optional<int> ending = readValue(*wanting, arg, call)) return ending;
            wanting = nullptr;
            continue;
        }
        // exchange clears the flag at the first argument after --classe, so only that one can be
        // the group. "--classe 3A" sets the group 3A, while "./3A" has a slash and is read as a
        // folder, and "--si" is read as an option.
        if (std::exchange(groupMayFollow, false) && !optionsOver && !arg.empty() &&
            !arg.starts_with('-') && arg.find('/') == std::string_view::npos) {
            call.group = std::string(arg);
            continue;
        }
        // After "--" names are no longer looked up, so "--help" or "-x" there is a folder name.
        const Option* option = optionsOver ? nullptr : findOption(arg);
        // Arguments are read from left to right: a help option answers the call even after valid
        // options, but a mistake before it is reported first.
        if (option && option->effect == Effect::Help) {
            writeUsage(std::cout);
            return kDone;
        }
        if (!optionsOver && arg == "--") {
            optionsOver = true;
        } else if (option && option->takenBy(verb)) {
            if (takesValue(*option)) {
                wanting = option;
            } else if (option->effect == Effect::Confirm) {
                call.confirmed = true;
            } else {
                call.wholeClass = true;
                groupMayFollow = true;
            }
        } else if (!optionsOver && arg.size() > 1 && arg.starts_with('-')) {
            return badCall("opzione sconosciuta per " + std::string(verb.name) + ": '" +
                           shown(arg) + "'");
        } else if (arg.empty()) {
            return badCall("il nome della cartella è vuoto");
        } else {
            // Full, so every message names the folder in full.
            call.folders.push_back(fullPath(arg));
        }
    }
    // The arguments ended just after an option that needed a value.
    if (wanting) return badCall("dopo " + std::string(wanting->name) + " manca il valore");
    // The tests of what goes with what wait until all the arguments are read, so the order in
    // which options and folders were typed does not matter.
    if (call.lab && (call.wholeClass || !call.folders.empty())) {
        return badCall("--aula vuol dire le classi di tutti i computer dell'elenco: non indicare "
                       "anche --classe o delle cartelle");
    }
    if (call.connectSeconds && !call.lab) return badCall("--attesa va con --aula");
    if (call.folders.size() > 1 && !verb.severalFolders) {
        return badCall(std::string(verb.name) + " vuole una cartella sola, non " +
                       std::to_string(call.folders.size()));
    }
    if (call.wholeClass && !call.folders.empty()) {
        return badCall("--classe vuol dire le cartelle di tutti: non indicare anche delle "
                       "cartelle");
    }
    // The default folder steps in only when nothing else says where to work. Adding it earlier
    // would make --classe and --aula look as if they came with a folder.
    if (call.folders.empty() && !call.wholeClass && !call.lab) {
        const std::optional<fs::path> folder = defaultFolder();
        if (!folder) {
            complain("non so qual è la tua cartella home: indica la cartella della lezione.");
            return kBadCall;
        }
        call.folders.push_back(*folder);
    }
    // Off a terminal nobody can answer the question, and a teacher's script must not lose a
    // learner's file by accident.
    if (verb.takesSi && !call.confirmed && !inputIsTerminal()) {
        complain("senza un terminale azzera non chiede conferma e non cambia niente: per "
                 "rimettere il file iniziale aggiungi --si.");
        return kBadCall;
    }
    return std::nullopt;
}

int run(const std::vector<std::string>& args)
{
    // A call with no arguments is a mistake, so the help goes to stderr with status 2; help that
    // was asked for goes to stdout with status 0.
    if (args.empty()) {
        writeUsage(std::cerr);
        return kBadCall;
    }
    const std::string_view first = args.front();
    // Help is looked for before the verb, since "--help" in first place would otherwise be refused
    // as an unknown option.
    if (isHelp(first)) {
        writeUsage(std::cout);
        return kDone;
    }
    const Verb* verb = findVerb(first);
    if (!verb) {
        return badCall(
            (first.starts_with('-') ? "opzione sconosciuta: '" : "comando sconosciuto: '") +
            shown(first) + "'");
    }
    Call call;
    // The verb itself is left out of the arguments passed on. The verb runs only when readCall
    // returns no status, that is, when the call is complete and its parts agree.
    if (std::optional<int> ending = readCall(*verb, {args.begin() + 1, args.end()}, call))
        return *ending;
    return verb->run(call);
}

} // namespace

int main(int argc, char* argv[])
{
    // Both preparations come before run, which is where messages are first written and the
    // caller's rights are first asked about. The status that run returns passes through
    // withOutputChecked and then endingStatus before it becomes the program's own.
    setUpStandardStreams();
    rememberCaller();
    return endingStatus(withOutputChecked(run(programArguments(argc, argv))));
}
