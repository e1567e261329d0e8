#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Windows launcher's decisions that need no Windows call: which reparse points are links
// and which volume mounted in a folder is followed, how a path's forms are taken apart, which
// profiles are people's and a group's, how a path is quoted for the command prompt.
// Kept apart from the system calls so that the native tests check them.

// A reparse point that stands for another name (a junction, a symbolic link, a mount point)
// is a link and never followed (but for an administrator's volume: volumeToFollow); others
// (a cloud service's placeholder, a deduplicated or compressed file) are the file or folder
// itself, which the system's filter serves.
constexpr bool isLinkReparseTag(std::uint32_t tag)
{
    constexpr std::uint32_t kNameSurrogate = 0x20000000;
    return (tag & kNameSurrogate) != 0;
}

// A full path taken apart: its root in the form that has no length limit (\\?\C:\,
// \\?\UNC\server\share\, \\?\Volume{...}\) and the names under it. Nothing for a path
// that is not full (relative, on a drive's current folder, a bare server) or, in the
// \\?\ form, holds a name that the system would not take literally ("." or ".." or an empty one).
struct WindowsPathParts {
    std::wstring root;
    std::vector<std::wstring> names;
};
std::optional<WindowsPathParts> windowsPathParts(std::wstring_view path);

// Whether a profile's security identifier is a person's: an account of this machine or of a
// domain (S-1-5-21-..., not the built-in ones below 1000) or of a cloud directory
// (S-1-12-1-...). Services (S-1-5-80-..., S-1-5-82-...), the system's own accounts and a
// profile's backup key ("...-1001.bak") are not.
bool isPersonSid(std::wstring_view sid);

// How each profile is named to the teacher: by the account's name, with its domain where
// another profile has an account of the same name (names compare case-insensitively, as
// Windows compares them), or with its identifier when there is no domain to tell them apart.
struct ProfileName {
    std::string sid;
    std::string domain;
    std::string name;
};
std::vector<std::string> profileLabels(const std::vector<ProfileName>& profiles);

// Text (a path: no double quote in it) as the command prompt takes it as one word, to be
// pasted there: in double quotes when it holds a character the prompt acts on, and with
// every % outside the quotes, between two quoted parts, so that no %NAME% is replaced (the
// prompt replaces them inside quotes too, and a caret does not escape there). Backslashes
// before a closing quote are doubled, as a program's reading of its command line needs.
std::string cmdQuoted(std::string_view text);

// A member of a local group as the system lists it, a domain's group already read for its
// accounts: an account (its security identifier and name), or a group whose members could
// not be read (a domain's out of reach, everyone, the interactive users), which names no one.
struct GroupMember {
    std::wstring sid;
    std::string name; // domain\name as the system gives it
    bool isAccount = true;
};

// The class of a group: the members' profiles, each once, in the profiles' order (indexes
// into `profileSids`, the keys of the system's list of profiles); the member accounts that
// have no profile on this computer and the groups that could not be read, each once, by name.
struct GroupClass {
    std::vector<std::size_t> profiles;
    std::vector<std::string> withoutProfile;
    std::vector<std::string> unread;
};
GroupClass groupClass(const std::vector<std::wstring>& profileSids,
                      const std::vector<GroupMember>& members);

// The substitute name of a mount point's reparse data (a junction's, or a volume's mounted in
// a folder), as FSCTL_GET_REPARSE_POINT gives it; nothing for any other tag, or data whose
// names do not lie within it.
std::optional<std::wstring> mountPointTarget(const unsigned char* data, std::size_t size);

// Who an account is to a reparse point: the system, the administrators' group, the
// installer's service or an account of the administrators' group (none of which a learner can
// make the owner of a folder of their own, or give rights to), or anyone else.
enum class AccountKind { System, Administrators, TrustedInstaller, AdministratorAccount, Other };
// From the account's identifier; `administratorAccount` says whether that account is in the
// local administrators' group (only the system can tell).
AccountKind accountKindOf(std::wstring_view sid, bool administratorAccount);

// An entry of a reparse point's access list, as the system gives it.
struct AccessEntry {
    bool allows = true;       // an allowing entry (a denying one gives no one anything)
    bool inheritOnly = false; // for what is made inside only, not the entry's own folder
    std::uint32_t mask = 0;
    std::wstring sid;
    bool administratorAccount = false;
};
// Whether no one but the system and the administrators may change the reparse point (its
// data, attributes, rights, owner, or remove it), from its access list; false for none at all
// (everyone may do anything). Rights given to the owner (OWNER RIGHTS) are the owner's, whom
// the caller checks apart; those given to the creator's owner apply to what is made inside.
bool onlyAdministratorsMayChange(const std::optional<std::vector<AccessEntry>>& accessList);

// The one link that a path is opened through: a volume mounted in a folder, whose mount point
// an administrator (or the system) owns and no one else may change. Then the volume's root in
// the form that has no length limit (\\?\Volume{...}\), to be opened in its place; nothing
// for a junction to a path, a symbolic link, or a mount point for a volume that a learner
// could have set (a learner may make a junction that names a volume, in a folder of their own
// or in one an administrator made where every user may change things, as in C:\).
std::optional<std::wstring> volumeToFollow(std::uint32_t tag, std::wstring_view substituteName,
                                           AccountKind owner, bool onlyAdministratorsMayChange);
