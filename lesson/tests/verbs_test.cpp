/*
 * Runs the launcher as a user would and checks its exit status, its two outputs and the files it
 * leaves. Tables of rows drive the tests of help, wrong calls, answers to the reset question and
 * missing terminals; single tests cover the rest. Tests that reset a lesson first lay it out with
 * prepara, so a fault there shows up in them too. For apri, small shell scripts on the PATH take
 * the place of terminals and add to a record file, which the test reads once the launcher has
 * ended.
 */
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The unnamed namespace keeps this constant private to the file, so another test file may have one
// of the same name.
const fs::path kKitData = KIT_DATA_FOLDER;
// Ends every complaint about a wrong call, newline included, so the complaint and the hint
// together make one line.
const std::string kHelpHint = " (aiuto: grix-lezione --help)\n";

// Read from the kit's file at each call, so the tests follow the kit when its starter text
// changes.
std::string starterHosts()
{
    return readFile(kKitData / "lmhosts");
}

// A lesson folder laid out by the launcher itself.
fs::path preparedLesson(const ScratchFolder& scratch)
{
    const fs::path folder = scratch.path() / "lezione";
    // EXPECT and not ASSERT, because an ASSERT can be used only in a function that returns
    // nothing. A failed prepara is recorded and the caller goes on with the folder's path.
    EXPECT_EQ(runLauncher({{"prepara", folder.string()}}).status, 0);
    return folder;
}

struct HelpCase {
    std::string name;
    std::vector<std::string> args;
};

inline void PrintTo(const HelpCase& row, std::ostream* os)
{
    *os << row.name;
}

class Help : public testing::TestWithParam<HelpCase> {};

TEST_P(Help, ListsEveryVerbOnStdout)
{
    const LauncherResult result = runLauncher({GetParam().args});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    for (const char* verb : {"prepara [CARTELLA]", "azzera [--si] [CARTELLA...]",
                             "controlla [CARTELLA...]", "apri [CARTELLA]", "--classe"}) {
        // The newline, two spaces and trailing space tie the match to the start of an entry in the
        // list, so a verb merely mentioned in a sentence does not count.
        EXPECT_NE(result.out.find(std::string("\n  ") + verb + " "), std::string::npos) << verb;
    }
}

// Asking for help wins wherever it stands: "azzera x -h" must print the help with status 0 and not
// go on to a folder named x.
INSTANTIATE_TEST_SUITE_P(Launcher, Help,
                         testing::Values(HelpCase{"Long", {"--help"}}, HelpCase{"Short", {"-h"}},
                                         HelpCase{"AfterAVerb", {"controlla", "--help"}},
                                         HelpCase{"AfterAFolder", {"azzera", "x", "-h"}}),
                         [](const auto& info) { return info.param.name; });

