#pragma once

// Terrain actions: what a stroke or a scripted application does to a set of grid samples. Each
// vertex is recorded in the editor's undo selection before its first change; heights and
// materials reach the terrain through the editor's dirty rectangle.

#include "gui/editor/guiFilterCtrl.h"
#include "gui/worldEditor/terrainEditorData.h"
#include "util/gradientNoise2D.h"

class TerrainAction
{
public:
   enum ActionPhase
   {
      Begin,
      Update,
      End,
      Process,
   };

   explicit TerrainAction(TerrainEditorData* editor) : mTerrainEditor(editor) {}
   virtual ~TerrainAction() = default;
   virtual const char* getName() const = 0;
   virtual void process(Selection* selection, const TerrainEditEvent& event, bool selChanged,
                        ActionPhase phase) = 0;
   virtual void onActivate() {}

protected:
   /// Adds the sample, as it is now, to the stroke record.
   void record(const GridInfo& sample);
   /// Whether the selection is the editor's brush.
   bool isBrush(const Selection* selection) const;
   /// Adds every sample of the brush, as it is now, to the stroke record. A record only grows
   /// during a stroke, so the brush's contents recorded before are skipped whole, and of a moved
   /// brush the vertices inside the last recorded brush's rectangle are not looked up again.
   void recordBrush();

   TerrainEditorData* mTerrainEditor;

private:
   U64 mRecordedBrush = 0;
   U64 mRecordedInto = 0;
   /// Every (x, y) of this rectangle is in the record of serial mKnownInto.
   U64 mKnownInto = 0;
   Point2I mKnownMin = Point2I(0, 0);
   Point2I mKnownMax = Point2I(-1, -1);
   /// The samples one recording adds, kept between recordings so that they allocate once.
   Vector<const GridInfo*> mAdding;
};

#define VL2_TERRAIN_ACTION(Class, Name)                                                                      \
   class Class : public TerrainAction                                                                        \
   {                                                                                                         \
   public:                                                                                                   \
      using TerrainAction::TerrainAction;                                                                    \
      const char* getName() const override { return Name; }                                                  \
      void process(Selection* selection, const TerrainEditEvent& event, bool selChanged,                     \
                   ActionPhase phase) override;                                                              \
   }

VL2_TERRAIN_ACTION(SelectAction, "select");
VL2_TERRAIN_ACTION(DeselectAction, "deselect");
VL2_TERRAIN_ACTION(OutlineSelectAction, "outlineSelect");
VL2_TERRAIN_ACTION(PaintMaterialAction, "paintMaterial");
VL2_TERRAIN_ACTION(ClearMaterialsAction, "clearMaterials");
VL2_TERRAIN_ACTION(RaiseHeightAction, "raiseHeight");
VL2_TERRAIN_ACTION(LowerHeightAction, "lowerHeight");
VL2_TERRAIN_ACTION(SetHeightAction, "setHeight");
VL2_TERRAIN_ACTION(SetEmptyAction, "setEmpty");
VL2_TERRAIN_ACTION(ClearEmptyAction, "clearEmpty");
VL2_TERRAIN_ACTION(ScaleHeightAction, "scaleHeight");
VL2_TERRAIN_ACTION(FlattenHeightAction, "flattenHeight");
VL2_TERRAIN_ACTION(SmoothHeightAction, "smoothHeight");

#undef VL2_TERRAIN_ACTION

class ClearAction : public TerrainAction
{
public:
   using TerrainAction::TerrainAction;
   const char* getName() const override { return "clear"; }
   void process(Selection*, const TerrainEditEvent&, bool, ActionPhase) override {}
   /// Choosing the action clears the current selection at once.
   void onActivate() override;
};

class SoftSelectAction : public TerrainAction
{
public:
   using TerrainAction::TerrainAction;
   const char* getName() const override { return "softSelect"; }
   void process(Selection* selection, const TerrainEditEvent& event, bool selChanged,
                ActionPhase phase) override;

private:
   FilterCurve mFilter;
};

class BrushAdjustHeightAction : public TerrainAction
{
public:
   using TerrainAction::TerrainAction;
   const char* getName() const override { return "brushAdjustHeight"; }
   void process(Selection* selection, const TerrainEditEvent& event, bool selChanged,
                ActionPhase phase) override;

private:
   Point3F mNormal = Point3F(0.0f, 0.0f, 0.0f);
   F32 mDistance = 0.0f;
   Point3F mUp = Point3F(0.0f, 0.0f, 1.0f);
   F32 mReference = 0.0f;
   /// The press hit terrain: the plane is valid for this stroke.
   bool mPlaneValid = false;
};

class AdjustHeightAction : public BrushAdjustHeightAction
{
public:
   using BrushAdjustHeightAction::BrushAdjustHeightAction;
   const char* getName() const override { return "adjustHeight"; }
   void process(Selection* selection, const TerrainEditEvent& event, bool selChanged,
                ActionPhase phase) override;
};

class PaintNoiseAction : public TerrainAction
{
public:
   explicit PaintNoiseAction(TerrainEditorData* editor);
   const char* getName() const override { return "paintNoise"; }
   void process(Selection* selection, const TerrainEditEvent& event, bool selChanged,
                ActionPhase phase) override;

   enum
   {
      NoiseSize = 256
   };
   F32 fieldAt(U32 x, U32 y) const { return mNoiseData[(x % NoiseSize) + NoiseSize * (y % NoiseSize)]; }
   F32 scale() const { return mScale; }
   F32 maxNoise() const { return mMaxNoise; }

private:
   void makeField(U32 seed);

   GradientNoise2D mNoise;
   Vector<F32> mNoiseData;
   F32 mMinNoise = 0.0f;
   F32 mMaxNoise = 0.0f;
   F32 mScale = 0.0f;
};
