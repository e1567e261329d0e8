#pragma once

#include <window_description.h>

#include <QFont>

// Where the screens' lettering is not installed, makes the bundled stand-in answer to its
// name. Needs the application object; later calls do nothing. displayFont() calls it.
void installDisplayFont();

// A font the description names by family, in points.
QFont displayFont(const grix::ui::Font& font);
