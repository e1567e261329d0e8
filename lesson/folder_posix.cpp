#include "folder.h"

#include "posix_users.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Scratch files start with this, so an interrupted run's leftovers can be told apart.
constexpr std::string_view kScratchPrefix = ".grix-nuovo-";
// What earlier versions of the launcher left: "lmhosts.nuovo-" and six characters.
constexpr std::string_view kOldScratchPrefix = "lmhosts.nuovo-";
constexpr std::size_t kOldScratchTail = 6;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::string text(std::string_view name)
{
    return std::string(name);
}

// The kind of the name, not following a link.
std::optional<struct stat> entryStat(const Folder& folder, std::string_view name, bool follow)
{
    struct stat info {};
    if (::fstatat(folder.handle(), text(name).c_str(), &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) !=
        0)
        return std::nullopt;
    return info;
}

// Opens a folder by name inside `at` without following a link there.
int openFolderEntry(int at, const std::string& name, std::error_code& error)
{
    struct stat info {};
    if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = lastError();
        return -1;
    }
    if (S_ISLNK(info.st_mode)) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return -1;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return -1;
    }
    int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) error = lastError();
    return fd;
}

std::error_code writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::string scratchName()
{
    static std::mt19937 random{std::random_device{}()};
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(kScratchPrefix);
    for (int i = 0; i < 8; ++i)
        name += kLetters[random() % kLetters.size()];
    return name;
}

// A new file under a scratch name, written, synced and closed; its name, or an error.
std::error_code writeScratch(const Folder& folder, std::string_view bytes, mode_t mode,
                             std::string& name)
{
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = scratchName();
        fd = ::openat(folder.handle(), name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return lastError();
    }
    if (fd < 0) return lastError();
    std::error_code error = writeAll(fd, bytes);
    // Set outright: the umask must not take rights the old file had.
    if (!error && ::fchmod(fd, mode) != 0) error = lastError();
    if (!error && ::fsync(fd) != 0) error = lastError();
    if (::close(fd) != 0 && !error) error = lastError();
    if (error) ::unlinkat(folder.handle(), name.c_str(), 0);
    return error;
}

void syncFolder(const Folder& folder)
{
    ::fsync(folder.handle());
}

// Gives the entry `from` a second name, failing with file_exists when `to` is taken.
std::error_code linkEntry(const Folder& folder, const std::string& from, const std::string& to)
{
    if (::linkat(folder.handle(), from.c_str(), folder.handle(), to.c_str(), 0) == 0) return {};
    if (errno == EEXIST) return lastError();
    // No hard links here (some file systems; protected links of other users' files).
    return lastError();
}

// A copy of the entry's bytes under a free old name, for when it cannot be linked.
std::error_code copyToOldName(const Folder& folder, std::string_view name,
                              std::string (*oldName)(int), std::string& keptAs)
{
    std::error_code error;
    std::optional<std::string> bytes =
        readFileIn(folder, name, false, static_cast<std::size_t>(-1), error);
    if (!bytes) return error;
    for (int number = 1;; ++number) {
        keptAs = oldName(number);
        error = createFile(folder, keptAs, *bytes);
        if (error != std::errc::file_exists) return error;
    }
}

} // namespace

Folder::~Folder()
{
    if (fd >= 0) ::close(fd);
}

Folder::Folder(Folder&& other) noexcept : fd(other.fd), shownPath(std::move(other.shownPath))
{
    other.fd = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        shownPath = std::move(other.shownPath);
        other.fd = -1;
    }
    return *this;
}

std::optional<Folder> openFolder(const fs::path& path, std::error_code& error)
{
    int at = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) {
        error = lastError();
        return std::nullopt;
    }
    std::vector<std::string> parts;
    for (const fs::path& part : path.relative_path())
        if (!part.empty()) parts.push_back(part.string());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        int next = last ? openFolderEntry(at, parts[i], error)
                        : ::openat(at, parts[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && !last) error = lastError();
        ::close(at);
        if (next < 0) return std::nullopt;
        at = next;
    }
    error.clear();
    return Folder(at, path);
}

std::optional<Folder> openSubfolder(const Folder& parent, std::string_view name, bool make,
                                    std::error_code& error)
{
    const std::string entry = text(name);
    if (make && ::mkdirat(parent.handle(), entry.c_str(), 0755) != 0 && errno != EEXIST) {
        error = lastError();
        return std::nullopt;
    }
    int fd = openFolderEntry(parent.handle(), entry, error);
    if (fd < 0) return std::nullopt;
    error.clear();
    return Folder(fd, parent.path() / entry);
}

namespace {

uid_t ownerOf(const Folder& folder)
{
    struct stat info {};
    ::fstat(folder.handle(), &info);
    return info.st_uid;
}

} // namespace

bool isOwnFolder(const Folder& folder)
{
    return ownerOf(folder) == ::geteuid();
}

std::string ownerName(const Folder& folder)
{
    return userName(ownerOf(folder));
}

bool mayWriteIn(const Folder& folder)
{
    return ::faccessat(folder.handle(), ".", W_OK | X_OK, 0) == 0;
}

