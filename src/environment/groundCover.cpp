/*
 * Keeps a square grid of generated cells around the view position and fills them with billboards
 * and shapes placed on the terrain. updateGrid turns the element budget into a count per cell,
 * calls initialize when the grid is empty or its size or count has changed, shifts the surviving
 * cells and has generateCell make missing ones through fillCell. mCellPool owns these cells, while
 * the grid, the scratch grid and the free list hold plain pointers into it. Terrain edits push
 * overlapping cells back to the free list for a later updateGrid to refill. packUpdate and
 * unpackUpdate carry the settings.
 */
#include "environment/groundCover.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "environment/fxReplication.h"
#include "environment/groundCoverCell.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mRandom.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "shaderGeneration/featureType.h"
#include "terrain/terrainBlock.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

S32 GroundCover::smRenderedCells = 0;
S32 GroundCover::smRenderedBillboards = 0;
S32 GroundCover::smRenderedBatches = 0;
S32 GroundCover::smRenderedShapes = 0;
F32 GroundCover::smDensityScale = 1.0f;

// Completed here so the header needs no buffer types. The unique_ptr that holds it needs the full
// type wherever it deletes one, so this must stay above the destructor and freeCells.
struct GroundCover::IndexBuffer
{
   GFXPrimBufferRef buffer;
};

namespace
{
/// A camera coordinate divided into cells, kept inside the S32 range so that far-away or broken
/// positions never overflow the conversion.
S32 cellCoordinate(F32 value)
{
   // Floor, not truncation: -0.2 must give cell -1, or the cells on both sides of zero would share
   // coordinate 0.
   const F64 cell = std::floor(F64(value));
   // Only NaN differs from itself; it is caught here because neither clamp nor the integer
   // conversion can deal with it.
   if (!(cell == cell))
      return 0;
   return S32(std::clamp(cell, -2147483648.0, 2147483647.0));
}

/// a + b with wrapping, as the grid's absolute coordinates are.
S32 wrapAdd(S32 a, S32 b)
{
   // Signed overflow is undefined in C++, so the sum is taken unsigned.
   return S32(U32(a) + U32(b));
}

U32 absolute(S32 value)
{
   // Unsigned negation also covers the lowest S32, giving 2147483648, where a plain -value would
   // overflow.
   return value < 0 ? 0u - U32(value) : U32(value);
}

/// Whether the box lies wholly outside one of the planes (normals point inside).
bool outsidePlanes(const PlaneF* planes, U32 count, const Box3F& box)
{
   return GroundCover::testPlanes(planes, count, box) == -1;
}
} // namespace

GroundCover::GroundCover() : mCuller(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF())
{
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask |= StaticObjectType | StaticShapeObjectType;
   // Every process builds its own cover: it is never sent over the network.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);

   // The name arrays start as an empty string, which initShapes and fillCell read as "no shape"
   // and "no layer filter".
   StringTableEntry empty = gInternTable->intern("");
   for (U32 i = 0; i < MAX_COVERTYPES; i++)
   {
      mBillboardRects[i] = RectF(0.0f, 0.0f, 1.0f, 1.0f);
      mShapeFilenames[i] = empty;
      mLayer[i] = empty;
      mInvertLayer[i] = false;
      // With probability 0 a type gets no share in initialize, so it places nothing until a
      // setting raises it.
      mProbability[i] = 0.0f;
      mSizeMin[i] = 1.0f;
      mSizeMax[i] = 1.0f;
      mSizeExponent[i] = 1.0f;
      mWindScale[i] = 1.0f;
      // 0 switches the slope test in fillCell off; it does not mean flat ground only.
      mMaxSlope[i] = 0.0f;
      mMinElevation[i] = -99999.0f;
      mMaxElevation[i] = 99999.0f;
      mMinClumpCount[i] = 1;
      mMaxClumpCount[i] = 1;
      mClumpCountExponent[i] = 1.0f;
      mClumpRadius[i] = 1.0f;
      mBillboardAspectScales[i] = 1.0f;
      mNormalizedProbability[i] = 0.0f;
   }
}

GroundCover::~GroundCover()
{
   deleteCells();
   deleteShapes();
   // The material instance is owned here; mMaterial is just looked up by name and is not deleted.
   delete mMatInst;
   mMatInst = nullptr;
}

// --- life -----------------------------------------------------------------------------------------

