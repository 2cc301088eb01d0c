// The controls of a screen as one line of text, for the GUI editor's tests: each control in
// depth-first order as its class, name, position, extent and text; the screen's shield (a control
// the game adds over a screen just shown) is left out.

function GuiScreenText::of(%control)
{
   %text = %control.getClassName() SPC %control.getName() SPC %control.getPosition() SPC %control.getExtent() SPC
           "\"" @ %control.text @ "\"";
   for (%i = 0; %i < %control.getCount(); %i++)
   {
      %child = %control.getObject(%i);
      if (%child.getName() !$= "ScreenShield")
         %text = %text @ " [" @ GuiScreenText::of(%child) @ "]";
   }
   return %text;
}
