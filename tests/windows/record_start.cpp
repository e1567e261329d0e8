// Stands in for the command prompt in the launcher's tests: writes the folder it was started
// in and its command line, one a line in UTF-8, to the file that GRIX_RECORD names.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace

int main()
{
    wchar_t record[32768];
    if (GetEnvironmentVariableW(L"GRIX_RECORD", record, 32768) == 0) return 2;
    wchar_t folder[32768];
    GetCurrentDirectoryW(32768, folder);
    const std::string text = utf8(folder) + "\n" + utf8(GetCommandLineW()) + "\n";
    HANDLE file = CreateFileW(record, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