TEST(Launcher, NoArgumentsGiveTheUsageOnStderrAndStatusTwo)
{
    // The outer braces are the call, the inner ones its empty argument list. The usage goes to
    // stderr with status 2 here, while help that was asked for goes to stdout with status 0.
    const LauncherResult result = runLauncher({{}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("\n  prepara [CARTELLA]"), std::string::npos);
}

struct BadCall {
    std::string name;
    std::vector<std::string> args;
    // Only the middle of the line: for "boh" the test expects "grix-lezione: " + "comando
    // sconosciuto: 'boh'" + the help hint.
    std::string complaint;
};

inline void PrintTo(const BadCall& row, std::ostream* os)
{
    *os << row.name;
}

class BadCalls : public testing::TestWithParam<BadCall> {};

TEST_P(BadCalls, GetOneItalianLineAndStatusTwoAndTouchNothing)
{
    ScratchFolder scratch;
    // The scratch folder is the working folder, so relative names in the rows, such as "a" and
    // "b", would turn up in it if the launcher made them.
    const LauncherResult result = runLauncher({GetParam().args, scratch.path()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "grix-lezione: " + GetParam().complaint + kHelpHint);
    EXPECT_TRUE(treeOf(scratch.path()).empty());
}

// The same option can be right for one verb and refused for another, as --si and --formato show.
// The row with control bytes expects the escape byte printed as the four visible characters \x1B.
// The wait must be a number from beginning to end, which refuses "5s", and within 1 to 300, which
// refuses "0".
const BadCall kBadCalls[] = {
    {"UnknownVerb", {"boh"}, "comando sconosciuto: 'boh'"},
    {"VerbInCapitals", {"Prepara"}, "comando sconosciuto: 'Prepara'"},
    {"UnknownOption", {"--versione"}, "opzione sconosciuta: '--versione'"},
    {"UnknownOptionOfAVerb", {"prepara", "--forza"}, "opzione sconosciuta per prepara: '--forza'"},
    {"YesOnlyForAzzera", {"controlla", "--si"}, "opzione sconosciuta per controlla: '--si'"},
    {"TwoFolders", {"prepara", "a", "b"}, "prepara vuole una cartella sola, non 2"},
    {"ClassOnlyForSeveralFolders",
     {"apri", "--classe"},
     "opzione sconosciuta per apri: '--classe'"},
    {"ClassAndFolders",
     {"controlla", "--classe", "3B", "a"},
     "--classe vuol dire le cartelle di tutti: non indicare anche delle cartelle"},
    {"ControlBytesInAnOption",
     {"prepara", "--\x1B[2J"},
     "opzione sconosciuta per prepara: '--\\x1B[2J'"},
    {"EmptyFolderName", {"apri", ""}, "il nome della cartella è vuoto"},
    // The reports' format and the lab's list and wait.
    {"UnknownFormat",
     {"controlla", "--formato", "csv"},
     "--formato vuole testo, tsv o json, non 'csv'"},
    {"FormatForAzzera",
     {"azzera", "--formato", "tsv", "--si"},
     "opzione sconosciuta per azzera: '--formato'"},
    {"FormatWithoutValue", {"controlla", "--formato"}, "dopo --formato manca il valore"},
    {"LabAndClass",
     {"controlla", "--aula", "a.txt", "--classe"},
     "--aula vuol dire le classi di tutti i computer dell'elenco: non indicare anche --classe o "
     "delle cartelle"},
    {"WaitWithoutLab", {"controlla", "--attesa", "5"}, "--attesa va con --aula"},
    {"WaitNotANumber",
     {"controlla", "--aula", "a.txt", "--attesa", "5s"},
     "--attesa vuole un numero di secondi da 1 a 300, non '5s'"},
    {"WaitZero",
     {"controlla", "--aula", "a.txt", "--attesa", "0"},
     "--attesa vuole un numero di secondi da 1 a 300, non '0'"},
};

INSTANTIATE_TEST_SUITE_P(Launcher, BadCalls, testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return info.param.name; });

TEST(Prepara, LaysOutOnlyTheLessonFilesInTheHomeFolderByDefault)
{
    ScratchFolder home;
    // No folder is given, so the place comes from HOME alone, which is set to the scratch folder.
    const LauncherResult result =
        runLauncher({{"prepara"}, home.path(), {"HOME=" + home.path().string()}});
    const fs::path folder = home.path() / "lezione-grix";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Cartella della lezione pronta: " + folder.string() +
                              "\nPer cominciare apri un terminale in " +
                              (folder / "comandi").string() + " e leggi LEGGIMI.txt.\n");
    // The listing starts at the home and not at the lesson folder, so any stray file beside the
    // lesson fails the test as well.
    EXPECT_EQ(treeOf(home.path()),
              (std::vector<std::string>{"lezione-grix", "lezione-grix/comandi",
                                        "lezione-grix/comandi/LEGGIMI.txt", "lezione-grix/windows",
                                        "lezione-grix/windows/lmhosts"}));
    EXPECT_EQ(readFile(folder / "comandi" / "LEGGIMI.txt"), readFile(kKitData / "LEGGIMI.txt"));
    EXPECT_EQ(readFile(folder / "windows" / "lmhosts"), starterHosts());
}

