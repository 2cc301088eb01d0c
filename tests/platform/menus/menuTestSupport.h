#pragma once

// Helpers of the menu tests: a script fixture with the select signal, a window on SDL's dummy
// driver and a stand-in canvas named "Canvas" that owns it; menus built by scripts go with the sim.

#include "console/scriptTestSupport.h"
#include "platform/menus/canvasWindowAccessor.h"
#include "platform/menus/nativeMenu.h"
#include "platform/menus/popupMenu.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "windowManager/sdl/win32Window.h"
#include "windowManager/windowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MenuTest
{
/// What the GUI's canvas is to the menus: an object that owns a window.
class TestCanvas : public SimObject, public CanvasWindowAccessor
{
public:
   PlatformWindow* platformWindow() override { return window; }
   PlatformWindow* window = nullptr;
};

class MenuFixture : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      PopupMenu::createEventSignal();
      ModalAnswers::clear();
      WindowTest::useDummyVideo();
      mWindow = static_cast<Win32Window*>(
          PlatformWindowManager::singleton()->createWindow(nullptr, GFXVideoMode(), false));
      ASSERT_NE(mWindow, nullptr);
      mCanvas = new TestCanvas();
      mCanvas->window = mWindow;
      mCanvas->assignName("Canvas");
      ASSERT_TRUE(mCanvas->registerWithSim());
      // A canvas without a window, as before the GUI opens one.
      mBareCanvas = new TestCanvas();
      mBareCanvas->assignName("BareCanvas");
      ASSERT_TRUE(mBareCanvas->registerWithSim());
      eval("$log = \"\";");
   }
   void TearDown() override
   {
      mCanvas->deleteObject();
      mBareCanvas->deleteObject();
      ScriptRunTest::ScriptFixture::TearDown();
      NativeMenuBars::forgetWindow(mWindow);
      PlatformWindowManager::destroySingleton();
      PopupMenu::destroyEventSignal();
      ModalAnswers::clear();
   }

   PopupMenu* menu(const char* name) { return Sim::lookupObjectOf<PopupMenu>(name); }
   NativeMenu* bar() { return NativeMenuBars::menuBarOf(mWindow); }
   /// The texts of the window's menu-bar items, in order.
   std::vector<std::string> barTitles()
   {
      std::vector<std::string> titles;
      for (U32 i = 0; bar() && i < bar()->itemCount(); i++)
         titles.push_back(bar()->itemAt(i)->text.chars());
      return titles;
   }
   /// Defines callbacks on the named menu that append "name:callback(args)" to $log; "onSelectItem"
   /// answers 'handled'. An object finds the methods of its name only when they exist before it is
   /// made.
   void logCallbacks(const char* name, const char* handled = "true")
   {
      std::string n = name;
      eval(("function " + n + "::onSelectItem(%this, %pos, %text) { $log = $log @ \"" + n +
            ":select(\" @ %pos @ \",\" @ %text @ \")\"; return " + handled + "; }")
               .c_str());
      eval(("function " + n + "::onAttachToMenuBar(%this, %canvas, %pos, %title) { $log = $log @ \"" + n +
            ":attach(\" @ %pos @ \",\" @ %title @ \")\"; }")
               .c_str());
      eval(("function " + n + "::onRemoveFromMenuBar(%this, %canvas) { $log = $log @ \"" + n + ":remove\"; }")
               .c_str());
   }
   /// The callbacks logged since the last call.
   std::string takeLog()
   {
      std::string log = eval("return $log;");
      eval("$log = \"\";");
      return log;
   }

   Win32Window* mWindow = nullptr;
   TestCanvas* mCanvas = nullptr;
   TestCanvas* mBareCanvas = nullptr;
};
} // namespace MenuTest
