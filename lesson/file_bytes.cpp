/*
 * Reads and writes whole files by path through POSIX descriptors, reporting failures as error
 * codes taken from errno. Both writers share one loop that writes until no bytes are left, and
 * remove their own unfinished file when a step fails.
 */
#include "file_bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::error_code writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        // A write may take only part: of 10 bytes with 4 written, the next turn starts at the
        // fifth.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Writes and closes; the first error wins, and a failed close counts (the disk may be full).
std::error_code writeAndClose(int fd, std::string_view bytes)
{
    std::error_code error = writeAll(fd, bytes);
    if (::close(fd) != 0 && !error) error = lastError();
    return error;
}

} // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::error_code& error)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the type check
    // below then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    struct stat info {};
    // Asked of the open descriptor, not the path, so the file checked is the one that gets read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                      : std::make_error_code(std::errc::invalid_argument);
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = lastError();
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    error.clear();
    return content;
}

bool holdsExactly(const std::filesystem::path& path, std::string_view bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    // A different size settles the answer without reading; the bytes are still compared in full
    // afterwards.
    if (std::filesystem::file_size(path, error) != bytes.size() || error) return false;
    std::optional<std::string> content = readWholeFile(path, error);
    return content && *content == bytes;
}

std::error_code writeNewFile(const std::filesystem::path& path, std::string_view bytes)
{
    // O_EXCL makes the open fail if the name exists, even as a dangling link. That failure returns
    // before the unlink below, which therefore removes only a file made here.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return lastError();
    std::error_code error = writeAndClose(fd, bytes);
    if (error) ::unlink(path.c_str());
    return error;
}

std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes)
{
    // The scratch file sits in the target's own folder because rename cannot cross file systems.
    std::string scratch =
        (path.parent_path() / (path.filename().string() + ".nuovo-XXXXXX")).string();
    int fd = ::mkstemp(scratch.data());
    if (fd < 0) return lastError();
    std::error_code error = writeAll(fd, bytes);
    // mkstemp makes the file readable by its owner alone, and fchmod sets the final mode
    // regardless of the umask.
    if (!error && ::fchmod(fd, 0644) != 0) error = lastError();
    if (::close(fd) != 0 && !error) error = lastError();
    // Reached only when the writing, the mode and the close all succeeded, so the old file is
    // never swapped for a partial one.
    if (!error && ::rename(scratch.c_str(), path.c_str()) != 0) error = lastError();
    if (error) ::unlink(scratch.c_str());
    return error;
}
