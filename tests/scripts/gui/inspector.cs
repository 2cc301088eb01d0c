// An editor script's inspector on a canvas of the null device: a datablock and a GUI control
// inspected one after the other and edited through their rows' "apply" (callbacks raised, as the
// undo scripts record them) and "applyWithoutUndo" (none), a profile chosen from the popup, and the
// variable inspector showing and setting matching globals; unknown objects and indices reported;
// a portal's sides in their group, one closed from its row; dynamic fields added, renamed and
// removed by their buttons and name box; a row without an inspector refused.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "inspector";

function EditorInspector::onInspectorFieldModified(%this, %object, %field, %index, %old, %new)
{
   echo("inspector: modified " @ %object.getName() @ "." @ %field @ " " @ %index @ " from " @ %old @ " to " @ %new);
}
function EditorInspector::onBeginCompoundEdit(%this) { echo("inspector: begin compound edit"); }
function EditorInspector::onEndCompoundEdit(%this) { echo("inspector: end compound edit"); }

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(InspectScreen) {
   extent = "640 480";
   new GuiInspector(Insp) { class = EditorInspector; extent = "400 20"; };
   new GuiVariableInspector(VarInsp) { position = "0 240"; extent = "400 20"; };
};
Canvas.setContent(InspectScreen);

// A datablock: its integer field is a number row; an expression of the old value is evaluated.
datablock TriggerData(ScriptTrigger) { tickPeriodMS = 100; };
Insp.inspect(ScriptTrigger);
%edit = "IE_GuiTextEditSliderCtrl_" @ ScriptTrigger.getId() @ "_tickPeriodMS_Field";
check(isObject(%edit), "the number row's edit control is registered by its name");
%row = %edit.getParent();
check(%row.getInspectedFieldName() $= "tickPeriodMS", "the row names its field");
check(%row.getInspectedFieldType() $= "TypeS32", "the row names its type");
%row.apply("%f * 2");
check(ScriptTrigger.tickPeriodMS == 200, "apply evaluates the expression");
%row.applyWithoutUndo(150);
check(ScriptTrigger.tickPeriodMS == 150, "applyWithoutUndo writes the value");
echo("inspector: datablock done");

// A GUI control: a check box and a profile chosen from the popup.
new GuiControl(ScriptPanel) { profile = GuiDefaultProfile; };
Insp.inspect(ScriptPanel);
%box = "IE_GuiCheckBoxCtrl_" @ ScriptPanel.getId() @ "_visible_Field";
check(isObject(%box), "the boolean row is a check box");
%box.getParent().apply(0);
check(!ScriptPanel.visible, "the check box row applies");
%menu = "IE_GuiPopUpMenuCtrl_" @ ScriptPanel.getId() @ "_profile_Field";
check(isObject(%menu), "the profile row is a popup");
check(%menu.findText("GuiTooltipProfile") != -1, "the popup lists the profiles");
%menu.setSelected(%menu.findText("GuiTooltipProfile"));
check(ScriptPanel.profile $= "GuiTooltipProfile", "choosing a profile applies it");
%menu.getParent().applyWithoutUndo("GuiDefaultProfile");
check(ScriptPanel.profile $= "GuiDefaultProfile", "applyWithoutUndo sets the profile back");
echo("inspector: control done");

// The variable inspector: three globals in name order, one edited through its row.
$inspectVars::b = "two";
$inspectVars::a = "one";
$inspectVars::c = "three";
VarInsp.loadVars("$inspectVars::*");
%stack = VarInsp.getObject(0).getObject(0);
check(%stack.getCount() == 3, "three rows");
for (%i = 0; %i < 3; %i++)
   echo("inspector: variable row " @ %stack.getObject(%i).getData());
%stack.getObject(1).apply("changed");
check($inspectVars::b $= "changed", "a variable row sets its global");
echo("inspector: variables done");

// Objects that cannot be found and an index out of range: the script's own failures.
Insp.addInspect(NoSuchThing);
Insp.removeInspect(NoSuchThing);
check(Insp.getNumInspectObjects() == 1, "unknown objects leave the inspector as it was");
Insp.inspect(999999);
check(Insp.getNumInspectObjects() == 0, "an unknown id empties the inspector");
Insp.inspect(0);
echo("inspector: index -1 gives \"" @ Insp.getInspectObject(-1) @ "\"");
echo("inspector: failures done");

