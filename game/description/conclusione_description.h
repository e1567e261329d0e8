#pragma once

#include "screen_parts.h"
#include "window_description.h"

#include <grix/scenario.h>

#include <array>

// conclusione, the credits screen: it waits beneath the end screen, and its CHIUDI ends
// the lesson.
namespace grix::ui::conclusione {

constexpr Control kCrewLabel = [] {
    Control crew = screenLabel("Label8", "G.R.X. Vantomeri crew", {3480, 7680, 4575, 615},
                               {0x80, 0x40, 0x40}, displayFont(15.75, false));
    crew.border = true;
    return crew;
}();

constexpr std::array kControls{
    kBanner,
    kBannerOutline,
    screenLabel("Label2", "Programma ideato e creato da:", {1560, 2760, 8295, 735}, kTeal,
                displayFont(20.25, true)),
    screenLabel("Label4", grix::AuthorName, {960, 4080, 4575, 615}, {0x80, 0x40, 0x00},
                displayFont(26.25, true)),
    screenLabel("Label5", grix::AuthorEmail, {1080, 4680, 4575, 615}, {0x00, 0xC0, 0xC0},
                displayFont(15.75, false)),
    screenLabel("Label3", "[Pernilot]", {6000, 5400, 4575, 615}, {0x80, 0x40, 0x00},
                displayFont(26.25, true)),
    screenLabel("Label7", grix::CoauthorEmail, {6240, 6000, 4575, 615}, {0x00, 0xC0, 0xC0},
                displayFont(15.75, false)),
    closeButton({5160, 7080, 1215, 375}),
    kCrewLabel,
};

constexpr WindowDescription kWindow{
    .name = "conclusione",
    .caption = "Conclusione",
    .clientWidth = 11610,
    .clientHeight = 8610,
    .background = SystemColour::WindowFace,
    .frame = Frame::Screen,
    .controls = kControls,
};

// Its CHIUDI closes it; the program ends when no other window is left.

} // namespace grix::ui::conclusione
