#pragma once

#include <QIcon>

// Two networked computers, at 32 and 16 pixels.
QIcon appIcon();