bool GroundCover::onAdd()
{
   if (!Parent::onAdd())
      return false;
   useGlobalBounds();
   updateWorldBounds();
   if (isClientObject())
   {
      initMaterial();
      initShapes();
      TerrainBlock::updateSignal().insertByOrder(this, &GroundCover::onTerrainUpdated, 0.5f);
      // Remembered so that onRemove takes out the delegate only if this object put it in.
      mTerrainHooked = true;
   }
   attachToScene();
   return true;
}

void GroundCover::onRemove()
{
   Parent::onRemove();
   deleteCells();
   deleteShapes();
   if (mTerrainHooked)
   {
      TerrainBlock::updateSignal().removeDelegate(this, &GroundCover::onTerrainUpdated);
      mTerrainHooked = false;
   }
   detachFromScene();
}

void GroundCover::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(0xFFFFFFFFu);
}

void GroundCover::deleteCells()
{
   // The pool holds the cells made by generateCell, whether in the grid or free, so this loop
   // deletes each of them once. The freeCells call below then drops the grid and free list
   // pointers, which dangle until it runs.
   for (GroundCoverCell* cell : mCellPool)
      delete cell;
   mCellPool.clear();
   freeCells();
}

void GroundCover::deleteShapes()
{
   for (U32 i = 0; i < MAX_COVERTYPES; i++)
   {
      // The instance goes before the resource it was built from is released.
      delete mShapeInstances[i];
      mShapeInstances[i] = nullptr;
      mShapes[i] = Resource<TSShape>();
   }
}

GFXPrimitiveBuffer* GroundCover::indexBuffer() const
{
   return mIndexBuffer ? mIndexBuffer->buffer.get() : nullptr;
}

F32 GroundCover::cellSize() const
{
   // The clamp keeps the divisor at 1 or more, even if a script has set a grid size that
   // updateGrid has not yet corrected.
   const S32 size = std::clamp(mGridSize, MinGridSize, MaxGridSize);
   // The diameter is spread over one cell fewer than the grid has; the spare cell takes up the
   // view position's offset within its cell. Radius 200 and size 7 give 400 / 6 = 66.7 units a
   // cell.
   return 2.0f * mRadius / F32(size - 1);
}

// --- material and shapes --------------------------------------------------------------------------

void GroundCover::initMaterial()
{
   delete mMatInst;
   mMatInst = nullptr;
   mMaterial = nullptr;
   if (!mMaterialName.hasNoChars())
   {
      mMaterial = Sim::lookupObjectOf<Material>(mMaterialName.chars());
      if (!mMaterial)
         Con::errorPrintf("GroundCover::_initMaterial - Material %s was not found.", mMaterialName.chars());
   }
   MaterialManager* materials = MaterialManager::get();
   // A missing or unnamed material falls back to the warning material, and initialize then takes
   // the billboard aspect from that one.
   if (mMaterial)
      mMatInst = mMaterial->newMatInstance();
   else if (materials)
      mMatInst = materials->instanceFromName("WarningMaterial");
   if (!mMatInst || !materials)
      return;
   ShaderFeatureSet features = materials->defaultFeatures();
   features.insert(MFT_Foliage);
   mMatInst->setFeatureContext(this);
   mMatInst->initFeatures(features, billboardFormat());
}

void GroundCover::initShapes()
{
   // Starting from empty slots means a type with no file name, or whose shape fails to load, keeps
   // a null instance. initialize and fillCell then treat it as a billboard type.
   deleteShapes();
   for (U32 i = 0; i < MAX_COVERTYPES; i++)
   {
      if (!mShapeFilenames[i] || !mShapeFilenames[i][0])
         continue;
      mShapes[i] = ResourceManager::instance().loadResource(Korvex::Path(mShapeFilenames[i]));
      TSShape* shape = mShapes[i].getPointer();
      if (!shape)
      {
         Con::warnPrintf("GroundCover::_initShapes() unable to load shape: %s", mShapeFilenames[i]);
         continue;
      }
      if (isClientObject() && shape->materialList)
         shape->materialList->setTextureLookupPath(Korvex::Path(mShapeFilenames[i]).rootAndPath());
      mShapeInstances[i] = new TSShapeInstance(mShapes[i], isClientObject());
   }
}

// --- grid -------------------------------------------------------------------------------------------

