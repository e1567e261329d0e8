// What every system does alike with a folder's files, through the system's own opening
// and reading of them.
#include "folder.h"

#include "folder_scratch.h"
#include "path_text.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(50);

} // namespace

// The shared prefix is what `isScratchName` later recognises; the eight random characters keep
// names from colliding. The generator is seeded once per process.
std::string scratchName()
{
    static std::mt19937 random{std::random_device{}()};
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(kScratchPrefix);
    for (int i = 0; i < 8; ++i)
        name += kLetters[random() % kLetters.size()];
    return name;
}

bool isScratchName(std::string_view name)
{
    return name.starts_with(kScratchPrefix);
}

Folder::~Folder()
{
    if (fd != kClosed) closeSystemHandle(fd);
}

Folder::Folder(Folder&& other) noexcept : fd(other.fd), shownPath(std::move(other.shownPath))
{
    // The source gives up the handle, or both destructors would close it.
    other.fd = kClosed;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    // Without this test a move onto itself would close the handle and then lose it.
    if (this != &other) {
        if (fd != kClosed) closeSystemHandle(fd);
        fd = other.fd;
        shownPath = std::move(other.shownPath);
        other.fd = kClosed;
    }
    return *this;
}

FileReader::~FileReader()
{
    if (fd != Folder::kClosed) closeSystemHandle(fd);
}

std::optional<std::string> readFileIn(const Folder& folder, std::string_view name, bool followLink,
                                      std::size_t limit, std::error_code& error)
{
    std::optional<FileReader> file = openFileIn(folder, name, followLink, error);
    if (!file) return std::nullopt;
    std::string content;
    char buffer[65536];
    // Reaching the limit is no error: the caller gets the first `limit` bytes and no sign that
    // more follow.
    while (content.size() < limit) {
        const std::ptrdiff_t got =
            file->read(buffer, std::min(sizeof buffer, limit - content.size()));
        if (got < 0) {
            error = std::make_error_code(std::errc::io_error);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

// Climbs from the path while the folder above still fails to open because of a link, and stops at
// the first one that opens or fails otherwise. With b a link in /a/b/c, /a/b is refused and
// becomes the candidate, then /a opens, so /a/b is returned.
fs::path linkInPath(const fs::path& path)
{
    fs::path link = path;
    for (std::optional<LastName> last = lastNameOf(path); last; last = lastNameOf(link)) {
        std::error_code error;
        if (openFolder(last->above, error) || error != std::errc::too_many_symbolic_link_levels)
            break;
        link = std::move(last->above);
    }
    return link;
}

bool holdsExactly(const Folder& folder, std::string_view name, std::string_view bytes)
{
    std::error_code error;
    // One byte beyond the expected size is enough to expose a longer file: for 10 expected bytes,
    // a file of 12 yields 11 and compares unequal.
    const std::optional<std::string> content =
        readFileIn(folder, name, false, bytes.size() + 1, error);
    return content && *content == bytes;
}

FolderLock::FolderLock(const Folder& folder)
{
    // A steady clock, so a change of the system time neither shortens nor stretches the wait.
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        const Attempt attempt = tryOnce(folder);
        // A file system without locks counts as taken, so `held` being true does not prove that
        // others are kept out.
        if (attempt == Attempt::Taken || attempt == Attempt::NoLocksHere) {
            taken = true;
            return;
        }
        // The deadline is checked after a try, so at least one is made; only a busy folder is
        // tried again, every 50 ms for about 5 seconds.
        if (attempt == Attempt::Failed || std::chrono::steady_clock::now() >= giveUp) return;
        std::this_thread::sleep_for(kLockPoll);
    }
}

FolderLock::~FolderLock()
{
    if (fd != Folder::kClosed) closeSystemHandle(fd);
}
