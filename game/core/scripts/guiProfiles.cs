// The GUI's base data: the profile every control falls back to, the tooltip profile and the
// default cursor. Controls look for "GuiDefaultProfile" and "GuiTooltipProfile" when they
// register, and a canvas takes "DefaultCursor" as its cursor.

new GuiControlProfile(GuiDefaultProfile)
{
   tab = false;
   canKeyFocus = false;
   modal = true;
   opaque = false;
   fillColor = "242 241 240 255";
   fillColorHL = "228 228 235 255";
   fillColorNA = "200 200 200 255";
   fillColorSEL = "98 100 137 255";
   border = 0;
   borderThickness = 1;
   borderColor = "100 100 100 255";
   borderColorHL = "50 50 50 255";
   borderColorNA = "75 75 75 255";
   bevelColorHL = "255 255 255 255";
   bevelColorLL = "0 0 0 255";
   fontType = "Arial";
   fontSize = 14;
   fontCharset = ANSI;
   fontColor = "0 0 0 255";
   fontColorHL = "0 0 0 255";
   fontColorNA = "128 128 128 255";
   fontColorSEL = "255 255 255 255";
   fontColorLink = "0 0 204 255";
   fontColorLinkHL = "85 26 139 255";
   justify = "Left";
   textOffset = "0 0";
   cursorColor = "0 0 0 255";
   category = "Core";
};

new GuiControlProfile(GuiTooltipProfile)
{
   opaque = true;
   fillColor = "239 237 222 255";
   border = 1;
   borderColor = "138 134 122 255";
   fontType = "Arial";
   fontSize = 14;
   fontColor = "0 0 0 255";
   category = "Core";
};

new GuiCursor(DefaultCursor)
{
   hotSpot = "1 1";
   renderOffset = "0 0";
   bitmapName = "core/art/gui/defaultCursor";
};

// Full-screen layers that hold floating windows (the post-effect visualiser's) without taking the
// mouse from the controls below.
new GuiControlProfile(GuiModelessDialogProfile)
{
   modal = false;
   category = "Core";
};

// Profiles the engine's controls look up by name: the raw-input capture control, and the dialog,
// frame and text of a bubble text control's popup.
new GuiControlProfile(GuiInputCtrlProfile)
{
   tab = true;
   canKeyFocus = true;
   category = "Core";
};

new GuiControlProfile(GuiModelessDialogProfile)
{
   modal = false;
   category = "Core";
};

new GuiControlProfile(GuiBubblePopupProfile)
{
   opaque = true;
   fillColor = "255 255 225 255";
   border = 1;
   borderColor = "0 0 0 255";
   category = "Core";
};

new GuiControlProfile(GuiBubbleTextProfile)
{
   fontType = "Arial";
   fontSize = 14;
   fontColor = "0 0 0 255";
   category = "Core";
};

// Gamepad menus: the profiles a list menu or an options list falls back to when it is given a
// profile of another class. Rows are 200 × 32 (normal, selected, highlighted, disabled) and the
// option arrows 16 × 16 (left off and on, right off and on).
new GuiGameListMenuProfile(DefaultListMenuProfile)
{
   bitmap = "core/art/gui/images/gameListMenu";
   fontType = "Arial";
   fontSize = 18;
   fontColor = "200 200 200 255";
   fontColorHL = "255 255 255 255";
   fontColorNA = "110 110 110 255";
   fontColorSEL = "255 255 255 255";
   textOffset = "20 0";
   hitAreaUpperLeft = "10 2";
   hitAreaLowerRight = "190 30";
   iconOffset = "4 0";
   rowSize = "200 32";
   canKeyFocus = true;
   category = "Core";
};

new GuiGameListOptionsProfile(DefaultOptionsMenuProfile : DefaultListMenuProfile)
{
   columnSplit = 100;
   rightPad = 4;
};
