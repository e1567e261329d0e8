#include "folder.h"

#include "folder_scratch.h"
#include "windows_rules.h"
#include "windows_support.h"

#include <aclapi.h>
#include <cstring>
#include <vector>
#include <winioctl.h>
#include <winternl.h>

// Every name is opened inside a folder already held, by handle (the native call's root
// folder), with FILE_OPEN_REPARSE_POINT, every part of a given path too: a junction or a
// symbolic link (a reparse point that stands for another name) is opened as itself and
// refused, never followed, and a folder renamed or replaced while the launcher works does
// not move its handle. The one exception is a part of a given path where an administrator
// mounted a volume: its root is opened in its place, by the volume's own name. Other reparse
// points (a cloud service's placeholder) are opened again through the system, from the
// handle, as the file or folder they are. An administrator's launcher works with its own
// rights on a learner's folder, so this refusal (and that of files with other hard links) is
// what keeps it inside the folder.

namespace fs = std::filesystem;

namespace {

// Held with no sharing while a launcher changes the folder, and gone when it closes.
constexpr std::wstring_view kLockName = L".grix-lezione-in-uso";

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL;

// One name, not a path: nothing may lead out of the folder.
bool isOneName(std::wstring_view name)
{
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

// The reparse point's tag, or 0 for none.
DWORD reparseTag(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return 0;
    return info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? info.ReparseTag : 0;
}

bool sameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// A reparse point opened as itself that is no link (a placeholder of a cloud service, whose
// contents its filter serves) is opened again, from the handle, as the system serves it;
// whatever that reaches must be the same file, so a link put there meanwhile is not followed.
// A link, or anything else, is given back as it is.
HANDLE servedUnlessLink(HANDLE handle, ACCESS_MASK access, ULONG share, ULONG options,
                        std::error_code& error)
{
    const DWORD tag = reparseTag(handle);
    if (tag == 0 || isLinkReparseTag(tag)) return handle;
    UNICODE_STRING none{0, 0, nullptr};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &none, OBJ_CASE_INSENSITIVE, handle, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE served = nullptr;
    const NTSTATUS status = NtCreateFile(
        &served, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
        FILE_OPEN, options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT, nullptr,
        0);
    if (!NT_SUCCESS(status)) {
        error = ntError(status);
        served = INVALID_HANDLE_VALUE;
    } else if (!sameFile(handle, served)) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        CloseHandle(served);
        served = INVALID_HANDLE_VALUE;
    }
    CloseHandle(handle);
    return served;
}

// Opens the name inside `root`, a link as itself: nothing is ever followed.
HANDLE openAt(HANDLE root, std::wstring_view name, ACCESS_MASK access, ULONG share,
              ULONG disposition, ULONG options, std::error_code& error)
{
    if (!isOneName(name)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return INVALID_HANDLE_VALUE;
    }
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(name.data());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, root, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    const NTSTATUS status = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr,
                                         FILE_ATTRIBUTE_NORMAL, share, disposition,
                                         options | FILE_SYNCHRONOUS_IO_NONALERT |
                                             FILE_OPEN_FOR_BACKUP_INTENT | FILE_OPEN_REPARSE_POINT,
                                         nullptr, 0);
    if (!NT_SUCCESS(status)) {
        error = ntError(status);
        return INVALID_HANDLE_VALUE;
    }
    error.clear();
    return servedUnlessLink(handle, access, share, options, error);
}

struct Facts {
    bool symbolic = false; // a junction or a symbolic link
    bool folder = false;
    DWORD links = 1;
    bool onDisk = true;
};

bool factsOf(HANDLE handle, Facts& facts)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return false;
    facts.symbolic = isLinkReparseTag(reparseTag(handle));
    facts.folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    facts.links = info.nNumberOfLinks;
    facts.onDisk = GetFileType(handle) == FILE_TYPE_DISK;
    return true;
}

