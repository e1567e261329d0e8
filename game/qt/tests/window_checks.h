#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Checks shared by the tests of the three windows.

// Closes every window and lets the closed ones be destroyed.
void closeAllWindows();

// The visible top-level widget with this object name, or nullptr.
QWidget* topLevelNamed(const QString& name);

// The label's text, place, colour and display font; QVERIFY-style, returns false on the
// first difference after logging it.
bool screenLabelIs(const QLabel* label, const QString& text, const QRect& place,
                   const QColor& colour, double points, bool italic);

// A full-screen window: its caption and icon, no frame, an ordinary window (a tool window
// would not end the program), maximized, with the given background. Fails the running test
// where it is not.
void checkScreenWindow(QWidget* screen, const QString& caption, QPalette::ColorRole background);

// The banner at its own 512 x 46 pixels, and its outline. Fails the running test where not.
void checkBanner(QWidget* screen);

// Escape leaves the screen open; Enter on its focused CHIUDI closes it. Fails the running
// test where it does not.
void checkScreenKeys(QWidget* screen);

// Every control of the window, and the window, has a name a screen reader can speak; a field
// has it from its label. Fails the running test where one has none.
void checkEveryControlIsNamed(QWidget* window);

// The icon carries the 32 and 16 pixel pictures.
bool hasAppIcon(const QWidget* window);
