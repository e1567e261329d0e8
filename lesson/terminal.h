#pragma once

#include <filesystem>

// Becomes a terminal (Debian's x-terminal-emulator) opened in `folder`, with the kit's
// programs on its PATH. Returns only when no terminal could be started, after saying on
// stdout how to go on by hand.
void openTerminalIn(const std::filesystem::path& folder,
                    const std::filesystem::path& programFolder);
