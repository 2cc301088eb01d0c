// A portal's side closed with the mouse in the inspector, driven by editorByInput.sh with "-editor
// -seed 3" and this file: a portal dropped from the creator's Volumes shows its two sides in the
// "Zoning" group together with its zone group; a click on the back side's check box closes that
// side alone, as one undo step; Ctrl+Z opens it again and a second Ctrl+Z takes the portal back.

$Input::name = "editorPortal";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function PortalSide::start()
{
   $PortalSide::base = EUndoManager.getUndoCount();
   Steps::dropVolume("Portal", 200, "PortalSide::dropped");
}

function PortalSide::dropped()
{
   $PortalSide::portal = LevelObjects.getObject(LevelObjects.getCount() - 1);
   if (!Input::check($PortalSide::portal.getClassName() $= "Portal", "the creator made a " @
                     $PortalSide::portal.getClassName()))
      return;
   Steps::checkShown($PortalSide::portal);
   %side = Steps::findField(EditorInspector, "backSidePassable");
   if (!Input::check(isObject(%side), "the inspector has no backSidePassable row"))
      return;
   %group = %side.getGroup().getGroup();
   Input::check(%group.caption $= "Zoning", "the back side stands in the group " @ %group.caption);
   Input::check(Steps::findField(%group, "frontSidePassable") && Steps::findField(%group, "zoneGroup"),
                "the front side and the zone group are not in the back side's group");
   $PortalSide::row = %side;
   Steps::expandAround(%side, "PortalSide::close");
}

function PortalSide::close()
{
   Steps::clickInInspector("Steps::findChild($PortalSide::row, \"GuiCheckBoxCtrl\", \"\")",
                           "!$PortalSide::portal.backSidePassable", "PortalSide::closed");
}

function PortalSide::closed()
{
   Input::check($PortalSide::portal.frontSidePassable, "the front side closed with the back side");
   Input::check(EUndoManager.getUndoCount() == $PortalSide::base + 2, "the drop and the click made " @
                EUndoManager.getUndoCount() - $PortalSide::base @ " undo steps, not 2");
   Input::say("key ctrl+z");
   Input::when("$PortalSide::portal.backSidePassable", "PortalSide::reopened", 50);
}

function PortalSide::reopened()
{
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == " @ $PortalSide::base @ " && !isObject(" @ $PortalSide::portal @ ")",
               "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "PortalSide::start", 300);
