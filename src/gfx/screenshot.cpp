#include "gfx/screenshot.h"

ScreenShot* gScreenShot = nullptr;
