#include "platform.h"

#include "messages.h"
#include "windows_rules.h"
#include "windows_support.h"

#include <iostream>
#include <shellapi.h>
#include <shlobj.h>
#include <streambuf>
#include <string>
#include <userenv.h>

namespace fs = std::filesystem;

const PlatformTexts kPlatformTexts = {
    "apri il Prompt dei comandi",
    "%USERPROFILE%\\",
    "prepara se serve e apre il Prompt dei comandi in comandi\\",
    "Lanciato da un amministratore sulla cartella di uno studente, lavora con\n"
    "i propri diritti e rifiuta collegamenti e giunzioni in tutto il percorso.\n",
    "Controlla da amministratore, per esempio: ",
};

namespace {

// A standard stream written in UTF-8: on a console as wide characters, so that accented
// letters show whatever the console's code page; elsewhere (a pipe, a file) as the bytes.
// A write that fails makes the stream fail, as on any system.
class StandardStream : public std::streambuf {
public:
    explicit StandardStream(DWORD which) : handle(GetStdHandle(which))
    {
        DWORD mode = 0;
        console = handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
    }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
        pending += traits_type::to_char_type(c);
        if (pending.size() >= kBuffer && !emit(false)) return traits_type::eof();
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize size) override
    {
        pending.append(text, static_cast<std::size_t>(size));
        if (pending.size() >= kBuffer && !emit(false)) return 0;
        return size;
    }

    int sync() override { return emit(true) ? 0 : -1; }

private:
    static constexpr std::size_t kBuffer = 1 << 16;

    // Writes what is pending; a character cut at the end waits for its rest unless `all`.
    bool emit(bool all)
    {
        std::size_t ready = pending.size();
        if (!all) {
            std::size_t back = 0;
            while (back < ready && back < 4 &&
                   (static_cast<unsigned char>(pending[ready - 1 - back]) & 0xC0) == 0x80)
                ++back;
            if (back < ready && static_cast<unsigned char>(pending[ready - 1 - back]) >= 0xC0)
                ready -= back + 1;
        }
        const bool written = writeOut(std::string_view(pending).substr(0, ready));
        pending.erase(0, ready);
        return written;
    }

    bool writeOut(std::string_view bytes)
    {
        if (bytes.empty()) return true;
        if (!handle || handle == INVALID_HANDLE_VALUE) return false;
        if (console) {
            const std::wstring wide = widened(bytes);
            std::wstring_view rest = wide;
            while (!rest.empty()) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
                if (!WriteConsoleW(handle, rest.data(), chunk, &written, nullptr) || written == 0)
                    return false;
                rest.remove_prefix(written);
            }
            return true;
        }
        while (!bytes.empty()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
            if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0)
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }

    HANDLE handle;
    bool console = false;
    std::string pending;
};

} // namespace

std::vector<std::string> programArguments(int, char*[])
{
    // The C runtime's own arguments are in the ANSI code page: accented letters of a
    // folder's name would be lost. The program's own name is read as any other argument
    // (after a stand-in), not by the shorter rule for the first one, so that it may be
    // written in several quoted parts, as the hints write a path with % in it.
    const std::wstring line = L"grix " + std::wstring(GetCommandLineW());
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> args;
    for (int i = 2; wide && i < count; ++i)
        args.push_back(narrowed(wide[i]));
    if (wide) LocalFree(wide);
    return args;
}

void setUpStandardStreams()
{
    static StandardStream out(STD_OUTPUT_HANDLE);
    static StandardStream error(STD_ERROR_HANDLE);
    std::cout.rdbuf(&out);
    std::cerr.rdbuf(&error);
}

bool inputIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

int endingStatus(int status)
{
    DWORD processes[2];
    if (status == 0 || !GetConsoleWindow() || GetConsoleProcessList(processes, 2) != 1)
        return status;
    std::cerr << "Premi Invio per chiudere questa finestra." << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return status;
}

std::optional<fs::path> homeFolder()
{
    // From the system's own record of the profile, not from USERPROFILE, which anyone
    // may set.
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DONT_VERIFY, nullptr, &known))) {
        fs::path profile(known);
        CoTaskMemFree(known);
        if (profile.is_absolute()) return profile;
    }
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    wchar_t buffer[32768];
    DWORD size = sizeof buffer / sizeof buffer[0];
    const bool known2 = GetUserProfileDirectoryW(token, buffer, &size);
    CloseHandle(token);
    if (known2 && fs::path(buffer).is_absolute()) return fs::path(buffer);
    return std::nullopt;
}

std::string pathText(const fs::path& path)
{
    return narrowed(path.native());
}

fs::path pathFromText(std::string_view text)
{
    return fs::path(widened(text));
}

fs::path fullPath(std::string_view given)
{
    std::wstring path = widened(given);
    // A \\?\ path is taken literally by the system: it stays as it is. Any other is made
    // full as the system makes it, a share's path included.
    if (!path.starts_with(L"\\\\?\\")) {
        std::wstring full(32768, L'\0');
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length > 0 && length < full.size()) path = full.substr(0, length);
    }
    while (path.ends_with(L'\\')) {
        const std::optional<WindowsPathParts> parts = windowsPathParts(path);
        if (!parts || parts->names.empty()) break;
        path.pop_back();
    }
    return fs::path(path);
}

std::optional<LastName> lastNameOf(const fs::path& path)
{
    // Not by fs::path, which does not know a share's root or the \\?\ forms.
    const std::wstring& text = path.native();
    const std::optional<WindowsPathParts> parts = windowsPathParts(text);
    if (!parts || parts->names.empty()) return std::nullopt;
    const bool verbatim = text.starts_with(L"\\\\?\\");
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == L'\\')
        --end;
    const std::size_t separator = text.find_last_of(verbatim ? L"\\" : L"\\/", end - 1);
    if (separator == std::wstring::npos) return std::nullopt;
    std::wstring above = text.substr(0, separator);
    // A root keeps its separator: C:\, not C:, which is the drive's current folder.
    const std::optional<WindowsPathParts> aboveParts = windowsPathParts(above + L'\\');
    if (aboveParts && aboveParts->names.empty()) above += L'\\';
    return LastName{fs::path(above), narrowed(parts->names.back())};
}

std::string commandQuoted(const fs::path& path)
{
    return cmdQuoted(shown(pathText(path)));
}

std::string launcherCommand()
{
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 32768);
    if (length == 0 || length >= 32768) return "grix-lezione.exe";
    return commandQuoted(fs::path(std::wstring(buffer, length)));
}

std::string wholeClassHint()
{
    return "Per controllare tutta la classe, da un Prompt dei comandi aperto come "
           "amministratore: " +
           launcherCommand() + " controlla --classe";
}

std::optional<fs::path> launcherFile()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) break;
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
    complain("non trovo la cartella del programma stesso (" + reasonText(lastWindowsError()) +
             ").");
    return std::nullopt;
}

std::vector<KitProgramName> programsForLessonFolders()
{
    return {{"Grixstat.exe", true},
            {"Grixnbtstat.exe", true},
            {"Grixnet.exe", true},
            {"Grixrete.exe", false}};
}

// The administrator works with its own rights (acting_user_windows.cpp), so the texts that
// speak to whoever runs the launcher are true as they stand.
bool hasEveryRight()
{
    return false;
}

std::string withEveryRight(std::string_view command)
{
    return std::string(command);
}

bool worksAsAnother(const ActingUser&)
{
    return false;
}

std::string renameCommand(const fs::path& from, const fs::path& to)
{
    return "ren " + commandQuoted(from) + " " + commandQuoted(to.filename());
}
