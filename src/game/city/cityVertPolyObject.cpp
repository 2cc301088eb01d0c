/*
 * Keeps a building polygon whose geometry is normally drawn from buffers shared through its layout
 * definition. rebuildGeometry turns points and heights into a private mesh,
 * countLayoutContribution tells how much room it takes, and writeLayoutBatches copies it into the
 * shared buffers and records where its batches begin. The draw call then either asks the
 * definition for a shared draw or submits the recorded batches singly. Membership has to follow
 * the definition pointer: setLayout leaves the old definition and joins the new one, while removal
 * and destruction leave it.
 */
#include "game/city/cityVertPolyObject.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityObjectMethods.h"
#include "game/city/cityObjectType.h"
#include "game/encounter/levelPreparation.h"
#include "game/gameVariables.h"
#include "game/world/polygonBuilder.h"
#include "materials/matInstance.h"
#include "math/mMatrix.h"
#include "math/mathTypes.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"

#include <algorithm>

IMPLEMENT_CO_NETOBJECT_V1(CityVertPolyObject);
SIM_REF_TYPE(CityVertPolyObject);
CITY_OBJECT_TYPE(CityVertPolyObject);
DefineSimCreateExport(CityVertPolyObject);

namespace
{
/// The type bits every city object carries.
const U32 VertPolyObjectTypeBits = DynamicShapeObjectType | 0x1000000u | 0x4000000u;
} // namespace

const char* cityObjectNameOrId(const SimObject* object)
{
   if (!object)
      return "";
   return object->getName() ? object->getName() : object->getIdString();
}

CityVertPolyObject::CityVertPolyObject()
    : renderText(gInternTable->intern("")), mLayoutText(gInternTable->intern(""))
{
   // Gives all 32 slots defined values, since quickCloneFrom copies the whole array and not just
   // the used points.
   for (Point2F& point : vert)
      point.set(0.0f, 0.0f);
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask |= VertPolyObjectTypeBits;
   mDefaultTypeMask = mTypeMask;
}

CityVertPolyObject::~CityVertPolyObject()
{
   // An object that never finished registering (a clone the sim refused, say) joined its
   // definition through its layout field but never ran onRemove.
   if (mLayout)
      mLayout->removePolygon(this);
}

void CityVertPolyObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityVertPolyObject);
   registerFieldElements("vert", TypePoint2F, Offset(vert, CityVertPolyObject), MaxVerts);
   registerField("nVerts", TypeS32, Offset(nVerts, CityVertPolyObject));
   registerCityRoadFields<CityVertPolyObject>();
   registerFieldWithAccessors("height", TypeF32, Offset(height, CityVertPolyObject), &setGeometryField,
                              defaultFieldGetFn, "Height of the object.");
   registerFieldWithAccessors("startHeight", TypeF32, Offset(startHeight, CityVertPolyObject),
                              &setGeometryField, defaultFieldGetFn, "Start height of the object.");
   registerCityTextureFields<CityVertPolyObject>(&setGeometryField);
   registerCityRenderingFields<CityVertPolyObject>(Offset(mLayoutText, CityVertPolyObject));
   Parent::initPersistFields();
}

bool CityVertPolyObject::setGeometryField(void* object, void*, const char*, const char*)
{
   static_cast<CityVertPolyObject*>(object)->markGeometryAndLayoutDirty();
   return true;
}

void CityVertPolyObject::markGeometryAndLayoutDirty()
{
   // The definition's shared buffers hold a copy of these vertices, so marking the object alone
   // would leave the old copy in use.
   mGeometryDirty = true;
   if (mLayout)
      mLayout->markDirty();
}

U32 CityVertPolyObject::usedVertexCount() const
{
   // Script can set nVerts to any number, so loops over vert take their count from here: 40 gives
   // 32 and -3 gives 0.
   return U32(std::clamp(nVerts, S32(0), S32(MaxVerts)));
}