// Who owns the reparse point that is open, and whether no one but the system and the
// administrators may change it: a learner can neither make them the owner of a folder of
// the learner's nor take rights on one of theirs.
AccountKind reparseOwner(HANDLE handle, bool& onlyAdministrators)
{
    onlyAdministrators = false;
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &list, nullptr, &descriptor) != ERROR_SUCCESS)
        return AccountKind::Other;
    const std::wstring ownerSid = sidText(owner);
    AccountKind kind = accountKindOf(ownerSid, false);
    if (kind == AccountKind::Other && owner)
        kind = accountKindOf(ownerSid, isLocalAdministrator(owner));
    std::optional<std::vector<AccessEntry>> entries;
    if (list) {
        entries.emplace();
        for (DWORD i = 0; i < list->AceCount; ++i) {
            void* ace = nullptr;
            if (!GetAce(list, i, &ace)) {
                entries.reset();
                break;
            }
            const auto* header = static_cast<const ACE_HEADER*>(ace);
            AccessEntry entry;
            entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
            if (header->AceType == ACCESS_ALLOWED_ACE_TYPE ||
                header->AceType == ACCESS_DENIED_ACE_TYPE) {
                // Both kinds have the same layout.
                const auto* known = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
                PSID sid = const_cast<DWORD*>(&known->SidStart);
                entry.allows = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
                entry.mask = known->Mask;
                entry.sid = sidText(sid);
                entry.administratorAccount =
                    accountKindOf(entry.sid, false) == AccountKind::Other &&
                    isLocalAdministrator(sid);
            } else {
                // Any other kind is taken for rights given to someone unknown.
                entry.mask = ~std::uint32_t{0};
            }
            entries->push_back(std::move(entry));
        }
    }
    onlyAdministrators = onlyAdministratorsMayChange(entries);
    LocalFree(descriptor);
    return kind;
}

// A part of a given path where an administrator (or the system) mounted a volume, in a
// folder that no one else may change: the volume's root, opened by the volume's name as read
// from the mount point now held, so that nothing put there later is followed. Anything else
// is given back as it is.
HANDLE throughMountedVolume(HANDLE handle, std::error_code& error)
{
    if (handle == INVALID_HANDLE_VALUE) return handle;
    const DWORD tag = reparseTag(handle);
    if (!isLinkReparseTag(tag)) return handle;
    std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    if (!DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<DWORD>(data.size()), &size, nullptr))
        return handle;
    const std::optional<std::wstring> target = mountPointTarget(data.data(), size);
    if (!target) return handle;
    bool onlyAdministrators = false;
    const AccountKind owner = reparseOwner(handle, onlyAdministrators);
    const std::optional<std::wstring> volume =
        volumeToFollow(tag, *target, owner, onlyAdministrators);
    if (!volume) return handle;
    HANDLE root = CreateFileW(volume->c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (root == INVALID_HANDLE_VALUE) error = lastWindowsError();
    CloseHandle(handle);
    return root;
}

// A real folder, not a link; the handle is closed otherwise.
HANDLE keptIfFolder(HANDLE handle, std::error_code& error)
{
    if (handle == INVALID_HANDLE_VALUE) return handle;
    Facts facts;
    if (!factsOf(handle, facts)) {
        error = lastWindowsError();
    } else if (facts.symbolic) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    } else if (!facts.folder) {
        error = std::make_error_code(std::errc::not_a_directory);
    } else {
        return handle;
    }
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

std::error_code setInformation(HANDLE file, const void* information, std::size_t size,
                               FILE_INFORMATION_CLASS kind)
{
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtSetInformationFile(file, &io, const_cast<void*>(information),
                                                 static_cast<ULONG>(size), kind);
    return NT_SUCCESS(status) ? std::error_code() : ntError(status);
}

// Renames (or, with `link`, gives a second name to) the open file as `name` in the folder.
std::error_code nameInFolder(HANDLE file, const Folder& folder, std::wstring_view name,
                             bool replace, bool link)
{
    // The rename and the link information have the same layout.
    static_assert(sizeof(FILE_RENAME_INFORMATION) == sizeof(FILE_LINK_INFORMATION));
    std::vector<unsigned char> buffer(sizeof(FILE_LINK_INFORMATION) +
                                      name.size() * sizeof(wchar_t));
    auto* information = reinterpret_cast<FILE_LINK_INFORMATION*>(buffer.data());
    information->ReplaceIfExists = replace;
    information->RootDirectory = folder.handle();
    information->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    std::memcpy(information->FileName, name.data(), name.size() * sizeof(wchar_t));
    return setInformation(file, information, buffer.size(),
                          link ? FileLinkInformation
                               : static_cast<FILE_INFORMATION_CLASS>(10)); // FileRenameInformation
}

