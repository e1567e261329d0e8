#pragma once

#include <QFont>

// The end and credits screens' lettering.
inline constexpr char kDisplayFamily[] = "Tempus Sans ITC";

// Where the display family is not installed, makes the bundled stand-in answer to its name.
// Call once, after the application object exists.
void installDisplayFont();

QFont displayFont(double points, bool italic);
