/*
 * Runs the launcher's controlla on lesson folders and compares its answer with the Italian text a
 * learner would read, and mostly the exit status too. Two tables drive the single-folder cases:
 * one varies the bytes of the hosts file, the other what stands in the file's place. The plain
 * tests after them cover folders that are missing or closed, success, and lists of folders, where
 * the answer shrinks to one line a folder and a final count. Status 0 is expected only where every
 * folder given is done.
 */
#include "launcher_run.h"
#include "lesson_folder.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kAddress = TEST_SERVER_ADDRESS;
// The three words of a right entry, without a line end, so that rows can glue bytes to either side
// of it.
const std::string kEntry = kAddress + " SERVER #PRE";
const std::string kMoveToTop = "Deve stare proprio all'inizio del file, prima di ogni commento: "
                               "Grixnbtstat legge solo le prime tre parole.";
// Begins with a space because it is added to a hint that already ends its own sentence.
const std::string kThenMove = " Poi sposta la voce all'inizio del file.";

const std::string kDone = "Passo 2 fatto: il file windows/lmhosts comincia con la voce giusta.\n";

// The launcher takes the lesson folder, while LessonFolder hands out the working folder one level
// below it.
fs::path lessonRoot(const LessonFolder& lesson)
{
    return lesson.workingFolder().parent_path();
}

struct Mistake {
    std::string name;
    // Reaches the file byte for byte. A row with a NUL inside needs an explicit length, as
    // SavedAsUtf16 does with 6, because a string made from a plain literal would stop at the first
    // NUL.
    std::string hosts;
    // Has no final full stop, since the test adds it. Words quoted from the file are expected cut
    // after 40 characters, so 50 x become 40 and "...", and with control bytes spelled out, so the
    // byte 9B shows as the four characters \x9B.
    std::string what; // what follows "Passo 2 non ancora fatto: "
    // The whole second line of the answer, with its own full stop.
    std::string hint;
};

inline void PrintTo(const Mistake& row, std::ostream* os)
{
    *os << row.name;
}

class Controlla : public testing::TestWithParam<Mistake> {};

