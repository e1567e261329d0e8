/*
 * Replaces the buffers of cout and cerr with ones that gather bytes in memory and write them
 * straight to the Windows handles. Text comes in through overflow or xsputn, waits in pending, and
 * leaves through emit and writeOut once 64 KiB have gathered or the stream is flushed.
 * setUpStandardStreams has to run before the first output, since earlier text goes through the
 * library's own buffers.
 */
#include "standard_streams.h"

#include "windows_support.h"

#include <iostream>
#include <streambuf>
#include <string>

namespace {

// A standard stream written in UTF-8: on a console as wide characters, so that accented
// letters show whatever the console's code page; elsewhere (a pipe, a file) as the bytes.
// A write that fails makes the stream fail, as on any system.
class StandardStream : public std::streambuf {
public:
    explicit StandardStream(DWORD which) : handle(GetStdHandle(which))
    {
        DWORD mode = 0;
        // GetConsoleMode succeeds only on a console handle, which tells a console from a pipe or a
        // file.
        console = handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
    }

protected:
    int_type overflow(int_type c) override
    {
        // An eof argument asks only for a flush; 0 stands for success, because returning eof would
        // mean failure.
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
        // Steps back over continuation bytes to the lead byte of the last character. If pending
        // ends in C3, back is 0 and one byte is held; if it ends in C3 A8, back is 1 and both are
        // held, although the character is whole, which only delays it.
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
        // Dropped even after a failed write, so the same bytes are not tried again and pending
        // cannot pile up.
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
                // A call may take only part of the chunk, so the loop goes on from there; zero
                // written counts as failure, or the loop might never end.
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

void setUpStandardStreams()
{
    // Static because cout and cerr keep only pointers to these buffers, which must outlive this
    // call.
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
    // Two slots are enough: the call returns the full number of attached processes even when they
    // do not fit. Started from a prompt, the shell is attached too, so the count is at least 2 and
    // nothing waits.
    DWORD processes[2];
    if (status == 0 || !GetConsoleWindow() || GetConsoleProcessList(processes, 2) != 1)
        return status;
    std::cerr << "Premi Invio per chiudere questa finestra." << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return status;
}
