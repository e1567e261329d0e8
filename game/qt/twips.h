#pragma once

#include <window_description.h>

#include <QRect>

// Qt places widgets in device-independent pixels, 96 to the inch whatever the screen.
inline QRect twipsRect(const grix::ui::Twips& place)
{
    using grix::ui::twipsToPixels;
    return QRect(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
                 twipsToPixels(place.height));
}
