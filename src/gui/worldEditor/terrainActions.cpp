/*
 * Carries out the terrain editor's strokes on a selection of grid samples: selecting, painting
 * materials, making and closing holes, and changing heights. The editor calls an action's process
 * with a phase; actions that change the terrain record the old samples in the editor's undo
 * selection, write the new ones through the editor and raise a flag for the later grid or material
 * update. Recording comes before the change, because the undo selection must hold the state from
 * before the stroke. Selecting actions touch only the editor's current selection and record
 * nothing.
 */
#include "gui/worldEditor/terrainActions.h"

#include "console/simEvents.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "math/mRandom.h"
#include "terrain/terrainBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each mask covers two bits, and the tests for non-zero accept either of them.
constexpr U32 kShift = 0x03;
constexpr U32 kCtrl = 0x0C;
// The material value that marks a hole, so paintable indices end at 254.
constexpr U8 kHole = 255;
using MathConstants::kPi;
} // namespace

void TerrainAction::record(const GridInfo& sample)
{
   // Without an undo selection nothing is recorded. A position already held is refused, so the
   // first sample recorded in a stroke, the oldest state, is the one kept.
   if (Selection* undo = mTerrainEditor->getUndoSelection())
      undo->add(sample);
}

bool TerrainAction::isBrush(const Selection* selection) const
{
   // Compares identity, not content: a copy of the brush does not count as the brush.
   return selection == mTerrainEditor->getBrush();
}

void TerrainAction::recordBrush()
{
   Selection* undo = mTerrainEditor->getUndoSelection();
   if (!undo)
      return;
   const Brush* brush = mTerrainEditor->getBrush();
   // The two serials tell whether this same brush content already went into this same undo
   // selection; a brush held still then costs nothing more.
   const U64 into = mTerrainEditor->getUndoSerial();
   if (mRecordedInto == into && mRecordedBrush == brush->contentSerial())
      return;
   // A sample whose (x, y) the record holds would be refused by add: skipping it changes nothing.
   // The rest are gathered and added in order in one batch.
   mAdding.clear();
   // The known rectangle is valid only for the undo selection it was recorded into; each of its
   // vertices is already held there. If it spans x 0 to 4 and a 5 by 5 brush moves one step right,
   // only the column at x 5 is gathered, 5 samples and not 25.
   const bool known = mKnownInto == into;
   const S32 x0 = mKnownMin.x, y0 = mKnownMin.y, x1 = mKnownMax.x, y1 = mKnownMax.y;
   Point2I min, max;
   const bool filled = brush->keyRectangle(min, max);
   if (known && filled)
   {
      // Column by column in the brush's order, visiting only the vertices outside the known
      // rectangle.
      const S32 rows = max.y - min.y + 1;
      // This walk relies on keyRectangle having found a full rectangle: samples lie column by
      // column with y rising, so column[y - min.y] is the vertex at y.
      const GridInfo* column = brush->begin();
      for (S32 x = min.x; x <= max.x; x++, column += rows)
      {
         if (x < x0 || x > x1)
         {
            for (S32 k = 0; k < rows; k++)
               mAdding.push_back(&column[k]);
            continue;
         }
         // The rows below the known rectangle, then those above it. If the brush lies wholly on
         // one side, one loop takes the whole column and the other runs empty.
         for (S32 y = min.y; y <= std::min(max.y, y0 - 1); y++)
            mAdding.push_back(&column[y - min.y]);
         for (S32 y = std::max(min.y, y1 + 1); y <= max.y; y++)
            mAdding.push_back(&column[y - min.y]);
      }
   }
   else
   {
      // A brush that is no full rectangle has no such layout and is tested sample by sample.
      for (const GridInfo& s : *brush)
         if (!known || s.pos.x < x0 || s.pos.x > x1 || s.pos.y < y0 || s.pos.y > y1)
            mAdding.push_back(&s);
   }
   undo->addEach(mAdding.begin(), mAdding.size());
   mRecordedInto = into;
   mRecordedBrush = brush->contentSerial();
   // Another shape of brush leaves the older rectangle in place, which still holds for the undo
   // selection it belongs to.
   if (filled)
   {
      mKnownInto = into;
      mKnownMin = min;
      mKnownMax = max;
   }
}

