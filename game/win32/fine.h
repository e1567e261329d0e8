#pragma once

// The end screen: congratulations above the credits, and a looping line of messages.
namespace fine {

// Creates the end screen, which shows the credits screen first while it loads, then shows
// the end screen above them.
void show();

} // namespace fine
