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

// Profiles the engine's controls look up by name: the raw-input capture control, and the frame and
// text of a bubble text control's popup.
new GuiControlProfile(GuiInputCtrlProfile)
{
   tab = true;
   canKeyFocus = true;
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

// The standard controls' looks. A control made without a profile takes the one named after its
// class ("Ctrl" replaced by "Profile"), so these dress every button, box, scroll view, window, tab
// book and label that a dialog does not give a profile of its own. The pictures are bitmap arrays
// under core/art/gui/images: the button's 36 frame pieces (normal, pressed, hover, inactive), the
// six check-box and radio images, the scroll bar's 39 parts and the window's 23 frame pieces. The
// text of labels is the text of the others.
new GuiControlProfile(GuiTextProfile)
{
   fontType = "Arial";
   fontSize = 14;
   fontColor = "30 34 42 255";
   fontColorHL = "20 50 120 255";
   fontColorNA = "140 140 140 255";
   fontColorSEL = "255 255 255 255";
   justify = "Left";
   category = "Core";
};

new GuiControlProfile(GuiButtonProfile : GuiTextProfile)
{
   tab = true;
   bitmap = "core/art/gui/images/buttonFrame";
   hasBitmapArray = true;
   justify = "Center";
};

new GuiControlProfile(GuiToggleButtonProfile : GuiButtonProfile)
{
};

new GuiControlProfile(GuiCheckBoxProfile : GuiTextProfile)
{
   tab = true;
   bitmap = "core/art/gui/images/checkBox";
   hasBitmapArray = true;
};

new GuiControlProfile(GuiRadioProfile : GuiCheckBoxProfile)
{
   bitmap = "core/art/gui/images/radioButton";
};

// A frame alone: the outline, the selection while pressed or on and the highlight under the mouse.
new GuiControlProfile(GuiBorderButtonProfile)
{
   border = 1;
   borderThickness = 1;
   borderColor = "92 98 110 255";
   fontColorSEL = "34 60 112 255";
   fontColorHL = "60 100 180 255";
   category = "Core";
};

// The colour sample of the property inspector: outlined, darker under the mouse.
new GuiControlProfile(GuiInspectorSwatchButtonProfile)
{
   borderColor = "100 100 100 255";
   borderColorHL = "30 30 30 255";
   borderColorNA = "180 180 180 255";
   category = "Core";
};

new GuiControlProfile(GuiScrollProfile)
{
   opaque = true;
   fillColor = "250 250 251 255";
   border = 1;
   borderThickness = 1;
   borderColor = "92 98 110 255";
   bitmap = "core/art/gui/images/scrollBar";
   hasBitmapArray = true;
   category = "Core";
};

// Title buttons 16 pixels square (a title bar of 20), the title at the left in white.
new GuiControlProfile(GuiWindowProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "242 241 240 255";
   bitmap = "core/art/gui/images/window";
   hasBitmapArray = true;
   fontColor = "255 255 255 255";
   fontColorHL = "255 255 255 255";
   fontColorNA = "220 220 220 255";
   textOffset = "6 2";
};

new GuiControlProfile(GuiWindowCollapseProfile : GuiWindowProfile)
{
};

// Tab headers as fills: the shown page's in the book's colour, the hovered one lighter, the rest
// greyed.
new GuiControlProfile(GuiTabBookProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "242 241 240 255";
   fillColorHL = "250 250 252 255";
   fillColorNA = "206 208 214 255";
   justify = "Center";
};

new GuiControlProfile(GuiTabPageProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "242 241 240 255";
};

// The menu bar a form carries along its top.
new GuiControlProfile(GuiFormMenuBarProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "242 241 240 255";
   category = "Editor";
};
