#pragma once

// LevelElementEditor: the common base of the level editor tools (the collision check editor, the
// light editor and the wall editor). It is a script object, not a GUI control: scripts make one per
// tool with its gizmoProfile set, and the match manager keeps at most one of them active. While
// active it takes the plan view's mouse events as ground points in game coordinates
// (forwardPlanMouseToEditor) and draws its overlay once a frame (renderEditorInstance).
//
// The base keeps the element rectangle with its eight resize handles and their hit test, a Gizmo
// made from the profile, the overlay state block, the interaction state the tools share and the
// drawing of the manager's grid plane. Script callbacks may delete the editor: callers of
// raiseCallback/raiseGlobal end their event when those report the editor gone. Main thread only.

#include "console/dynamicTypes.h"
#include "console/simObject.h"
#include "core/util/refBase.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

class MatInstance;
class DedavudeZozoroz;
class GFXStateBlock;
class Gizmo;
class GizmoProfile;
class SceneRenderState;
struct GuiWorldMouseEvent;
struct ObjectRenderInst;

class LevelElementEditor : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(LevelElementEditor);

   /// Handle numbers: the corners, the strips (top is the side of smaller y), none and the inside.
   enum Handle : S32
   {
      HandleTopLeft = 0,
      HandleTopRight = 1,
      HandleBottomLeft = 2,
      HandleBottomRight = 3,
      HandleLeft = 4,
      HandleTop = 5,
      HandleRight = 6,
      HandleBottom = 7,
      HandleNone = 8,
      HandleInside = 9,
   };
   static constexpr S32 kHandleCount = 8;
   /// Side of a corner handle and thickness of a strip, in game units.
   static constexpr F32 kHandleSize = 16.0f;

   /// Mouse buttons as the plan view numbers them.
   enum Button : S32
   {
      LeftButton = 0,
      MiddleButton = 1,
      RightButton = 2,
   };

   /// The plan view's mouse events that reach the active editor.
   enum PlanMouseEvent : S32
   {
      LeftDown,
      RightDown,
      LeftUp,
      MiddleUp,
      RightUp,
      Move,
      LeftDrag,
      RightDrag,
   };

   /// The manager's grid block as renderGrid reads it.
   struct GridSettings
   {
      F32 planeSize = 10.0f;
      ColorI planeColor;
      ColorI originColor;
      ColorI minorTickColor;
      bool draw = false;
      bool snapTo = false;
      bool enable = false;
      S32 minorTicks = 9;
      F32 sizePixelBias = 10.0f;
   };

   LevelElementEditor();
   ~LevelElementEditor() override;

   static void initPersistFields();
   /// SimObject's fields and gizmoProfile: the field list every editor class declares.
   static void declareEditorFields();
   bool onAdd() override;
   /// An editor deleted while active is deactivated and cleared from the manager first.
   void onRemove() override;

   // --- the operations the tools override ----------------------------------------------------------
   virtual void onActivated();
   virtual void onDeactivated();
   virtual void render(ObjectRenderInst* instance, SceneRenderState* state, MatInstance* overrideMaterial);
   virtual S32 hitTestHandle(const Point2F& point);
   /// Lays out the handles around the rectangle; an override may rewrite the rectangle.
   virtual void setElementRect(RectF& rect);
   virtual void onMouseDown(S32 button, const Point2F& point);
   virtual void onMouseUp(S32 button, const Point2F& point);
   virtual void onMouseMove(const Point2F& point);
   virtual void onMouseDragged(S32 button, const Point2F& point, const Point2F& step);

   bool isActive() const { return active; }
   const RectF& getElementRect() const { return elementRect; }
   const RectF& getHandleRect(S32 handle) const { return handleRects[handle]; }
   Gizmo* getGizmo() const;
   GizmoProfile* getGizmoProfile() const;

   // --- activation, mouse and rendering through the match manager ----------------------------------
   /// The manager's active editor; null without a manager or an active editor.
   static LevelElementEditor* getActiveEditor();
   /// Deactivates the active editor and activates the given one; given null (or anything that is
   /// not an editor) clears the active editor, disablePlaying and the level-editor flag.
   static void setActiveEditor(SimObject* editor);
   /// The plan view's mouse event, as a ground point (and a drag step), to the active editor. The
   /// view's event with its camera ray, when given, is the editor's planEvent during the call.
   static void forwardPlanMouseToEditor(PlanMouseEvent event, const Point2F& point,
                                        const Point2F& step = Point2F(0.0f, 0.0f),
                                        const GuiWorldMouseEvent* viewEvent = nullptr);
   /// The render callback of the encounter display's editor instance: the active editor's render.
   static void renderEditorInstance(ObjectRenderInst* instance, SceneRenderState* state,
                                    MatInstance* overrideMaterial);

   // --- helpers for the tools -----------------------------------------------------------------------
   static GridSettings gridSettingsOf(const DedavudeZozoroz& manager);
   /// Draws the minor and major grid planes around the camera while the draw flag is set.
   void renderGrid(const GridSettings& grid);
   /// The cell count renderGrid draws for a camera height (engine units) and N minor ticks.
   static S32 gridCellCount(F32 cameraHeight, S32 minorTicks);
   /// Makes the overlay state block on first use and applies it to the device.
   void applyOverlayStateBlock();

   /// Calls the script method on this editor; false when the call deleted the editor (the caller
   /// must end its event without touching the editor). An editor already being deleted calls no
   /// script and answers true, so that its deactivation runs to the end.
   bool raiseCallback(const char* method);
   bool raiseCallback(const char* method, const char* argument);
   /// Calls a global script function; false when the call deleted this editor.
   bool raiseGlobal(const char* function, S32 argc, const char* const* argv);
   /// The manager's side of a tool's activation: the match rewound to the turn start, disablePlaying
   /// and the level-editor flag set.
   /// And of its deactivation: the walls flagged for rebuilding, the edits made the turn start, both
   /// flags cleared.
   static void enterLevelEditing();
   static void leaveLevelEditing();

   // --- the shared state, in the order the tools rely on ----------------------------------------------
   bool boxSelecting = false;
   bool rotateMode = false;
   bool pressedInside = false;
   StrongRefPtr<GFXStateBlock> overlayStateBlock;
   SimObjectPtr<Gizmo> gizmo;
   /// Script field; the editor cannot be registered without it.
   SimObjectPtr<GizmoProfile> gizmoProfile;
   Point2F pressPoint = Point2F(0.0f, 0.0f);
   RectF handleRects[kHandleCount];
   S32 activeHandle = HandleNone;
   S32 hoveredHandle = HandleNone;
   RectF elementRect;
   RectF dragStartRect;
   bool active = false;
   bool dragged = false;
   Point2F accumulatedDrag = Point2F(0.0f, 0.0f);
   Point2F lastDragPoint = Point2F(0.0f, 0.0f);
   Point3F rotationReference = Point3F(0.0f, 0.0f, 0.0f);
   /// The plan view's event being handled, with the camera ray under the cursor; null outside a
   /// forwarded event and for events that came without a view.
   const GuiWorldMouseEvent* planEvent = nullptr;

protected:
   /// The half-open test of handles and the element rectangle: left and top borders inside.
   static bool rectContains(const RectF& rect, const Point2F& point);
};

DefineConsoleType(TypeLevelElementEditor, LevelElementEditor*);
extern S32 TypeLevelElementEditorRef;

ENGINE_EXPORT_FULL_DOCS(LevelElementEditor);