// A portal: its two sides share the "Zoning" group with the zone group of every zone, and closing
// a side by its check box row closes it on the portal.
new Portal(Hatch) {};
Insp.inspect(Hatch);
%side = "IE_GuiCheckBoxCtrl_" @ Hatch.getId() @ "_backSidePassable_Field";
check(isObject(%side), "the side is a check box row");
%group = %side.getParent().getParent().getParent();
check(%group.getClassName() $= "GuiInspectorGroup" && %group.caption $= "Zoning",
      "the side's group: " @ %group.caption);
%rows = "";
%stack = %side.getParent().getParent();
for (%i = 0; %i < %stack.getCount(); %i++)
   %rows = %rows SPC %stack.getObject(%i).getInspectedFieldName();
check(%rows $= " frontSidePassable backSidePassable zoneGroup", "the group's rows:" @ %rows);
%side.getParent().apply(0);
check(Hatch.backSidePassable == 0 && Hatch.frontSidePassable == 1, "the row closes the back side");
Hatch.delete();
echo("inspector: portal done");

// Dynamic fields: one added by the group's add button, renamed through its name box and removed
// by its delete button, whose rebuild one tick later drops the row.
function EditorInspector::onFieldAdded(%this, %object, %field)
{
   echo("inspector: added " @ %object.getName() @ "." @ %field);
}
function EditorInspector::onFieldRenamed(%this, %object, %old, %new)
{
   echo("inspector: renamed " @ %object.getName() @ "." @ %old @ " to " @ %new);
}
function EditorInspector::onFieldRemoved(%this, %object, %field)
{
   echo("inspector: removed " @ %object.getName() @ "." @ %field);
}
function dynamicRowNames(%group)
{
   %stack = zAddButton.getParent().getParent();
   %names = "";
   for (%i = 0; %i < %stack.getCount(); %i++)
      if (%stack.getObject(%i).getClassName() $= "GuiInspectorDynamicField")
      {
         %name = %stack.getObject(%i).getInspectedFieldName();
         %names = %names SPC (%name $= "" ? "(no field)" : %name);
      }
   return %names;
}
new SimObject(DynThing) { dynamicField = "one"; };
Insp.inspect(DynThing);
%group = zAddButton.getParent().getParent().getParent();
check(%group.getClassName() $= "GuiInspectorDynamicGroup", "the add button's group: " @ %group.getClassName());
zAddButton.performClick();
check(DynThing.dynamicField001 $= "defaultValue", "the add button adds the next free name");
echo("inspector: rows" @ dynamicRowNames(%group));
%rename = "IE_GuiTextEditCtrl_" @ DynThing.getId() @ "_dynamicField001_Rename";
check(isObject(%rename), "the name box is registered by its name");
%rename.setText("speed");
eval(%rename.validate);
check(DynThing.speed $= "defaultValue" && DynThing.dynamicField001 $= "", "the name box renames the field");
%row = %rename.getParent();
for (%i = 0; %i < %row.getCount(); %i++)
   if (%row.getObject(%i).getClassName() $= "GuiBitmapButtonCtrl")
      %delete = %row.getObject(%i);
%delete.performClick();
check(DynThing.speed $= "", "the delete button removes the field");
echo("inspector: rows before the rebuild" @ dynamicRowNames(%group));
schedule(20, 0, "dynamicRebuilt", %group, %row);

function dynamicRebuilt(%group, %row)
{
   echo("inspector: rows after the rebuild" @ dynamicRowNames(%group));
   check(!isObject(%row), "the rebuild deletes the removed field's row");
   echo("inspector: dynamic fields done");

   // A row made by a script belongs to no inspector and is refused.
   %lone = new GuiInspectorField(LoneRow);
   check(!isObject(LoneRow), "a row without an inspector is not added");

   InspectScreen.delete();
   DynThing.delete();
   ScriptPanel.delete();
   ScriptTrigger.delete();
   if (!$failed)
      quit();
}
