#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <lm.h>

#include <string>
#include <string_view>
#include <system_error>

// What the Windows files of the launcher share: text in both encodings, and the system's
// error codes as the portable ones the rest of the launcher compares with.
std::wstring widened(std::string_view text);
std::string narrowed(std::wstring_view text);

std::error_code windowsError(DWORD code);
std::error_code lastWindowsError();
std::error_code ntError(LONG status);

// A security identifier as text (S-1-5-...), or nothing when it cannot be written.
std::wstring sidText(PSID sid);

// The account's name for a security identifier, or nothing when the system knows none; its
// domain (or the computer's name for a local account) in `domain` when asked.
std::string accountName(PSID sid, std::string* domain = nullptr);

// Whether the account is a member of this computer's administrators' group itself (not
// through another group, which is not looked into).
bool isLocalAdministrator(PSID account);

// Reads a listing that the network management calls give a page at a time: `readPage` makes
// one call from the buffer, count, total and resume arguments it is given; `usePage` gets
// each page's entries and says whether to read on. The last call's status.
template <typename Entry, typename ReadPage, typename UsePage>
NET_API_STATUS forEachPage(ReadPage readPage, UsePage usePage)
{
    NET_API_STATUS status = ERROR_MORE_DATA;
    DWORD_PTR resume = 0;
    for (bool readOn = true; status == ERROR_MORE_DATA && readOn;) {
        BYTE* buffer = nullptr;
        DWORD read = 0;
        DWORD total = 0;
        status = readPage(&buffer, &read, &total, &resume);
        if (status == NERR_Success || status == ERROR_MORE_DATA)
            readOn = usePage(reinterpret_cast<const Entry*>(buffer), read);
        if (buffer) NetApiBufferFree(buffer);
    }
    return status;
}
