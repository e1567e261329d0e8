#pragma once

#include "system_handle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// One folder of a lesson, held open from the moment it is looked at: whatever is put in its
// place afterwards (a link, another folder) is never followed. Every file operation of the
// launcher goes through one of these, by name, and never follows a link it meets there,
// except when reading the hosts file as the reload tool does (on Windows not even then: an
// administrator's launcher works with its own rights, and only the refusal of links keeps it
// inside the folder). Each system has its own implementation (folder_posix.cpp,
// folder_windows.cpp); the handle is the system's own.
class Folder {
public:
    static inline const SystemHandle kClosed = kNoHandle;

    Folder() = default;
    Folder(SystemHandle handle, std::filesystem::path path) : fd(handle), shownPath(std::move(path))
    {
    }
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The path it was opened by, for messages.
    const std::filesystem::path& path() const { return shownPath; }
    SystemHandle handle() const { return fd; }

private:
    SystemHandle fd = kClosed;
    std::filesystem::path shownPath;
};

// Opens the folder at an absolute path, following links in every part of the path but the
// last, which must be a folder itself (a link there gives too_many_symbolic_link_levels).
// On Windows no part is followed if it is a junction or a symbolic link: an administrator's
// launcher has no learner's rights to stop it. Works part by part, so a path longer than the
// system's limit opens too.
std::optional<Folder> openFolder(const std::filesystem::path& path, std::error_code& error);

// Where opening the folder gave too_many_symbolic_link_levels, the link: the folder itself,
// or a folder above it (on Windows, where no part of the path is followed).
std::filesystem::path linkInPath(const std::filesystem::path& path);

// The same for a folder inside another; with `make`, a missing one is made first.
std::optional<Folder> openSubfolder(const Folder& parent, std::string_view name, bool make,
                                    std::error_code& error);

// Whether the folder is this user's to change, and whose it is for a message when not.
bool isOwnFolder(const Folder& folder);
std::string ownerName(const Folder& folder);
bool mayWriteIn(const Folder& folder);

enum class EntryKind { Missing, File, Folder, Link, Other };

// What the name is, without following a link.
EntryKind entryKind(const Folder& folder, std::string_view name);

// A regular file open for reading, closed when this goes.
class FileReader {
public:
    explicit FileReader(SystemHandle handle) : fd(handle) {}
    ~FileReader();
    FileReader(FileReader&& other) noexcept : fd(other.fd) { other.fd = Folder::kClosed; }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    FileReader& operator=(FileReader&&) = delete;

    // Up to `size` bytes from where the last read ended, or from `offset`: how many, 0 at
    // the end, -1 on an error.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    std::ptrdiff_t readAt(std::uint64_t offset, char* buffer, std::size_t size);

private:
    SystemHandle fd;
};

// Opens a regular file of the folder; a link is refused (too_many_symbolic_link_levels)
// unless `followLink`, a folder gives is_a_directory, a pipe or a device invalid_argument.
// On Windows a junction or a symbolic link is refused whatever `followLink` says (other
// reparse points, such as a cloud service's placeholder, are the file itself), and so is a
// file with other hard links (too_many_links), which could be someone else's file under a
// second name.
std::optional<FileReader> openFileIn(const Folder& folder, std::string_view name, bool followLink,
                                     std::error_code& error);

// The bytes of a regular file (the link itself is refused unless `followLink`), up to
// `limit` bytes; pipes and devices are never opened for reading.
std::optional<std::string> readFileIn(const Folder& folder, std::string_view name, bool followLink,
                                      std::size_t limit, std::error_code& error);

// True when the name is a regular file (not a link) holding exactly these bytes.
bool holdsExactly(const Folder& folder, std::string_view name, std::string_view bytes);

// Makes the file with these bytes, all at once: written and synced under a scratch name
// first, so a kill or a full disk leaves no empty or half file. file_exists when the name is
// taken (by anything), and then nothing changes.
std::error_code createFile(const Folder& folder, std::string_view name, std::string_view bytes);

// Puts a file with these bytes in place of a regular file, or makes it: written and synced
// under a scratch name first, then renamed over the old one, which is not kept.
std::error_code replaceFile(const Folder& folder, std::string_view name, std::string_view bytes);

// Puts a file with these bytes in place of the entry (a link is replaced, never followed).
// The entry there before, if any, stays whole under the first free name that `oldName(n)`
// gives for n = 1, 2, ..., which `keptAs` receives. Either the old entry or the new file is
// in place at every moment, and on failure nothing changes.
std::error_code replaceKeepingOld(const Folder& folder, std::string_view name,
                                  std::string_view bytes, std::string (*oldName)(int),
                                  std::string& keptAs);

// Removes the scratch files that an interrupted run left in the folder.
void removeScratchFiles(const Folder& folder);

// Keeps other launchers off the folder while this one changes it. Waits a few seconds for
// one that is at work; false when the folder stays taken.
class FolderLock {
public:
    explicit FolderLock(const Folder& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return taken; }

private:
    // One try, by the system's own means: taken, taken by another, impossible on this file
    // system (then the work goes on unlocked rather than not at all), or failed.
    enum class Attempt { Taken, Busy, NoLocksHere, Failed };
    Attempt tryOnce(const Folder& folder);

    SystemHandle fd = Folder::kClosed;
    bool taken = false;
};
