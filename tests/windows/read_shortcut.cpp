// Test helper for Windows: prints what a shortcut (.lnk) holds, read through the shell's
// own interface, one "name=value" line each (UTF-8): target, arguments, working folder,
// icon with its index, description. Status 1 when the file is not a shortcut it can read.
//   read_shortcut PATH.lnk
#define WIN32_LEAN_AND_MEAN
#include <shlobj.h>
#include <windows.h>

#include <string>

namespace {

void say(const char* name, const wchar_t* value)
{
    std::wstring line = std::wstring(name, name + lstrlenA(name)) + L"=" + value + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 2) return 2;
    if (FAILED(CoInitialize(nullptr))) return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(argv[1], STGM_READ)))
        return 1;

    wchar_t text[INFOTIPSIZE] = L"";
    int icon = 0;
    link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    say("target", text);
    link->GetArguments(text, INFOTIPSIZE);
    say("arguments", text);
    link->GetWorkingDirectory(text, MAX_PATH);
    say("folder", text);
    link->GetIconLocation(text, MAX_PATH, &icon);
    say("icon", (std::wstring(text) + L"," + std::to_wstring(icon)).c_str());
    link->GetDescription(text, INFOTIPSIZE);
    say("description", text);
    return 0;
}
