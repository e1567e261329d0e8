/*
 * Filters a window's rows, then sorts pointers to them; the pointers hold only as long as the
 * window's table of controls does.
 */
#include "tab_order.h"

#include <algorithm>

namespace grix::ui {

std::vector<const Control*> tabOrder(const WindowDescription& window)
{
    std::vector<const Control*> stops;
    for (const Control& row : window.controls) {
        if (row.tabIndex != kNoTabStop && row.kind != ControlKind::Label) stops.push_back(&row);
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    return stops;
}

} // namespace grix::ui
