/*
 * Passes path bytes through unchanged as text, and tidies and splits paths by their spelling
 * alone, without following symbolic links.
 */
#include "path_text.h"

namespace fs = std::filesystem;

std::string pathText(const fs::path& path)
{
    return path.native();
}

fs::path pathFromText(std::string_view text)
{
    return fs::path(text);
}

fs::path fullPath(std::string_view given)
{
    std::error_code error;
    fs::path folder = fs::absolute(pathFromText(given), error).lexically_normal();
    // "/a/b/" has an empty last name, so its parent "/a/b" is taken; the root stays whole.
    if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
    return folder;
}

std::optional<LastName> lastNameOf(const fs::path& path)
{
    if (!path.has_relative_path() || !path.has_filename()) return std::nullopt;
    return LastName{path.parent_path(), path.filename().native()};
}
