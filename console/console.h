#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Writes the bytes to standard output at once, all of them, with no buffer in between.
void write(std::string_view text);

// Lets whatever was written reach the console, then sleeps at least the given time, even
// when a signal wakes the process early.
void pause(int milliseconds);

// The text left-justified in a column of the given width (never cut).
std::string padded(std::string_view text, std::size_t width);

// A file opened read-only, released when this goes out of scope.
class InputFile {
public:
    // The path may use '/' on every platform.
    explicit InputFile(std::string_view path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return handle != kClosed; }

    // Up to `size` bytes: how many were read, 0 at the end of the file, -1 when the file
    // cannot be read (a folder, a read error). Waits for data like any blocking read.
    std::ptrdiff_t read(char* buffer, std::size_t size);

    void close();

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle = kClosed;
};

} // namespace console
