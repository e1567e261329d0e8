/*
 * Sorts paths, account identifiers, access lists and mount point data into accepted forms and
 * refusals, working on values its caller has already read and keeping no state between calls. For
 * a mount point, mountPointTarget takes the name out of the raw bytes, accountKindOf classes the
 * owner, onlyAdministratorsMayChange judges the access list by those same classes, and
 * volumeToFollow combines the answers; the caller carries them from one to the next. The path,
 * profile, group and quoting rules stand on their own. Where a function returns an optional, an
 * empty one means refused.
 */
#include "windows_rules.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace {

// A slash separates names in an ordinary path, but belongs to the name in a verbatim one.
bool isSeparator(wchar_t c, bool verbatim)
{
    return c == L'\\' || (!verbatim && c == L'/');
}

// The next name of `rest` up to a separator, which is passed over.
std::wstring_view takeName(std::wstring_view& rest, bool verbatim)
{
    std::size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end], verbatim))
        ++end;
    const std::wstring_view name = rest.substr(0, end);
    // At the last name there is no separator to pass over, and the limit keeps the prefix from
    // running beyond the text. An empty name means that `rest` began with a separator or was
    // empty.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return name;
}

// The size is checked first because std::equal reads as many characters of `text` as `prefix` has.
bool startsWithFolded(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

// Ten digits hold the largest 32-bit number, 4294967295, and keep std::stoull in isPersonSid from
// overflowing. Signs and spaces are refused too.
bool isNumber(std::wstring_view text)
{
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Changes A to Z and leaves other bytes alone, so multi-byte characters stay whole. Accented
// letters that differ in case therefore count as different.
std::string folded(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::optional<WindowsPathParts> windowsPathParts(std::wstring_view path)
{
    WindowsPathParts parts;
    bool verbatim = false;
    std::wstring_view rest;
    const auto isSep = [](wchar_t c) { return isSeparator(c, false); };
    if (path.size() >= 4 && isSep(path[0]) && isSep(path[1]) &&
        (path[2] == L'?' || path[2] == L'.') && isSep(path[3])) {
        // \\?\ takes every name literally; \\.\ is read as any other path.
        verbatim = path[2] == L'?';
        rest = path.substr(4);
        if (startsWithFolded(rest, L"UNC\\") || (!verbatim && startsWithFolded(rest, L"UNC/"))) {
            rest.remove_prefix(4);
            const std::wstring_view server = takeName(rest, verbatim);
            const std::wstring_view share = takeName(rest, verbatim);
            if (server.empty() || share.empty()) return std::nullopt;
            parts.root =
                L"\\\\?\\UNC\\" + std::wstring(server) + L"\\" + std::wstring(share) + L"\\";
        } else {
            // The first name is taken as it is, so C: and Volume{1b3c} both work here.
            const std::wstring_view device = takeName(rest, verbatim);
            if (device.empty()) return std::nullopt;
            parts.root = L"\\\\?\\" + std::wstring(device) + L"\\";
        }
    } else if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
        rest = path.substr(2);
        const std::wstring_view server = takeName(rest, false);
        const std::wstring_view share = takeName(rest, false);
        if (server.empty() || share.empty()) return std::nullopt;
        parts.root = L"\\\\?\\UNC\\" + std::wstring(server) + L"\\" + std::wstring(share) + L"\\";
    } else if (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && isSep(path[2])) {
        parts.root = L"\\\\?\\" + std::wstring(path.substr(0, 2)) + L"\\";
        rest = path.substr(3);
    } else {
        return std::nullopt;
    }
    while (!rest.empty()) {
        const std::wstring_view name = takeName(rest, verbatim);
        // Nothing resolves dots after \\?\, so dropping them would lead to another place than the
        // path names. The path is refused instead.
        if (verbatim && (name.empty() || name == L"." || name == L"..")) {
            // One separator may end the path.
            if (name.empty() && rest.empty()) break;
            return std::nullopt;
        }
        if (name.empty() || name == L".") continue;
        if (name == L"..") {
            // Two dots at the root stay there: C:\..\a gives the one name a.
            if (!parts.names.empty()) parts.names.pop_back();
            continue;
        }
        parts.names.emplace_back(name);
    }
    return parts;
}

bool isPersonSid(std::wstring_view sid)
{
    std::vector<std::wstring_view> fields;
    for (std::wstring_view rest = sid;;) {
        const std::size_t dash = rest.find(L'-');
        // Without a further dash the find gives npos, and substr then takes all that is left, so
        // the last field is stored before the loop ends.
        fields.push_back(rest.substr(0, dash));
        if (dash == std::wstring_view::npos) break;
        rest.remove_prefix(dash + 1);
    }
    // The count comes before the fixed positions are read: fields up to 7 exist from here on.
    if (fields.size() != 8 || fields[0] != L"S" || fields[1] != L"1") return false;
    // Must come before std::stoull, which would throw on a field without digits and would take
    // 1001.bak for 1001.
    if (!std::all_of(fields.begin() + 1, fields.end(), isNumber)) return false;
    if (fields[2] == L"12" && fields[3] == L"1") return true;
    // Below 1000: the built-in administrator, guest and the system's own accounts.
    return fields[2] == L"5" && fields[3] == L"21" && std::stoull(std::wstring(fields[7])) >= 1000;
}

// Two passes: the first counts how often each name and each domain with name occurs, the second
// picks the shortest label that is still unique. Both use the same folded keys, so `at` always
// finds its entry.
std::vector<std::string> profileLabels(const std::vector<ProfileName>& profiles)
{
    const auto count = [&profiles](auto key) {
        std::map<std::string, int> counts;
        for (const ProfileName& profile : profiles)
            ++counts[key(profile)];
        return counts;
    };
    const auto byName = [](const ProfileName& p) { return folded(p.name); };
    const auto byDomainAndName = [](const ProfileName& p) {
        return folded(p.domain) + "\\" + folded(p.name);
    };
    const std::map<std::string, int> names = count(byName);
    const std::map<std::string, int> qualified = count(byDomainAndName);
    std::vector<std::string> labels;
    for (const ProfileName& profile : profiles) {
        if (names.at(byName(profile)) == 1)
            labels.push_back(profile.name);
        else if (!profile.domain.empty() && qualified.at(byDomainAndName(profile)) == 1)
            labels.push_back(profile.domain + "\\" + profile.name);
        else
            labels.push_back(profile.name + " (" + profile.sid + ")");
    }
    return labels;
}

std::string cmdQuoted(std::string_view text)
{
    constexpr std::string_view kSpecial = " \t&|<>^()%!,;=\"";
    // Text with none of the special characters goes back unchanged. Empty text must not take this
    // way, as it needs its quotes.
    if (!text.empty() && text.find_first_of(kSpecial) == std::string_view::npos)
        return std::string(text);
    std::string quoted;
    // Each part between two % in quotes of its own.
    for (std::size_t start = 0;;) {
        const std::size_t percent = std::min(text.find('%', start), text.size());
        const std::string_view part = text.substr(start, percent - start);
        quoted += '"';
        quoted += part;
        const std::size_t backslashes =
            part.size() - std::min(part.find_last_not_of('\\') + 1, part.size());
        quoted.append(backslashes, '\\');
        quoted += '"';
        // Checked after the part is written, so text ending in % still gets an empty pair of
        // quotes after the sign.
        if (percent == text.size()) break;
        quoted += '%';
        start = percent + 1;
    }
    return quoted;
}

GroupClass groupClass(const std::vector<std::wstring>& profileSids,
                      const std::vector<GroupMember>& members)
{
    const auto key = [](std::wstring_view sid) {
        std::wstring folded(sid);
        for (wchar_t& c : folded)
            c = static_cast<wchar_t>(std::towupper(c));
        return folded;
    };
    std::map<std::wstring, std::size_t> profileBySid;
    // emplace keeps the first entry, so of two profiles with the same identifier the one listed
    // earlier is used.
    for (std::size_t i = 0; i < profileSids.size(); ++i)
        profileBySid.emplace(key(profileSids[i]), i);
    std::vector<bool> inClass(profileSids.size(), false);
    std::map<std::wstring, bool> seen;
    GroupClass result;
    for (const GroupMember& member : members) {
        const std::wstring sid = key(member.sid);
        // Drops repeats. The suffix keeps an account and an unread group with the same identifier
        // apart, so neither hides the other.
        if (!seen.emplace(sid + (member.isAccount ? L"" : L"/group"), true).second) continue;
        if (!member.isAccount) {
            result.unread.push_back(member.name);
            continue;
        }
        const auto profile = profileBySid.find(sid);
        if (profile == profileBySid.end())
            result.withoutProfile.push_back(member.name);
        else
            inClass[profile->second] = true;
    }
    // Walking the flags and not the members gives the profiles' order, with each position at most
    // once.
    for (std::size_t i = 0; i < inClass.size(); ++i)
        if (inClass[i]) result.profiles.push_back(i);
    return result;
}

std::optional<std::wstring> mountPointTarget(const unsigned char* data, std::size_t size)
{
    // The tag, the length of what follows the header, then four offsets and lengths of
    // the names, in bytes from the start of the names.
    constexpr std::uint32_t kMountPointTag = 0xA0000003;
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kNames = kHeader + 8;
    // Reads two bytes, low one first, without any check of its own: callers must have made sure
    // that both lie within the data.
    const auto word = [data](std::size_t at) {
        return static_cast<std::size_t>(data[at] | (data[at + 1] << 8));
    };
    if (!data || size < kNames) return std::nullopt;
    const std::uint32_t tag = static_cast<std::uint32_t>(word(0) | (word(2) << 16));
    if (tag != kMountPointTag) return std::nullopt;
    // The smaller of the size received and the size claimed, so neither a false claim nor leftover
    // bytes after the data widen what is read.
    const std::size_t end = std::min(size, kHeader + word(4));
    const std::size_t offset = word(8);
    const std::size_t length = word(10);
    // The order of the tests keeps the subtractions from wrapping below zero: `end` is compared
    // first, then the length, then the offset against what the length leaves. With 34 bytes
    // received, 18 remain for names and a length of 98 is refused. Odd values would split a
    // two-byte character.
    if (end < kNames || offset % 2 != 0 || length % 2 != 0 || length > end - kNames ||
        offset > end - kNames - length)
        return std::nullopt;
    std::wstring name(length / 2, L'\0');
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<wchar_t>(word(kNames + offset + 2 * i));
    return name;
}

// Identifiers are compared exactly, letter case included. The flag counts only after the three
// fixed ones, so it cannot change their kind.
AccountKind accountKindOf(std::wstring_view sid, bool administratorAccount)
{
    if (sid == L"S-1-5-18") return AccountKind::System;
    if (sid == L"S-1-5-32-544") return AccountKind::Administrators;
    if (sid == L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464")
        return AccountKind::TrustedInstaller;
    return administratorAccount ? AccountKind::AdministratorAccount : AccountKind::Other;
}

bool onlyAdministratorsMayChange(const std::optional<std::vector<AccessEntry>>& accessList)
{
    // Writing data or attributes (a new reparse point), extended attributes, removing it,
    // its rights and its owner; and the generic rights that hold them.
    constexpr std::uint32_t kChanges = 0x0002 | 0x0004 | 0x0010 | 0x0100 | 0x00010000 | 0x00040000 |
                                       0x00080000 | 0x10000000 | 0x40000000;
    if (!accessList) return false;
    // Entries are judged one by one: a denial is passed over and does not cancel a grant elsewhere
    // in the list. An empty list has nothing that fails, so it gives true.
    return std::none_of(accessList->begin(), accessList->end(), [](const AccessEntry& entry) {
        // These two stand for whoever owns or creates the folder, not for a fixed account. The
        // owner is judged by volumeToFollow instead.
        const bool ownersOrCreators = entry.sid == L"S-1-3-4" || entry.sid == L"S-1-3-0";
        return entry.allows && !entry.inheritOnly && (entry.mask & kChanges) != 0 &&
               !ownersOrCreators &&
               accountKindOf(entry.sid, entry.administratorAccount) == AccountKind::Other;
    });
}

std::optional<std::wstring> volumeToFollow(std::uint32_t tag, std::wstring_view substituteName,
                                           AccountKind owner, bool onlyAdministratorsMayChange)
{
    constexpr std::uint32_t kMountPointTag = 0xA0000003;
    // Here onlyAdministratorsMayChange is the parameter, which hides the function of that name:
    // the caller has to pass the answer in.
    if (tag != kMountPointTag || owner == AccountKind::Other || !onlyAdministratorsMayChange)
        return std::nullopt;
    // \??\Volume{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}\ and nothing else.
    constexpr std::wstring_view kStart = L"\\??\\Volume{";
    constexpr std::wstring_view kGuid = L"xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    constexpr std::wstring_view kEnd = L"}\\";
    // The exact length, 11 + 36 + 2 = 49, rules out a folder after the volume and a missing last
    // separator, and makes the substr calls below stay within the name.
    if (substituteName.size() != kStart.size() + kGuid.size() + kEnd.size() ||
        !startsWithFolded(substituteName, kStart) ||
        substituteName.substr(kStart.size() + kGuid.size()) != kEnd)
        return std::nullopt;
    const std::wstring_view guid = substituteName.substr(kStart.size(), kGuid.size());
    // kGuid serves as the pattern: a dash is required at 8, 13, 18 and 23, a hexadecimal digit of
    // either case elsewhere. Separators and dots cannot get through.
    for (std::size_t i = 0; i < guid.size(); ++i) {
        const bool dash = kGuid[i] == L'-';
        const wchar_t c = guid[i];
        const bool hex =
            (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
        if (dash ? c != L'-' : !hex) return std::nullopt;
    }
    return L"\\\\?\\" + std::wstring(substituteName.substr(4));
}
