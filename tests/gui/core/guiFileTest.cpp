// GUI files: a tree of controls saved by one vl2 and executed by a fresh one gives the same tree,
// names, owning groups and fields.

#include "support/runFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// Script shared by both runs: the profiles the tree names and a dump of a tree as "DUMP:" lines.
const char* kCommon = R"(
new GuiControlProfile(GuiDefaultProfile) { modal = true; };
new GuiControlProfile(GuiTooltipProfile) {};
new GuiControlProfile(PanelLook) { opaque = true; };
function dumpTree(%control, %indent)
{
   %group = %control.getGroup();
   echo("DUMP:" @ %indent @ %control.getClassName() SPC %control.getName() SPC "in" SPC %group.internalName
        SPC "at" SPC %control.getPosition() SPC "size" SPC %control.getExtent() SPC "profile" SPC %control.profile
        SPC "sizing" SPC %control.horizSizing SPC %control.vertSizing SPC "visible" SPC %control.isVisible()
        SPC "command" SPC %control.command SPC "tip" SPC %control.tooltip SPC "next" SPC %control.nextTabbable);
   for (%i = 0; %i < %control.getCount(); %i++)
      dumpTree(%control.getObject(%i), %indent @ "  ");
}
)";

// Dumping MainMenu from this tree gives four lines: MainMenu, Title, Notes and the unnamed control
// inside Notes. Options is saved but not dumped. The quotes inside tooltip and command are there
// so that saving has to escape them and exec has to read them back.
const char* kWriter = R"(
new GuiControl(MainMenu, Menus) {
   extent = "300 200";
   horizSizing = "width";
   new GuiControl(Title) {
      position = "10 20";
      extent = "100 30";
      profile = PanelLook;
      tooltip = "The \"title\"";
      command = "echo(\"clicked\");";
   };
   new GuiScriptNotifyCtrl(Notes) {
      visible = false;
      onResize = true;
      new GuiControl() { vertSizing = "relative"; nextTabbable = "Title"; };
   };
};
new GuiControl(Options, "Not(An)Identifier") { extent = "5 5"; };
dumpTree(MainMenu, "");
MainMenu.save("menu.gui");
Options.save("options.gui");
quit();
)";

// Dumps right after the two exec calls, so whatever it prints about MainMenu came from menu.gui.
// The tree names PanelLook, which kCommon declares ahead of this text.
const char* kReader = R"(
exec("menu.gui");
exec("options.gui");
dumpTree(MainMenu, "");
quit();
)";

std::string readText(const std::string& path)
{
   // Binary mode keeps "\r\n" as written on platforms that translate line ends in text mode; the
   // test searches for those two characters.
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

std::vector<std::string> dumpLines(const std::string& output)
{
   std::vector<std::string> lines;
   std::istringstream text(output);
   std::string line;
   // rfind with position 0 matches only at the start of a line, so other console output that
   // merely contains the marker is left out.
   while (std::getline(text, line))
      if (line.rfind("DUMP:", 0) == 0)
         lines.push_back(line);
   return lines;
}

class GuiFileTest : public VL2Test::RunFolder
{
};
} // namespace

TEST_F(GuiFileTest, ASavedTreeExecutedInAFreshRunIsTheSameTree)
{
   folder.write("writer.cs", std::string(kCommon) + kWriter);
   folder.write("reader.cs", std::string(kCommon) + kReader);
   std::string written, read;
   // The writer must finish first: the reader executes the two files it saves in the shared
   // folder.
   ASSERT_EQ(run({folder.file("writer.cs")}, &written), 0) << written;
   ASSERT_EQ(run({folder.file("reader.cs")}, &read), 0) << read;
   const std::vector<std::string> before = dumpLines(written);
   // Without this count, two runs that both printed no dump would compare equal below.
   ASSERT_EQ(before.size(), 4u) << written;
   // Compares whole lines in order, so a changed indent, sibling order or field value fails.
   EXPECT_EQ(dumpLines(read), before) << read;
   // Equal dumps could share the same wrong values, so the root's line is also checked against
   // what kWriter sets; "0 0" is the position it leaves unset.
   EXPECT_NE(before[0].find("GuiControl MainMenu in Menus at 0 0 size 300 200"), std::string::npos)
       << before[0];

   // The group's name is an identifier: the three-argument form; otherwise the plain form.
   const std::string menu = readText(folder.file("menu.gui"));
   EXPECT_NE(menu.find("new GuiControl(MainMenu,Menus) {\r\n"), std::string::npos) << menu;
   const std::string options = readText(folder.file("options.gui"));
   EXPECT_NE(options.find("new GuiControl(Options) {\r\n"), std::string::npos) << options;
   // Searches the whole file, so the group name may not turn up as a field either.
   EXPECT_EQ(options.find("Not(An)"), std::string::npos) << options;
}
