/*
 * Accepts an answer only when both parts match the scenario exactly, case included.
 */
#include "form1_description.h"

#include <grix/scenario.h>

namespace grix::ui::form1 {

bool isRightAnswer(std::string_view drive, std::string_view path)
{
    return drive == grix::TargetDrive && path == grix::SharePath;
}

} // namespace grix::ui::form1
