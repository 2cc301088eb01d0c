#pragma once

// The splash window: the picture "art/gui/splash.bmp" shown without a frame, centred on the primary
// monitor, while the program starts. It goes when the first window is shown.

namespace Platform
{
/// False when the picture cannot be loaded or the window cannot be made.
bool displaySplashWindow();
/// Closes the splash window; nothing when none is shown.
void closeSplashWindow();
bool isSplashWindowShown();
} // namespace Platform
