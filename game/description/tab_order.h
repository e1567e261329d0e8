#pragma once

#include "window_description.h"

#include <vector>

namespace grix::ui {

// The controls that take the keyboard, in the order Tab walks them: by tab index, rows of
// one index in table order. The first has the focus when the window opens. Labels take no
// focus: the keyboard goes to the field a label names.
std::vector<const Control*> tabOrder(const WindowDescription& window);

} // namespace grix::ui