TEST(Prepara, AgainKeepsTheLearnersFilesAndSaysSo)
{
    ScratchFolder scratch;
    const fs::path folder = preparedLesson(scratch);
    // A second run over unedited files must not claim that the learner changed something.
    const LauncherResult untouched = runLauncher({{"prepara", folder.string()}});
    EXPECT_EQ(untouched.status, 0);
    EXPECT_EQ(untouched.out.find("modificato"), std::string::npos) << untouched.out;

    // The two files are treated in opposite ways: lmhosts is the learner's exercise and stays as
    // edited, while LEGGIMI.txt is the kit's text and is put back.
    const std::string edited = "10.0.0.1 SERVER #PRE\n" + starterHosts();
    writeFile(folder / "windows" / "lmhosts", edited);
    writeFile(folder / "comandi" / "LEGGIMI.txt", "i miei appunti\n");
    const LauncherResult again = runLauncher({{"prepara", folder.string()}});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(readFile(folder / "windows" / "lmhosts"), edited);
    EXPECT_NE(again.out.find("Il file " + (folder / "windows" / "lmhosts").string() +
                             " era già stato modificato e l'ho lasciato com'è"),
              std::string::npos)
        << again.out;
    // The kit's text comes back; the learner's stays beside it.
    EXPECT_EQ(readFile(folder / "comandi" / "LEGGIMI.txt"), readFile(kKitData / "LEGGIMI.txt"));
    EXPECT_EQ(readFile(folder / "comandi" / "LEGGIMI-vecchio.txt"), "i miei appunti\n");
    // The learner must also be told where the notes went, so the path of the kept copy has to
    // appear in the output.
    EXPECT_NE(again.out.find((folder / "comandi" / "LEGGIMI-vecchio.txt").string()),
              std::string::npos);
}

TEST(Launcher, WithoutItsDataSaysWhereItLookedAndTouchesNothing)
{
    ScratchFolder scratch;
    // The launcher looks for its data beside its own place, in ../share/grix. A copy in a bin
    // folder of the scratch folder therefore looks in the scratch folder's share/grix, which does
    // not exist.
    const fs::path alone = scratch.path() / "bin" / "grix-lezione";
    fs::create_directory(alone.parent_path());
    fs::copy_file(LAUNCHER_PATH, alone);
    const fs::path folder = scratch.path() / "lezione";
    LauncherCall call{{"prepara", folder.string()}};
    // Runs the lonely copy instead of the launcher as built, which would find its data.
    call.program = alone;
    const LauncherResult result = runLauncher(call);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "grix-lezione: mancano i file della lezione (LEGGIMI.txt e lmhosts) "
                          "nella cartella " +
                              (scratch.path() / "share" / "grix").string() +
                              " (non esiste): reinstalla il kit.\n");
    // The data must be looked for before anything is made, or an empty lesson folder would be left
    // behind.
    EXPECT_FALSE(fs::exists(folder));
}

struct ResetCase {
    std::string name;
    // Empty means that the launcher has to ask; the test derives from this whether the question
    // must appear.
    std::vector<std::string> options;
    std::string typed; // on the terminal that is stdin
    // Decides every expectation at once: status, message, content of lmhosts and whether a kept
    // copy exists.
    bool replaced;
};

inline void PrintTo(const ResetCase& row, std::ostream* os)
{
    *os << row.name;
}

class Azzera : public testing::TestWithParam<ResetCase> {};

