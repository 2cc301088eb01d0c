// The editors a level designer uses in the game's window: the world editor over the running level
// (vl2 -editor, or F11 in planning), with its menu bar, scene tree, creator and inspector; and the
// match's own level tools on the plan view (F5 walls, F6 room lights, F7 collision check). Both save
// through File > Save to the level file (tools/levelFile.cs), which "vl2 -level FILE" plays.

exec("tools/worldEditor/profiles.cs");
exec("tools/worldEditor/editorGui.cs");
exec("tools/worldEditor/editor.cs");
exec("tools/worldEditor/editors.cs");
exec("tools/terrainEditor/terrainEditor.cs");
exec("tools/missionAreaEditor/missionAreaEditor.cs");
exec("tools/splineEditors/splineEditors.cs");
exec("tools/decalEditor/decalEditor.cs");
exec("tools/worldEditor/creator.cs");
exec("tools/worldEditor/save.cs");
exec("tools/worldEditor/views.cs");
exec("tools/worldEditor/easeDialog.cs");
exec("tools/convexEditor/convexEditor.cs");
exec("tools/shapePreview/shapePreview.cs");
exec("tools/guiEditor/guiEditor.cs");
exec("tools/guiEditor/placeDialog.cs");
exec("tools/levelTools/levelTools.cs");
