#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

// One folder of a lesson, held open from the moment it is looked at: whatever is put in its
// place afterwards (a link, another folder) is never followed. Every file operation of the
// launcher goes through one of these, by name, and never follows a link it meets there,
// except when reading the hosts file as the reload tool does.
class Folder {
public:
    Folder() = default;
    Folder(int fd, std::filesystem::path path) : fd(fd), shownPath(std::move(path)) {}
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The path it was opened by, for messages.
    const std::filesystem::path& path() const { return shownPath; }
    int handle() const { return fd; }

private:
    int fd = -1;
    std::filesystem::path shownPath;
};

// Opens the folder at an absolute path, following links in every part of the path but the
// last, which must be a folder itself (a link there gives too_many_symbolic_link_levels).
// Works part by part, so a path longer than the system's limit opens too.
std::optional<Folder> openFolder(const std::filesystem::path& path, std::error_code& error);

// The same for a folder inside another; with `make`, a missing one is made first.
std::optional<Folder> openSubfolder(const Folder& parent, std::string_view name, bool make,
                                    std::error_code& error);

uid_t ownerOf(const Folder& folder);
bool mayWriteIn(const Folder& folder);

enum class EntryKind { Missing, File, Folder, Link, Other };

// What the name is, without following a link.
EntryKind entryKind(const Folder& folder, std::string_view name);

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
    int fd = -1;
    bool taken = false;
};