TEST_P(Azzera, PutsTheStarterFileBackOnlyWhenAllowedAndKeepsTheOldOne)
{
    const ResetCase& row = GetParam();
    ScratchFolder scratch;
    const fs::path folder = preparedLesson(scratch);
    const fs::path hosts = folder / "windows" / "lmhosts";
    const fs::path kept = folder / "windows" / "lmhosts-vecchio";
    const std::string edited = "la mia prova\n";
    writeFile(hosts, edited);

    std::vector<std::string> args{"azzera"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    args.push_back(folder.string());
    // The typed text is handed over even with --si, so a launcher that asked all the same would
    // get the answer "n".
    const LauncherResult result = runLauncher({args, scratch.path(), {}, row.typed});

    // The question is looked for on stderr; stdout must hold the outcome and nothing else, as the
    // exact comparison below requires.
    const bool asked = result.err.find("[s/N]") != std::string::npos;
    EXPECT_EQ(asked, row.options.empty()) << result.err;
    EXPECT_EQ(readFile(hosts), row.replaced ? starterHosts() : edited);
    // A refusal by the user gives 1, not 2, which the launcher keeps for calls it cannot act on.
    EXPECT_EQ(result.status, row.replaced ? 0 : 1);
    EXPECT_EQ(result.out, row.replaced
                              ? "Ho rimesso il file lmhosts iniziale in " + hosts.string() +
                                    "; quello di prima è in " + kept.string() + ".\n"
                              : "Non ho cambiato niente.\n");
    // When nothing is replaced there must be no copy either, since an extra file would also be a
    // change.
    EXPECT_EQ(fs::exists(kept), row.replaced);
    if (row.replaced) {
        EXPECT_EQ(readFile(kept), edited);
    }
}

// Only a clear yes counts, with or without accent and capital. Enter alone means no, as the
// capital N in [s/N] promises. The byte 0x04 is what Ctrl-D sends: at the start of a line a
// terminal turns it into end of input, and that means no too.
const ResetCase kResets[] = {
    {"YesOptionNoQuestion", {"--si"}, "n\n", true},
    {"AnswerS", {}, "s\n", true},
    {"AnswerSiAccented", {}, "Sì\n", true},
    {"AnswerNo", {}, "n\n", false},
    {"AnswerJustEnter", {}, "\n", false},
    {"AnswerSomethingElse", {}, "forse\n", false},
    {"EndOfInput", {}, "\x04", false},
};

INSTANTIATE_TEST_SUITE_P(Launcher, Azzera, testing::ValuesIn(kResets),
                         [](const auto& info) { return info.param.name; });

TEST(Azzera, WithoutATerminalOrYesChangesNothingAndSaysSo)
{
    ScratchFolder scratch;
    const fs::path folder = preparedLesson(scratch);
    writeFile(folder / "windows" / "lmhosts", "la mia prova\n");
    const std::vector<std::string> before = treeOf(scratch.path());
    // No typed text is passed here, so there is no terminal to ask on and no --si to do without
    // one.
    const LauncherResult result = runLauncher({{"azzera", folder.string()}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "grix-lezione: senza un terminale azzera non chiede conferma e non "
                          "cambia niente: per rimettere il file iniziale aggiungi --si.\n");
    // The listing shows that no copy or scratch file was added. It holds names only, so the
    // content of lmhosts is compared apart.
    EXPECT_EQ(treeOf(scratch.path()), before);
    EXPECT_EQ(readFile(folder / "windows" / "lmhosts"), "la mia prova\n");
}

TEST(Azzera, EveryResetKeepsTheFileBeforeItUnderANewName)
{
    ScratchFolder scratch;
    const fs::path folder = preparedLesson(scratch);
    const fs::path windows = folder / "windows";
    // Each round edits the file and resets it, so three different texts have to be kept one after
    // the other.
    for (const char* attempt : {"primo\n", "secondo\n", "terzo\n"}) {
        writeFile(windows / "lmhosts", attempt);
        EXPECT_EQ(runLauncher({{"azzera", "--si", folder.string()}}).status, 0);
    }
    // The first copy keeps the plain name and later ones count on from 2. No reset may overwrite
    // an earlier copy, so "primo" is still there after the third.
    EXPECT_EQ(readFile(windows / "lmhosts-vecchio"), "primo\n");
    EXPECT_EQ(readFile(windows / "lmhosts-vecchio-2"), "secondo\n");
    EXPECT_EQ(readFile(windows / "lmhosts-vecchio-3"), "terzo\n");
    EXPECT_EQ(readFile(windows / "lmhosts"), starterHosts());
}

TEST(Azzera, SeveralFoldersAtOnceEachWithItsCopy)
{
    ScratchFolder scratch;
    const fs::path first = scratch.path() / "uno";
    const fs::path second = scratch.path() / "due";
    for (const fs::path& folder : {first, second}) {
        EXPECT_EQ(runLauncher({{"prepara", folder.string()}}).status, 0);
        writeFile(folder / "windows" / "lmhosts", "prova\n");
    }
    const LauncherResult result =
        runLauncher({{"azzera", "--si", first.string(), second.string()}});
    EXPECT_EQ(result.status, 0) << result.err;
    // Only the end is compared, because lines about the single folders may come before the total.
    EXPECT_TRUE(result.out.ends_with("File lmhosts iniziale a posto in 2 cartelle su 2.\n"))
        << result.out;
    for (const fs::path& folder : {first, second}) {
        EXPECT_EQ(readFile(folder / "windows" / "lmhosts"), starterHosts());
        EXPECT_EQ(readFile(folder / "windows" / "lmhosts-vecchio"), "prova\n");
    }
}

TEST(Azzera, ReplacesALinkButNotTheFileItPointsTo)
{
    ScratchFolder scratch;
    const fs::path folder = preparedLesson(scratch);
    const fs::path elsewhere = scratch.path() / "altrove.txt";
    writeFile(elsewhere, "non toccarmi\n");
    // The learner's file becomes a link to a file outside the lesson, so writing through it would
    // change something that is not the lesson's.
    fs::remove(folder / "windows" / "lmhosts");
    fs::create_symlink(elsewhere, folder / "windows" / "lmhosts");

    EXPECT_EQ(runLauncher({{"azzera", "--si", folder.string()}}).status, 0);
    EXPECT_FALSE(fs::is_symlink(folder / "windows" / "lmhosts"));
    // The link itself is what gets kept under the old-file name, and not a copy of the text it
    // leads to.
    EXPECT_TRUE(fs::is_symlink(folder / "windows" / "lmhosts-vecchio"));
    EXPECT_EQ(readFile(folder / "windows" / "lmhosts"), starterHosts());
    EXPECT_EQ(readFile(elsewhere), "non toccarmi\n");
}

TEST(Azzera, AFolderThatIsNotThereIsNamedAndNotMade)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "nessuna";
    const LauncherResult result = runLauncher({{"azzera", "--si", folder.string()}});
    EXPECT_EQ(result.status, 1);
    // The advice is a whole command with the folder filled in, ready to paste. azzera must not
    // create the folder itself, as a mistyped name would then leave a new one.
    EXPECT_EQ(result.err, "grix-lezione: la cartella " + folder.string() +
                              " non esiste: preparala con: grix-lezione prepara " +
                              folder.string() + "\n");
    EXPECT_FALSE(fs::exists(folder));
}

// A stand-in program that notes where it was started, what it finds on its PATH and its
// arguments, one per line, in $RECORD, then ends with `status`.
fs::path recorder(const fs::path& bin, const std::string& name, int status = 0)
{
    // The folder may exist already: tests call this twice with the same bin to put two programs
    // side by side.
    fs::create_directories(bin);
    const fs::path script = bin / name;
    // Uses only commands built into sh, so it also works when the PATH holds nothing but this
    // folder. Appending with >> lets several programs share one record, in the order they were
    // started.
    writeFile(script, "#!/bin/sh\n{ echo " + name +
                          "; pwd; command -v Grixnbtstat; printf '%s\\n' \"$@\"; } >> \"$RECORD\"\n"
                          "exit " +
                          std::to_string(status) + "\n");
    fs::permissions(script, fs::perms(0755));
    return bin;
}

TEST(Apri, PreparesTheFolderAndOpensTheTerminalInComandiWithTheToolsAndAGreeting)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "lezione";
    const fs::path record = scratch.path() / "record";
    const fs::path bin = recorder(scratch.path() / "bin", "x-terminal-emulator");
    // DISPLAY only has to be set: the script opens no window, so no screen :99 needs to exist.
    const LauncherResult result = runLauncher(
        {{"apri", folder.string()},
         scratch.path(),
         {"PATH=" + bin.string() + ":/usr/bin:/bin", "RECORD=" + record.string(), "DISPLAY=:99"}});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string recorded = readFile(record);
    // The lines are the program's name, the folder it started in, the tool it found and its first
    // argument. If the terminal's PATH did not lead to the tool, command -v would print nothing
    // and "-e" would come one line too early.
    EXPECT_TRUE(recorded.starts_with("x-terminal-emulator\n" + (folder / "comandi").string() +
                                     "\n" + fs::path(RELOAD_TOOL_PATH).string() + "\n-e\n"))
        << recorded;
    EXPECT_NE(recorded.find("LEGGIMI.txt"), std::string::npos) << recorded;
    EXPECT_EQ(readFile(folder / "windows" / "lmhosts"), starterHosts());
}

