#pragma once

// What the native menus need of the canvas that shows them: the platform window it owns. The GUI's
// canvas implements this beside its control base, so scripts can hand a canvas to "attachToCanvas",
// "attachToMenuBar" and "showPopup"; menus find it in a named object with a dynamic cast.

class PlatformWindow;

class CanvasWindowAccessor
{
public:
   /// The canvas's window; null before it exists.
   virtual PlatformWindow* platformWindow() = 0;

protected:
   ~CanvasWindowAccessor() = default;
};
