/*
 * Left-justifies text with trailing spaces, counting bytes rather than visible characters.
 */
#include "console.h"

namespace console {

std::string padded(std::string_view text, std::size_t width)
{
    std::string cell(text);
    // Without this test the unsigned subtraction would wrap.
    if (cell.size() < width) cell.append(width - cell.size(), ' ');
    return cell;
}

} // namespace console