TEST(Apri, ABrokenTerminalIsFollowedByTheNextOne)
{
    ScratchFolder scratch;
    const fs::path record = scratch.path() / "record";
    const fs::path bin = scratch.path() / "bin";
    // 139 is 128 + 11, the status a shell reports for a program ended by a segmentation fault, so
    // this terminal looks like one that crashed on starting.
    recorder(bin, "x-terminal-emulator", 139);
    recorder(bin, "xterm");
    const LauncherResult result =
        runLauncher({{"apri", (scratch.path() / "lezione").string()},
                     scratch.path(),
                     {"PATH=" + bin.string(), "RECORD=" + record.string(), "DISPLAY=:99"}});
    EXPECT_EQ(result.status, 0) << result.err;
    // The broken terminal must have been tried first; without this check the test would also pass
    // if the launcher went straight to xterm.
    EXPECT_TRUE(readFile(record).starts_with("x-terminal-emulator\n")) << readFile(record);
    EXPECT_NE(readFile(record).find("\nxterm\n"), std::string::npos) << readFile(record);
}

TEST(Apri, ARelativeFolderOnThePathIsNeverLookedIn)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "lezione";
    const fs::path record = scratch.path() / "record";
    // A learner's own "terminal", where a relative PATH would find it.
    recorder(scratch.path(), "x-terminal-emulator");
    // The terminal is started inside comandi, where "." on the PATH means this very folder. The
    // copy made just above is the one "." finds from the launcher's own working folder.
    recorder(folder / "comandi", "x-terminal-emulator");
    const fs::path bin = recorder(scratch.path() / "bin", "xterm");
    const LauncherResult result = runLauncher(
        {{"apri", folder.string()},
         scratch.path(),
         {"PATH=.:comandi:" + bin.string(), "RECORD=" + record.string(), "DISPLAY=:99"}});
    EXPECT_EQ(result.status, 0) << result.err;
    // The record must begin with xterm, the only program in the absolute folder. Either of the
    // other two scripts would have put its own name first.
    EXPECT_TRUE(readFile(record).starts_with("xterm\n")) << readFile(record);
}