void GroundCover::freeCells()
{
   // Emptying the grid is also the signal for a rebuild: the next updateGrid finds it empty and
   // calls initialize.
   mCellGrid.clear();
   mScratchGrid.clear();
   const U32 keep = U32(std::clamp(mGridSize, MinGridSize, MaxGridSize));
   // At most one cell per grid slot is kept for reuse, 49 for a side of 7; the surplus is deleted.
   const U32 kept = keep * keep;
   while (mCellPool.size() > kept)
   {
      delete mCellPool.back();
      mCellPool.pop_back();
   }
   // Copying the whole pool, rather than appending the grid's cells, lists each kept cell once and
   // leaves no pointer to a cell just deleted.
   mFreeCells = mCellPool;
   mIndexBuffer.reset();
}

void GroundCover::initialize(U32 cellCount, U32 perCell)
{
   // Cells filled under the old count or grid size go back to the free list before the new slots
   // are sized.
   freeCells();
   deleteShapes();
   // With no elements per cell the grid stays empty and no shapes or index buffer are made.
   if (perCell == 0)
      return;
   mCellGrid.setSize(cellCount);
   mScratchGrid.setSize(cellCount);
   for (U32 i = 0; i < cellCount; i++)
   {
      mCellGrid[i] = nullptr;
      mScratchGrid[i] = nullptr;
   }

   // The aspect comes from the material in use: the named one, or the warning material in its place.
   F32 aspect = 1.0f;
   Material* inUse = mMatInst ? mMatInst->getMaterial() : nullptr;
   if (mMatInst && mMatInst->isValid() && inUse)
   {
      const String& diffuse = inUse->mDiffuseMapFilename[0];
      if (!diffuse.hasNoChars())
      {
         GFXTexHandle texture(diffuse, &GFXDefaultStaticDiffuseProfile,
                              "GroundCover texture aspect ratio check");
         if (texture && texture->getHeight() != 0)
            aspect = F32(texture->getWidth()) / F32(texture->getHeight());
      }
   }
   // Width over height of the rectangle as it appears on the texture: a 512 x 256 texture has
   // aspect 2, so a rectangle of 0.25 x 0.5 gives 2 * 0.25 / 0.5 = 1. A rectangle without height
   // gives 0, which bars the type below unless it has a shape.
   for (U32 i = 0; i < MAX_COVERTYPES; i++)
      mBillboardAspectScales[i] = mBillboardRects[i].extent.y > 0.0f
                                      ? aspect * mBillboardRects[i].extent.x / mBillboardRects[i].extent.y
                                      : 0.0f;

   // Must run before the probabilities are normalised, since they depend on which shape instances
   // exist.
   initShapes();

   if (GFXDevice* device = GFXDevice::get())
   {
      mIndexBuffer.reset(new IndexBuffer);
      mIndexBuffer->buffer.allocate(device, perCell * 6, 0, GFXBufferKindStatic);
      U16* indices = nullptr;
      if (mIndexBuffer->buffer)
      {
         mIndexBuffer->buffer->lock(0, perCell * 6, &indices);
         if (indices)
            for (U32 k = 0; k < perCell; k++)
            {
               // Four vertices and six indices make one billboard: k = 1 gives 4, 5, 6, 6, 7, 4. A
               // full batch of 16383 billboards ends at index 4 * 16382 + 3 = 65531, which still
               // fits 16 bits.
               const U16 base = U16(4 * k);
               const U16 quad[6] = {base, U16(base + 1), U16(base + 2), U16(base + 2), U16(base + 3), base};
               std::copy(quad, quad + 6, indices + 6 * k);
            }
         mIndexBuffer->buffer->unlock();
      }
   }

   F32 sum = 0.0f;
   for (U32 i = 0; i < MAX_COVERTYPES; i++)
   {
      // A type with neither a shape nor a usable billboard width is left out of the sum, so its
      // share goes to the others. Probabilities 1, 3 and an unplaceable 4 become 0.25, 0.75 and 0.
      const bool placeable = mShapeInstances[i] || mBillboardAspectScales[i] > 0.0001f;
      mNormalizedProbability[i] = placeable ? mProbability[i] : 0.0f;
      sum += mNormalizedProbability[i];
   }
   // If nothing can be placed the sum is 0; the values then stay 0 instead of becoming NaN.
   if (sum > 0.0f)
      for (U32 i = 0; i < MAX_COVERTYPES; i++)
         mNormalizedProbability[i] /= sum;
}

