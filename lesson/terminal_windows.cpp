#include "terminal.h"

#include "messages.h"
#include "platform.h"
#include "windows_support.h"

#include <iostream>

namespace fs = std::filesystem;

namespace {

// The prompt cannot work in a folder whose path, with the backslash it adds, passes the
// system's old limit of 260 characters.
constexpr std::size_t kLongestPromptFolder = MAX_PATH - 2;

// The prompt shows UTF-8 first (the code page of this window only), so that LEGGIMI.txt,
// which is UTF-8, reads right when typed out; the tools write plain ASCII either way.
constexpr std::wstring_view kGreeting =
    L"chcp 65001 >nul & echo Lezione Grix: sei nella cartella comandi. Leggi le istruzioni "
    L"con: type LEGGIMI.txt";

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

} // namespace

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
