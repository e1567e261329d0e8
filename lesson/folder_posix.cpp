#include "folder.h"

#include "acting_user_posix.h"
#include "folder_scratch.h"
#include "posix_paths.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What earlier versions of the launcher left: "lmhosts.nuovo-" and six characters.
constexpr std::string_view kOldScratchPrefix = "lmhosts.nuovo-";
constexpr std::size_t kOldScratchTail = 6;
// Bounds on what a learner's folder may cost a run: names tried for the old file, entries
// looked at and leftovers removed, bytes copied when a file cannot be linked.
constexpr int kOldNames = 1000;
constexpr std::size_t kEntriesLookedAt = 4096;
constexpr std::size_t kLeftoversRemoved = 64;
constexpr std::uint64_t kLargestLessonFile = 1 << 20;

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

// This run's scratch files, or what an earlier launcher left.
bool isLeftoverName(std::string_view name)
{
    return isScratchName(name) || (name.starts_with(kOldScratchPrefix) &&
                                   name.size() == kOldScratchPrefix.size() + kOldScratchTail);
}

// A new empty file under a free scratch name, open for writing; -1 with errno on failure.
int openScratch(const Folder& folder, mode_t mode, std::string& name)
{
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = scratchName();
        fd = ::openat(folder.handle(), name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

// A new file under a scratch name, written, synced and closed; its name, or an error.
std::error_code writeScratch(const Folder& folder, std::string_view bytes, mode_t mode,
                             std::string& name)
{
    const int fd = openScratch(folder, mode, name);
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
    // EEXIST, or no hard links here (some file systems; protected links of other users' files).
    return lastError();
}

// The first name that `oldName(n)` gives and nothing takes, from n = `number` up to
// kOldNames.
std::optional<std::string> freeOldName(const Folder& folder, std::string (*oldName)(int),
                                       int& number)
{
    for (; number <= kOldNames; ++number) {
        std::string name = oldName(number);
        struct stat info {};
        if (::fstatat(folder.handle(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            return name;
    }
    return std::nullopt;
}

// A copy of the entry's bytes under a free old name, for when it cannot be linked: read and
// written a block at a time, and refused beyond any lesson file's size.
std::error_code copyToOldName(const Folder& folder, std::string_view name,
                              std::string (*oldName)(int), std::string& keptAs)
{
    std::error_code error;
    std::optional<FileReader> file = openFileIn(folder, name, false, error);
    if (!file) return error;
    std::string scratch;
    const int fd = openScratch(folder, 0644, scratch);
    if (fd < 0) return lastError();
    char buffer[65536];
    std::uint64_t copied = 0;
    for (;;) {
        const std::ptrdiff_t got = file->read(buffer, sizeof buffer);
        if (got < 0) error = std::make_error_code(std::errc::io_error);
        if (got <= 0) break;
        copied += static_cast<std::uint64_t>(got);
        if (copied > kLargestLessonFile) {
            error = std::make_error_code(std::errc::value_too_large);
            break;
        }
        if ((error = writeAll(fd, {buffer, static_cast<std::size_t>(got)}))) break;
    }
    if (!error && ::fsync(fd) != 0) error = lastError();
    if (::close(fd) != 0 && !error) error = lastError();
    int number = 1;
    while (!error) {
        const std::optional<std::string> free = freeOldName(folder, oldName, number);
        if (!free) {
            error = std::make_error_code(std::errc::result_out_of_range);
            break;
        }
        error = linkEntry(folder, scratch, *free);
        if (!error) keptAs = *free;
        if (error != std::errc::file_exists) break;
        error.clear();
        ++number;
    }
    ::unlinkat(folder.handle(), scratch.c_str(), 0);
    return error;
}

// The folder a path was first opened as, in this process.
struct Pin {
    bool set = false;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};
Pin pinned;

// A link nobody else could have made or changed: its owner's and its folder's are root or
// this user, and no one else may change the folder (or, sticky, move other people's names).
bool isTrustedLink(const struct stat& link, const struct stat& holder)
{
    const uid_t me = ::geteuid();
    const auto trusted = [me](uid_t user) { return user == 0 || user == me; };
    return trusted(link.st_uid) && trusted(holder.st_uid) &&
           ((holder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (holder.st_mode & S_ISVTX) != 0);
}

// A part still to open; `given` is its index in the path asked for, or -1 inside a link's
// target, whose last part takes the link's index.
struct PartToOpen {
    std::string name;
    int given;
};

void pushParts(std::vector<PartToOpen>& stack, const fs::path& path, int given)
{
    std::vector<std::string> names;
    for (const fs::path& part : path.relative_path())
        if (!part.empty() && part != ".") names.push_back(part.string());
    for (std::size_t i = names.size(); i-- > 0;)
        stack.push_back({names[i], i + 1 == names.size() ? given : -1});
}

constexpr int kLinksFollowed = 40;

} // namespace

PathReach reachPath(const fs::path& path)
{
    PathReach reach;
    reach.fd =
        ::open("/", (path.has_relative_path() ? O_PATH : O_RDONLY) | O_DIRECTORY | O_CLOEXEC);
    reach.reached = "/";
    struct stat here {};
    if (reach.fd < 0 || ::fstat(reach.fd, &here) != 0) {
        reach.stop = lastError();
        return reach;
    }
    reach.device = here.st_dev;
    reach.inode = here.st_ino;
    std::vector<PartToOpen> stack;
    std::vector<fs::path> given;
    for (const fs::path& part : path.relative_path())
        if (!part.empty()) given.push_back(part);
    for (std::size_t i = given.size(); i-- > 0;)
        stack.push_back({given[i].string(), static_cast<int>(i)});
    const int last = static_cast<int>(given.size()) - 1;
    int links = 0;
    while (!stack.empty()) {
        const PartToOpen part = stack.back();
        stack.pop_back();
        const bool isLast = part.given == last && stack.empty();
        int next = ::openat(reach.fd, part.name.c_str(),
                            (isLast ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (next < 0) {
            const int why = errno;
            if ((why != ENOTDIR && why != ELOOP) ||
                ::fstatat(reach.fd, part.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISLNK(info.st_mode)) {
                reach.stop = {why, std::generic_category()};
                return reach;
            }
            // The last part must be a folder itself; a link elsewhere only when trusted.
            if (info.st_uid != 0) {
                reach.controller = info.st_uid;
                reach.controllerGroup = info.st_gid;
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t length =
                isLast || !isTrustedLink(info, here) || ++links > kLinksFollowed
                    ? -1
                    : ::readlinkat(reach.fd, part.name.c_str(), target.data(), target.size());
            if (length <= 0) {
                reach.stop = std::make_error_code(std::errc::too_many_symbolic_link_levels);
                return reach;
            }
            target.resize(static_cast<std::size_t>(length));
            if (target.front() == '/') {
                ::close(reach.fd);
                reach.fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (reach.fd < 0 || ::fstat(reach.fd, &here) != 0) {
                    reach.stop = lastError();
                    return reach;
                }
                reach.device = here.st_dev;
                reach.inode = here.st_ino;
            }
            const std::size_t before = stack.size();
            pushParts(stack, target, part.given);
            if (stack.size() == before && part.given >= 0) {
                // A link to / itself: its part is reached already.
                reach.reached = reach.reached / given[static_cast<std::size_t>(part.given)];
            }
            continue;
        }
        ::fstat(next, &info);
        ::close(reach.fd);
        reach.fd = next;
        here = info;
        reach.device = info.st_dev;
        reach.inode = info.st_ino;
        if (info.st_uid != 0) {
            reach.controller = info.st_uid;
            reach.controllerGroup = info.st_gid;
        }
        if (part.given >= 0) {
            reach.reached.clear();
            for (int i = 0; i <= part.given; ++i)
                reach.reached /= given[static_cast<std::size_t>(i)];
            reach.reached = "/" / reach.reached;
        }
    }
    reach.whole = true;
    return reach;
}

void pinFolder(const fs::path& path, dev_t device, ino_t inode)
{
    pinned = {true, path.native(), device, inode};
}

void closeSystemHandle(SystemHandle handle)
{
    ::close(handle);
}

std::optional<Folder> openFolder(const fs::path& path, std::error_code& error)
{
    PathReach reach = reachPath(path);
    if (!reach.whole) {
        if (reach.fd >= 0) ::close(reach.fd);
        error = reach.stop;
        return std::nullopt;
    }
    if (pinned.set && pinned.path == path.native() &&
        (reach.device != pinned.device || reach.inode != pinned.inode)) {
        ::close(reach.fd);
        error = std::make_error_code(std::errc::resource_unavailable_try_again);
        return std::nullopt;
    }
    error.clear();
    return Folder(reach.fd, path);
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
    // By the ids the files are opened with, not root's real ones in a child working for a user.
    return ::faccessat(folder.handle(), ".", W_OK | X_OK, AT_EACCESS) == 0;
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
            const std::optional<std::string> free = freeOldName(folder, oldName, number);
            if (!free) {
                error = std::make_error_code(std::errc::result_out_of_range);
                break;
            }
            error = linkEntry(folder, entry, *free);
            if (!error)
                keptAs = *free;
            else if (error != std::errc::file_exists)
                break;
        }
        if (keptAs.empty() && error != std::errc::result_out_of_range)
            error = copyToOldName(folder, name, oldName, keptAs);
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
    std::size_t looked = 0;
    while (leftovers.size() < kLeftoversRemoved && looked++ < kEntriesLookedAt) {
        const dirent* item = ::readdir(listing);
        if (!item) break;
        const std::string_view name = item->d_name;
        if (isLeftoverName(name)) leftovers.emplace_back(name);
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
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::Busy : Attempt::NoLocksHere;
}
