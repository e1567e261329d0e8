#include "terminal.h"

#include "accounts.h"
#include "command_quoting.h"
#include "home_folder.h"
#include "kit_programs.h"
#include "messages.h"
#include "standard_streams.h"
#include "windows_support.h"

#include <aclapi.h>
#include <iostream>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The prompt cannot work in a folder whose path, with the backslash it adds, passes the
// system's old limit of 260 characters.
constexpr std::size_t kLongestPromptFolder = MAX_PATH - 2;

// A built-in command only: cmd looks for any other program in its current folder first, the
// learner's comandi. The Windows LEGGIMI.txt is plain ASCII, which reads the same in every
// code page, so the window keeps its own; more pages the text, longer than a window.
constexpr std::wstring_view kGreeting =
    L"echo Lezione Grix: sei nella cartella comandi. Leggi le istruzioni con: more LEGGIMI.txt";

// The command prompt: the one the system names, else the one in the system folder.
std::wstring promptProgram()
{
    wchar_t named[32768];
    const DWORD length = GetEnvironmentVariableW(L"ComSpec", named, 32768);
    if (length > 0 && length < 32768 && fs::path(named).is_absolute()) return named;
    wchar_t system[MAX_PATH];
    const UINT size = GetSystemDirectoryW(system, MAX_PATH);
    return (size > 0 && size < MAX_PATH ? std::wstring(system) : L"C:\\Windows\\System32") +
           L"\\cmd.exe";
}

// Started from the Start menu, the launcher keeps its window open until this is read
// (endingStatus).
void sayWhatToDo(const std::string& text)
{
    std::cout << text << "\n";
}

// Whether `folder` is `place` or lies inside it, as Windows compares names: without case,
// unlike isWithin, so that "c:\users\maria" is Maria's profile too.
bool isWithinIgnoringCase(const fs::path& folder, const fs::path& place)
{
    const fs::path inner = folder.lexically_normal();
    const fs::path outer = place.lexically_normal();
    auto part = inner.begin();
    for (const fs::path& wanted : outer) {
        if (wanted.empty()) continue;
        if (part == inner.end()) return false;
        const std::wstring& a = part->native();
        const std::wstring& b = wanted.native();
        if (CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                 static_cast<int>(b.size()), TRUE) != CSTR_EQUAL)
            return false;
        ++part;
    }
    return true;
}

// The security identifier of the user this launcher runs as, in `buffer`.
PSID ownUser(std::unique_ptr<unsigned char[]>& buffer)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer = std::make_unique<unsigned char[]>(size ? size : 1);
    const bool known = size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    CloseHandle(token);
    return known ? reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid : nullptr;
}

// The person, other than the one running this launcher, whose lesson folder this is: the
// owner of another profile that holds it, or the user account that owns the folder (or
// the nearest part of its path that exists), or an account the system no longer knows.
// Groups and the system's own accounts, which own folders that an administrator made, are
// nobody's.
std::optional<std::string> otherPersonOf(const fs::path& folder)
{
    const std::optional<fs::path> home = homeFolder();
    if (home && isWithinIgnoringCase(folder, *home)) return std::nullopt;
    for (const Account& account : peopleAccounts()) {
        if (!account.home.empty() && isWithinIgnoringCase(folder, account.home) &&
            !(home && isWithinIgnoringCase(*home, account.home)))
            return account.name;
    }
    std::unique_ptr<unsigned char[]> buffer;
    const PSID self = ownUser(buffer);
    for (fs::path part = folder;; part = part.parent_path()) {
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (GetNamedSecurityInfoW(part.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                  nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS) {
            std::optional<std::string> person;
            wchar_t name[256];
            wchar_t domain[256];
            DWORD nameSize = 256;
            DWORD domainSize = 256;
            SID_NAME_USE use;
            if (self && owner && !EqualSid(owner, self)) {
                if (!LookupAccountSidW(nullptr, owner, name, &nameSize, domain, &domainSize, &use))
                    person =
                        "un account che il sistema non conosce più, " + narrowed(sidText(owner));
                else if (use == SidTypeUser)
                    person = accountName(owner);
            }
            LocalFree(descriptor);
            return person;
        }
        if (part == part.root_path() || part == part.parent_path()) return std::nullopt;
    }
}

} // namespace

bool mayOpenTerminalIn(const fs::path& folder)
{
    const std::optional<std::string> person = otherPersonOf(folder);
    if (!person) return true;
    // A prompt opened there would run, with this user's rights, whatever that person put
    // in comandi under the name of a command.
    const std::optional<fs::path> launcher = launcherFile();
    complain("la cartella " + shown(folder) + " è di " + shown(*person) +
             ": non apro il Prompt dei comandi nella cartella di un'altra persona. La lezione "
             "si apre dall'account di chi la fa; per controllarla scrivi: " +
             (launcher ? commandQuoted(*launcher) : std::string("grix-lezione")) + " controlla " +
             commandQuoted(folder));
    return false;
}

bool openTerminalIn(const fs::path& folder, const fs::path&)
{
    const std::wstring where = folder.native();
    if (where.size() > kLongestPromptFolder) {
        sayWhatToDo("Il percorso della cartella " + shown(folder) + " è troppo lungo per il " +
                    "Prompt dei comandi (" + std::to_string(where.size()) +
                    " caratteri, al massimo " + std::to_string(kLongestPromptFolder) +
                    "): sposta la lezione in una cartella con un percorso più corto e " +
                    "indicala a grix-lezione apri.");
        return false;
    }
    const std::wstring program = promptProgram();
    std::wstring commandLine = L"\"" + program + L"\" /K \"" + std::wstring(kGreeting) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, nullptr, where.c_str(),
                        &startup, &process)) {
        sayWhatToDo("Non riesco ad aprire il Prompt dei comandi (" +
                    reasonText(lastWindowsError()) + ").\nAprilo tu nella cartella " +
                    shown(folder) + " e leggi LEGGIMI.txt (per esempio con: notepad " +
                    "LEGGIMI.txt).");
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
