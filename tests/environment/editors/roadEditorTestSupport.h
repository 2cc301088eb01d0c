#pragma once

// The fixture of the road-editor tests: the game-view fixture (OpenGL on the offscreen driver, a
// client connected over loopback to a server in this process whose control object is a camera
// looking down on the origin) with a flat static ground shape, "EUndoManager", "MissionGroup",
// and helpers that click, drag and move the mouse at world points through an editor view.

#include "environment/editors/guiSplineEditorCtrl.h"

#include "console/simSet.h"
#include "environment/environmentTestSupport.h"
#include "gui/game/gameViewTestSupport.h"
#include "gui/guiPixelCheck.h"
#include "scene/objectTypes.h"
#include "util/undo.h"

#include <string>

namespace RoadEditorTest
{
/// A flat static shape: the plane z = 0 over 1000 units around the origin.
class FlatGround : public SceneObject
{
public:
   FlatGround()
   {
      mTypeMask |= StaticShapeObjectType | StaticObjectType;
      setObjBox(Box3F(Point3F(-500.0f, -500.0f, -1.0f), Point3F(500.0f, 500.0f, 0.0f)));
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      if (!(start.z > 0.0f && end.z <= 0.0f))
         return false;
      info->t = start.z / (start.z - end.z);
      info->point = start + (end - start) * info->t;
      info->normal.set(0.0f, 0.0f, 1.0f);
      info->object = this;
      return true;
   }
};

class RoadEditorFixture : public GameViewTest::GameViewFixture
{
protected:
   void makeGameProfiles() override
   {
      eval("new GizmoProfile(EditGizmoProfile);"
           "new GuiControlProfile(EditorViewProfile) { canKeyFocus = true; opaque = false; };");
   }

   void TearDown() override
   {
      eval("if (isObject(MissionGroup)) MissionGroup.delete(); if (isObject(EUndoManager)) "
           "EUndoManager.delete();"
           "$log = \"\";");
      GameViewTest::GameViewFixture::TearDown();
   }

   /// The level: ground, camera 60 units above the origin looking straight down, the undo manager
   /// and "MissionGroup" (each when asked).
   void level(bool undoManager = true, bool missionGroup = true,
              const Point3F& camera = Point3F(0.0f, 0.0f, 60.0f))
   {
      place(new FlatGround(), MatrixF());
      connect(placeCamera(MatrixF(EulerAnglesF(1.5707963f, 0.0f, 0.0f), camera)));
      if (undoManager)
         eval("new UndoManager(EUndoManager);");
      if (missionGroup)
         eval("new SimGroup(MissionGroup);");
   }

   /// Shows an editor of the class named Editor (128 x 128 at the canvas origin) and draws a frame
   /// so that it can project.
   template<class T> T* showEditor(const char* className, const std::string& fields = "")
   {
      const std::string declaration = std::string("new ") + className +
                                      "(Editor) { position = \"0 0\"; extent = \"128 128\"; "
                                      "profile = EditorViewProfile; gizmoProfile = EditGizmoProfile; " +
                                      fields + " };";
      // A test that deleted its editor makes another on the same screen.
      if (named<GuiControl>("Screen"))
         eval(("Screen.add(" + declaration.substr(0, declaration.size() - 1) + ");").c_str());
      else
         show(declaration);
      T* editor = named<T>("Editor");
      if (editor)
         frame();
      return editor;
   }

   /// Puts a road into the scene's container, as a level's objects are (the test's client has no
   /// scene of its own).
   template<class T> static T* inScene(T* object)
   {
      if (object && !object->getContainer())
         SceneContainer::global().addObject(object);
      return object;
   }

   /// The screen point of a world point in the last frame.
   static Point2I screenOf(GuiSplineEditorCtrl* editor, const Point3F& world)
   {
      Point3F screen;
      editor->project(world, &screen);
      return Point2I(S32(screen.x), S32(screen.y));
   }

   static Gui3DMouseEvent eventAt(GuiSplineEditorCtrl* editor, const Point2I& point, U8 modifier = 0,
                                  U8 clicks = 1)
   {
      GuiInputEvent gui;
      gui.mousePoint = point;
      gui.modifier = modifier;
      gui.mouseClickCount = clicks;
      Gui3DMouseEvent event;
      editor->make3DMouseEvent(event, gui);
      return event;
   }

   /// A click at the ground point: down and up, with a mouse move there first.
   static void clickAt(GuiSplineEditorCtrl* editor, const Point3F& world, U8 clicks = 1)
   {
      clickAtScreen(editor, screenOf(editor, world), clicks);
   }
   static void clickAtScreen(GuiSplineEditorCtrl* editor, const Point2I& point, U8 clicks = 1)
   {
      editor->on3DMouseMove(eventAt(editor, point));
      editor->on3DMouseDown(eventAt(editor, point, 0, clicks));
      editor->on3DMouseUp(eventAt(editor, point));
   }
   static void moveTo(GuiSplineEditorCtrl* editor, const Point3F& world)
   {
      editor->on3DMouseMove(eventAt(editor, screenOf(editor, world)));
   }
   static void pressReturn(GuiSplineEditorCtrl* editor)
   {
      GuiInputEvent key;
      key.keyCode = KEY_RETURN;
      editor->onKeyDown(key);
   }

   /// Whether a pixel within 'radius' of the point has the colour (tolerance 2).
   static bool colourNear(GBitmap* image, const Point2I& point, const GLTest::Rgb& colour, S32 radius = 1)
   {
      for (S32 y = point.y - radius; y <= point.y + radius; y++)
         for (S32 x = point.x - radius; x <= point.x + radius; x++)
            if (x >= 0 && y >= 0 && x < S32(image->getWidth()) && y < S32(image->getHeight()) &&
                GuiTest::near(at(image, x, y), colour, 2))
               return true;
      return false;
   }

   static UndoManager* undoManager() { return Sim::lookupObjectOf<UndoManager>("EUndoManager"); }
   /// The name of the newest undo action, empty without one.
   static std::string nextUndo()
   {
      UndoManager* manager = undoManager();
      return manager && !manager->undoStack().empty() ? manager->undoStack().last()->actionName().chars()
                                                      : "";
   }
   static SimGroup* missionGroup() { return Sim::lookupObjectOf<SimGroup>("MissionGroup"); }
   static std::string log() { return Con::readVariable("$log"); }
   static void clearLog() { Con::writeVariable("$log", ""); }

   /// Script callbacks that append "name[arguments]" to $log, from an empty log: the callbacks an
   /// earlier test of the program defined stay defined and may have logged since.
   void recordCallbacks(const char* className, const char* roadCallback = "onRoadSelected")
   {
      clearLog();
      const std::string cls = className;
      eval(("function " + cls + "::" + roadCallback +
            "(%this, %a) { $log = $log @ \"road[\" @ %a @ \"] \"; }"
            "function " +
            cls +
            "::onNodeSelected(%this, %a, %b) { $log = $log @ \"node[\" @ %a @ "
            "(%b $= \"\" ? \"\" : \",\" @ %b) @ \"] \"; }"
            "function " +
            cls +
            "::onNodeModified(%this, %a) { $log = $log @ \"modified[\" @ %a @ \"] \"; }"
            "function " +
            cls + "::paletteSync(%this, %a) { $log = $log @ \"palette[\" @ %a @ \"] \"; }")
               .c_str());
   }
};
} // namespace RoadEditorTest
