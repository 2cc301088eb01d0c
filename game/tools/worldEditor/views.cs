// The views and palettes of the editors that take the world editor view's place (the convex shape
// editor, the shape preview; editors.cs switches between them): a view in the same rectangle over
// the same level and camera, with a tool palette along the view's top.

// The palettes' looks: a light strip, small buttons and check boxes, grooves between groups.
new GuiControlProfile(EditorPaletteProfile)
{
   opaque = true;
   fillColor = "232 233 236 255";
   border = 0;
   modal = true;
   category = "Editor";
};
new GuiControlProfile(EditorPaletteButtonProfile : GuiButtonProfile)
{
   fontSize = 13;
   category = "Editor";
};
new GuiControlProfile(EditorPaletteCheckProfile : GuiCheckBoxProfile)
{
   fontSize = 13;
   fontColor = "30 34 42 255";
   category = "Editor";
};
new GuiControlProfile(EditorSeparatorProfile)
{
   borderColor = "150 152 160 255";
   borderColorHL = "255 255 255 255";
   category = "Editor";
};

/// A tool palette: a strip along the top of the view (Editor::placeView puts the view) that holds
/// an editor's buttons, added from left to right with EditorGui::paletteButton and
/// EditorGui::paletteGap. It goes before the menu bar, whose lists open over the view.
function EditorGui::palette(%name)
{
   %palette = new GuiControl(%name)
   {
      profile = EditorPaletteProfile;
      position = getWord(EWorldEditor.position, 0) SPC getWord(EWorldEditor.position, 1);
      extent = getWord(EWorldEditor.extent, 0) SPC 26;
      horizSizing = "width";
      visible = false;
   };
   %palette.nextX = 4;
   EditorGui.add(%palette);
   EditorGui.pushToBack(EditorMenuBar);
   return %palette;
}

function EditorGui::paletteButton(%palette, %name, %text, %width, %command)
{
   %button = new GuiButtonCtrl(%name)
   {
      profile = EditorPaletteButtonProfile;
      position = %palette.nextX SPC 3;
      extent = %width SPC 20;
      text = %text;
      command = %command;
   };
   %palette.add(%button);
   %palette.nextX += %width + 3;
   return %button;
}

/// A check box of the palette, its variable the control's value.
function EditorGui::paletteCheck(%palette, %name, %text, %width, %command)
{
   %check = new GuiCheckBoxCtrl(%name)
   {
      profile = EditorPaletteCheckProfile;
      position = %palette.nextX SPC 4;
      extent = %width SPC 18;
      text = %text;
      command = %command;
   };
   %palette.add(%check);
   %palette.nextX += %width + 3;
   return %check;
}

/// A label of the palette.
function EditorGui::paletteLabel(%palette, %name, %text, %width)
{
   %label = new GuiTextCtrl(%name)
   {
      profile = EditorLabelProfile;
      position = %palette.nextX SPC 5;
      extent = %width SPC 18;
      text = %text;
   };
   %palette.add(%label);
   %palette.nextX += %width + 3;
   return %label;
}

/// The vertical line between two groups of a palette's buttons.
function EditorGui::paletteGap(%palette)
{
   %palette.add(new GuiSeparatorCtrl()
   {
      profile = EditorSeparatorProfile;
      position = %palette.nextX SPC 2;
      extent = "8 22";
      type = "Vertical";
      borderMargin = 2;
   });
   %palette.nextX += 11;
}
