#pragma once

#include <QFont>

// The end and credits screens' lettering.
inline constexpr char kDisplayFamily[] = "Tempus Sans ITC";

// Where the display family is not installed, makes the bundled stand-in answer to its name.
// Needs the application object; later calls do nothing. displayFont() calls it.
void installDisplayFont();

QFont displayFont(double points, bool italic);
