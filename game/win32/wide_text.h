#pragma once

#include <string>
#include <string_view>

// The description's texts are UTF-8; the Windows interface speaks UTF-16.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