TEST_P(Controlla, NamesTheMistakeInTwoLines)
{
    const Mistake& row = GetParam();
    LessonFolder lesson(Hosts::file(row.hosts));
    const LauncherResult result = runLauncher({{"controlla", lessonRoot(lesson).string()}});
    // Compares all of stdout, so an extra line or a second mistake reported beside the first fails
    // the row.
    EXPECT_EQ(result.out, "Passo 2 non ancora fatto: " + row.what + ".\n" + row.hint + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
}

const Mistake kMistakes[] = {
    {"Empty", " \n\n", "il file è vuoto",
     "Scrivi sulla prima riga l'indirizzo del server, il suo nome e #PRE."},
    {"OnlyComments", "# uno\n# due\n", "nel file ci sono solo commenti e manca la voce del server",
     "Scrivi sulla prima riga, prima dei commenti, l'indirizzo del server, il suo nome e #PRE."},
    {"CommentedOut", "# uno\n# " + kEntry + "\n",
     "la voce alla riga 2 comincia con #, quindi è un commento",
     "Togli il # all'inizio della riga e porta la voce in cima al file, prima dei commenti."},
    {"BelowTheComments", "# uno\n" + kEntry + "\n# due\n",
     "la voce giusta c'è, ma alla riga 2, sotto i commenti", kMoveToTop},
    {"AtTheEnd", "# uno\r\n# due\r\n\r\n" + kEntry + "\r\n\r\n",
     "la voce giusta c'è, ma alla riga 4, in fondo al file, sotto i commenti", kMoveToTop},
    {"AfterAnotherEntry", "10.0.0.1 ALTRO\n" + kEntry + "\n",
     "la voce giusta c'è, ma alla riga 2, dopo altre righe", kMoveToTop},
    {"OnThreeLinesBelowAComment", "# uno\n" + kAddress + "\nSERVER\n#PRE\n",
     "la voce giusta c'è, ma alla riga 2, sotto i commenti", kMoveToTop},
    {"WrongAddress", "10.0.0.9 SERVER #PRE\n", "l'indirizzo '10.0.0.9' non è quello del server",
     "Deve essere " + kAddress + ", scritto proprio così (come in LEGGIMI.txt)."},
    {"AddressWithLeadingZero", "0" + kEntry + "\n",
     "l'indirizzo '0" + kAddress + "' non è quello del server",
     "Deve essere " + kAddress + ", scritto proprio così (come in LEGGIMI.txt)."},
    {"NameFirst", "SERVER " + kAddress + " #PRE\n",
     "la voce comincia con il nome invece che con l'indirizzo",
     "L'ordine è: l'indirizzo del server, il nome, #PRE."},
    {"NameMissing", kAddress + "\n# commento\n", "dopo l'indirizzo manca il nome del server",
     "Il nome è quello che Grixstat mostra al passo 1 (SERVER), sulla stessa riga dopo uno "
     "spazio."},
    {"NameInLowerCase", kAddress + " server #PRE\n", "il nome 'server' non è tutto in maiuscolo",
     "Scrivilo così: SERVER."},
    {"NameHalfInCapitals", kAddress + " Server #PRE\n", "il nome 'Server' non è tutto in maiuscolo",
     "Scrivilo così: SERVER."},
    {"WrongName", kAddress + " MEDIA #PRE\n",
     "la seconda parola è 'MEDIA', ma deve essere il nome del server",
     "Il nome è quello che Grixstat mostra al passo 1 (SERVER)."},
    {"PreMissing", kAddress + " SERVER\n# commento\n", "dopo il nome manca #PRE",
     "Aggiungi #PRE sulla stessa riga, dopo uno spazio."},
    {"PreInLowerCase", kAddress + " SERVER #pre\n", "'#pre' non è tutto in maiuscolo",
     "Scrivilo così: #PRE."},
    {"PreWithoutHash", kAddress + " SERVER PRE\n", "davanti a 'PRE' manca il segno #",
     "Scrivilo così: #PRE."},
    {"WrongThirdWord", kAddress + " SERVER #POST\n",
     "la terza parola è '#POST', ma deve essere #PRE",
     "Scrivi #PRE dopo il nome, sulla stessa riga."},
    {"AddressGluedToName", kAddress + "SERVER #PRE\n",
     "alcune parole sono attaccate: '" + kAddress + "SERVER #PRE'",
     "Tra l'indirizzo, il nome e #PRE ci vuole almeno uno spazio, e dopo #PRE uno spazio o un a "
     "capo."},
    {"NameGluedToPre", kAddress + " SERVER#PRE\n",
     "alcune parole sono attaccate: '" + kAddress + " SERVER#PRE'",
     "Tra l'indirizzo, il nome e #PRE ci vuole almeno uno spazio, e dopo #PRE uno spazio o un a "
     "capo."},
    {"PreGluedToWhatFollows", kEntry + "#PRE\n",
     "alcune parole sono attaccate: '" + kEntry + "#PRE'",
     "Tra l'indirizzo, il nome e #PRE ci vuole almeno uno spazio, e dopo #PRE uno spazio o un a "
     "capo."},
    {"ByteOrderMark", "\xEF\xBB\xBF" + kEntry + "\n",
     "all'inizio del file c'è un BOM (byte EF BB BF), un segno invisibile che alcuni editor "
     "aggiungono",
     "Salva il file come testo semplice, in UTF-8 senza BOM."},
    {"SavedAsUtf16",
     std::string("\xFF\xFE"
                 "1\0"
                 "9\0",
                 6),
     "il file è salvato in UTF-16 (Unicode), con byte invisibili all'inizio",
     "Salva il file come testo semplice, in UTF-8 senza BOM."},
    {"ZeroWidthSpaceInFront", "\xE2\x80\x8B" + kEntry + "\n",
     "prima dell'indirizzo ci sono caratteri invisibili (byte E2 80 8B)",
     "Cancella l'inizio della riga e riscrivi l'indirizzo a mano."},
    {"NulInFront", std::string(1, '\0') + kEntry + "\n",
     "prima dell'indirizzo ci sono caratteri invisibili (byte 00)",
     "Cancella l'inizio della riga e riscrivi l'indirizzo a mano."},
    {"NoBreakSpaceBetweenWords", kAddress + "\xC2\xA0SERVER #PRE\n",
     "dentro la voce ci sono caratteri invisibili (byte C2 A0)",
     "Riscrivi la riga a mano, con spazi normali tra le parole."},
    {"MistakeBelowTheComments", "# uno\n" + kAddress + " server #PRE\n",
     "il nome 'server' non è tutto in maiuscolo", "Scrivilo così: SERVER." + kThenMove},
    {"C1ControlInTheAddress",
     "\xC2\x9B"
     "31m SERVER #PRE\n",
     "l'indirizzo '\\xC2\\x9B31m' non è quello del server",
     "Deve essere " + kAddress + ", scritto proprio così (come in LEGGIMI.txt)."},
    {"LoneC1ByteInTheAddress",
     "\x9B"
     "31m SERVER #PRE\n",
     "l'indirizzo '\\x9B31m' non è quello del server",
     "Deve essere " + kAddress + ", scritto proprio così (come in LEGGIMI.txt)."},
    {"MoreBlankLinesThanAreRead", std::string(70000, '\n') + "#\n",
     "il file comincia con più di 64 KiB di spazi e righe vuote",
     "Cancella le righe vuote in cima e scrivi sulla prima riga l'indirizzo del server, il suo "
     "nome e #PRE."},
    {"LongWordCut", std::string(50, 'x') + " SERVER #PRE\n",
     "l'indirizzo '" + std::string(40, 'x') + "...' non è quello del server",
     "Deve essere " + kAddress + ", scritto proprio così (come in LEGGIMI.txt)."},
    // Past the longest word the reload tool keeps, the name is still shown by its beginning.
    {"NameLongerThanAWordIsKept", kAddress + " " + std::string(2000, 'S') + " #PRE\n",
     "la seconda parola è '" + std::string(40, 'S') + "...', ma deve essere il nome del server",
     "Il nome è quello che Grixstat mostra al passo 1 (SERVER)."},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Launcher, Controlla, testing::ValuesIn(kMistakes),
                         [](const auto& info) { return info.param.name; });

struct FileProblem {
    std::string name;
    // A Hosts and not a string, because a missing file, a folder or a pipe cannot be written as
    // file contents.
    Hosts hosts;
    // The whole of stdout, with @ standing for the lesson folder.
    std::string out;
};

inline void PrintTo(const FileProblem& row, std::ostream* os)
{
    *os << row.name;
}

class ControllaFile : public testing::TestWithParam<FileProblem> {};

TEST_P(ControllaFile, SaysWhatIsWrongWithTheFileItself)
{
    LessonFolder lesson(GetParam().hosts);
    const std::string root = lessonRoot(lesson).string();
    const LauncherResult result = runLauncher({{"controlla", root}});
    std::string expected = GetParam().out;
    // Replaces the first @ only, and replace() throws when there is none, so a row needs exactly
    // one.
    expected.replace(expected.find("@"), 1, root);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.status, 1);
}

