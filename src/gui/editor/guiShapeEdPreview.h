#pragma once

// GuiShapeEdPreview: the shape editor's 3D view of one shape file on its own. It lights the model
// with a sun of its own, plays animation thread slots (with ping-pong and blends), mounts other
// shapes on the model's nodes, orbits, pans and zooms its own camera in perspective, picks nodes
// and moves or rotates them with the gizmo, draws collision meshes, bounds and the skeleton, keeps
// statistics of the detail level drawn and exports the model with its mounts as COLLADA.
// Main thread only.

#include "core/util/str.h"
#include "gui/worldEditor/editTSCtrl.h"
#include "math/mColor.h"

class LightInfo;
class SceneRenderState;
class TSShapeInstance;
class TSThread;

class GuiShapeEdPreview : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiShapeEdPreview);

   /// One animation thread slot.
   struct Thread
   {
      TSThread* key = nullptr;
      String seqName;
      S32 direction = 1;
      bool pingpong = false;
   };

   /// One shape hung on a node of the model (or at its origin with node -1).
   struct MountedShape
   {
      enum Type : S32
      {
         Object = 0,
         Image = 1,
         Wheel = 2,
      };
      ~MountedShape();
      TSShapeInstance* shape = nullptr;
      S32 node = -1;
      MatrixF transform;
      S32 type = Object;
      Thread thread;
   };

   GuiShapeEdPreview();
   ~GuiShapeEdPreview() override;

   static void initPersistFields();

   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   void onMiddleMouseUp(const GuiInputEvent& event) override;
   void onMiddleMouseDragged(const GuiInputEvent& event) override;
   void renderWorld(const RectI& updateRect) override;
   void renderGui(const Point2I& offset, const RectI& updateRect) override;
   void renderGrid() override;
   /// Nothing: the camera axis belongs to the base view's world drawing, which the preview's own
   /// frame replaces.
   void renderCameraAxis() override {}
   bool getCameraTransform(MatrixF* out) override;
   void getSceneBounds(Box3F& bounds) override;
   void on3DMouseWheelUp(const Gui3DMouseEvent& event) override;
   void on3DMouseWheelDown(const Gui3DMouseEvent& event) override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent& event) override;
   void setDisplayType(S32 type) override;
   /// Reports the active thread's position to the host's slot or the script.
   virtual void onThreadPosChanged(F32 pos, bool inTransition);

   // --- model, detail and meshes ---------------------------------------------------------------
   /// Loads the model; an empty path leaves the preview empty and succeeds.
   bool setModel(const char* shapePath);
   void refreshShape();
   void updateNodeTransforms();
   /// Bounds of detail `currentDL` with the current node transforms; all zeros without a model.
   Box3F computeShapeBounds() const;
   bool getMeshHidden(const char* name) const;
   void setMeshHidden(const char* name, bool hidden);
   void setAllMeshesHidden(bool hidden);
   /// Forces a detail level, even one past the shape's smallest visible level.
   void setCurrentDetail(S32 level);
   /// The per-frame detail choice and statistics.
   void updateDetailLevel(const SceneRenderState* state);

   // --- threads --------------------------------------------------------------------------------
   void addThread();
   void removeThread(S32 slot);
   S32 getThreadCount() const { return S32(mThreads.size()); }
   const char* getThreadSequence() const;
   void setThreadSequence(const char* name, F32 duration, F32 pos, bool play);
   void refreshThreadSequences();
   void setTimeScale(F32 scale);
   void advanceThreads(F32 dt);
   F32 getActiveThreadPos() const;
   void setActiveThreadPos(F32 pos);
   S32 getActiveThreadDirection() const;
   void setActiveThreadDirection(S32 dir);
   bool getActiveThreadPingPong() const;
   void setActiveThreadPingPong(bool on);

   // --- mounted shapes -------------------------------------------------------------------------
   bool mountShape(const char* shapePath, const char* nodeName, const char* type, S32 slot);
   void setMountNode(S32 slot, const char* nodeName);
   void unmountShape(S32 slot);
   void unmountAll();
   const char* getMountThreadSequence(S32 slot) const;
   void setMountThreadSequence(S32 slot, const char* name);
   F32 getMountThreadPos(S32 slot) const;
   void setMountThreadPos(S32 slot, F32 pos);
   F32 getMountThreadDir(S32 slot) const;
   void setMountThreadDir(S32 slot, F32 dir);

   // --- camera and nodes -----------------------------------------------------------------------
   void fitToShape();
   void setOrbitPos(const Point3F& pos) { mOrbitPos = pos; }
   /// The node whose 16-pixel square holds the event's point, nearest first; -1.
   S32 pickNode(const Gui3DMouseEvent& event) const;
   void projectNodes();

   // --- drawing and export ---------------------------------------------------------------------
   void updateSun();
   void exportToCollada(const char* path);

   // --- read access ----------------------------------------------------------------------------
   TSShapeInstance* model() const { return mModel; }
   LightInfo* sun() const { return mSun; }
   const Vector<Thread>& threads() const { return mThreads; }
   const Vector<MountedShape*>& mounts() const { return mMounts; }
   const Point3F& orbitPos() const { return mOrbitPos; }
   const Point3F& cameraRot() const { return mCameraRot; }
   void setCameraRot(const Point3F& rot) { mCameraRot = rot; }
   F32 panStep() const { return mPanStep; }
   F32 zoomStep() const { return mZoomStep; }
   S32 hoverNode() const { return validNode(mHoverNode); }
   S32 editCounter() const { return mEditCounter; }
   bool gizmoDragging() const { return mGizmoDragging; }
   F32 timeScale() const { return mTimeScale; }
   const Vector<Point3F>& projectedNodes() const { return mProjectedNodes; }
   /// The node index when it names a node of the model, else -1.
   S32 validNode(S32 node) const;
   /// The object index when it names an object of the model, else -1.
   S32 validObject(S32 object) const;
   /// The active thread's slot when it names one, else null.
   Thread* activeThreadSlot();
   const Thread* activeThreadSlot() const;

   // Fields.
   bool mEditSun = false;
   S32 mSelectedNode = -1;
   S32 mSelectedObject = -1;
   S32 mSelectedObjDetail = 0;
   Point2I mGridDimension = Point2I(30, 30);
   bool mRenderNodes = false;
   bool mRenderGhost = false;
   bool mRenderBounds = false;
   bool mRenderObjBox = false;
   bool mRenderColMeshes = false;
   bool mRenderMounts = true;
   ColorI mSunDiffuse = ColorI(255, 255, 255, 255);
   ColorI mSunAmbient = ColorI(140, 140, 140, 255);
   F32 mSunAngleX = 45.0f;
   F32 mSunAngleZ = 135.0f;
   S32 mActiveThread = -1;
   bool mFixedDetail = true;
   F32 mOrbitDist = 5.0f;
   S32 mCurrentDL = 0;
   S32 mDetailSize = 0;
   S32 mDetailPolys = 0;
   F32 mPixelSize = 0.0f;
   S32 mNumMaterials = 0;
   S32 mNumDrawCalls = 0;
   S32 mNumBones = 0;
   S32 mNumWeights = 0;
   S32 mColMeshes = 0;
   S32 mColPolys = 0;
   /// Storage the active-thread fields name; their accessors act on the active thread instead.
   F32 mThreadPosField = 0.0f;
   S32 mThreadDirectionField = 0;
   bool mThreadPingPongField = false;