void removeOpen(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A new file under a scratch name, written and flushed to the disk, still open (so it can
// be renamed by its handle).
HANDLE writeScratch(const Folder& folder, std::string_view bytes, std::error_code& error)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = openAt(folder.handle(), widened(scratchName()), GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ, FILE_CREATE, FILE_NON_DIRECTORY_FILE, error);
        if (file == INVALID_HANDLE_VALUE && error != std::errc::file_exists) return file;
    }
    if (file == INVALID_HANDLE_VALUE) return file;
    while (!bytes.empty() && !error) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            error = lastWindowsError();
        bytes.remove_prefix(written);
    }
    if (!error && !FlushFileBuffers(file)) error = lastWindowsError();
    if (error) {
        removeOpen(file);
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

void dropScratch(HANDLE scratch)
{
    removeOpen(scratch);
    CloseHandle(scratch);
}

// The entry itself, for renaming it or giving it another name.
HANDLE openEntry(const Folder& folder, std::wstring_view name, std::error_code& error)
{
    return openAt(folder.handle(), name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0,
                  error);
}

} // namespace

void closeSystemHandle(SystemHandle handle)
{
    CloseHandle(handle);
}

std::optional<Folder> openFolder(const fs::path& path, std::error_code& error)
{
    // A share's path and the \\?\ forms stay what they are: the root in the form that has
    // no length limit, then every name, none followed if it is a link (a learner's Desktop
    // made a junction leads nowhere else) but for a volume an administrator mounted there.
    const std::optional<WindowsPathParts> parts = windowsPathParts(path.native());
    if (!parts) {
        error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    HANDLE at = CreateFileW(parts->root.c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (at == INVALID_HANDLE_VALUE) {
        error = lastWindowsError();
        return std::nullopt;
    }
    for (const std::wstring& name : parts->names) {
        HANDLE next = keptIfFolder(
            throughMountedVolume(openAt(at, name, kFolderAccess, kShareAll, FILE_OPEN, 0, error),
                                 error),
            error);
        CloseHandle(at);
        if (next == INVALID_HANDLE_VALUE) return std::nullopt;
        at = next;
    }
    error.clear();
    return Folder(at, path);
}

std::optional<Folder> openSubfolder(const Folder& parent, std::string_view name, bool make,
                                    std::error_code& error)
{
    const std::wstring entry = widened(name);
    HANDLE folder = openAt(parent.handle(), entry, kFolderAccess, kShareAll,
                           make ? FILE_OPEN_IF : FILE_OPEN, make ? FILE_DIRECTORY_FILE : 0, error);
    if (error == std::errc::not_a_directory || (make && error == std::errc::file_exists)) {
        // A file of that name, or a reparse point that is not a folder.
        error = std::make_error_code(std::errc::not_a_directory);
        folder =
            openAt(parent.handle(), entry, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, error);
        if (folder != INVALID_HANDLE_VALUE) folder = keptIfFolder(folder, error);
        if (folder != INVALID_HANDLE_VALUE) {
            CloseHandle(folder);
            error = std::make_error_code(std::errc::not_a_directory);
            folder = INVALID_HANDLE_VALUE;
        }
        if (!error) error = std::make_error_code(std::errc::not_a_directory);
        return std::nullopt;
    }
    folder = keptIfFolder(folder, error);
    if (folder == INVALID_HANDLE_VALUE) return std::nullopt;
    error.clear();
    return Folder(folder, parent.path() / entry);
}

namespace {

// The folder's owner, in a buffer the caller frees with LocalFree.
PSID ownerOf(const Folder& folder, PSECURITY_DESCRIPTOR& descriptor)
{
    PSID owner = nullptr;
    descriptor = nullptr;
    if (GetSecurityInfo(folder.handle(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                        nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return nullptr;
    return owner;
}

bool isAdministrator()
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
    FreeSid(administrators);
    return member;
}

} // namespace

bool isOwnFolder(const Folder& folder)
{
    // An administrator works on learners' folders with its own rights.
    if (isAdministrator()) return true;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = ownerOf(folder, descriptor);
    BOOL mine = FALSE;
    if (owner && !CheckTokenMembership(nullptr, owner, &mine)) mine = FALSE;
    if (!mine && owner) {
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            unsigned char buffer[256];
            DWORD size = 0;
            if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
                mine = EqualSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, owner);
            CloseHandle(token);
        }
    }
    if (descriptor) LocalFree(descriptor);
    // Without an owner to compare (a file system with no security) the rights decide.
    return mine || !owner;
}

std::string ownerName(const Folder& folder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = ownerOf(folder, descriptor);
    std::string name = owner ? accountName(owner) : std::string();
    if (descriptor) LocalFree(descriptor);
    return name.empty() ? "sconosciuto" : name;
}

bool mayWriteIn(const Folder& folder)
{
    // The same folder again, asking for the rights to add to it.
    std::error_code error;
    UNICODE_STRING empty{0, 0, nullptr};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &empty, OBJ_CASE_INSENSITIVE, folder.handle(), nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE again = nullptr;
    const NTSTATUS status =
        NtCreateFile(&again, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | SYNCHRONIZE, &attributes, &io,
                     nullptr, 0, kShareAll, FILE_OPEN,
                     FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT |
                         FILE_OPEN_FOR_BACKUP_INTENT | FILE_OPEN_REPARSE_POINT,
                     nullptr, 0);
    if (!NT_SUCCESS(status)) return ntError(status) != std::errc::permission_denied;
    CloseHandle(again);
    return true;
}

EntryKind entryKind(const Folder& folder, std::string_view name)
{
    std::error_code error;
    HANDLE entry = openAt(folder.handle(), widened(name), FILE_READ_ATTRIBUTES, kShareAll,
                          FILE_OPEN, 0, error);
    if (entry == INVALID_HANDLE_VALUE)
        return error == std::errc::no_such_file_or_directory ? EntryKind::Missing
                                                             : EntryKind::Other;
    Facts facts;
    const bool known = factsOf(entry, facts);
    CloseHandle(entry);
    if (!known) return EntryKind::Other;
    if (facts.symbolic) return EntryKind::Link;
    if (facts.folder) return EntryKind::Folder;
    return facts.onDisk ? EntryKind::File : EntryKind::Other;
}

std::ptrdiff_t FileReader::read(char* buffer, std::size_t size)
{
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    if (!ReadFile(fd, buffer, wanted, &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t FileReader::readAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    if (!ReadFile(fd, buffer, wanted, &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::optional<FileReader> openFileIn(const Folder& folder, std::string_view name, bool,
                                     std::error_code& error)
{
    // Links are refused whatever the caller asks: see the top of this file.
    HANDLE file = openAt(folder.handle(), widened(name), FILE_READ_DATA | FILE_READ_ATTRIBUTES,
                         kShareAll, FILE_OPEN, 0, error);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    Facts facts;
    if (!factsOf(file, facts)) {
        error = lastWindowsError();
    } else if (facts.symbolic) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    } else if (facts.folder) {
        error = std::make_error_code(std::errc::is_a_directory);
    } else if (!facts.onDisk) {
        error = std::make_error_code(std::errc::invalid_argument);
    } else if (facts.links > 1) {
        error = std::make_error_code(std::errc::too_many_links);
    } else {
        return FileReader(file);
    }
    CloseHandle(file);
    return std::nullopt;
}

namespace {

// A new file put under the name by renaming its scratch file; without `replace` the rename
// never replaces, and gives file_exists when the name is taken.
std::error_code putFile(const Folder& folder, std::string_view name, std::string_view bytes,
                        bool replace)
{
    std::error_code error;
    HANDLE scratch = writeScratch(folder, bytes, error);
    if (scratch == INVALID_HANDLE_VALUE) return error;
    error = nameInFolder(scratch, folder, widened(name), replace, false);
    if (error)
        dropScratch(scratch);
    else
        CloseHandle(scratch);
    return error;
}

} // namespace

std::error_code createFile(const Folder& folder, std::string_view name, std::string_view bytes)
{
    return putFile(folder, name, bytes, false);
}

std::error_code replaceFile(const Folder& folder, std::string_view name, std::string_view bytes)
{
    return putFile(folder, name, bytes, true);
}

std::error_code replaceKeepingOld(const Folder& folder, std::string_view name,
                                  std::string_view bytes, std::string (*oldName)(int),
                                  std::string& keptAs)
{
    const std::wstring entry = widened(name);
    keptAs.clear();
    std::error_code error;
    HANDLE old = openEntry(folder, entry, error);
    if (old == INVALID_HANDLE_VALUE && error != std::errc::no_such_file_or_directory) return error;
    HANDLE scratch = writeScratch(folder, bytes, error);
    if (scratch == INVALID_HANDLE_VALUE) {
        if (old != INVALID_HANDLE_VALUE) CloseHandle(old);
        return error;
    }
    // The old entry keeps a second name first, so that it or the new file is in place at
    // every moment; where the file system has no hard links (or for a folder's reparse
    // point) it is renamed instead, a moment before the new file takes its place.
    bool linked = false;
    if (old != INVALID_HANDLE_VALUE) {
        for (int number = 1; keptAs.empty(); ++number) {
            error = nameInFolder(old, folder, widened(oldName(number)), false, true);
            if (!error) {
                keptAs = oldName(number);
                linked = true;
            } else if (error != std::errc::file_exists) {
                break;
            }
        }
        for (int number = 1; keptAs.empty(); ++number) {
            error = nameInFolder(old, folder, widened(oldName(number)), false, false);
            if (!error)
                keptAs = oldName(number);
            else if (error != std::errc::file_exists)
                break;
        }
        if (keptAs.empty()) {
            CloseHandle(old);
            dropScratch(scratch);
            return error;
        }
    }
    // A file cannot be replaced while open, even by this process.
    if (old != INVALID_HANDLE_VALUE && linked) {
        CloseHandle(old);
        old = INVALID_HANDLE_VALUE;
    }
    error = nameInFolder(scratch, folder, entry, linked, false);
    if (error) {
        dropScratch(scratch);
        std::error_code ignored;
        if (linked) {
            HANDLE kept = openEntry(folder, widened(keptAs), ignored);
            if (kept != INVALID_HANDLE_VALUE) dropScratch(kept);
        } else if (old != INVALID_HANDLE_VALUE) {
            nameInFolder(old, folder, entry, false, false);
        }
        keptAs.clear();
    } else {
        CloseHandle(scratch);
    }
    if (old != INVALID_HANDLE_VALUE) CloseHandle(old);
    return error;
}

void removeScratchFiles(const Folder& folder)
{
    std::vector<std::wstring> leftovers;
    std::vector<unsigned char> buffer(64 * 1024);
    FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder.handle(), kind, buffer.data(),
                                        static_cast<DWORD>(buffer.size()))) {
        kind = FileFullDirectoryInfo;
        for (std::size_t at = 0;;) {
            const auto* item = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer.data() + at);
            const std::wstring_view itemName(item->FileName,
                                             item->FileNameLength / sizeof(wchar_t));
            if (isScratchName(narrowed(itemName))) leftovers.emplace_back(itemName);
            if (item->NextEntryOffset == 0) break;
            at += item->NextEntryOffset;
        }
    }
    for (const std::wstring& name : leftovers) {
        std::error_code error;
        HANDLE leftover = openEntry(folder, name, error);
        if (leftover == INVALID_HANDLE_VALUE) continue;
        Facts facts;
        if (factsOf(leftover, facts) && !facts.symbolic && !facts.folder) removeOpen(leftover);
        CloseHandle(leftover);
    }
}

namespace {

HANDLE openLockFile(const Folder& folder, std::error_code& error)
{
    return openAt(folder.handle(), kLockName, GENERIC_READ | DELETE, 0, FILE_OPEN_IF,
                  FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE, error);
}

// A lock file left read-only (by hand, or by a copy of the folder) could never be removed on
// closing, so no launcher could take it again: it loses that attribute. True when it had it.
bool clearedReadOnlyLock(const Folder& folder)
{
    std::error_code error;
    HANDLE lock = openAt(folder.handle(), kLockName, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                         kShareAll, FILE_OPEN, FILE_NON_DIRECTORY_FILE, error);
    if (lock == INVALID_HANDLE_VALUE) return false;
    FILE_BASIC_INFO basic{};
    bool cleared = false;
    if (reparseTag(lock) == 0 &&
        GetFileInformationByHandleEx(lock, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        basic.FileAttributes &= ~DWORD{FILE_ATTRIBUTE_READONLY};
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;
        basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
        cleared = SetFileInformationByHandle(lock, FileBasicInfo, &basic, sizeof basic);
    }
    CloseHandle(lock);
    return cleared;
}

} // namespace

FolderLock::Attempt FolderLock::tryOnce(const Folder& folder)
{
    std::error_code error;
    HANDLE lock = openLockFile(folder, error);
    if (lock == INVALID_HANDLE_VALUE && error == std::errc::permission_denied &&
        clearedReadOnlyLock(folder))
        lock = openLockFile(folder, error);
    if (lock != INVALID_HANDLE_VALUE) {
        fd = lock;
        return Attempt::Taken;
    }
    // Only another launcher's lock is held unshared, or is going as that launcher ends;
    // anything else of that name leaves nowhere to put one.
    return error == std::errc::device_or_resource_busy ? Attempt::Busy : Attempt::NoLocksHere;
}
