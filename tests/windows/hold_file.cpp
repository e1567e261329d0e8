// Test helper for Windows: holds a file open for writing, as another program may, until it
// is killed. Writes "held\n" once it holds the file, "busy\n" when it cannot open it.
//   hold_file exclusive PATH   shares it with nobody: no other program can open it
//   hold_file shared PATH      lets others read and write it, as an editor may
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace {

void say(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)),
              &written, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) return 2;
    const DWORD sharing = std::strcmp(argv[1], "exclusive") == 0
                              ? 0
                              : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        say("busy\n");
        return 1;
    }
    say("held\n");
    Sleep(INFINITE);
}
