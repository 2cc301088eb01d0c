#pragma once

// GameTSCtrl: the game's main 3D view. Its camera is the one of the client's connection to the
// server (its control object's view), it draws the world through the game's world render, and it
// hands mouse presses, releases and the wheel to script methods of the same names with the mouse
// point, the camera position and the direction of the pick ray through the point. Mouse moves are
// consumed. The map screen's view derives from it.

#include "gui/3d/guiTSControl.h"

class GameTSCtrl : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GameTSCtrl);

   GameTSCtrl();

   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   void onMiddleMouseUp(const GuiInputEvent& event) override;

   bool queryCamera(ViewQuery* query) override;
   void renderWorld(const RectI& updateRect) override;

   /// Calls the script method with the mouse point, the camera position and the pick direction,
   /// each as text of at most 31 characters.
   void callMouseScript(const char* method, const GuiInputEvent& event);
   /// The three texts callMouseScript passes for the mouse point.
   void mouseScriptArguments(const Point2I& mousePoint, char screen[32], char camera[32], char direction[32]);

   /// Flipped by "snapToggle": while set, mouse moves end at once.
   static bool smSnapLine;

protected:
   /// callMouseScript when the control's namespace has the method.
   void callIfDefined(const char* method, const GuiInputEvent& event);
};

/// Fills a view query from the client's connection to the server: its view object, camera
/// transform, near and far planes and field of view. False without a game connection to the
/// server or a camera transform.
bool fillCameraQueryFromConnection(ViewQuery* query);