bool CityVertPolyObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The two points of a road line become the four corners of a strip. nVerts moves to 4, so a
   // clone of a registered road is not widened a second time; if no strip can be made it becomes 0
   // and the outline is empty.
   if (isRoadLine && nVerts == 2)
   {
      Point2F corners[4];
      if (cityRoadLineRectangle(vert[0], vert[1], desiredRoadWidth, corners))
      {
         std::copy(corners, corners + 4, vert);
         nVerts = 4;
      }
      else
         nVerts = 0;
   }
   placeCityObject(this);
   return true;
}

void CityVertPolyObject::onRemove()
{
   clearMaterialOverrides();
   detachFromScene();
   if (mLayout)
      mLayout->removePolygon(this);
   mMesh.clear();
   Parent::onRemove();
}

void CityVertPolyObject::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(GeometryMask);
}

// --- layout ------------------------------------------------------------------------------------------------

void CityVertPolyObject::setLayout(CityLayoutDef* layout)
{
   if (!layout)
   {
      reportNoCityLayout("CityVertPolyObject", this, mLayout);
      return;
   }
   bool previousIgnoresShortEdges = false;
   if (mLayout)
   {
      // The switch is read and the membership ended while mLayout still points to the old
      // definition.
      previousIgnoresShortEdges = mLayout->buildingIgnoreShortEdges;
      mLayout->removePolygon(this);
   }
   mLayout = layout;
   outlineEdgeMask = layout->outlineLineBitset;
   // The mesh is built with the definition's short-edge switch, so a different setting calls for
   // new geometry.
   if (layout->buildingIgnoreShortEdges != previousIgnoresShortEdges)
   {
      layout->markDirty();
      mGeometryDirty = true;
   }
   layout->addPolygon(this);
}

void CityVertPolyObject::forgetLayout(CityLayoutDef* layout)
{
   // The check keeps a definition the object has already left from clearing the current one. The
   // batch index points into the definition's list, so it is dropped along with it.
   if (mLayout == layout)
   {
      mLayout = nullptr;
      firstBatchIndex = -1;
   }
}

// --- geometry ----------------------------------------------------------------------------------------------

void CityVertPolyObject::rebuildGeometry()
{
   if (!mGeometryDirty)
      return;
   const U32 count = usedVertexCount();
   setCityObjectBox(this, vert, count, startHeight, height, forceGlobalBounds);

   PolygonBuilder builder;
   builder.reset();
   Vector<Point2F> points;
   for (U32 i = 0; i < count; i++)
      points.push_back(vert[i]);
   builder.addContour(points, true);
   builder.buildPolygonSet(mPolygonSet, false, true);

   if (!mLayout)
      return;
   // The offset separates the roof lines from the roof. With height 10, startHeight 2 and an
   // offset of 0.1, the roof lies at 10, its lines at 10.1, and the walls run from 2 to 10.
   const F32 offset = cityLineOffset();
   CityGeometryParams params;
   params.surfaceHeight = height;
   params.outlineHeight = height + offset;
   params.cornerOffset = offset;
   params.cornerTop = height;
   params.wallBottom = startHeight;
   params.wallTop = height;
   params.collisionSurface = height;
   params.collisionBottom = startHeight;
   params.edgeMask = outlineEdgeMask;
   params.texXOffset = buildingTexXOffset;
   params.roofOffset = buildingRoofTexXYOffset;
   bool built = false;
   mMesh.build(mPolygonSet, *mLayout, params, getId(), built);
   // If nothing was built the flag stays set, so the next call tries again.
   if (built)
      mGeometryDirty = false;
}

