#pragma once

// The platform's own set-up and tear-down, run once each from inside the shell's core start-up
// and its shutdown, and the platform's console variables.

namespace Platform
{
/// Prints "Initializing platform...", sets "$platform", makes the terminal console, starts the
/// input devices unless the terminal console is enabled, lists the CD-audio drives, prints "Done".
void init();
/// Releases the single-instance guard, stops the input devices, destroys the graphics device and
/// the terminal console.
void shutdown();

/// Binds "$platform::backgroundSleepTime" and "$platform::timeManagerProcessInterval" and sets
/// "$platform64". Binding again changes nothing.
void registerVariables();

/// Whether this installation is the Korean build: the environment variable KORVEX_KOREAN_BUILD
/// holds a number other than 0 (this system's place for the installer's language flag).
bool isKoreanBuild();

/// The graphics layer's device destruction, run by shutdown; none until a device layer installs it.
void setGraphicsDeviceDestroyer(void (*destroyDevice)());
} // namespace Platform