void GroundCover::updateGrid(const ViewFrustum& frustum)
{
   // The size is corrected in the setting itself, before it serves as a divisor and as the row
   // stride of the grid.
   if (mGridSize < MinGridSize)
      mGridSize = MinGridSize;
   else if (mGridSize > MaxGridSize)
      mGridSize = MaxGridSize;
   const F32 density = std::isfinite(smDensityScale) ? smDensityScale : 0.0f;
   // The budget is for the whole grid: 1000 elements at density 1 over 7 x 7 cells is 20.4, so 20
   // per cell.
   const F32 budget = F32(mMaxPlacement) * density / F32(mGridSize * mGridSize);
   // The limit is tested on the float, because converting a value beyond the S32 range is
   // undefined. A negative budget gives 0.
   const S32 perCell = budget >= F32(MaxElementsPerCell) ? MaxElementsPerCell
                       : budget > 0.0f                   ? S32(budget)
                                                         : 0;
   const U32 cellCount = U32(mGridSize * mGridSize);
   // A new grid size with the same budget per cell still needs a grid of the new size: the old
   // one's slots would not match the cells' indices.
   if (mCellGrid.empty() || perCell != mLastPlacement || mCellGrid.size() != cellCount)
   {
      initialize(cellCount, U32(perCell));
      // Also read by generateDetachedCell, which returns null until a positive count is stored
      // here.
      mLastPlacement = perCell;
   }
   if (perCell == 0)
      return;

   const F32 size = cellSize();
   // Written as a negation so that NaN is refused along with a zero or negative size.
   if (!(size > 0.0f) || !std::isfinite(size))
      return;
   const Point3F& position = frustum.getPosition();
   // Slot (0, 0) is the cell holding the view position minus the radius. With radius 200, cells of
   // 66.7 and x = 100 this is floor(-1.5) = -2, so seven columns span -133 to 333 and cover the
   // needed -100 to 300.
   const S32 ox = cellCoordinate((position.x - mRadius) / size);
   const S32 oy = cellCoordinate((position.y - mRadius) / size);
   // Old origin minus new, which is how far a cell's index must move to stay at its place in the
   // world: an origin going from 4 to 5 gives -1, and column 3 becomes 2.
   const S32 dx = wrapAdd(mGridIndex.x, 0 - ox);
   const S32 dy = wrapAdd(mGridIndex.y, 0 - oy);
   // The starting origin of 2147483647 makes the first update near the world origin count as a
   // jump, so the slots in view are filled in one go.
   const bool jumped = dx < -1 || dx > 1 || dy < -1 || dy > 1;

   for (GroundCoverCell*& slot : mScratchGrid)
      slot = nullptr;
   for (GroundCoverCell* cell : mCellGrid)
   {
      if (!cell)
         continue;
      // Widened to 64 bits because a jump can make dx almost any S32 value, and adding the index
      // could overflow.
      const S64 column = S64(cell->index.x) + dx;
      const S64 row = S64(cell->index.y) + dy;
      if (column < 0 || row < 0 || column >= mGridSize || row >= mGridSize)
      {
         // Freed before the fill loop below, so generateCell can reuse the cell in this same
         // update.
         mFreeCells.push_back(cell);
         continue;
      }
      cell->index.set(S32(column), S32(row));
      mScratchGrid[U32(row * mGridSize + column)] = cell;
   }

   const PlaneF* planes = frustum.getPlanes();
   U32 made = 0;
   for (U32 s = 0; s < cellCount; s++)
   {
      // A surviving cell is kept even if out of view. Without a jump, once one cell has been made
      // the remaining gaps stay null and wait for later updates; slots skipped by the plane test
      // do not use up that one cell.
      if (mScratchGrid[s] || (made > 0 && !jumped))
      {
         mCellGrid[s] = mScratchGrid[s];
         continue;
      }
      const S32 column = S32(s % U32(mGridSize));
      const S32 row = S32(s / U32(mGridSize));
      const S32 X = wrapAdd(ox, column);
      const S32 Y = wrapAdd(oy, row);
      // The terrain height is not known yet, so the box is made very tall for the plane test;
      // fillCell narrows z to what it places.
      const Box3F box(Point3F(F32(X) * size, F32(Y) * size, -5000.0f),
                      Point3F(F32(X) * size + size, F32(Y) * size + size, 5000.0f));
      mCellGrid[s] = nullptr;
      if (outsidePlanes(planes, ViewFrustum::PlaneCount, box))
         continue;
      // Built from absolute coordinates, not the slot, so a cell that is dropped and made again
      // repeats its random sequence. X = -2, Y = 3 and a random seed of 1 give 6.
      // generateDetachedCell must use the same formula to match.
      const S32 seed = S32(absolute(X) + absolute(Y) + U32(mRandomSeed));
      mCellGrid[s] = generateCell(Point2I(column, row), box, U32(perCell), seed);
      if (mCellGrid[s])
         made++;
   }
   // Stored last, since the shift above needs the previous origin.
   mGridIndex.set(ox, oy);
}

