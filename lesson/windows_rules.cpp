#include "windows_rules.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace {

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
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return name;
}

bool startsWithFolded(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

bool isNumber(std::wstring_view text)
{
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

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
        if (verbatim && (name.empty() || name == L"." || name == L"..")) {
            // One separator may end the path.
            if (name.empty() && rest.empty()) break;
            return std::nullopt;
        }
        if (name.empty() || name == L".") continue;
        if (name == L"..") {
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
        fields.push_back(rest.substr(0, dash));
        if (dash == std::wstring_view::npos) break;
        rest.remove_prefix(dash + 1);
    }
    if (fields.size() != 8 || fields[0] != L"S" || fields[1] != L"1") return false;
    if (!std::all_of(fields.begin() + 1, fields.end(), isNumber)) return false;
    if (fields[2] == L"12" && fields[3] == L"1") return true;
    // Below 1000: the built-in administrator, guest and the system's own accounts.
    return fields[2] == L"5" && fields[3] == L"21" && std::stoull(std::wstring(fields[7])) >= 1000;
}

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
        if (percent == text.size()) break;
        quoted += '%';
        start = percent + 1;
    }
    return quoted;
}