// Fills two tables in one array: vertex counts in the first half, index counts in the second. A
// batch of 24 vertices and 12 triangles adds 24 to its bucket and 36 to the matching place in the
// second half. Skipping and bucket choice must match writeLayoutBatches, or the counts no longer
// fit what it writes.
void CityVertPolyObject::countLayoutContribution(U32 counters[2 * CityBatchCategoryCount]) const
{
   const bool overridden = hasOverrideUniforms();
   for (const CityBatch& batch : mMesh.batches())
   {
      if (batch.category < 0)
         continue;
      const S32 bucket = overridden ? batch.category + CityBatchOverrideOffset : batch.category;
      if (bucket >= CityBatchCategoryCount)
         continue;
      counters[bucket] += batch.vertexCount;
      counters[CityBatchCategoryCount + bucket] += 3 * batch.triangleCount;
   }
}

// The cursors carry the write position of each bucket from call to call, so this object's data
// follows whatever was written before it. The caller must have room for what
// countLayoutContribution reports.
void CityVertPolyObject::writeLayoutBatches(CityBucketCursor cursors[CityBatchCategoryCount],
                                            Vector<CityBatch>& batches)
{
   if (mMesh.vertices().empty())
   {
      firstBatchIndex = -1;
      mMergedWithOverrides = false;
      return;
   }
   const bool overridden = hasOverrideUniforms();
   mMergedWithOverrides = overridden;
   firstBatchIndex = S32(batches.size());
   for (const CityBatch& own : mMesh.batches())
   {
      if (own.category < 0)
         continue;
      const S32 bucket = overridden ? own.category + CityBatchOverrideOffset : own.category;
      if (bucket >= CityBatchCategoryCount)
         continue;
      CityBucketCursor& cursor = cursors[bucket];
      // Has to come before the copy, because the code below relies on the cursor's chunk fields
      // and write positions as this call leaves them.
      advanceCityChunk(cursor, own.vertexCount);
      std::copy(mMesh.vertices().begin() + own.startVertex,
                mMesh.vertices().begin() + own.startVertex + own.vertexCount, cursor.vertex);
      const U16* source = mMesh.indices().begin() + own.startIndex;
      // Mesh indices count from the batch's own first vertex and must now count from the chunk's.
      // With 100 vertices already in the chunk, index 5 becomes 105; the entry therefore starts at
      // chunkBase and not at this batch's first vertex.
      for (U32 i = 0; i < 3 * own.triangleCount; i++)
         cursor.index[i] = U16(source[i] + cursor.chunkVertexCount);

      CityBatch entry = own;
      entry.startVertex = cursor.chunkBase;
      entry.startIndex = cursor.nextIndex;
      entry.category = bucket;
      entry.order = S32(batches.size());
      entry.polygon = this;
      entry.polygonId = getId();
      batches.push_back(entry);

      // The four steps belong together: 24 vertices and 12 triangles take chunkVertexCount from
      // 100 to 124 and nextIndex from 300 to 336, and both pointers move by the same amounts.
      // Otherwise the next batch would overwrite this one or be indexed wrongly.
      cursor.vertex += own.vertexCount;
      cursor.index += 3 * own.triangleCount;
      cursor.chunkVertexCount += own.vertexCount;
      cursor.nextIndex += 3 * own.triangleCount;
   }
}

// --- drawing -----------------------------------------------------------------------------------------------

