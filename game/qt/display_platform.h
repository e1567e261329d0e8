#pragma once

// Picks the toolkit's platform before the application object exists. False when there is no
// graphical desktop to open windows on.
bool chooseDisplayPlatform();
