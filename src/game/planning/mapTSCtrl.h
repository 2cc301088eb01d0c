#pragma once

// MapTSCtrl: the map screen's 3D view. It renders as the game's view and hands every button and
// drag event to a script method of the control with the cursor point, the camera position and the
// cursor ray's direction; it keeps the ground-plane move under the cursor between the previous and
// the current mouse point in two script fields (scripts pan the map by it), and on every mouse move
// reports the map-selectable object under the cursor (a prefab's child as its prefab) to the script
// function "onMapMouseover". Main thread only.

#include "gui/game/gameTSCtrl.h"

class MapTSCtrl : public GameTSCtrl
{
   typedef GameTSCtrl Parent;

public:
   DECLARE_CONOBJECT(MapTSCtrl);

   MapTSCtrl();
   static void initPersistFields();

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   void onMiddleMouseUp(const GuiInputEvent& event) override;
   void onMiddleMouseDragged(const GuiInputEvent& event) override;

   bool queryCamera(ViewQuery* query) override;
   void renderWorld(const RectI& updateRect) override;

   /// The ground under the previous cursor point minus the ground under the current one (z 0).
   /// A cursor ray parallel to the ground leaves the last move.
   void updateGroundMove(const GuiInputEvent& event);
   /// Finds the map-selectable object under the cursor and reports it to "onMapMouseover".
   void pickObject();

   Point3F lastGroundPointMove = Point3F(0.0f, 0.0f, 0.0f);
   F32 lastGroundPointMoveLen = 0.0f;

   SimObject* mouseOverObject() const { return mMouseOverObject; }
   const Point3F& lastEventRay() const { return mLastEventRay; }

private:
   /// The ground point under the ray from the camera through the screen point; false when the ray
   /// gives none (parallel to the ground).
   bool groundUnder(const Point2I& point, Point3F* ground, Point3F* direction) const;

   SimObjectPtr<SimObject> mMouseOverObject;
   GuiInputEvent mLast3DEvent;
   Point3F mLastEventRay = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mLastEventPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mCameraPosition = Point3F(0.0f, 0.0f, 0.0f);
   MatrixF mCameraTransform;
   bool mCameraOrtho = false;
};