void GroundCover::findTerrains(Vector<SceneObject*>* out) const
{
   out->clear();
   // A cover that is in no container searches the global one.
   SceneContainer* container = getContainer();
   (container ? *container : SceneContainer::global()).findObjects(TerrainObjectType, out);
}

GroundCoverCell* GroundCover::generateCell(const Point2I& index, const Box3F& box, U32 perCell, S32 cellSeed)
{
   Vector<SceneObject*> terrains;
   findTerrains(&terrains);
   // Checked before a cell is taken, so none leaves the free list without being put to use.
   if (terrains.empty())
      return nullptr;
   GroundCoverCell* cell = nullptr;
   if (!mFreeCells.empty())
   {
      cell = mFreeCells.back();
      mFreeCells.pop_back();
   }
   else
   {
      // New cells enter the pool at once, which makes deleteCells responsible for them; reused
      // ones are already there.
      cell = new GroundCoverCell;
      mCellPool.push_back(cell);
   }
   cell->index = index;
   fillCell(cell, terrains, box, perCell, cellSeed);
   return cell;
}

// Takes absolute coordinates, that is gridOrigin() plus the slot. It repeats updateGrid's box,
// count and seed, so the elements match those of the grid's own cell under the same settings and
// terrain. The cell never enters mCellPool, so deleteCells does not reach it.
GroundCoverCell* GroundCover::generateDetachedCell(const Point2I& absoluteCell)
{
   Vector<SceneObject*> terrains;
   findTerrains(&terrains);
   if (terrains.empty() || mLastPlacement <= 0)
      return nullptr;
   const F32 size = cellSize();
   const Box3F box(Point3F(F32(absoluteCell.x) * size, F32(absoluteCell.y) * size, -5000.0f),
                   Point3F(F32(absoluteCell.x) * size + size, F32(absoluteCell.y) * size + size, 5000.0f));
   GroundCoverCell* cell = new GroundCoverCell;
   const S32 seed = S32(absolute(absoluteCell.x) + absolute(absoluteCell.y) + U32(mRandomSeed));
   fillCell(cell, terrains, box, U32(mLastPlacement), seed);
   return cell;
}

