#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace grix::ui {

// Texts made of fixed words and build settings, joined at compile time so that every text
// of the description is a plain std::string_view.
template <const std::string_view&... Parts> struct Joined {
    static constexpr std::size_t size = (Parts.size() + ...);
    static constexpr std::array<char, size> chars = [] {
        std::array<char, size> joined{};
        std::size_t at = 0;
        for (std::string_view part : {Parts...}) {
            for (char c : part)
                joined[at++] = c;
        }
        return joined;
    }();
    static constexpr std::string_view text{chars.data(), size};
};

template <const std::string_view&... Parts>
inline constexpr std::string_view joinedText = Joined<Parts...>::text;

} // namespace grix::ui
