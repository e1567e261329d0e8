#pragma once

#include <QPalette>
#include <QString>

class QColor;
class QFont;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

// What the end screen and the credits screen are both made of.

// A frameless window that fills the screen, stays out of the task bar and is destroyed,
// timers and all, when it closes. Controls keep their places from its top left corner.
void makeScreenWindow(QWidget* window, const QString& name, const QString& caption,
                      QPalette::ColorRole background);

// The banner picture at its own size, framed by its outline.
void addBanner(QWidget* screen);

// A centred, word-wrapped label on a transparent background.
QLabel* addScreenLabel(QWidget* screen, const QString& name, const QString& text,
                       const QRect& place, const QColor& colour, const QFont& font);

QPushButton* addCloseButton(QWidget* screen, const QRect& place);
