#pragma once

// GuiTerrPreviewCtrl: an old top-down preview of the terrain under the camera, kept for old editor
// GUIs. It binds to the terrain editor named "ETerrainEditor" and draws crosses at the terrain's
// centre, lines through its origin 256 pixels apart and the camera's heading as a red wedge. Two
// script points (root and origin) are stored, with y negated, and not drawn.

#include "gui/core/guiControl.h"
#include "math/mPoint2.h"

class GFXStateBlock;
class TerrainEditorData;

class GuiTerrPreviewCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiTerrPreviewCtrl);

   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;

   /// The value brought into [0, size] by whole sizes; the size must be positive and finite.
   static F32 wrapToTerrain(F32 value, F32 size);

   void setRoot() { mRoot += mOrigin, mOrigin = Point2F(0.0f, 0.0f); }
   void reset() { mRoot = mOrigin = Point2F(0.0f, 0.0f); }
   void setOrigin(const Point2F& origin) { mOrigin = Point2F(origin.x, negated(origin.y)); }
   /// Root and origin from "x y x y"; missing numbers are 0.
   void setValue(const char* text);
   Point2F getRoot() const { return Point2F(mRoot.x, negated(mRoot.y)); }
   Point2F getOrigin() const { return Point2F(mOrigin.x, negated(mOrigin.y)); }
   TerrainEditorData* getTerrainEditor() const;

private:
   /// Negation that keeps 0 as 0 (scripts read "0", not "-0").
   static F32 negated(F32 value) { return 0.0f - value; }

   Point2F mRoot = Point2F(0.0f, 0.0f);
   Point2F mOrigin = Point2F(0.0f, 0.0f);
   Point2F mWorldScreenCenter = Point2F(1024.0f, 1024.0f);
   Point2F mCamera = Point2F(0.0f, 0.0f);
   F32 mTerrainSize = 2048.0f;
   /// The editor object, held weakly; its terrain editor part is found again at each use.
   SimObjectPtr<SimObject> mTerrainEditor;
   GFXStateBlock* mLineStateBlock = nullptr;
};