EntryKind entryKind(const Folder& folder, std::string_view name)
{
    const std::optional<struct stat> info = entryStat(folder, name, false);
    if (!info) return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    if (S_ISREG(info->st_mode)) return EntryKind::File;
    if (S_ISDIR(info->st_mode)) return EntryKind::Folder;
    if (S_ISLNK(info->st_mode)) return EntryKind::Link;
    return EntryKind::Other;
}

FileReader::~FileReader()
{
    if (fd >= 0) ::close(fd);
}

std::ptrdiff_t FileReader::read(char* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

std::ptrdiff_t FileReader::readAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return got;
}

std::optional<FileReader> openFileIn(const Folder& folder, std::string_view name, bool followLink,
                                     std::error_code& error)
{
    const std::optional<struct stat> info = entryStat(folder, name, followLink);
    if (!info) {
        error = lastError();
        return std::nullopt;
    }
    // A pipe or a device could keep the launcher waiting for ever.
    if (!S_ISREG(info->st_mode)) {
        error =
            std::make_error_code(S_ISDIR(info->st_mode)   ? std::errc::is_a_directory
                                 : S_ISLNK(info->st_mode) ? std::errc::too_many_symbolic_link_levels
                                                          : std::errc::invalid_argument);
        return std::nullopt;
    }
    int fd = ::openat(folder.handle(), text(name).c_str(),
                      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        error = fd < 0 ? lastError() : std::make_error_code(std::errc::invalid_argument);
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    error.clear();
    return FileReader(fd);
}

std::error_code createFile(const Folder& folder, std::string_view name, std::string_view bytes)
{
    std::string scratch;
    if (std::error_code error = writeScratch(folder, bytes, 0644, scratch)) return error;
    const std::string entry = text(name);
    std::error_code error = linkEntry(folder, scratch, entry);
    if (error && error != std::errc::file_exists) {
        // Without hard links: the same promise from the rename that never replaces.
        error = ::renameat2(folder.handle(), scratch.c_str(), folder.handle(), entry.c_str(),
                            RENAME_NOREPLACE) == 0
                    ? std::error_code()
                    : lastError();
    }
    ::unlinkat(folder.handle(), scratch.c_str(), 0);
    if (!error) syncFolder(folder);
    return error;
}

std::error_code replaceFile(const Folder& folder, std::string_view name, std::string_view bytes)
{
    std::string scratch;
    if (std::error_code error = writeScratch(folder, bytes, 0755, scratch)) return error;
    if (::renameat(folder.handle(), scratch.c_str(), folder.handle(), text(name).c_str()) != 0) {
        std::error_code error = lastError();
        ::unlinkat(folder.handle(), scratch.c_str(), 0);
        return error;
    }
    syncFolder(folder);
    return {};
}

std::error_code replaceKeepingOld(const Folder& folder, std::string_view name,
                                  std::string_view bytes, std::string (*oldName)(int),
                                  std::string& keptAs)
{
    const std::string entry = text(name);
    const std::optional<struct stat> old = entryStat(folder, name, false);
    // The kit's own mode, never the old file's: one that was closed (000) or open to all
    // (6777) is the learner's business, not the starter's.
    constexpr mode_t mode = 0644;
    std::string scratch;
    if (std::error_code error = writeScratch(folder, bytes, mode, scratch)) return error;

    keptAs.clear();
    if (old) {
        std::error_code error;
        for (int number = 1; keptAs.empty(); ++number) {
            error = linkEntry(folder, entry, oldName(number));
            if (!error)
                keptAs = oldName(number);
            else if (error != std::errc::file_exists)
                break;
        }
        if (keptAs.empty()) error = copyToOldName(folder, name, oldName, keptAs);
        if (error) {
            keptAs.clear();
            ::unlinkat(folder.handle(), scratch.c_str(), 0);
            return error;
        }
    }
    if (::renameat(folder.handle(), scratch.c_str(), folder.handle(), entry.c_str()) != 0) {
        std::error_code error = lastError();
        ::unlinkat(folder.handle(), scratch.c_str(), 0);
        if (!keptAs.empty()) ::unlinkat(folder.handle(), keptAs.c_str(), 0);
        keptAs.clear();
        return error;
    }
    syncFolder(folder);
    return {};
}

void removeScratchFiles(const Folder& folder)
{
    int fd = ::openat(folder.handle(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!listing) {
        if (fd >= 0) ::close(fd);
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* item = ::readdir(listing)) {
        const std::string_view name = item->d_name;
        if (name.starts_with(kScratchPrefix) ||
            (name.starts_with(kOldScratchPrefix) &&
             name.size() == kOldScratchPrefix.size() + kOldScratchTail))
            leftovers.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : leftovers) {
        if (entryKind(folder, name) == EntryKind::File)
            ::unlinkat(folder.handle(), name.c_str(), 0);
    }
}

FolderLock::Attempt FolderLock::tryOnce(const Folder& folder)
{
    if (fd < 0) fd = ::openat(folder.handle(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Attempt::Failed;
    if (::flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) == 0) return Attempt::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::Busy : Attempt::NoLocksHere;
}

FolderLock::~FolderLock()
{
    if (fd >= 0) ::close(fd);
}
