// The looks of the world editor: its panels, the view, the menu bar, the trees and the inspector's
// rows. The inspector's controls look their profiles up by these names.
//    panels  222 224 228     view frame  the level as the game draws it     labels dark grey

new GuiControlProfile(EditorPanelProfile)
{
   opaque = true;
   fillColor = "222 224 228 255";
   border = 0;
   category = "Editor";
};

new GuiControlProfile(EditorLabelProfile : GuiTextProfile)
{
   fontSize = 14;
   fontColor = "40 44 52 255";
   category = "Editor";
};

// The view takes the keys (Delete, the gizmo modes) while the mouse works in it.
new GuiControlProfile(EditorViewProfile)
{
   modal = true;
   canKeyFocus = true;
   category = "Editor";
};

// Over the view while the creator's item waits for its place: it takes the click.
new GuiControlProfile(EditorDropProfile)
{
   modal = true;
   opaque = false;
   category = "Editor";
};

new GuiControlProfile(EditorMenuBarProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "242 241 240 255";
   fillColorHL = "200 210 230 255";
   fontColorHL = "0 0 0 255";
   border = 0;
   modal = true;
   category = "Editor";
};

new GuiControlProfile(EditorTreeProfile : GuiTextProfile)
{
   opaque = false;
   fillColor = "250 250 251 255";
   fillColorHL = "200 210 230 255";
   fontColorHL = "20 50 120 255";
   fontColorSEL = "255 255 255 255";
   fillColorSEL = "60 90 150 255";
   canKeyFocus = true;
   modal = true;
   category = "Editor";
};

new GuiControlProfile(EditorCreatorProfile : GuiTextProfile)
{
   fillColor = "250 250 251 255";
   fontColor = "30 34 42 255";
   fontColorHL = "200 40 40 255";
   modal = true;
   category = "Editor";
};

new GuiControlProfile(EditorStatusProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "242 241 240 255";
   fontColor = "30 34 42 255";
   category = "Editor";
};

// The inspector's own: its rows, groups and the editors of their values.
new GuiControlProfile(GuiInspectorFieldProfile : GuiTextProfile)
{
   opaque = false;
   fontColorHL = "20 50 120 255";
   modal = true;
   category = "Editor";
};
new GuiControlProfile(GuiInspectorMultiFieldProfile : GuiInspectorFieldProfile) { };
new GuiControlProfile(GuiInspectorMultiFieldDifferentProfile : GuiInspectorFieldProfile) { };
new GuiControlProfile(GuiInspectorTextEditProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "255 255 255 255";
   fillColorHL = "255 255 255 255";
   border = 1;
   borderColor = "160 164 172 255";
   canKeyFocus = true;
   tab = true;
   modal = true;
   category = "Editor";
};
new GuiControlProfile(GuiInspectorTextEditRightProfile : GuiInspectorTextEditProfile) { justify = "right"; };
// A dynamic field's name is typed into its box, as its value is.
new GuiControlProfile(GuiInspectorDynamicFieldProfile : GuiInspectorTextEditProfile) { };
new GuiControlProfile(InspectorTypeCheckboxProfile : GuiCheckBoxProfile) { };
new GuiControlProfile(GuiInspectorGroupProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "206 210 218 255";
   fontColor = "20 24 32 255";
   modal = true;
   category = "Editor";
};
new GuiControlProfile(GuiInspectorRolloutProfile0 : GuiInspectorGroupProfile) { };
new GuiControlProfile(GuiInspectorStackProfile) { modal = false; category = "Editor"; };
new GuiControlProfile(GuiInspectorButtonProfile : GuiButtonProfile) { };
new GuiControlProfile(GuiInspectorBitMaskArrayProfile) { modal = false; category = "Editor"; };
new GuiControlProfile(GuiPopUpMenuProfile : GuiInspectorTextEditProfile) { };
new GuiControlProfile(GuiTransparentProfile) { modal = false; category = "Editor"; };
