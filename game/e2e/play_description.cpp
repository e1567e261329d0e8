// Writes what the plays know of the windows, taken from the description, as a shell file
// they source: the captions as the patterns they search for, the places they click and
// watch in pixels at 96 dpi, and the message cycle's first two intervals.
//   grix_play_description OUTPUT
#include "conclusione_description.h"
#include "fine_description.h"
#include "form1_description.h"
#include "screen_parts.h"
#include "window_description.h"

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace grix::ui;

// The caption as an anchored extended regular expression, for xdotool. Wine and Qt may
// name a window in different encodings, so a run of non-ASCII bytes matches anything.
std::string titlePattern(std::string_view caption)
{
    constexpr std::string_view kSpecial = "\\.[]()*+?{}|^$";
    std::string pattern = "^";
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const auto byte = static_cast<unsigned char>(caption[i]);
        if (byte >= 0x80) {
            if (i == 0 || static_cast<unsigned char>(caption[i - 1]) < 0x80) pattern += ".*";
            continue;
        }
        if (kSpecial.find(caption[i]) != std::string_view::npos) pattern += '\\';
        pattern += caption[i];
    }
    return pattern + "$";
}

std::string shellWord(std::string_view text)
{
    std::string word = "'";
    for (char c : text) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

// NAME_x and NAME_y: the centre of the control's place in its window's client area.
void writeCentre(std::ostream& out, std::string_view name, const Control& control)
{
    const Twips& place = control.place;
    out << name << "_x=" << twipsToPixels(place.left) + twipsToPixels(place.width) / 2 << ' '
        << name << "_y=" << twipsToPixels(place.top) + twipsToPixels(place.height) / 2 << '\n';
}

void writeDescription(std::ostream& out)
{
    out << "# shellcheck shell=bash disable=SC2034 # read by the scripts that source it\n"
           "# Written by the build from game/description; do not edit.\n";
    out << "dialog_caption=" << shellWord(form1::kWindow.caption) << '\n'
        << "dialog_title=" << shellWord(titlePattern(form1::kWindow.caption)) << '\n'
        << "error_title=" << shellWord(titlePattern(form1::kErrorTitle)) << '\n'
        << "end_title=" << shellWord(titlePattern(fine::kWindow.caption)) << '\n'
        << "credits_title=" << shellWord(titlePattern(conclusione::kWindow.caption)) << '\n';

    out << "dialog_width=" << twipsToPixels(form1::kWindow.clientWidth)
        << " dialog_height=" << twipsToPixels(form1::kWindow.clientHeight) << '\n';
    writeCentre(out, "ok", control(form1::kWindow, form1::kOkButton));
    writeCentre(out, "annulla", control(form1::kWindow, form1::kCancelButton));
    writeCentre(out, "end_close", control(fine::kWindow, kCloseButton));
    writeCentre(out, "credits_close", control(conclusione::kWindow, kCloseButton));
    const Twips& line = control(fine::kWindow, fine::kMessageLabel).place;
    out << "frase_top=" << twipsToPixels(line.top) << " frase_height=" << twipsToPixels(line.height)
        << '\n';

    const fine::CycleRow& first = fine::kMessageCycle[fine::kFirstRow];
    const fine::CycleRow& second = fine::kMessageCycle[fine::successorRow(fine::kFirstRow)];
    out << "first_message_ms=" << first.intervalMs << '\n'
        << "second_message_ms=" << second.intervalMs << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: grix_play_description OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    writeDescription(out);
    out.close();
    if (!out) {
        std::cerr << "grix_play_description: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
