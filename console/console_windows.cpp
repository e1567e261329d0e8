#include "console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <string>

// The C runtime would expand * and ? in the arguments before main sees them; a tool must
// compare what the learner typed.
extern "C" {
int _dowildcard = 0;
}

namespace {

// No system dialog may stop a tool: not for a drive without its disk, not for a crash.
const UINT kQuietErrors =
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);

HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

std::wstring widened(std::string_view text)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

LONGLONG ticksNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

} // namespace

namespace console {

void write(std::string_view text)
{
    // WriteFile passes the bytes as they are: no carriage return is put before a line feed.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    while (!text.empty()) {
        // Older consoles refused single writes much longer than this.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 32768));
        DWORD written = 0;
        // A failure means nobody reads any more; the tool goes on without its output.
        if (!WriteFile(out, text.data(), chunk, &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
}

void pause(int milliseconds)
{
    // write() leaves nothing in a buffer of its own. Sleep may wake a little early, so it
    // runs again until the performance counter has passed the deadline.
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const LONGLONG deadline = ticksNow() + frequency.QuadPart * milliseconds / 1000;
    for (LONGLONG left = deadline - ticksNow(); left > 0; left = deadline - ticksNow()) {
        const LONGLONG leftMs = (left * 1000 + frequency.QuadPart - 1) / frequency.QuadPart;
        Sleep(static_cast<DWORD>(leftMs));
    }
}

InputFile::InputFile(std::string_view path)
{
    // Other programs may keep the file open, even for writing, while it is read. A folder
    // opens too, as it does on POSIX systems, and then fails at its first read. (The backup
    // privilege this flag would also use is off unless a program turns it on.)
    HANDLE file = CreateFileW(widened(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    handle = reinterpret_cast<std::intptr_t>(file);
}

InputFile::~InputFile()
{
    close();
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size)
{
    if (!isOpen()) return -1;
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    if (!ReadFile(handleOf(handle), buffer, wanted, &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

void InputFile::close()
{
    if (isOpen()) CloseHandle(handleOf(handle));
    handle = kClosed;
}

} // namespace console