private:
   void applyThreadSequence(Thread& slot, TSShapeInstance* shape, const char* name, F32 duration, F32 pos,
                            bool play);
   void clearModel();
   void countCollision();
   void dragLeft(const GuiInputEvent& event);
   void editSelectedNode();
   void drawModel(const RectI& updateRect);
   void drawCollisionMeshes();
   void drawSunArrows();
   void drawNodes();
   void drawNodeAxes(S32 node, const ColorI& color);
   void drawNodeName(S32 node, const ColorI& color);
   void drawGizmoAt(const MatrixF& transform);
   /// The world matrix from a node of the model to a mounted shape.
   MatrixF mountMatrix(const MountedShape& mount) const;

   TSShapeInstance* mModel = nullptr;
   LightInfo* mSun = nullptr;
   Vector<Thread> mThreads;
   Vector<MountedShape*> mMounts;
   F32 mTimeScale = 1.0f;
   U32 mLastRenderTime = 0;
   S32 mHoverNode = -1;
   Vector<Point3F> mProjectedNodes;
   Point3F mOrbitPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mCameraRot = Point3F(0.0f, 0.0f, 3.9f);
   F32 mPanStep = 1.0f;
   F32 mZoomStep = 1.0f;
   S32 mEditCounter = 0;
   bool mGizmoDragging = false;
   bool mRightButtonDown = false;
   /// Saved at each frame for picking and fitting: the vertical pixels per unit at distance one.
   F32 mPixelsPerUnit = 0.0f;
};
