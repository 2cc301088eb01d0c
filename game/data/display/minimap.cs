// The minimap's look: its profile draws the frame of the planning camera's view from an
// eight-piece image (corners and edges, 4 pixels thick, cut along the magenta separators).

if (!isObject(GuiMinimapProfile))
   new GuiControlProfile(GuiMinimapProfile) {
      ninePart1Image = "art/images/minimapFrame.png";
      canKeyFocus = false;
   };
