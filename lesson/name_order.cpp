#include "name_order.h"

namespace {

// The plain letters of U+00C0 to U+017F, lower case; '*' keeps the character as it is
// (the signs × and ÷), '?' marks a letter that stands for two.
constexpr std::string_view kPlainLatin1 = "aaaaaa?ceeeeiiii"
                                          "dnooooo*ouuuuy??"
                                          "aaaaaa?ceeeeiiii"
                                          "dnooooo*ouuuuy?y";
constexpr std::string_view kPlainExtendedA = "aaaaaaccccccccdd"
                                             "ddeeeeeeeeeegggg"
                                             "gggghhhhiiiiiiii"
                                             "ii??jjkkklllllll"
                                             "lllnnnnnnnnnoooo"
                                             "oo??rrrrrrssssss"
                                             "ssttttttuuuuuuuu"
                                             "uuuuwwyyyzzzzzzs";

std::string_view twoLetters(char32_t point)
{
    switch (point) {
    case 0xC6:
    case 0xE6:
        return "ae";
    case 0xDE:
    case 0xFE:
        return "th";
    case 0xDF:
        return "ss";
    case 0x132:
    case 0x133:
        return "ij";
    case 0x152:
    case 0x153:
        return "oe";
    default:
        return "";
    }
}

// The plain letters of a two-byte UTF-8 character in U+00C0 to U+017F, or nothing.
std::string_view plainLetters(unsigned char lead, unsigned char next, char& one)
{
    if ((next & 0xC0) != 0x80) return {};
    const char32_t point = (char32_t(lead & 0x1F) << 6) | (next & 0x3F);
    if (point < 0xC0 || point > 0x17F) return {};
    one = point < 0x100 ? kPlainLatin1[point - 0xC0] : kPlainExtendedA[point - 0x100];
    if (one == '*') return {};
    if (one == '?') return twoLetters(point);
    return {&one, 1};
}

// The name as the comparison sees it: ASCII letters in lower case, the accented Latin
// letters as their plain ones ("È" "e", "ß" "ss"), every other byte as it is.
std::string sortingKey(std::string_view name)
{
    std::string key;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 'A' && c <= 'Z') {
            key += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        char one = 0;
        if ((c == 0xC3 || c == 0xC4 || c == 0xC5) && i + 1 < name.size()) {
            const std::string_view plain =
                plainLetters(c, static_cast<unsigned char>(name[i + 1]), one);
            if (!plain.empty()) {
                key += plain;
                ++i;
                continue;
            }
        }
        key += static_cast<char>(c);
    }
    return key;
}

} // namespace

bool comesBefore(std::string_view a, std::string_view b)
{
    const std::string keyA = sortingKey(a);
    const std::string keyB = sortingKey(b);
    return keyA != keyB ? keyA < keyB : a < b;
}
