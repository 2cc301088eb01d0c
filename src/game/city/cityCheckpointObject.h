#pragma once

// CityCheckpointObject: the city map's checkpoint and squad icon, a static shape (all of TSStatic's
// loading, collision, rays, materials and timed move) that keeps a chosen size in pixels on screen,
// blending between a minimum and a maximum pixel size over a camera-distance range with an easing
// curve, and turns chosen nodes of its shape toward the camera or so that an icon points up on the
// screen ("nodeControl": node=MODE pairs separated by ';'). A client object where it is made; never
// ghosted. Main thread only.

#include "core/util/str.h"
#include "gameObjects/tsStatic.h"
#include "math/mEase.h"
#include "math/mMatrix.h"
#include "ts/tsShapeInstance.h"

class CityCheckpointObject;

enum NodeControlMode : S32
{
   NodeControlNone = 0,
   NodeControlFaceCamera = 1,
   NodeControlFaceCameraLockZ = 2,
   NodeControlFaceCameraFlipX = 3,
   NodeControlFaceCameraLockZFlipX = 4,
   NodeControlIconUp = 5,
};

/// Sets a controlled node's local transform from its entry.
class CityCheckpointNodeControlCallback : public TSCallback
{
public:
   void overrideNodeTransform(TSShapeInstance* instance, S32 node, MatrixF& localTransform) override;

   CityCheckpointObject* owner = nullptr;
   S32 entry = -1;
};

struct NodeControlEntry
{
   /// -1 while the shape has no node of the name.
   S32 nodeIndex = -1;
   /// As written: node lookups ignore case, the read-back keeps it.
   String nodeName;
   S32 mode = NodeControlNone;
   MatrixF defaultRotation;
   CityCheckpointNodeControlCallback callback;
};

class CityCheckpointObject : public TSStatic
{
   typedef TSStatic Parent;

public:
   DECLARE_CONOBJECT(CityCheckpointObject);
   static void initPersistFields();
   static void consoleInit();

   CityCheckpointObject();
   ~CityCheckpointObject() override;

   void onRemove() override;
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   Point3F renderScale() const override;

   /// The scale for a camera at 'distance' with the field of view (radians; the half height when
   /// orthographic) over a viewport 'viewportWidth' pixels wide. 1 while minExpectedIconSize is not
   /// positive; the last scale when the input gives no finite scale.
   F32 computeIconScale(F32 distance, F32 fov, bool ortho, F32 viewportWidth);
   F32 lastIconScale() const { return mLastIconScale; }

   /// Parses "node=MODE;..." into entries (mode names exactly as written) and resolves them.
   void setNodeControl(const char* text);
   /// The entries as "node=MODE;..." (NONE for a mode of no name).
   String getNodeControl() const;
   const Vector<NodeControlEntry>& nodeControlEntries() const { return mNodeControl; }
   /// Looks the entries' nodes up in the shape and hooks their callbacks.
   void setupNodeControlNodes();
   void clearNodeCallbacks();
   /// The saved camera (camera to world) the controlled nodes face.
   void setNodeControlCamera(const MatrixF& camera) { mSavedCamera = camera; }
   const MatrixF& nodeControlCamera() const { return mSavedCamera; }
   /// The local transform of a controlled node for its mode, the camera and its default rotation.
   static MatrixF nodeControlTransform(S32 mode, const MatrixF& camera, const MatrixF& defaultRotation);
   void applyNodeControl(S32 entry, MatrixF& localTransform) const;

   static const char* modeName(S32 mode);
   static S32 modeFromName(const char* name);

   bool testIconCamera = false;
   F32 minExpectedIconSize = 0.0f;
   F32 maxExpectedIconSize = 0.0f;
   F32 minIconSizeDistance = 1.0f;
   F32 maxIconSizeDistance = 1.0f;
   bool iconScaleObject = false;
   EaseF scalingEaseFunc = EaseF(Ease::In, Ease::Linear);
   bool isSelected = false;

   static bool smUseGlobalScaling;
   static bool smDebugIconScaling;

   static bool setNodeControlField(void* object, void* address, const char* index, const char* value);
   static const char* getNodeControlField(void* object, void* address, const char* data);

   /// The shape made again with its node-control entries resolved again ("resetShape").
   bool resetShape() { return createShape(); }

protected:
   bool createShape() override;
   bool ambientHeld() const override;
   /// The ambient thread steps only in the ticks.
   bool followsMatchClock() const override { return false; }
   const char* shapeErrorPrefix() const override { return "CityCheckpointObject"; }
   /// The city map re-skins its icons from script.
   bool takesScriptSkin() const override { return true; }
   /// A material put on by changeMaterial is prepared for meshes with tangents.
   const GFXVertFormat* changedMaterialFormat() const override;

private:
   void saveNodeControlCamera(SceneRenderState* state);

   MatrixF mSavedCamera;
   Vector<NodeControlEntry> mNodeControl;
   F32 mLastIconScale = -1.0f;
};
