#include "path_text.h"

#include "windows_rules.h"
#include "windows_support.h"

namespace fs = std::filesystem;

std::string pathText(const fs::path& path)
{
    return narrowed(path.native());
}

fs::path pathFromText(std::string_view text)
{
    return fs::path(widened(text));
}

fs::path fullPath(std::string_view given)
{
    std::wstring path = widened(given);
    // A \\?\ path is taken literally by the system: it stays as it is. Any other is made
    // full as the system makes it, a share's path included.
    if (!path.starts_with(L"\\\\?\\")) {
        std::wstring full(32768, L'\0');
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length > 0 && length < full.size()) path = full.substr(0, length);
    }
    while (path.ends_with(L'\\')) {
        const std::optional<WindowsPathParts> parts = windowsPathParts(path);
        if (!parts || parts->names.empty()) break;
        path.pop_back();
    }
    return fs::path(path);
}

std::optional<LastName> lastNameOf(const fs::path& path)
{
    // Not by fs::path, which does not know a share's root or the \\?\ forms.
    const std::wstring& text = path.native();
    const std::optional<WindowsPathParts> parts = windowsPathParts(text);
    if (!parts || parts->names.empty()) return std::nullopt;
    const bool verbatim = text.starts_with(L"\\\\?\\");
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == L'\\')
        --end;
    const std::size_t separator = text.find_last_of(verbatim ? L"\\" : L"\\/", end - 1);
    if (separator == std::wstring::npos) return std::nullopt;
    std::wstring above = text.substr(0, separator);
    // A root keeps its separator: C:\, not C:, which is the drive's current folder.
    const std::optional<WindowsPathParts> aboveParts = windowsPathParts(above + L'\\');
    if (aboveParts && aboveParts->names.empty()) above += L'\\';
    return LastName{fs::path(above), narrowed(parts->names.back())};
}