// The pipe has no writer, and an ordinary open for reading would block on it: the launcher has to
// see what kind of file it is before it reads.
const FileProblem kFileProblems[] = {
    {"Missing", Hosts::missing(),
     "Passo 2 non ancora fatto: manca il file windows/lmhosts.\nRimettilo con: grix-lezione "
     "azzera @\n"},
    {"Directory", Hosts::directory(),
     "Passo 2 non ancora fatto: windows/lmhosts è una cartella, non un file.\nSpostala altrove, "
     "poi rimetti il file con: grix-lezione azzera @\n"},
    {"Pipe", Hosts::fifo(),
     "Passo 2 non ancora fatto: windows/lmhosts non è un file normale.\nRimettilo con: "
     "grix-lezione azzera @\n"},
};

INSTANTIATE_TEST_SUITE_P(Launcher, ControllaFile, testing::ValuesIn(kFileProblems),
                         [](const auto& info) { return info.param.name; });

// Belongs to the suite Controlla, while the table above runs as Launcher/Controlla: the filter
// Controlla.* picks the plain tests alone.
TEST(Controlla, AFolderThatIsNotThereIsNotDone)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "nessuna";
    const LauncherResult result = runLauncher({{"controlla", folder.string()}});
    EXPECT_EQ(result.out, "Passo 2 non ancora fatto: la cartella " + folder.string() +
                              " non esiste.\nPreparala con: grix-lezione prepara " +
                              folder.string() + "\n");
    EXPECT_EQ(result.status, 1);
}

// A shell that finds no match for a pattern passes it on with the star in it. The path is as
// absent as in the test before, but the hint must differ: it points to --classe and not to
// prepara.
TEST(Controlla, AStarLeftByTheShellPointsToTheWholeClass)
{
    ScratchFolder scratch;
    // No shell takes part here, so the star reaches the launcher as it is.
    const fs::path folder = scratch.path() / "*" / "lezione-grix";
    const LauncherResult result = runLauncher({{"controlla", folder.string()}});
    EXPECT_EQ(result.out, "Passo 2 non ancora fatto: la cartella " + folder.string() +
                              " non esiste.\nPer controllare tutta la classe: sudo grix-lezione "
                              "controlla --classe\n");
}