// --- selecting -----------------------------------------------------------------------------------

void SelectAction::process(Selection* selection, const TerrainEditEvent& event, bool selChanged,
                           ActionPhase phase)
{
   Selection* current = mTerrainEditor->mCurrentSel;
   // When the selection is the current one, the loop would change the list it walks.
   if (!selChanged || phase == Process || selection == current)
      return;
   for (const GridInfo& sample : *selection)
   {
      if (event.modifier & kCtrl)
      {
         current->remove(sample);
         continue;
      }
      GridInfo held;
      // For a vertex selected already, the primary mark is kept if either sample has it, and the
      // larger weight wins: 0.3 met by 0.8 gives 0.8, and 0.8 met by 0.3 stays.
      if (current->getSample(sample.pos, held))
      {
         held.primarySelect = held.primarySelect || sample.primarySelect;
         held.weight = std::max(held.weight, sample.weight);
         current->replace(held);
      }
      else
         current->add(sample);
   }
}

void DeselectAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged,
                             ActionPhase phase)
{
   Selection* current = mTerrainEditor->mCurrentSel;
   if (!selChanged || phase == Process || selection == current)
      return;
   for (const GridInfo& sample : *selection)
      current->remove(sample);
}

void ClearAction::onActivate()
{
   mTerrainEditor->mCurrentSel->reset();
}

void OutlineSelectAction::process(Selection*, const TerrainEditEvent& event, bool, ActionPhase phase)
{
   // Starting without shift replaces the selection, so it is emptied first; with shift the old one
   // is kept to be extended.
   if (phase == Begin && !(event.modifier & kShift))
      mTerrainEditor->mCurrentSel->reset();
}

void SoftSelectAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged,
                               ActionPhase phase)
{
   TerrainBlock* active = mTerrainEditor->getActiveTerrain();
   if (!active || !active->file())
      return;
   Selection* current = mTerrainEditor->mCurrentSel;
   // The current selection grows below: work from a copy of it.
   Selection copy;
   const Selection* source = selection;
   if (selection == current)
   {
      copy = *selection;
      source = &copy;
   }
   // In the other phases the curve fetched last stays in use.
   if (phase == Begin || phase == Process)
      mFilter = mTerrainEditor->softSelectCurve();
   const F32 radius = mTerrainEditor->mSoftSelectRadius;
   if (!selChanged || radius == 0.0f || !std::isfinite(radius))
      return;

   // Whole square sizes as the distances' unit; below 1 the square size itself.
   F32 q = std::trunc(active->getSquareSize());
   if (q < 1.0f)
      q = active->getSquareSize();
   // Written so that a NaN fails as well; q divides below.
   if (!(q > 0.0f) || !std::isfinite(q))
      return;
   // The number of squares to search on each side. Radius 10 with squares of 4 gives 2 + 1 = 3,
   // and the corners beyond the radius are dropped later. The cap is applied as a float, before
   // the conversion, so a huge radius cannot overflow the integer.
   const F32 reachF = std::min(std::trunc(std::fabs(radius) / q) + 1.0f, F32(active->blockSize()));
   const S32 reach = S32(reachF);

   // Each sample is taken by value, because its mark and weight change here while the source must
   // stay as it was.
   for (GridInfo s : *source)
   {
      s.primarySelect = true;
      s.weight = mFilter.valueAt(0.0f);
      // add refuses a position already held, and replace then brings in the primary mark and the
      // full weight.
      if (!current->add(s))
         current->replace(s);
      for (S32 x = s.pos.x - reach; x <= s.pos.x + reach; x++)
      {
         for (S32 y = s.pos.y - reach; y <= s.pos.y + reach; y++)
         {
            const F32 dx = F32(x - s.pos.x), dy = F32(y - s.pos.y);
            const F32 distance = std::sqrt(dx * dx + dy * dy) * q;
            if (distance > radius)
               continue;
            // The curve is read from 0 at the selected vertex to 1 at the radius.
            const F32 value = mFilter.valueAt(distance / radius);
            GridInfo held;
            if (current->getSample(GridPos(x, y), held))
            {
               // Where the surroundings of two selected vertices overlap, the larger weight stays,
               // whatever the order; a primary vertex is never weakened.
               if (!held.primarySelect && value > held.weight)
               {
                  held.weight = value;
                  current->replace(held);
               }
               continue;
            }
            Vector<GridInfo> samples;
            mTerrainEditor->getGridInfos(GridPos(x, y, s.pos.terrain), samples);
            for (GridInfo& added : samples)
            {
               added.weight = value;
               added.primarySelect = false;
               current->add(added);
            }
         }
      }
   }
}

