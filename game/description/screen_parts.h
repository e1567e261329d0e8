#pragma once

#include "window_description.h"

#include <string_view>

// What the end screen and the credits screen are both made of.
namespace grix::ui {

// The screens' lettering; where it is not installed, the front uses its bundled stand-in.
inline constexpr std::string_view kDisplayFamily = "Tempus Sans ITC";

constexpr Font displayFont(double points, bool italic)
{
    return {.family = kDisplayFamily, .points = points, .bold = true, .italic = italic};
}

inline constexpr Rgb kTeal{0x00, 0x80, 0x80};

// The banner at its own size (512 x 46 pixels), framed by its outline.
constexpr Control kBanner{.name = "Image1",
                          .kind = ControlKind::Picture,
                          .text = "banner.jpg",
                          .place = {2040, 960, 7680, 690},
                          .spokenName = "Logo di G.R.X. Vantomeri crew"};
constexpr Control kBannerOutline{.name = "Shape1",
                                 .kind = ControlKind::Outline,
                                 .place = {2040, 960, 7695, 735},
                                 .colour = kTeal,
                                 .spokenName = "Cornice del logo"};

// A screen's label: centred, word-wrapped, on a transparent background.
constexpr Control screenLabel(std::string_view name, std::string_view text, Twips place, Rgb colour,
                              Font font)
{
    return {.name = name,
            .kind = ControlKind::Label,
            .text = text,
            .place = place,
            .align = Align::Centre,
            .colour = colour,
            .font = font,
            .wordWrap = true};
}

// CHIUDI closes its screen; it is the only control that takes the focus.
constexpr Control closeButton(Twips place)
{
    return {.name = "Command1",
            .kind = ControlKind::PushButton,
            .text = "CHIUDI",
            .place = place,
            .tabIndex = 0};
}

inline constexpr std::string_view kCloseButton = "Command1";

} // namespace grix::ui
