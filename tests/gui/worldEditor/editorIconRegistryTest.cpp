// The editor icon registry with real image files: icons found by class, by the nearest ancestor
// with an icon and else the default icon; names compared ignoring case; adds that keep or replace
// an icon; clearing; and the script functions with their messages.

#include "gui/utility/editorIconRegistry.h"

#include "gameObjects/gameBase.h"
#include "gfx/gfxTextureObject.h"
#include "gui/guiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EditorIconRegistryTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      EditorIconRegistry::get().clear();
      writeImage("icons/SceneObject.png", {"-size", "4x4", "xc:red"});
      writeImage("icons/SimSet.png", {"-size", "4x4", "xc:lime"});
      writeImage("icons/default.png", {"-size", "4x4", "xc:blue"});
      writeImage("other/player.png", {"-size", "8x8", "xc:yellow"});
      writeImage("other/crate.png", {"-size", "2x2", "xc:white"});
      mGame->folder().write("other/broken.png", "not an image");
   }
   void TearDown() override
   {
      EditorIconRegistry::get().clear();
      GuiFixture::TearDown();
   }

   EditorIconRegistry& registry() { return EditorIconRegistry::get(); }
   /// The path text a script gets for an icon file of the game folder (its working path).
   static std::string iconPath(const std::string& name) { return name; }
   std::string byClass(const char* name)
   {
      return eval(("return EditorIconRegistry::findIconByClassName(\"" + std::string(name) + "\");").c_str());
   }
};

TEST_F(EditorIconRegistryTest, LookupsFallBackToAncestorsThenTheDefault)
{
   eval("EditorIconRegistry::loadFromPath(\"icons/\");");
   EXPECT_EQ(registry().iconCount(), 2u) << "one icon per class with an image, the default apart";
   ASSERT_NE(registry().defaultIcon(), nullptr);

   struct Case
   {
      const char* className;
      const char* icon;
   };
   const Case cases[] = {
       {"SceneObject", "icons/SceneObject.png"},
       {"GameBase", "icons/SceneObject.png"},
       {"Camera", "icons/SceneObject.png"},
       {"SimSet", "icons/SimSet.png"},
       {"SimGroup", "icons/SimSet.png"},
       {"WorldEditorSelection", "icons/SimSet.png"},
       {"SimObject", "icons/default.png"},
       {"ScriptObject", "icons/default.png"},
       // Names are compared ignoring case, in the table and in the class list.
       {"sceneobject", "icons/SceneObject.png"},
       {"GAMEBASE", "icons/SceneObject.png"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(byClass(c.className), iconPath(c.icon)) << c.className;

   // By object: the object's own class, then its ancestors.
   eval("new SceneObject(Rock); new SimGroup(Pile); new ScriptObject(Note);");
   EXPECT_EQ(eval("return EditorIconRegistry::findIconBySimObject(Rock);"),
             iconPath("icons/SceneObject.png"));
   EXPECT_EQ(eval("return EditorIconRegistry::findIconBySimObject(Pile);"), iconPath("icons/SimSet.png"));
   EXPECT_EQ(eval("return EditorIconRegistry::findIconBySimObject(Note);"), iconPath("icons/default.png"));
   EXPECT_TRUE(registry().hasOwnClassIcon(Sim::lookupObject("Rock")));
   EXPECT_FALSE(registry().hasOwnClassIcon(Sim::lookupObject("Pile"))) << "parents are not consulted";
   EXPECT_EQ(registry().findIcon(static_cast<const SimObject*>(nullptr)), registry().defaultIcon());
   GameBase* game = new GameBase;
   ASSERT_TRUE(game->registerWithSim());
   Sim::rootGroup()->addObject(game);
   EXPECT_EQ(registry().findIcon(game), registry().findIcon("SceneObject"));
   EXPECT_FALSE(registry().hasOwnClassIcon(game));

   // Names that are no class and objects that do not exist.
   mCapture.clear();
   EXPECT_EQ(byClass("NoSuchClass"), iconPath("icons/default.png"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EditorIconRegistry::findIcon, passed className NoSuchClass was not an "
                            "AbstractClassRep!"));
   EXPECT_EQ(eval("return EditorIconRegistry::findIconBySimObject(NoSuchObject);"), "");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            "EditorIconRegistry::findIcon, parameter NoSuchObject was not a SimObject!"));

   // After clear every lookup is empty.
   eval("EditorIconRegistry::clear();");
   EXPECT_EQ(registry().iconCount(), 0u);
   EXPECT_EQ(byClass("SceneObject"), "");
   EXPECT_EQ(byClass("NoSuchClass"), "");
   EXPECT_EQ(eval("return EditorIconRegistry::findIconBySimObject(Rock);"), "");
}

