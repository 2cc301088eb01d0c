// The documentation texts of every class's create and staticGetType exports, as the export records
// hold them: most classes carry the longer texts that say what the call returns, some keep the
// one-line texts; a derived class does not take its parent's choice (MapTSCtrl below GuiTSCtrl).

#include "console/scriptObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One class and the form of documentation its two exports are expected to carry.
struct ExportDocCase
{
   const char* className;
   // True when both texts end with an "@return" part, false when they are the single line.
   bool full;
};

// The choice is listed per class, not derived from the parent: GuiTSCtrl is true while MapTSCtrl
// is false.
const ExportDocCase kExportDocCases[] = {
    {"AIType", true},
    {"AdvancedLightBinManager", true},
    {"CityTicker", true},
    {"Squad", true},
    {"ConsoleLogger", true},
    {"CustomMaterial", true},
    {"DedavudeZozoroz", true},
    {"FileDialog", true},
    {"OpenFileDialog", true},
    {"SaveFileDialog", true},
    {"OpenFolderDialog", true},
    {"FileObject", true},
    {"StreamObject", true},
    {"FileStreamObject", true},
    {"GFXSamplerStateData", true},
    {"GFXStateBlockData", true},
    {"GamePlayerData", true},
    {"PlayerAnimData", true},
    {"GameTouch", true},
    {"GuiContainer", true},
    {"GuiControl", true},
    {"GuiControlProfile", true},
    {"GuiCursor", true},
    {"GuiScrollCtrl", true},
    {"GuiTSCtrl", true},
    {"GuiTabBookCtrl", true},
    {"GuiStackControl", true},
    {"GuiWindowCtrl", true},
    {"IRCConnectInfo", true},
    {"IRCObject", true},
    {"LevelElementEditor", true},
    {"LevelGenSettings", true},
    {"Material", true},
    {"MaterialOverrideUniform", true},
    {"MenuBar", true},
    {"PopupMenu", true},
    {"MultipartShapeBuilder", true},
    {"OstrimEncounterObject", true},
    {"OstrimOrderDisplay", true},
    {"PostEffect", true},
    {"RequestFormBuilder", true},
    {"RequestPartyBuffer", true},
    {"RoomLightProfile", true},
    {"ScriptCamLine", true},
    {"ScriptEncounter", true},
    {"ScriptRequestParty", true},
    {"ScriptTimelineEvent", true},
    {"ShaderData", true},
    {"UnitAIType", true},
    {"ZipObject", true},
    {"SimObject", false},
    {"SimSet", false},
    {"SimComponent", false},
    {"DynamicConsoleMethodComponent", false},
    {"SimpleComponent", false},
    {"MoreAdvancedComponent", false},
    {"FieldBrushObject", false},
    {"SQLiteObject", false},
    {"SimXMLDocument", false},
    {"PersistenceManager", false},
    {"MapTSCtrl", false},
    {"GuiMinimapCtrl", false},
};

// Returns the documentation of an export, or "<missing>" when there is none by that name. An
// unregistered class then fails as a readable text mismatch instead of through a null pointer.
std::string docOf(const std::string& bindingName)
{
   const EngineFunctionInfo* info = ConsoleTest::findExport(bindingName.c_str());
   return info ? info->docString() : "<missing>";
}
} // namespace

TEST(EngineExportDocs, CreateAndStaticGetTypeCarryTheirClassesTexts)
{
   for (const ExportDocCase& c : kExportDocCases)
   {
      const std::string name = c.className;
      std::string create = "Create a new " + name + " instance.";
      std::string type = "Get the type info object for the " + name + " class.";
      if (c.full)
      {
         // The two endings differ and are compared exactly: this one follows a single line break
         // and ends with a full stop, while the type text has a blank line before "@return" and no
         // full stop.
         create += "\n@return A new " + name + " instance with a reference count of 1.";
         type += "\n\n@return The type info object for " + name;
      }
      // The binding name joins "fn", the class and the function, so SimSet is looked up as
      // "fnSimSet_create" and "fnSimSet_staticGetType". The class name is added to the message
      // because the loop runs on after a failure.
      EXPECT_EQ(docOf("fn" + name + "_create"), create) << name;
      EXPECT_EQ(docOf("fn" + name + "_staticGetType"), type) << name;
   }
}
