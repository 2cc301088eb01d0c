#pragma once

// Helpers of the GUI tests: a script fixture with the null device, the base profiles and cursor
// every control needs ("GuiDefaultProfile", "GuiTooltipProfile", "DefaultCursor"), font caches in the
// test's game folder, and small helpers to make controls.

#include "console/scriptTestSupport.h"
#include "core/gameVolume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/textureAtlasCache.h"
#include "platform/platformFont.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "windowManager/platformWindowMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace GuiTest
{
/// The profiles the engine's controls fall back to, as the game folder defines them (fonts of the
/// default face at size 14).
inline const char* baseProfiles()
{
   return "new GuiControlProfile(GuiDefaultProfile) { modal = true; border = 0; fontType = \"Arial\"; "
          "fontSize = 14; fillColor = \"200 200 200 255\"; borderColor = \"0 0 0 255\"; "
          "fontColor = \"0 0 0 255\"; };"
          "new GuiControlProfile(GuiTooltipProfile) { opaque = true; border = 1; fontType = \"Arial\"; "
          "fontSize = 14; fillColor = \"255 255 200 255\"; borderColor = \"0 0 0 255\"; "
          "fontColor = \"0 0 0 255\"; };";
}

class GuiFixture : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      Platform::createFontDeviceContext();
      mGame = std::make_unique<GameVolume>(false);
      beforeDevice();
      if (!GFXDevice::get())
         new GFXNullDevice;
      Con::writeVariable("$GUI::fontCacheDirectory", gameFile("fonts").c_str());
      eval(baseProfiles());
      afterProfiles();
   }
   void TearDown() override
   {
      ScriptRunTest::ScriptFixture::TearDown();
      TextureAtlasCache::release();
      PlatformWindowManager::destroySingleton();
      GFXDevice::destroyCurrent();
      // A canvas lists the adapters when it is added.
      GFXInit::cleanup();
      mGame.reset();
   }
   /// Runs before the device is made; a test that wants another device makes it here.
   virtual void beforeDevice() {}
   virtual void afterProfiles() {}

   template<class T = GuiControl> T* named(const char* name) { return Sim::lookupObjectOf<T>(name); }
   /// A registered control of class T, optionally named, added to the parent when given.
   template<class T = GuiControl> T* make(const char* name = nullptr, GuiControl* parent = nullptr)
   {
      T* control = new T();
      if (name)
         control->assignName(name);
      EXPECT_TRUE(control->registerWithSim());
      if (parent)
         parent->addObject(control);
      return control;
   }

   /// Copies the game's shaders into the game folder: a real device draws nothing without them.
   void copyGameShaders()
   {
      std::filesystem::copy(VL2Test::sourcePath("/game/shaders"), mGame->native("shaders"),
                            std::filesystem::copy_options::recursive);
   }
   /// The native path of a file in the game folder (the working path).
   std::string gameFile(const std::string& name) const { return mGame->native(name); }
   /// Draws a picture with ImageMagick's convert (the arguments before the output) and writes it
   /// as an 8-bit RGBA PNG at 'name' in the game folder.
   void writeImage(const std::string& name, std::vector<std::string> args)
   {
      const std::string path = gameFile(name);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      args.insert(args.begin(), "/usr/bin/convert");
      args.insert(args.end(), {"-depth", "8", "PNG32:" + path});
      std::string output;
      ASSERT_EQ(VL2Test::runProgram(args, &output), 0) << output;
   }

   std::unique_ptr<GameVolume> mGame;
};
} // namespace GuiTest
