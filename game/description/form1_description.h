#pragma once

#include "window_description.h"

#include <array>
#include <string_view>

// Form1, the "connect a network drive" dialog: the learner's last answer of the lesson.
namespace grix::ui::form1 {

constexpr std::array kControls{
    Control{.name = "Label1",
            .kind = ControlKind::Label,
            .text = "Unità:",
            .place = {480, 120, 615, 255},
            .tabIndex = 4,
            .align = Align::Right,
            .names = "Combo1"},
    Control{.name = "Combo1",
            .kind = ControlKind::ComboBox,
            .text = "E:",
            .place = {1320, 120, 3375, 315},
            .tabIndex = 2},
    Control{.name = "Command1",
            .kind = ControlKind::PushButton,
            .text = "OK",
            .place = {5040, 120, 1095, 375},
            .tabIndex = 0},
    Control{.name = "Label2",
            .kind = ControlKind::Label,
            .text = "Percorso:",
            .place = {120, 600, 1095, 855},
            .tabIndex = 5,
            .align = Align::Right,
            .names = "Combo2"},
    Control{.name = "Combo2",
            .kind = ControlKind::ComboBox,
            .text = "",
            .place = {1320, 600, 3375, 315},
            .tabIndex = 3},
    Control{.name = "Command2",
            .kind = ControlKind::PushButton,
            .text = "Annulla",
            .place = {5040, 600, 1095, 375},
            .tabIndex = 1},
    Control{.name = "Check1",
            .kind = ControlKind::CheckBox,
            .text = "Riconnetti all'avvio",
            .place = {1320, 1080, 2295, 255},
            .tabIndex = 6},
};

constexpr WindowDescription kWindow{
    .name = "Form1",
    .caption = "Connetti unità a rete",
    .clientWidth = 6270,
    .clientHeight = 1875,
    .background = SystemColour::DialogFace,
    .frame = Frame::Dialog,
    .controls = kControls,
};

// Form_Load fills Combo1's list; there is no "H:". The field keeps its initial text.
inline constexpr std::array<std::string_view, 21> kDrives{
    "E:", "F:", "G:", "I:", "J:", "K:", "L:", "M:", "N:", "O:", "P:",
    "Q:", "R:", "S:", "T:", "U:", "V:", "W:", "X:", "Y:", "Z:"};

inline constexpr std::string_view kDriveField = "Combo1";
inline constexpr std::string_view kPathField = "Combo2";
inline constexpr std::string_view kOkButton = "Command1";     // checks the answer
inline constexpr std::string_view kCancelButton = "Command2"; // closes Form1, as the close box

// The texts of both fields exactly as they stand, UTF-8, compared whole and case-sensitive.
// Right: the end screen is made visible, then Form1 closes.
bool isRightAnswer(std::string_view drive, std::string_view path);

// A wrong answer sets both fields to these texts (Combo1's list row to "E:" as well), then
// shows the error box; nothing is remembered between tries.
inline constexpr std::string_view kResetDrive = "E:";
inline constexpr std::string_view kResetPath = "";

// The error box: modal, with the error icon and one OK button. Its text names "di E:"
// whatever drive was chosen; the line breaks are "\r\n".
inline constexpr std::string_view kErrorTitle = "Rete di Windows";
inline constexpr std::string_view kErrorText =
    "Errore durante la connessione\r\ndi E:\r\n\r\nOperazione di accesso non eseguita";

} // namespace grix::ui::form1
