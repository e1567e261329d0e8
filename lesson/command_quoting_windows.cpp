/*
 * Turns paths into words for the command prompt, passing them through `shown` before quoting.
 */
#include "command_quoting.h"

#include "messages.h"
#include "path_text.h"
#include "windows_rules.h"

namespace fs = std::filesystem;

std::string commandQuoted(const fs::path& path)
{
    return cmdQuoted(shown(pathText(path)));
}

std::string renameCommand(const fs::path& from, const fs::path& to)
{
    // ren takes a bare name as its target, so the folder of `to` is dropped.
    return "ren " + commandQuoted(from) + " " + commandQuoted(to.filename());
}
