// GUI files: trees of controls written by one vl2 (with save and with a FileObject's writeObject)
// and executed again by a fresh vl2 give the same trees: classes, names, owning groups, every field
// and the dynamic fields. A group whose internal name is no identifier is not written into the file.
//
//    vl2 guiFiles.cs FOLDER         builds the trees, writes each into FOLDER/<tree>.gui and what it
//                                    must give when executed again into FOLDER/<tree>.tree
//    vl2 guiFiles.cs FOLDER FILE    executes FILE in this fresh process and compares
//
// support/runWithReloads.sh runs the first, then the second for every file.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "guiFiles";

$dir = $Game::argv[2];
$reload = $Game::argv[3];
check($dir !$= "", "a folder is needed");

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiControlProfile(PanelLook) { opaque = true; };

// One line per control, children indented below their parent: the class, the name, where it is
// filed, then every field but the parent link (an id, which differs between runs) and, when the
// control saves them, its dynamic fields (controls do not by default). The root is filed under
// 'rootGroup'; the others under their parent.
function describe(%control, %indent, %rootGroup, %file)
{
   %line = %indent @ %control.getClassName() SPC %control.getName() SPC "in" SPC %rootGroup;
   for (%i = 0; %i < %control.getFieldCount(); %i++)
   {
      %field = %control.getField(%i);
      if (%field !$= "parentGroup")
         %line = %line TAB %field @ "=" @ %control.getFieldValue(%field);
   }
   for (%i = 0; %control.canSaveDynamicFields && %i < %control.getDynamicFieldCount(); %i++)
      %line = %line TAB "dynamic" SPC %control.getDynamicField(%i);
   %file.writeLine(%line);
   for (%i = 0; %i < %control.getCount(); %i++)
      describe(%control.getObject(%i), %indent @ "  ", %control.getName(), %file);
}

// Writes the description of the tree below 'root' into 'path', the root's name first.
function writeDescription(%root, %rootGroup, %path)
{
   %file = new FileObject();
   check(%file.openForWrite(%path), "cannot write " @ %path);
   %file.writeLine(%root.getName());
   describe(%root, "", %rootGroup, %file);
   %file.close();
   %file.delete();
}

function readText(%path)
{
   %file = new FileObject();
   check(%file.openForRead(%path), "cannot read " @ %path);
   %text = "";
   while (!%file.isEOF())
      %text = %text @ %file.readLine() @ "\n";
   %file.close();
   %file.delete();
   return %text;
}

// Where a control is filed: the internal name of a named group's folder, else the group's name.
function filedUnder(%control)
{
   %group = %control.getGroup();
   return %group.internalName !$= "" ? %group.internalName : %group.getName();
}

if ($reload $= "")
{
   // --- writing ----------------------------------------------------------------------------------------
   new GuiControl(MainMenu, Menus) {
      extent = "300 200";
      horizSizing = "width";
      new GuiControl(Title) {
         position = "10 20";
         extent = "100 30";
         profile = PanelLook;
         tooltip = "The \"title\"\tand a tab";
         command = "echo(\"clicked\");";
         accelerator = "ctrl t";
      };
      new GuiScriptNotifyCtrl(Notes) {
         visible = false;
         onResize = true;
         new GuiControl() { vertSizing = "relative"; nextTabbable = "Title"; active = false; };
      };
      new GuiContainer(Band) { docking = "Top"; margin = "1 2 3 4"; padding = "5 6 7 8"; anchorRight = true; };
      new GuiButtonCtrl(Ok) { text = "OK"; buttonType = "ToggleButton"; };
   };
   MainMenu.canSaveDynamicFields = true;
   MainMenu.note = "kept with the control";
   Title.note = "left behind";
   check(MainMenu.save($dir @ "/menu.gui"), "save");
   writeDescription(MainMenu, "Menus", $dir @ "/menu.tree");
   %text = readText($dir @ "/menu.gui");
   check(strstr(%text, "new GuiControl(MainMenu,Menus) {") >= 0, "the three-argument form: " @ %text);
   check(strstr(%text, "kept with") >= 0 && strstr(%text, "left behind") < 0, "dynamic fields: " @ %text);

   // Written through a FileObject, in a group whose internal name would be script code: the plain
   // form, so the fresh run files the control in GuiGroup and runs none of that name.
   new GuiControl(Options, "x) {}; $injected = 1; new GuiControl(y") {
      extent = "5 5";
      new GuiControl(Volume) { position = "1 1"; extent = "3 3"; };
   };
   %file = new FileObject();
   check(%file.openForWrite($dir @ "/options.gui"), "cannot write options.gui");
   check(%file.writeObject(Options), "writeObject");
   %file.close();
   %file.delete();
   writeDescription(Options, "GuiGroup", $dir @ "/options.tree");
   %text = readText($dir @ "/options.gui");
   check(strstr(%text, "new GuiControl(Options) {") >= 0, "the plain form: " @ %text);
   check(strstr(%text, "injected") < 0, "the group's name is not written: " @ %text);

   MainMenu.delete();
   Options.delete();
}
else
{
   // --- executing in a fresh run -----------------------------------------------------------------------
   $injected = "";
   exec($reload);
   check($injected $= "", "the file ran a group's name as script");
   %expected = $dir @ "/" @ fileBase($reload) @ ".tree";
   %wanted = readText(%expected);
   %root = getWord(%wanted, 0);
   check(isObject(%root), "the file made no " @ %root);
   %got = $dir @ "/" @ fileBase($reload) @ ".again";
   writeDescription(%root, filedUnder(%root), %got);
   %again = readText(%got);
   check(%again $= %wanted, "a different tree:\n" @ %again @ "instead of:\n" @ %wanted);
   %root.delete();
}

if (!$failed)
   quit();
