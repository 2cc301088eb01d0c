#pragma once

// GuiMaterialPreview: the editors' 3D view of one shape model under a directional light of its own,
// without scene fog and without motion blur. The right button turns the camera, the middle button
// pans its target, the left button swings the light and the wheel zooms; shift slows the pan and
// the light down by four.

#include "gui/3d/guiTSControl.h"
#include "math/mColor.h"

class LightInfo;
class TSShapeInstance;

class GuiMaterialPreview : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMaterialPreview);

   GuiMaterialPreview();
   ~GuiMaterialPreview() override;

   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   void onMiddleMouseUp(const GuiInputEvent& event) override;
   void onMiddleMouseDragged(const GuiInputEvent& event) override;
   bool queryCamera(ViewQuery* query) override;
   void renderWorld(const RectI& updateRect) override;

   /// Loads the model; a model that does not load leaves the view without one.
   void setModel(const char* shapeName);
   void deleteModel();
   /// The default zoom, pan, rotation and light. Without a model the target is the origin; before
   /// the first wake there is no light to reset.
   void reset();
   void setOrbitDistance(F32 distance);
   /// The colours are clamped to 0..1 with alpha 1; nothing before the first wake.
   void setLightColor(const ColorF& color);
   void setAmbientLightColor(const ColorF& color);

   TSShapeInstance* model() const { return mModel; }
   LightInfo* light() const { return mLight; }
   F32 orbitDistance() const { return mOrbitDist; }
   F32 minOrbitDistance() const { return mMinOrbitDist; }
   const Point3F& orbitTarget() const { return mOrbitPos; }
   const Point3F& cameraRotation() const { return mCameraRot; }
   const Point3F& panOffset() const { return mPanOffset; }

private:
   enum MouseState
   {
      None,
      Rotating,
      Panning,
      MovingLight,
   };

   void resetLight();
   void moveLight(const Point2I& delta, U8 modifiers);
   void pan(const Point2I& delta, U8 modifiers);
   /// The mouse point's move since the last event, remembering the new point.
   Point2I takeDelta(const GuiInputEvent& event);
   void startDrag(MouseState state, const GuiInputEvent& event);

   TSShapeInstance* mModel = nullptr;
   LightInfo* mLight = nullptr;
   MouseState mMouseState = None;
   Point2I mLastMousePoint = Point2I(0, 0);
   U32 mLastRenderTime = 0;
   Point3F mCameraRot;
   Point3F mCameraPos;
   MatrixF mCameraMatrix;
   Point3F mOrbitPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mPanOffset = Point3F(0.0f, 0.0f, 0.0f);
   F32 mOrbitDist = 5.0f;
   F32 mMaxOrbitDist = 5.0f;
   F32 mMinOrbitDist = 0.0f;
};
