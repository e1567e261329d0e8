#pragma once

#include <filesystem>
#include <string_view>

// Whether this user may change the lesson folder: the parts of it that exist must be theirs
// (folders writable too), and a folder still to be made must go where they may make it,
// never as root into someone else's folder. When not, says why on stderr, naming the path.
// `verb` is the command to suggest running as the owner.
bool mayChangeLesson(const std::filesystem::path& folder, std::string_view verb);