TEST(Controlla, AFolderClosedToTheCheckerIsNotCalledMissing)
{
    ScratchFolder scratch;
    const fs::path home = scratch.path() / "casa";
    const fs::path folder = home / "lezione-grix";
    fs::create_directories(folder / "windows");
    // The entry is right, so a check that did get in would answer that the step is done and fail
    // the comparison.
    writeFile(folder / "windows" / "lmhosts", kEntry + "\n");
    // Root reads everything: the check then runs as nobody.
    fs::permissions(home, runningAsRoot() ? fs::perms(0700) : fs::perms::none);
    // With root the home is 0700 and root's, so nobody cannot enter it. Without root the mode is
    // empty, which shuts out even the owner, and the launcher can run as the same user.
    const LauncherResult result =
        runLauncher({{"controlla", folder.string()},
                     scratch.path(),
                     {},
                     {},
                     runningAsRoot() ? std::optional<uid_t>(kNobody) : std::nullopt});
    // The folder is there, so the answer must speak of the denied permission and not say that it
    // does not exist.
    EXPECT_EQ(result.out, "Passo 2 non ancora fatto: non posso entrare nella cartella " +
                              folder.string() +
                              " (permesso negato).\nControlla come root, per esempio: sudo "
                              "grix-lezione controlla " +
                              folder.string() + "\n");
    EXPECT_EQ(result.status, 1);
}

TEST(Controlla, ADoneFolderIsSaidDone)
{
    // A comment below the entry does no harm, since only the first three words count.
    LessonFolder lesson(Hosts::file(kEntry + "\n# commento\n"));
    const LauncherResult result = runLauncher({{"controlla", lessonRoot(lesson).string()}});
    EXPECT_EQ(result.out, kDone);
    EXPECT_EQ(result.status, 0);
}

// Uses the effective user, because that is who owns the folders the tests create.
std::string myName()
{
    return ::getpwuid(::geteuid())->pw_name;
}

// One folder done, one with comments only and one without its file give the count 1 out of 3, with
// cartella in the singular.
TEST(Controlla, SeveralFoldersGetOneLineEachWithTheOwnerAndACount)
{
    LessonFolder done(Hosts::file(kEntry + "\n"));
    LessonFolder starter(Hosts::file("# solo un commento\n"));
    LessonFolder missing(Hosts::missing());
    std::string missingOwner = myName();
    if (runningAsRoot()) {
        // The owner's name comes from the folder, not from who runs the check.
        ASSERT_EQ(::chown(lessonRoot(missing).c_str(), 65534, 65534), 0);
        // Only as root do the owner and the user running the check differ. Otherwise all three
        // lines carry the same name. The account numbered 65534 must be called nobody on the
        // system.
        missingOwner = "nobody";
    }
    const LauncherResult result =
        runLauncher({{"controlla", lessonRoot(done).string(), lessonRoot(starter).string(),
                      lessonRoot(missing).string()}});
    // The lines follow the order of the arguments. The reasons are those of the single check, but
    // without its hint and final full stop.
    EXPECT_EQ(result.out,
              myName() + " (" + lessonRoot(done).string() + "): fatto\n" + myName() + " (" +
                  lessonRoot(starter).string() +
                  "): non ancora, nel file ci sono solo commenti e manca la voce del server\n" +
                  missingOwner + " (" + lessonRoot(missing).string() +
                  "): non ancora, manca il file windows/lmhosts\n"
                  "Passo 2 fatto in 1 cartella su 3.\n");
    // A single folder that is not done is enough for status 1, even with another one done.
    EXPECT_EQ(result.status, 1);
}

TEST(Controlla, SeveralFoldersAllDoneEndWithStatusZero)
{
    LessonFolder first(Hosts::file(kEntry + "\n"));
    LessonFolder second(Hosts::file("\n" + kAddress + "\tSERVER\t#PRE\n"));
    const LauncherResult result =
        runLauncher({{"controlla", lessonRoot(first).string(), lessonRoot(second).string()}});
    // The newline in front makes sure that the count begins a line of its own, after the folders'
    // lines. Two folders also need the plural, cartelle.
    EXPECT_NE(result.out.find("\nPasso 2 fatto in 2 cartelle su 2.\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.status, 0);
}

} // namespace
