// The game window: the canvas and the screens' scripts.

/// Opens the canvas; false when no display can be opened (the game then plays headless).
function Screens::openWindow()
{
   return false;
}
