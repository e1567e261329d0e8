#pragma once

// The credits screen: it waits beneath the end screen, and its CHIUDI ends the lesson.
namespace conclusione {

// Creates the credits screen if it is not open yet and shows it.
void show();

// Makes the credits the active window with their CHIUDI focused, once the messages now
// waiting are handled (a window closing has let go of the keyboard then); nothing if they
// are closed.
void activate();

} // namespace conclusione