// --- materials -----------------------------------------------------------------------------------

void PaintMaterialAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged, ActionPhase)
{
   const S32 index = mTerrainEditor->mPaintIndex;
   // An index outside 0 to 254 paints nothing; 255 would make holes.
   if (!selChanged || index < 0 || index >= S32(kHole))
      return;
   const U8 m = U8(index);
   const F32 minAngle = mTerrainEditor->getSlopeLimitMinAngle(),
             maxAngle = mTerrainEditor->getSlopeLimitMaxAngle();
   const bool slopeTest = minAngle > 0.0f || maxAngle < 90.0f;
   // A slope angle becomes a bound on the normal's z, which shrinks as the ground gets steeper, so
   // the smallest angle gives the largest z. Limits of 30 and 60 degrees give z from 0.5 to about
   // 0.866.
   const F32 zmax = std::sin((90.0f - minAngle) * kPi / 180.0f);
   const F32 zmin = std::sin((90.0f - maxAngle) * kPi / 180.0f);
   TerrainBlock* active = mTerrainEditor->getActiveTerrain();

   for (GridInfo& s : *selection)
   {
      if (slopeTest)
      {
         Point3F normal;
         if (!active)
            continue;
         const F32 square = active->getSquareSize();
         if (!active->normalAtPosition(Point2F(F32(s.pos.x) * square, F32(s.pos.y) * square), &normal, true,
                                       true) ||
             normal.z > zmax || normal.z < zmin)
            continue;
      }
      // Vertices that have the material already are left out of the undo record, and painting does
      // not close holes.
      if (s.material == m || s.material == kHole)
         continue;
      // Pressure is the chance that a vertex is painted in one application.
      if (globalRandomGenerator.randomUnit() > mTerrainEditor->getBrushPressure())
         continue;
      // Marked before recording, so that the undo sample carries the mark together with the old
      // material.
      s.materialChanged = true;
      record(s);
      s.material = m;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsMaterialUpdate = true;
}

void ClearMaterialsAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged,
                                   ActionPhase)
{
   if (!selChanged)
      return;
   for (GridInfo& s : *selection)
   {
      s.materialChanged = true;
      record(s);
      s.material = 0;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsMaterialUpdate = true;
}

void SetEmptyAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged, ActionPhase)
{
   if (!selChanged)
      return;
   mTerrainEditor->mIsMissionDirty = true;
   for (GridInfo& s : *selection)
   {
      // An existing hole is skipped, so the undo record holds only vertices that change.
      if (s.material == kHole)
         continue;
      s.materialChanged = true;
      record(s);
      s.material = kHole;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

void ClearEmptyAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged, ActionPhase)
{
   if (!selChanged)
      return;
   mTerrainEditor->mIsMissionDirty = true;
   for (GridInfo& s : *selection)
   {
      if (s.material != kHole)
         continue;
      s.materialChanged = true;
      record(s);
      // The hole value replaced the earlier material, so a closed hole starts again with material
      // 0.
      s.material = 0;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

// --- heights -------------------------------------------------------------------------------------

namespace
{
/// The height of the vertex under the brush (its first sample); false without one.
bool brushCentreHeight(TerrainEditorData* editor, F32& out)
{
   // The centre is read afresh from the terrain, not from the brush's samples.
   Vector<GridInfo> centre;
   editor->getGridInfos(editor->getBrush()->getGridPos(), centre);
   if (centre.empty())
      return false;
   out = centre[0].height;
   return true;
}
} // namespace

void RaiseHeightAction::process(Selection* selection, const TerrainEditEvent&, bool, ActionPhase phase)
{
   F32 centre;
   if (!isBrush(selection) || phase == End || !brushCentreHeight(mTerrainEditor, centre))
      return;
   // One application moves by a thirtieth of the setting. With 60 and a centre at 100 the step is
   // 2 and the cap 102, so the limit rises with the centre from one application to the next.
   const F32 step = mTerrainEditor->mAdjustHeightVal / 30.0f;
   const F32 cap = centre + step;
   // Recording reads only the brush's own samples: every sample is recorded before the writes.
   recordBrush();
   mTerrainEditor->stepGridHeights(*selection, step, cap, true);
   mTerrainEditor->mNeedsGridUpdate = true;
}

void LowerHeightAction::process(Selection* selection, const TerrainEditEvent&, bool, ActionPhase phase)
{
   F32 centre;
   if (!isBrush(selection) || phase == End || !brushCentreHeight(mTerrainEditor, centre))
      return;
   const F32 step = mTerrainEditor->mAdjustHeightVal / -30.0f;
   // The limit never goes below 0: with a setting of 60 and the centre at 1, the step is -2 and
   // the floor 0, not -1.
   const F32 floor = std::max(0.0f, centre + step);
   recordBrush();
   mTerrainEditor->stepGridHeights(*selection, step, floor, false);
   mTerrainEditor->mNeedsGridUpdate = true;
}

void SetHeightAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged, ActionPhase)
{
   if (!selChanged)
      return;
   // Taken by reference, so the selection's own samples follow the terrain and a later application
   // starts from the new heights.
   for (GridInfo& s : *selection)
   {
      record(s);
      s.height = mTerrainEditor->mSetHeightVal;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

void ScaleHeightAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged, ActionPhase)
{
   if (!selChanged)
      return;
   for (GridInfo& s : *selection)
   {
      record(s);
      s.height *= mTerrainEditor->mScaleVal;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

void FlattenHeightAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged, ActionPhase)
{
   if (!selChanged || selection->empty())
      return;
   F32 sum = 0.0f;
   U32 primaries = 0;
   for (const GridInfo& s : *selection)
   {
      if (s.primarySelect)
      {
         sum += s.height;
         primaries++;
      }
   }
   // Without a primary sample there is no target height.
   if (primaries == 0)
      return;
   // Only primary samples make up the mean; the softly selected ones around them have no say in
   // it.
   const F32 target = sum / F32(primaries);
   for (GridInfo& s : *selection)
   {
      record(s);
      // Other samples go part of the way by weight: with target 10, a height of 20 at weight 0.25
      // becomes 17.5.
      s.height = s.primarySelect ? target : s.height + (target - s.height) * s.weight;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

void SmoothHeightAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged, ActionPhase)
{
   if (!selChanged || selection->empty())
      return;
   F32 sum = 0.0f;
   // A pass of its own, because the mean needs all the old heights before the first one is
   // changed.
   for (const GridInfo& s : *selection)
   {
      record(s);
      sum += s.height;
   }
   const F32 mean = sum / F32(selection->size());
   F32& factor = mTerrainEditor->mSmoothFactor;
   // factor refers to the editor's setting, so the clamped value is stored there too.
   factor = std::clamp(factor, 0.0f, 1.0f);
   for (GridInfo& s : *selection)
   {
      // With mean 10, factor 0.5 and weight 1, a height of 30 becomes 20.
      s.height += (mean - s.height) * factor * s.weight;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

PaintNoiseAction::PaintNoiseAction(TerrainEditorData* editor) : TerrainAction(editor)
{
   // A fixed seed gives a usable field from construction on; the first Begin replaces it.
   makeField(5342219);
}

void PaintNoiseAction::makeField(U32 seed)
{
   // The order matters: the seed shapes the fill, and the range is measured on the filled data.
   // The scale comes out negative, as the minimum is below the maximum: a range of -1 to 2 gives
   // 1.5 / -3 = -0.5.
   mNoise.reseed(seed);
   mNoiseData.setSize(NoiseSize * NoiseSize);
   mNoise.fillFractal(mNoiseData, NoiseSize, 12, 1.0f, 5.0f);
   GradientNoise2D::findRange(&mNoiseData, mMinNoise, mMaxNoise, NoiseSize);
   // A flat field adds nothing.
   mScale = mMinNoise != mMaxNoise ? 1.5f / (mMinNoise - mMaxNoise) : 0.0f;
}

void PaintNoiseAction::process(Selection* selection, const TerrainEditEvent&, bool selChanged,
                               ActionPhase phase)
{
   // Each stroke gets a new field, seeded from the simulation time, and keeps it until the next
   // Begin.
   if (phase == Begin)
      makeField(Sim::currentTime());
   if (!selChanged)
      return;
   for (GridInfo& s : *selection)
   {
      record(s);
      const F32 n = fieldAt(U32(s.pos.x), U32(s.pos.y));
      // Subtracting the scaled maximum shifts the field: with scale -0.5 and maximum 2, 1 is added
      // to n before weight and factor apply.
      s.height += (n - mScale * mMaxNoise) * s.weight * mTerrainEditor->mNoiseFactor;
      mTerrainEditor->setGridInfo(s);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

// --- dragging heights ----------------------------------------------------------------------------

void BrushAdjustHeightAction::process(Selection* selection, const TerrainEditEvent& event, bool,
                                      ActionPhase phase)
{
   TerrainBlock* active = mTerrainEditor->getActiveTerrain();
   if (phase == Process || !active)
      return;

   if (phase == Begin)
   {
      mTerrainEditor->mBrushPinned = true;
      mTerrainEditor->requestMouseCapture();
      // The drag plane contains the terrain's up axis and faces the camera: its normal is the
      // camera's forward direction with the upward part taken out. Mouse movement on that plane
      // can then be read as height.
      mUp = active->transformRef().getColumn(2);
      const Point3F forward = mTerrainEditor->getCameraTransform().getColumn(1);
      Point3F side = mCross(forward, mUp);
      side.normalizeGuarded();
      mNormal = mCross(mUp, side);
      mNormal.normalizeGuarded();
      Point3F hit;
      mPlaneValid = mTerrainEditor->pickTerrain(event, hit) != nullptr;
      if (!mPlaneValid)
         return;
      // Puts the plane through the hit point; the reference is that point's height along the up
      // axis, from which the gain is measured.
      mDistance = -mDot(hit, mNormal);
      mReference = mDot(hit, mUp);
      for (GridInfo& s : *selection)
      {
         record(s);
         // Later heights are worked out from this start and not from the previous step, so moving
         // the mouse back restores them.
         s.startHeight = s.height;
      }
      return;
   }

   if (phase == End)
   {
      mTerrainEditor->releaseMouseCapture();
      return;
   }

   // A press that hit no terrain gave no plane: nothing moves in this stroke.
   if (!mPlaneValid)
      return;
   const Point3F start = event.pos, end = event.pos + event.vec * 1000.0f;
   const F32 along = mDot(mNormal, end - start);
   // Where the mouse ray's line meets the plane. For a ray almost parallel to it a huge parameter
   // avoids the division by nearly zero, and the clamp below still bounds the height.
   const F32 t = std::fabs(along) < 0.000001f ? 1e20f : -(mDot(mNormal, start) + mDistance) / along;
   const Point3F onPlane = start + (end - start) * t;
   const F32 gained = mDot(onPlane, mUp) - mReference;
   for (GridInfo& s : *selection)
   {
      // With a gain of 8, weight 0.5 and start height 100, the vertex goes to 104.
      s.height = std::clamp(gained * s.weight + s.startHeight, 0.0f, 2047.0f);
      mTerrainEditor->setGridHeight(s, s.height);
   }
   mTerrainEditor->mNeedsGridUpdate = true;
}

void AdjustHeightAction::process(Selection*, const TerrainEditEvent& event, bool selChanged,
                                 ActionPhase phase)
{
   // The same drag, applied to the editor's current selection in place of the one passed in.
   BrushAdjustHeightAction::process(mTerrainEditor->mCurrentSel, event, selChanged, phase);
}