void CityVertPolyObject::submitRenderInstances(SceneRenderState* state)
{
   gDBGCityObjectsRendered++;
   // A value below 1 switches this filter off; otherwise objects with another id stop here.
   if (gForceOnlyRenderCVP >= 1 && U32(gForceOnlyRenderCVP) != getId())
      return;
   if (!state || state->isReflectPass() || !mLayout)
      return;
   CityLayoutDef* layout = mLayout;
   if (!layout->surfaceInstance())
      layout->updateMaterial();
   // The shared draw needs both the last merge and the present state to be free of overrides.
   // After overrides are cleared, the vertices still lie in the override buckets until the next
   // merge, so the object goes on drawing itself.
   if (!mMergedWithOverrides && !hasOverrideUniforms() && !gDisableCVPBatching)
   {
      layout->requestBatchRender(state, 0);
      return;
   }
   if (firstBatchIndex < 0)
      return;

   MatInstance* table[4] = {layout->surfaceInstance(), layout->outlineInstance(), layout->wallInstance(),
                            nullptr};
   if (mOverrides.hasSlots())
      for (S32 i = 0; i < 4; i++)
         table[i] = mOverrides.instance(i);

   MatrixF world = getRenderTransform();
   world.scale(getScale());
   const Vector<CityBatch>& source = layout->batchSource();
   for (U32 i = 0; i < mMesh.batches().size(); i++)
   {
      // The batches were appended in one run, so a firstBatchIndex of 12 with three batches reads
      // entries 12, 13 and 14. The bound check covers a list that has since become shorter.
      const U32 at = U32(firstBatchIndex) + i;
      if (at >= source.size())
         break;
      const CityBatch& entry = source[at];
      // Merged entries store the bucket, so the override offset is taken off before comparing: an
      // overridden wall comes back as CityBatchWall.
      S32 category = entry.category >= CityBatchOverrideOffset ? entry.category - CityBatchOverrideOffset
                                                               : entry.category;
      MatInstance* material = nullptr;
      const char* label = nullptr;
      if (category == CityBatchSurface && renderSurface)
      {
         material = table[0];
         label = "CITY SURFACE";
      }
      else if ((category == CityBatchOutline || category == CityBatchOutlineWall) && renderOutline)
      {
         // The category serves as the table index here, so both outline categories must stay below
         // 4.
         material = table[category];
         label = "CITY OUTLINE";
      }
      else if (category == CityBatchWall && renderWall)
      {
         material = table[2];
         label = "CITY WALL";
      }
      if (!material)
         continue;
      material = state->resolveMaterial(material);
      if (!material)
         continue;
      const U8 bin = category == CityBatchOutline ? layout->outlineRenderType : getRenderType();
      submitCityMesh(state, label, material, renderVisibility, bin,
                     cityBoxDistanceSquared(state->getCameraPosition(), entry.boxMin, entry.boxMax), world,
                     layout->vertexBuffer(), layout->indexBuffer(), entry.startVertex, entry.startIndex,
                     entry.triangleCount, entry.vertexCount, getWorldSphere().center,
                     getWorldSphere().radius);
   }
}

bool CityVertPolyObject::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   if (!mLayout || !mLayout->collidable)
      return false;
   return mMesh.castRay(start, end, info, this);
}

// --- other operations --------------------------------------------------------------------------------------

Point3F CityVertPolyObject::getSurfaceCentroid() const
{
   const U32 count = usedVertexCount();
   if (count == 0)
      return Point3F(0.0f, 0.0f, height);
   // Averages the corner points, not the area, so closely spaced points pull the result towards
   // them. Corners (0,0), (4,0), (4,4) and (0,4) with the object at (10, 10, 0) and height 3 give
   // (12, 12, 3).
   F32 x = 0.0f;
   F32 y = 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      x += vert[i].x;
      y += vert[i].y;
   }
   const Point3F position = transformPosition();
   return Point3F(position.x + x / F32(count), position.y + y / F32(count), position.z + height);
}

