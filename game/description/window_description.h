#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

// What the game's windows are, with no toolkit in sight: each front walks these rows and
// maps every kind of control to a widget of its own. Places and sizes are in twips,
// measured from the top left corner of the window's client area.
//
// The tables of controls are plain constexpr, one copy in each file that reads them:
// MinGW's GCC may put an inline table in a writable section in one file and a read-only
// one in another, and its linker then rejects the two as a duplicate.
namespace grix::ui {

enum class ControlKind {
    Label,
    ComboBox, // editable, with a drop-down list
    PushButton,
    CheckBox,
    Picture, // shown at its own size; `text` names the picture file among the assets
    Outline, // a rectangle outline, drawn above the picture it frames
};

enum class Align { Left, Centre, Right };

// Colours the desktop chooses; each front maps them to its own palette.
enum class SystemColour {
    DialogFace,   // the face of dialogs and buttons
    TitleBarText, // the text on an active window's title bar
    WindowFace,   // the background of windows and text fields
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

struct Font {
    std::string_view family; // empty: the desktop's own font for controls
    double points;           // 0 with the desktop's own font
    bool bold;
    bool italic;
};

inline constexpr Font kDesktopFont{};
inline constexpr int kNoTabStop = -1;

struct Control {
    std::string_view name;
    ControlKind kind;
    std::string_view text{}; // caption, initial text, or the picture's file
    Twips place;
    int tabIndex = kNoTabStop; // the window opens with the focus on tab index 0
    Align align = Align::Left;
    std::optional<Rgb> colour = std::nullopt; // text or outline; none: the desktop's own
    Font font = kDesktopFont;
    bool wordWrap = false;         // wraps its text at word boundaries within its width
    bool border = false;           // a single line around a label
    std::string_view names{};      // a label: the field it names, for readers and the keyboard
    std::string_view spokenName{}; // what screen readers say for a control with no text
};

enum class Frame {
    // A sizable frame with a title bar and a close box, no minimize or maximize box,
    // placed where the desktop puts new windows.
    Dialog,
    // No frame, no title bar; maximized over the available area, out of the task bar;
    // controls keep their places from the top left corner, unscaled.
    Screen,
};

struct WindowDescription {
    std::string_view name;
    std::string_view caption;
    int clientWidth; // in twips; a screen's layout is drawn for this size
    int clientHeight;
    SystemColour background;
    Frame frame;
    std::span<const Control> controls;
    // Shown instead of the background's system colour where that colour leaves one of the
    // labels' colours unreadable (see readable_background.h); none: always the system colour.
    std::optional<Rgb> readableFallback = std::nullopt;
};

// The row named `name`; the description names only controls it has.
constexpr const Control& control(const WindowDescription& window, std::string_view name)
{
    for (const Control& row : window.controls) {
        if (row.name == name) return row;
    }
    throw std::invalid_argument("no such control");
}

// Twips at the given dots per inch; at 96 dpi 15 twips make one pixel.
constexpr int twipsToPixels(int twips, int dotsPerInch = 96)
{
    return (twips * dotsPerInch + 720) / 1440;
}

} // namespace grix::ui
