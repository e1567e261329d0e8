// The list of a lab's computers: anything that is not a computer's name, one a line, is
// refused with its line before any computer is asked; so are wrong values of the options.
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ListCase {
    std::string name;
    std::string list;
    std::string complaint; // after "grix-lezione: LIST"
};

inline void PrintTo(const ListCase& row, std::ostream* os)
{
    *os << row.name;
}

// Begins with the quote that closes the offending text, so a row supplies the line number, the
// opening quote and the text. It must stay defined above kListCases, whose strings are built from
// it at startup.
const std::string kNotAName =
    "' non è il nome di un computer (uno per riga: nome, utente@nome o un alias della "
    "configurazione di ssh; i commenti cominciano con #).\n";

const ListCase kListCases[] = {
    {"AnOption", "# aula\naula-01\n-oProxyCommand=sh\n",
     ", riga 3: '-oProxyCommand=sh" + kNotAName},
    {"AnOptionAsTheHost", "prof@-oProxyCommand=sh\n",
     ", riga 1: 'prof@-oProxyCommand=sh" + kNotAName},
    {"TwoWords", "aula-01 aula-02\n", ", riga 1: 'aula-01 aula-02" + kNotAName},
    {"ShellWords", "\n\naula-01;reboot\n", ", riga 3: 'aula-01;reboot" + kNotAName},
    {"Substitution", "$(reboot)\n", ", riga 1: '$(reboot)" + kNotAName},
    {"NoUser", "@aula-01\n", ", riga 1: '@aula-01" + kNotAName},
    {"NoHost", "prof@\n", ", riga 1: 'prof@" + kNotAName},
    {"ControlBytes", "aula\x1B[2J\n", ", riga 1: 'aula\\x1B[2J" + kNotAName},
    {"Twice", "aula-01\nprof@aula-02 # banco 2\naula-01\n",
     ", riga 3: il computer 'aula-01' c'è già alla riga 1.\n"},
};

class LabList : public testing::TestWithParam<ListCase> {};

TEST_P(LabList, IsRefusedWithItsLineBeforeAnyComputerIsAsked)
{
    ScratchFolder scratch;
    const auto list = scratch.path() / "aula.txt";
    writeFile(list, GetParam().list);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"controlla"}, std::vector<std::string>{"azzera", "--si"}}) {
        std::vector<std::string> call = args;
        call.insert(call.end(), {"--aula", list.string()});
        const std::string& verb = args.front();
        const LauncherResult result = runLauncher({call});
        EXPECT_EQ(result.status, 2) << verb;
        // Empty stdout shows that the list is refused as a whole, with no result for the good
        // names above the bad line.
        EXPECT_EQ(result.out, "") << verb;
        EXPECT_EQ(result.err, "grix-lezione: " + list.string() + GetParam().complaint) << verb;
    }
}

INSTANTIATE_TEST_SUITE_P(Launcher, LabList, testing::ValuesIn(kListCases),
                         [](const auto& info) { return info.param.name; });

TEST(LabList, WithNoComputerIsRefused)
{
    ScratchFolder scratch;
    const auto list = scratch.path() / "aula.txt";
    // A comment, an empty line and one of spaces alone name no computer, and the complaint is then
    // about the whole list, with no line number.
    writeFile(list, "# nessuno\n\n   \n");
    const LauncherResult result = runLauncher({{"controlla", "--aula", list.string()}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "grix-lezione: nell'elenco " + list.string() + " non c'è nessun computer.\n");
}

} // namespace
