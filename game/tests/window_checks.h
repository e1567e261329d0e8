#pragma once

#include <QColor>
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

// Escape leaves the screen open; Enter on its focused CHIUDI closes it. Fails the running
// test where it does not.
void checkScreenKeys(QWidget* screen);

// The icon carries the 32 and 16 pixel pictures.
bool hasAppIcon(const QWidget* window);