// The built mesh and the material overrides are not taken over, so the clone is marked for a build
// of its own.
CityVertPolyObject* CityVertPolyObject::quickCloneFrom(CityLayoutDef* layout)
{
   CityVertPolyObject* clone = new CityVertPolyObject();
   std::copy(vert, vert + MaxVerts, clone->vert);
   clone->nVerts = nVerts;
   clone->desiredRoadWidth = desiredRoadWidth;
   clone->renderText = renderText;
   clone->renderTextColour = renderTextColour;
   clone->isRoadLine = isRoadLine;
   clone->isSelected = isSelected;
   clone->useGameSpace = useGameSpace;
   clone->renderSurface = renderSurface;
   clone->renderOutline = renderOutline;
   clone->renderWall = renderWall;
   clone->forceGlobalBounds = forceGlobalBounds;
   clone->startHeight = startHeight;
   clone->height = height;
   clone->buildingTexXOffset = buildingTexXOffset;
   clone->buildingRoofTexXYOffset = buildingRoofTexXYOffset;
   clone->mGeometryDirty = true;
   if (CityLayoutDef* target = layout ? layout : mLayout.get())
      clone->setLayout(target);
   clone->renderVisibility = renderVisibility;
   // Comes after setLayout, which overwrites the mask with the definition's; set earlier, a mask
   // changed on the source would be lost.
   clone->outlineEdgeMask = outlineEdgeMask;
   if (!clone->registerWithSim())
   {
      // The clone may already have joined a definition; its destructor takes it out again.
      delete clone;
      return nullptr;
   }
   return clone;
}

void CityVertPolyObject::createMaterialOverride(S32 slot)
{
   mOverrides.create(slot, mLayout, getName(), false);
}

// --- script face -------------------------------------------------------------------------------------------

CITY_OBJECT_COMMON_METHODS(CityVertPolyObject);

DefineSimMethod(CityVertPolyObject, getSurfaceCentroid, Point3F, (), , 2, 2, "")
{
   return object->getSurfaceCentroid();
}

ConsoleMethod(CityVertPolyObject, quickClone, const char*, 2, 3, "")
{
   // Without the argument, or when the lookup gives null, quickCloneFrom falls back to the
   // source's own definition.
   CityLayoutDef* layout = argc > 2 ? Sim::lookupObjectOf<CityLayoutDef>(argv[2]) : nullptr;
   CityVertPolyObject* clone = object->quickCloneFrom(layout);
   return clone ? Con::cstringToReturnBuffer(clone->getIdString()) : "";
}

ConsoleMethod(CityVertPolyObject, resetLayout, void, 2, 2, "")
{
   // Setting the same definition again still has an effect: the object leaves it, takes its
   // current edge mask and rejoins.
   object->setLayout(object->getLayout());
}

ConsoleFunction(setCityLineOffset, void, 2, 2, "")
{
   // Marks nothing dirty, so meshes already built keep their line height until they are rebuilt.
   gCityLineOffset = LevelPrep::floatArgument(argv[1]);
}

ConsoleFunction(testCVP, void, 1, 1, "")
{
   static const F32 points[17][2] = {{196.1056f, 235.6111f}, {206.5556f, 240.7334f}, {209.1056f, 242.6667f},
                                     {209.4833f, 242.1667f}, {215.7167f, 245.2167f}, {226.5389f, 230.9611f},
                                     {218.5667f, 224.9111f}, {217.3778f, 226.4722f}, {205.7389f, 217.6333f},
                                     {213.4889f, 207.4167f}, {200.3500f, 197.4444f}, {193.8167f, 206.0444f},
                                     {173.4278f, 190.5667f}, {163.1500f, 204.1056f}, {187.0444f, 222.2444f},
                                     {183.5389f, 226.8611f}, {195.7278f, 236.1111f}};
   CityVertPolyObject* polygon = new CityVertPolyObject();
   for (U32 i = 0; i < 17; i++)
      polygon->vert[i].set(points[i][0], points[i][1]);
   polygon->nVerts = 17;
   // Without this definition the polygon still registers, but submitRenderInstances returns before
   // drawing it.
   if (CityLayoutDef* layout = Sim::lookupObjectOf<CityLayoutDef>("CityContainerBlue"))
      polygon->setLayout(layout);
   if (!polygon->registerWithSimNamed("FUCK"))
   {
      delete polygon;
      return;
   }
   // From here on other polygons return early from submitRenderInstances, until the variable is
   // set below 1 or to another id.
   gForceOnlyRenderCVP = S32(polygon->getId());
}
