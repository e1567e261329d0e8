/*
 * Asks the shell for the profile folder first, then looks it up through the process token,
 * accepting only absolute paths.
 */
#include "home_folder.h"

#include "windows_support.h"

#include <shlobj.h>
#include <userenv.h>

namespace fs = std::filesystem;

std::optional<fs::path> homeFolder()
{
    // From the system's own record of the profile, not from USERPROFILE, which anyone
    // may set.
    PWSTR known = nullptr;
    // Without verification the path comes back even when the folder does not exist.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DONT_VERIFY, nullptr, &known))) {
        fs::path profile(known);
        CoTaskMemFree(known);
        if (profile.is_absolute()) return profile;
    }
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    wchar_t buffer[32768];
    // The call counts characters, not bytes: 32768 here, not 65536.
    DWORD size = sizeof buffer / sizeof buffer[0];
    const bool known2 = GetUserProfileDirectoryW(token, buffer, &size);
    CloseHandle(token);
    if (known2 && fs::path(buffer).is_absolute()) return fs::path(buffer);
    return std::nullopt;
}
