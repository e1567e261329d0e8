#pragma once

// The "connect a network drive" dialog: the learner's last answer of the lesson.
namespace form1 {

// Creates the dialog and shows it with the focus on OK.
void show();

} // namespace form1
