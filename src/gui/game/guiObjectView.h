#pragma once

// GuiObjectView: a 3D view of one shape model, optionally with a second model mounted on one of its
// nodes and one looping animation, lit by a directional light of its own. The camera orbits the
// model's centre: the left button turns it, the right button moves it nearer or farther. It draws
// no game world.

#include "core/util/str.h"
#include "gui/3d/guiTSControl.h"
#include "math/mColor.h"

class LightInfo;
class TSShapeInstance;
class TSThread;

class GuiObjectView : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiObjectView);

   GuiObjectView();
   ~GuiObjectView() override;

   static void initPersistFields();
   void onStaticFieldModified(const char* fieldName, const char* value) override;

   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;
   bool queryCamera(ViewQuery* query) override;
   void renderWorld(const RectI& updateRect) override;

   /// Raises the script callbacks of the mouse entering and leaving.
   virtual void raiseMouseEnter();
   virtual void raiseMouseLeave();

   /// Loads the primary model; a model that does not load leaves the view without one.
   void setObjectModel(const char* shapeName);
   /// Loads the model mounted on the primary one.
   void setMountedObject(const char* shapeName);
   void setSkin(const char* skinName);
   void setMountSkin(const char* skinName);
   /// The mount node by number ("mount<n>") when the text begins with a digit, else by name; then
   /// loads the mounted model.
   void setMount(const char* shapeName, const char* nodeIndexOrName);
   /// The sequence by index when the text begins with a digit, else by name.
   void setSequence(const char* indexOrName);
   void setOrbitDistance(F32 distance);
   void setLightColor(const ColorF& color);
   void setLightAmbient(const ColorF& color);
   void setLightDirection(const Point3F& direction);

   const String& modelName() const { return mModelName; }
   const String& skin() const { return mSkinName; }
   const String& mountedModelName() const { return mMountedModelName; }
   const String& mountSkin() const { return mMountSkinName; }
   F32 orbitDistance() const { return mOrbitDist; }
   F32 minOrbitDistance() const { return mMinOrbitDist; }
   F32 cameraSpeed() const { return mCameraSpeed; }
   void setCameraSpeed(F32 speed) { mCameraSpeed = speed; }
   const Point3F& cameraRotation() const { return mCameraRot; }
   const Point3F& orbitTarget() const { return mOrbitPos; }
   S32 mountNode() const { return mMountNode; }
   S32 sequence() const { return mSequence; }
   const MatrixF& mountTransform() const { return mMountTransform; }
   TSShapeInstance* model() const { return mModel; }
   TSShapeInstance* mountedModel() const { return mMountedModel; }
   TSThread* thread() const { return mThread; }
   LightInfo* light() const { return mLight; }

private:
   enum MouseState
   {
      None,
      Rotating,
      Zooming,
   };

   void initAnimation();
   void initMount();
   void deleteModel();

   String mModelName;
   String mSkinName;
   String mAnimSequence;
   String mMountedModelName;
   String mMountSkinName;
   String mMountNodeName = "mount0";
   /// The skin names last applied to the models: what a re-skin swaps from.
   String mAppliedSkin;
   String mAppliedMountSkin;
   ColorF mLightColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF mLightAmbient = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   Point3F mLightDirection = Point3F(0.0f, 0.707f, -0.707f);
   F32 mOrbitDist = 5.0f;
   F32 mMinOrbitDist = 0.0f;
   F32 mMaxOrbitDist = 5.0f;
   F32 mCameraSpeed = 0.01f;

   TSShapeInstance* mModel = nullptr;
   TSShapeInstance* mMountedModel = nullptr;
   S32 mMountNode = -1;
   MatrixF mMountTransform;
   S32 mSequence = -1;
   TSThread* mThread = nullptr;
   U32 mLastAnimTime = 0;
   LightInfo* mLight = nullptr;
   MouseState mMouseState = None;
   Point2I mLastMousePoint = Point2I(0, 0);
   Point3F mOrbitPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mCameraRot = Point3F(0.0f, 0.0f, 3.9f);
   Point3F mCameraPos = Point3F(0.0f, 1.75f, 1.25f);
   MatrixF mCameraMatrix;
};
