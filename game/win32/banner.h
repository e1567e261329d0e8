#pragma once

#include <windows.h>

// The banner picture, decoded once from the JPEG embedded in the program; nullptr when it
// cannot be decoded. Lives as long as the program.
HBITMAP bannerBitmap();
