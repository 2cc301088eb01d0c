#pragma once

// The convex editor's tools: a tool sees the editor's 3D mouse events first and may consume them.
// ConvexEditorCreateTool sketches a new box-shaped ConvexShape: Alt + press and drag draws the base
// on the surface under the mouse, the release starts the height stage, moving the mouse sets the
// height and the next click finishes and records "Create ConvexShape". The pending shape is held
// weakly: a script deleting it ends the sketch. The tool also builds extrusions of a face.

#include "gameObjects/world/convexShape.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mRect.h"

class GuiConvexEditorCtrl;
struct Gui3DMouseEvent;

class ConvexEditorTool
{
public:
   /// Event answers.
   enum EventResult : S32
   {
      NotHandled = 0,
      Handled = 1,
      Done = 2,
      Failed = 3,
   };

   explicit ConvexEditorTool(GuiConvexEditorCtrl* owner) : editor(owner) {}
   virtual ~ConvexEditorTool() = default;

   virtual void onActivated(ConvexEditorTool* previous) {}
   virtual void onDeactivated(ConvexEditorTool* next) {}
   virtual S32 toolMouseDown(const Gui3DMouseEvent& event) { return NotHandled; }
   virtual S32 toolMouseUp(const Gui3DMouseEvent& event) { return NotHandled; }
   virtual S32 toolMouseMove(const Gui3DMouseEvent& event) { return NotHandled; }
   virtual S32 toolMouseDragged(const Gui3DMouseEvent& event) { return NotHandled; }
   virtual void toolRenderScene(const RectI& updateRect) {}
   virtual void toolRenderOverlay() {}

   GuiConvexEditorCtrl* editor;
};

class ConvexEditorCreateTool : public ConvexEditorTool
{
   typedef ConvexEditorTool Parent;

public:
   explicit ConvexEditorCreateTool(GuiConvexEditorCtrl* owner);
   ~ConvexEditorCreateTool() override;

   void onActivated(ConvexEditorTool* previous) override;
   void onDeactivated(ConvexEditorTool* next) override;
   S32 toolMouseDown(const Gui3DMouseEvent& event) override;
   S32 toolMouseUp(const Gui3DMouseEvent& event) override;
   S32 toolMouseMove(const Gui3DMouseEvent& event) override;
   S32 toolMouseDragged(const Gui3DMouseEvent& event) override;

   /// A new shape standing on the face: its first two surfaces lie in the face's plane, one side
   /// surface stands on each edge. Registered and in "MissionGroup" when that exists; not recorded.
   ConvexShape* buildExtrusion(ConvexShape* shape, S32 face);

   S32 stage = -1;
   SimObjectPtr<ConvexShape> newShape;
   PlaneF workPlane;
   MatrixF startTransform;
   Point3F sketchSize = Point3F(0.1f, 0.1f, 0.1f);

private:
   /// The event's ray meeting the work plane, in the sketch frame; false when it misses.
   bool rayOnWorkPlane(const Gui3DMouseEvent& event, Point3F* local) const;
   void resizeSketch();
};