struct NoTerminal {
    std::string name;
    bool brokenTerminal; // one that ends at once with a failure, instead of none
    bool display;
    // The first sentence of the message, which differs from row to row; the advice after it is the
    // same for all.
    std::string why;
};

inline void PrintTo(const NoTerminal& row, std::ostream* os)
{
    *os << row.name;
}

class ApriWithout : public testing::TestWithParam<NoTerminal> {};

// The launcher's stdout is a pipe here, as from a menu: on a desktop, the desktop is told too.
TEST_P(ApriWithout, SaysWhereTheFolderIsAndWhatToDo)
{
    const NoTerminal& row = GetParam();
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "lezione";
    const fs::path record = scratch.path() / "record";
    const fs::path bin = recorder(scratch.path() / "bin", "notify-send");
    if (row.brokenTerminal) recorder(bin, "x-terminal-emulator", 1);
    // The bare names DISPLAY and WAYLAND_DISPLAY carry no value. Both must be dealt with, or a
    // graphical session in which the tests are run would count as a screen for the Display row.
    const LauncherResult result =
        runLauncher({{"apri", folder.string()},
                     scratch.path(),
                     {"PATH=" + bin.string(), "RECORD=" + record.string(),
                      row.display ? "DISPLAY=:99" : "DISPLAY", "WAYLAND_DISPLAY"}});
    const std::string text = row.why + "\nApri tu un terminale, scrivi  cd " +
                             (folder / "comandi").string() + "  e leggi LEGGIMI.txt";
    // Status 1 although the lesson is ready: what was asked for was an open terminal, and there is
    // none.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find(text), std::string::npos) << result.out;
    const std::string recorded = readFile(record);
    // Comparing the two truths checks both ways: with a screen the notice must be sent, and
    // without one it must not.
    EXPECT_EQ(recorded.find("notify-send\n") != std::string::npos, row.display) << recorded;
    if (row.display) {
        // The notice must carry the same words as stdout, since someone who started the launcher
        // from a menu never sees its output.
        EXPECT_NE(recorded.find(text), std::string::npos) << recorded;
    }
    // The lesson has to be laid out even when no terminal opens, or the advice would send the
    // learner to a folder that is not there.
    EXPECT_TRUE(fs::is_regular_file(folder / "comandi" / "LEGGIMI.txt"));
}

// The first two rows differ only in what is on the PATH, nothing at all or a terminal that ends
// with status 1, and the message must tell these apart. In the last row the missing screen is the
// reason given, and not the missing terminal.
const NoTerminal kNoTerminals[] = {
    {"Terminal", false, true, "Non trovo un terminale da aprire (x-terminal-emulator)."},
    {"WorkingTerminal", true, true,
     "Non riesco ad aprire un terminale: non è partito x-terminal-emulator."},
    {"Display", false, false, "Non c'è uno schermo grafico su cui aprire un terminale."},
};

INSTANTIATE_TEST_SUITE_P(Apri, ApriWithout, testing::ValuesIn(kNoTerminals),
                         [](const auto& info) { return info.param.name; });

} // namespace