void GroundCover::fillCell(GroundCoverCell* cell, const Vector<SceneObject*>& terrains, const Box3F& box,
                           U32 perCell, S32 cellSeed) const
{
   // A recycled cell may still have buffers built from its former billboards.
   cell->buffersStale = true;
   cell->areaBox = box;
   cell->billboards.clear();
   cell->shapes.clear();
   cell->billboards.reserve(perCell);
   cell->shapes.reserve(perCell);

   Box3F bounds;
   bool any = false;
   MRandomLCG random;
   for (U32 t = 0; t < MAX_COVERTYPES; t++)
   {
      // The fraction is cut off: 20 elements at 0.25 give 5, while 20 at 0.03 give none. This is
      // an upper limit, as an element rejected by a test below is not tried again.
      const S32 count = S32(F32(perCell) * mNormalizedProbability[t]);
      if (count < 1)
         continue;
      // Each type starts its own sequence, so the count or filters of one type do not move the
      // elements of another.
      random.reseed(S32(U32(cellSeed) + t));
      S32 clumpLeft = 0;
      const S32 minClump = std::max(1, mMinClumpCount[t]);
      F32 sign = -1.0f;
      F32 centreX = 0.0f;
      F32 centreY = 0.0f;
      for (S32 e = 0; e < count; e++)
      {
         // The order of the random draws fixes the layout: adding, removing or swapping one moves
         // the cover everywhere. All three are drawn for clump members too, although those do not
         // use r3.
         const F32 r1 = random.randomUnit();
         const F32 r2 = random.randomUnit();
         const F32 r3 = random.randomUnit();
         const F32 clump = std::clamp(std::pow(r3, mClumpCountExponent[t]), 0.0f, 1.0f);
         F32 x;
         F32 y;
         if (clumpLeft > 0)
         {
            clumpLeft--;
            // Members spread at most half of mClumpRadius to either side of the centre on each
            // axis, so the value is the width of a square. They may land outside the cell's box.
            y = centreY - (r1 - 0.5f) * mClumpRadius[t];
            x = centreX - (r2 - 0.5f) * mClumpRadius[t];
         }
         else
         {
            // How many elements follow this centre, hence the minus one. With 2 to 6 per clump and
            // clump = 0.5 it is floor(4 * 0.5) + 2 - 1 = 3, a clump of four.
            clumpLeft = S32(std::floor(F32(mMaxClumpCount[t] - minClump) * clump) + F32(minClump) - 1.0f);
            centreY = y = box.minExtents.y + r1 * (box.maxExtents.y - box.minExtents.y);
            centreX = x = box.minExtents.x + r2 * (box.maxExtents.x - box.minExtents.x);
         }

         TerrainBlock* terrain = nullptr;
         // A sole terrain is used without a box test, leaving the height query below to reject
         // positions. With several, the first whose world box holds the point is taken.
         if (terrains.size() == 1)
            terrain = dynamic_cast<TerrainBlock*>(terrains[0]);
         else
            for (SceneObject* object : terrains)
            {
               TerrainBlock* block = dynamic_cast<TerrainBlock*>(object);
               if (!block)
                  continue;
               const Box3F& world = block->getWorldBox();
               if (x >= world.minExtents.x && x <= world.maxExtents.x && y >= world.minExtents.y &&
                   y <= world.maxExtents.y)
               {
                  terrain = block;
                  break;
               }
            }
         if (!terrain)
            continue;

         const F32 r4 = random.randomUnit();
         // The exponent bends the spread of sizes: above 1 it favours small ones. For sizes 1 to
         // 3, exponent 2 and r4 = 0.5 the result is 1 + 0.25 * 2 = 1.5.
         const F32 size = mSizeMin[t] + std::clamp(std::pow(r4, mSizeExponent[t]), 0.0f, 1.0f) *
                                            (mSizeMax[t] - mSizeMin[t]);
         const F32 rotation = random.randomUnit() * 6.2831855f;
         // Alternates from element to element and ends up in the billboard's width, so neighbours
         // face opposite ways.
         sign = -sign;

         const Point3F terrainPosition = terrain->transformPosition();
         Point3F normal;
         F32 height = 0.0f;
         StringTableEntry material = nullptr;
         if (!terrain->normalHeightMaterialAt(Point2F(x - terrainPosition.x, y - terrainPosition.y), &normal,
                                              &height, material))
            continue;
         // The elevation limits apply to the final height, with the terrain's position and
         // mZOffset included.
         const F32 z = height + terrainPosition.z + mZOffset;
         if (z > mMaxElevation[t] || z < mMinElevation[t])
            continue;
         if (mLayer[t] && mLayer[t][0])
         {
            const bool same = material && strcasecmp(material, mLayer[t]) == 0;
            // Without inversion an element stays only on the named layer; with it, only off that
            // layer. A null material counts as a different layer, so it passes only when inverted.
            if (same == mInvertLayer[t])
               continue;
         }
         // The angle between the normal and straight up is compared with the limit in degrees:
         // normal.z = 0.8 is about 37 degrees and fails a limit of 30. The clamp keeps rounding
         // from pushing acos out of its domain, which would give NaN.
         if (std::fabs(mMaxSlope[t]) > 1e-6f &&
             std::acos(std::clamp(normal.z, -1.0f, 1.0f)) > mMaxSlope[t] * 3.1415927f / 180.0f)
            continue;

         // White remains where the terrain has no light map or its block size is not positive.
         ColorF color(1.0f, 1.0f, 1.0f, 1.0f);
         if (GBitmap* lightMap = terrain->getLightMap())
         {
            const F32 width = terrain->worldBlockSize();
            if (width > 0.0f)
            {
               F32 u = (terrainPosition.x + x) / width;
               F32 v = (terrainPosition.y + y) / width;
               u -= std::floor(u);
               v -= std::floor(v);
               color = lightMap->sampleColor(u, v);
               color.alpha = 1.0f;
            }
         }

         GroundCoverElement element;
         element.position.set(x, y, z);
         element.normal = normal;
         element.rotation = rotation;
         element.type = t;
         element.windAmplitude = mWindScale[t];
         element.color = color;
         if (mShapeInstances[t])
         {
            element.size[0] = element.size[1] = element.size[2] = size;
            const Box3F& shapeBounds = mShapes[t]->bounds;
            element.box = Box3F(shapeBounds.minExtents * size + element.position,
                                shapeBounds.maxExtents * size + element.position);
            cell->shapes.push_back(element);
         }
         else
         {
            element.size[0] = size * sign * mBillboardAspectScales[t];
            element.size[1] = size;
            element.size[2] = 0.0f;
            element.box = Box3F(element.position, element.position);
            cell->billboards.push_back(element);
         }
         // The first element sets the bounds outright; extending the initial box could pull in a
         // region that holds no element.
         if (any)
            bounds.extend(element.box);
         else
            bounds = element.box;
         any = true;
      }
   }
   // A cell that placed nothing gets a single point at the centre of its box.
   cell->renderBounds = any ? bounds : Box3F(box.getCenter(), box.getCenter());
   if (any)
   {
      // Only z shrinks to the contents. x and y keep the full cell area, so onTerrainUpdated also
      // finds a cell that is empty or sparsely filled.
      cell->areaBox.minExtents.z = bounds.minExtents.z;
      cell->areaBox.maxExtents.z = bounds.maxExtents.z;
   }
}

