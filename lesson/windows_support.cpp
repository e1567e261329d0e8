/*
 * Turns text between UTF-8 and UTF-16, Windows and NT error codes into portable ones, and security
 * identifiers into text, account names or a yes/no on administrator membership. The conversions
 * measure with one system call and fill with a second, and account lookup follows the same two
 * steps before narrowing its results. Both error paths, the thread's last error and an NT status,
 * end in the one table of windowsError. Nothing here throws for a failed system call: identifier
 * functions answer with an empty string or false.
 */
#include "windows_support.h"

#include <lm.h>
#include <sddl.h>
#include <utility>
#include <vector>
#include <winternl.h>

std::wstring widened(std::string_view text)
{
    // The call rejects a zero length as an error, so empty text is answered before it.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Without a buffer the call only counts: the two bytes of "é" give a length of 1. The size is
    // passed explicitly, so the view needs no terminator and none is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrowed(std::wstring_view text)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The last two arguments must stay null: with CP_UTF8 the call fails if either is given.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::error_code windowsError(DWORD code)
{
    static const std::pair<DWORD, std::errc> kCodes[] = {
        {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
        {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
        {ERROR_INVALID_DRIVE, std::errc::no_such_file_or_directory},
        {ERROR_BAD_NETPATH, std::errc::no_such_file_or_directory},
        {ERROR_ACCESS_DENIED, std::errc::permission_denied},
        {ERROR_PRIVILEGE_NOT_HELD, std::errc::operation_not_permitted},
        {ERROR_SHARING_VIOLATION, std::errc::device_or_resource_busy},
        {ERROR_LOCK_VIOLATION, std::errc::device_or_resource_busy},
        {ERROR_FILE_EXISTS, std::errc::file_exists},
        {ERROR_ALREADY_EXISTS, std::errc::file_exists},
        {ERROR_DISK_FULL, std::errc::no_space_on_device},
        {ERROR_HANDLE_DISK_FULL, std::errc::no_space_on_device},
        {ERROR_WRITE_PROTECT, std::errc::read_only_file_system},
        {ERROR_FILENAME_EXCED_RANGE, std::errc::filename_too_long},
        {ERROR_DIRECTORY, std::errc::not_a_directory},
        {ERROR_BROKEN_PIPE, std::errc::broken_pipe},
        {ERROR_NO_DATA, std::errc::broken_pipe},
        {ERROR_CRC, std::errc::io_error},
        {ERROR_FILE_TOO_LARGE, std::errc::file_too_large},
        {ERROR_TOO_MANY_LINKS, std::errc::too_many_links},
        {ERROR_CANT_ACCESS_FILE, std::errc::too_many_symbolic_link_levels},
    };
    for (const auto& [windows, portable] : kCodes) {
        if (code == windows) return std::make_error_code(portable);
    }
    // A code outside the table keeps its own number in the system category, so its message is
    // still available.
    return {static_cast<int>(code), std::system_category()};
}

std::error_code lastWindowsError()
{
    // Call this straight after the failure, since another system call may overwrite the thread's
    // last error.
    return windowsError(GetLastError());
}

std::error_code ntError(LONG status)
{
    // A file whose last holder is removing it: taken, for a moment, rather than forbidden.
    constexpr LONG kDeletePending = static_cast<LONG>(0xC0000056);
    // Tested before the translation, which would turn this status into ERROR_ACCESS_DENIED and so
    // into permission_denied.
    if (status == kDeletePending) return std::make_error_code(std::errc::device_or_resource_busy);
    return windowsError(RtlNtStatusToDosError(status));
}

std::wstring sidText(PSID sid)
{
    std::wstring text;
    LPWSTR converted = nullptr;
    if (sid && ConvertSidToStringSidW(sid, &converted)) {
        text = converted;
        // The system allocated this string, so it is released here once copied.
        LocalFree(converted);
    }
    return text;
}

std::string accountName(PSID sid, std::string* domainName)
{
    DWORD nameSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use;
    // Meant to fail: it only reports the sizes, terminators included. A name size still 0 means
    // that no account was found.
    LookupAccountSidW(nullptr, sid, nullptr, &nameSize, nullptr, &domainSize, &use);
    if (nameSize == 0) return {};
    std::wstring name(nameSize, L'\0');
    std::wstring domain(domainSize + 1, L'\0');
    if (!LookupAccountSidW(nullptr, sid, name.data(), &nameSize, domain.data(), &domainSize, &use))
        return {};
    // On success the sizes no longer count the terminator: "Anna" asked for 5 and now gives 4.
    name.resize(nameSize);
    domain.resize(domainSize);
    if (domainName) *domainName = narrowed(domain);
    return narrowed(name);
}

// False also when the group cannot be looked up or listed.
bool isLocalAdministrator(PSID account)
{
    unsigned char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        return false;
    // The group's name is the system language's.
    wchar_t name[256];
    DWORD nameSize = sizeof name / sizeof name[0];
    wchar_t domain[256];
    DWORD domainSize = sizeof domain / sizeof domain[0];
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, administrators, name, &nameSize, domain, &domainSize, &use))
        return false;
    bool found = false;
    forEachPage<LOCALGROUP_MEMBERS_INFO_0>(
        [&](BYTE** buffer, DWORD* read, DWORD* total, DWORD_PTR* resume) {
            // Level 0 lists identifiers alone, which is all the comparison needs.
            return NetLocalGroupGetMembers(nullptr, name, 0, buffer, MAX_PREFERRED_LENGTH, read,
                                           total, resume);
        },
        [&](const LOCALGROUP_MEMBERS_INFO_0* members, DWORD read) {
            for (DWORD i = 0; i < read && !found; ++i)
                found = EqualSid(members[i].lgrmi0_sid, account);
            // A match ends the paging too, so later pages are not requested.
            return !found;
        });
    return found;
}
