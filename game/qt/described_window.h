#pragma once

#include "qt_text.h"

#include <window_description.h>

#include <QWidget>

#include <string_view>

// The description's windows as Qt widgets, each control named after its row.

// Gives the window its name, caption, icon, background and frame, then creates its controls
// in the order of their rows, so that an outline lies above the picture it frames. A label
// becomes the buddy of the field it names; the controls that take the focus take it in the
// order of their tab indexes, the window opening with it on the first. The window is
// destroyed, timers and all, when it closes.
void buildWindow(QWidget* window, const grix::ui::WindowDescription& description);

// The control built from the row named `name`.
template <class Widget> Widget* controlWidget(const QWidget* window, std::string_view name)
{
    return window->findChild<Widget*>(qtText(name), Qt::FindDirectChildrenOnly);
}