void GroundCover::onTerrainUpdated(U32, TerrainBlock* block, const Point2I& min, const Point2I& max)
{
   if (!block)
      return;
   const Point3F position = block->transformPosition();
   const F32 square = block->getSquareSize();
   // Turns the changed range from terrain squares into world units: with the block at 100 and
   // squares of 2, min.x = 10 becomes 120.
   const F32 minX = position.x + F32(min.x) * square;
   const F32 minY = position.y + F32(min.y) * square;
   const F32 maxX = position.x + F32(max.x) * square;
   const F32 maxY = position.y + F32(max.y) * square;
   for (GroundCoverCell*& cell : mCellGrid)
   {
      if (!cell)
         continue;
      const Box3F& area = cell->areaBox;
      if (area.minExtents.x <= maxX && area.maxExtents.x >= minX && area.minExtents.y <= maxY &&
          area.maxExtents.y >= minY)
      {
         // cell is a reference to the grid slot, so the pointer must be saved in the free list
         // before the slot is cleared.
         mFreeCells.push_back(cell);
         cell = nullptr;
      }
   }
}

// --- settings message -------------------------------------------------------------------------------

namespace
{
StringTableEntry readPacked(BitStream* stream)
{
   char buffer[256];
   stream->readPackedString(buffer);
   // Forces an end within the buffer. The result is interned because the members keep the pointer
   // after this local array is gone.
   buffer[255] = 0;
   return gInternTable->intern(buffer);
}
} // namespace

U32 GroundCover::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The flag is written in both cases, so the reader knows whether settings follow. They go as
   // one block; there is no partial update.
   if (!stream->putFlag((mask & InitialUpdateMask) != 0))
      return retMask;
   // From here on unpackUpdate reads the same fields in the same order and widths. A field added
   // to one side alone would shift all that come after it.
   stream->writeStringObject(mMaterialName);
   stream->writeF32(mRadius);
   stream->writeF32(mZOffset);
   stream->writeF32(mFadeRadius);
   stream->writeF32(mShapeCullRadius);
   stream->putFlag(mShapesCastShadows);
   stream->writeF32(mReflectRadiusScale);
   stream->writeU32(mGridSize);
   stream->writeU32(mRandomSeed);
   stream->writeU32(mMaxPlacement);
   stream->writeF32(mMaxBillboardTiltAngle);
   stream->writeF32(mWindDirection.x);
   stream->writeF32(mWindDirection.y);
   stream->writeF32(mWindGustLength);
   stream->writeF32(mWindGustFrequency);
   stream->writeF32(mWindGustStrength);
   stream->writeF32(mWindTurbulenceFrequency);
   stream->writeF32(mWindTurbulenceStrength);
   for (U32 i = 0; i < MAX_COVERTYPES; i++)
   {
      stream->writeF32(mProbability[i]);
      stream->writeF32(mSizeMin[i]);
      stream->writeF32(mSizeMax[i]);
      stream->writeF32(mSizeExponent[i]);
      stream->writeF32(mWindScale[i]);
      stream->writeF32(mMaxSlope[i]);
      stream->writeF32(mMinElevation[i]);
      stream->writeF32(mMaxElevation[i]);
      // The limit of 255 characters matches the 256-byte buffer in readPacked, with room for the
      // terminator.
      stream->writePackedString(mLayer[i], 255);
      stream->putFlag(mInvertLayer[i]);
      stream->writeU32(mMinClumpCount[i]);
      stream->writeU32(mMaxClumpCount[i]);
      stream->writeF32(mClumpCountExponent[i]);
      stream->writeF32(mClumpRadius[i]);
      stream->writeF32(mBillboardRects[i].point.x);
      stream->writeF32(mBillboardRects[i].point.y);
      stream->writeF32(mBillboardRects[i].extent.x);
      stream->writeF32(mBillboardRects[i].extent.y);
      stream->writePackedString(mShapeFilenames[i], 255);
   }
   stream->putFlag(mDebugRenderCells);
   stream->putFlag(mDebugNoBillboards);
   stream->putFlag(mDebugNoShapes);
   stream->putFlag(mDebugLockFrustum);
   return retMask;
}