TEST_F(EditorIconRegistryTest, AddsKeepOrReplaceIcons)
{
   // Without a default icon, unknown classes have no icon at all.
   eval("EditorIconRegistry::add(\"player\", \"other/player.png\");");
   EXPECT_EQ(byClass("Player"), iconPath("other/player.png"));
   EXPECT_EQ(byClass("SimObject"), "");

   struct Case
   {
      const char* call;
      const char* icon;
   };
   const Case cases[] = {
       // "Player" is the same key as "player": without overwrite the old icon stays.
       {"EditorIconRegistry::add(\"Player\", \"other/crate.png\", false);", "other/player.png"},
       {"EditorIconRegistry::add(\"Player\", \"other/crate.png\", 0);", "other/player.png"},
       {"EditorIconRegistry::add(\"Player\", \"other/crate.png\", \"no\");", "other/player.png"},
       {"EditorIconRegistry::add(\"Player\", \"other/crate.png\", \"TRUE\");", "other/crate.png"},
       {"EditorIconRegistry::add(\"Player\", \"other/player.png\", 0.5);", "other/player.png"},
       {"EditorIconRegistry::add(\"PLAYER\", \"other/crate.png\");", "other/crate.png"},
       // An image that does not load changes nothing, overwrite or not.
       {"EditorIconRegistry::add(\"Player\", \"other/broken.png\", true);", "other/crate.png"},
       {"EditorIconRegistry::add(\"Player\", \"other/missing.png\", true);", "other/crate.png"},
   };
   for (const Case& c : cases)
   {
      eval(c.call);
      EXPECT_EQ(byClass("Player"), iconPath(c.icon)) << c.call;
   }
   EXPECT_EQ(registry().iconCount(), 1u);

   // Loading a folder without overwrite keeps icons already there; the default is replaced.
   eval("EditorIconRegistry::add(\"SceneObject\", \"other/crate.png\");"
        "EditorIconRegistry::loadFromPath(\"icons/\", false);");
   EXPECT_EQ(byClass("SceneObject"), iconPath("other/crate.png"));
   EXPECT_EQ(byClass("SimSet"), iconPath("icons/SimSet.png"));
   EXPECT_EQ(byClass("SimObject"), iconPath("icons/default.png"));
   eval("EditorIconRegistry::loadFromPath(\"icons/\");");
   EXPECT_EQ(byClass("SceneObject"), iconPath("icons/SceneObject.png"));

   // A folder without a default image empties the default icon.
   eval("EditorIconRegistry::loadFromPath(\"other/\");");
   EXPECT_EQ(registry().defaultIcon(), nullptr);
   EXPECT_EQ(byClass("SimObject"), "");
}

TEST_F(EditorIconRegistryTest, TheIconsGoWithTheDevice)
{
   eval("EditorIconRegistry::loadFromPath(\"icons/\");");
   ASSERT_GT(registry().iconCount(), 0u);
   GFXDevice::destroyCurrent();
   EXPECT_EQ(registry().iconCount(), 0u);
   EXPECT_EQ(registry().defaultIcon(), nullptr);
}
} // namespace

TEST_F(EditorIconRegistryTest, LookupsSeeIconsAddedToAncestorsAfterThem)
{
   // Lookups are remembered by class: an icon added later, to the class or to a nearer ancestor,
   // is found by the next lookup.
   eval("EditorIconRegistry::add(\"SimSet\", \"icons/SimSet.png\");");
   EXPECT_EQ(byClass("Camera"), "");
   EXPECT_EQ(byClass("SimGroup"), iconPath("icons/SimSet.png"));
   eval("EditorIconRegistry::add(\"SceneObject\", \"icons/SceneObject.png\");");
   EXPECT_EQ(byClass("Camera"), iconPath("icons/SceneObject.png"));
   eval("EditorIconRegistry::add(\"GameBase\", \"other/player.png\");");
   EXPECT_EQ(byClass("Camera"), iconPath("other/player.png"));
   EXPECT_EQ(byClass("SceneObject"), iconPath("icons/SceneObject.png"));
   eval("EditorIconRegistry::add(\"SimGroup\", \"other/crate.png\", true);");
   EXPECT_EQ(byClass("SimGroup"), iconPath("other/crate.png"));
   // A default set after the lookups is what classes without an icon get.
   eval("EditorIconRegistry::clear(); EditorIconRegistry::add(\"SimSet\", \"icons/SimSet.png\");");
   EXPECT_EQ(byClass("Camera"), "");
   registry().setDefaultIcon(registry().findIcon("SimSet"));
   EXPECT_EQ(byClass("Camera"), iconPath("icons/SimSet.png"));
}