void GroundCover::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   stream->readStringObject(&mMaterialName);
   FxReplication::readFinite(stream, &mRadius);
   FxReplication::readFinite(stream, &mZOffset);
   FxReplication::readFinite(stream, &mFadeRadius);
   FxReplication::readFinite(stream, &mShapeCullRadius);
   mShapesCastShadows = stream->getFlag();
   FxReplication::readFinite(stream, &mReflectRadiusScale);
   stream->readU32(mGridSize);
   stream->readU32(mRandomSeed);
   stream->readU32(mMaxPlacement);
   // The grid and the budget size memory: they are held to what the grid takes.
   mGridSize = std::clamp(mGridSize, MinGridSize, MaxGridSize);
   FxReplication::readFinite(stream, &mMaxBillboardTiltAngle);
   FxReplication::readFinite(stream, &mWindDirection.x);
   FxReplication::readFinite(stream, &mWindDirection.y);
   FxReplication::readFinite(stream, &mWindGustLength);
   FxReplication::readFinite(stream, &mWindGustFrequency);
   FxReplication::readFinite(stream, &mWindGustStrength);
   FxReplication::readFinite(stream, &mWindTurbulenceFrequency);
   FxReplication::readFinite(stream, &mWindTurbulenceStrength);
   for (U32 i = 0; i < MAX_COVERTYPES; i++)
   {
      FxReplication::readFinite(stream, &mProbability[i]);
      FxReplication::readFinite(stream, &mSizeMin[i]);
      FxReplication::readFinite(stream, &mSizeMax[i]);
      FxReplication::readFinite(stream, &mSizeExponent[i]);
      FxReplication::readFinite(stream, &mWindScale[i]);
      FxReplication::readFinite(stream, &mMaxSlope[i]);
      FxReplication::readFinite(stream, &mMinElevation[i]);
      FxReplication::readFinite(stream, &mMaxElevation[i]);
      mLayer[i] = readPacked(stream);
      mInvertLayer[i] = stream->getFlag();
      stream->readU32(mMinClumpCount[i]);
      stream->readU32(mMaxClumpCount[i]);
      FxReplication::readFinite(stream, &mClumpCountExponent[i]);
      FxReplication::readFinite(stream, &mClumpRadius[i]);
      FxReplication::readFinite(stream, &mBillboardRects[i].point.x);
      FxReplication::readFinite(stream, &mBillboardRects[i].point.y);
      FxReplication::readFinite(stream, &mBillboardRects[i].extent.x);
      FxReplication::readFinite(stream, &mBillboardRects[i].extent.y);
      mShapeFilenames[i] = readPacked(stream);
   }
   mDebugRenderCells = stream->getFlag();
   mDebugNoBillboards = stream->getFlag();
   mDebugNoShapes = stream->getFlag();
   mDebugLockFrustum = stream->getFlag();
   // The next updateGrid finds the grid empty and runs initialize, which reloads the shapes and
   // works out aspects and probabilities from the new settings. That is why none of it is done
   // here.
   freeCells();
   // Before the object is added the material can wait, since onAdd sets it up for a client object.
   if (isProperlyAdded())
      initMaterial();
}
