/*
 * Draws the walls, wall debris and light shapes of the current turn's terrain, and acts as the
 * ground for rays and collision queries. submitRenderInstances drives the drawing: it reads the
 * encounter's render offset and scale, makes one placement matrix and passes it to submitWalls,
 * submitDebris and submitLights. The vertices stay in unplaced world coordinates, so the placement
 * is applied per instance. submitWalls first calls refreshLevelGeometry, which uploads the cached
 * geometry when the terrain's revision has changed, and syncWallShadows, which rebuilds the shadow
 * bands when the set of hidden walls changes. submitLights draws from buffers that the same
 * refresh fills, so the walls have to come first.
 */
#include "game/display/ostrimEncounterObject.h"

#include "collision/abstractPolyList.h"
#include "collision/boxConvex.h"
#include "console/console.h"
#include "core/stream/fileStream.h"
#include "game/display/debugDumpPaths.h"
#include "game/display/ostrimBackgroundShadowFx.h"
#include "game/display/ostrimGreeble.h"
#include "game/display/overlayRenders.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/levelgen/editors/levelElementEditor.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/encounterRenderCache.h"
#include "game/match/matchDebugRenderHook.h"
#include "game/match/turnState.h"
#include "game/match/wallRenderTables.h"
#include "game/timeline/cameraCollision.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallDebris.h"
#include "gameObjects/camera.h"
#include "gameObjects/effects/debugRenderHookNode.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
const U32 kEncounterTypeBits = 0x12000201u;
/// The floor slab the camera and mouse rays hit: its half width and half depth.
const F32 kGroundExtent = 16000.0f;
// The slab is centred on the ground plane: its top lies 0.05 above and its bottom 0.05 below the
// height that intersectRay tests.
const F32 kGroundHalfDepth = 0.05f;

/// An instance of the named material for the vertex format; null (with the error line) without one.
MatInstance* makeInstance(const String& name, const GFXVertFormat* format)
{
   MaterialManager* manager = MaterialManager::get();
   MatInstance* instance = manager && !name.hasNoChars() ? manager->instanceFromName(name) : nullptr;
   // An instance whose features cannot be set up is deleted and reported like a missing material,
   // so callers need to test for null only. The caller owns what is returned.
   if (instance && !instance->initFeatures(manager->defaultFeatures(), format))
   {
      delete instance;
      instance = nullptr;
   }
   if (!instance)
      Con::errorPrintf("RenderMeshExample::updateMaterial - no Material called '%s'", name.chars());
   return instance;
}

bool sameMaterialName(const MatInstance* instance, const String& name)
{
   // The comparison ignores case, and a missing instance, material or name counts as different,
   // which makes updateMaterial try again.
   const Material* material = instance ? instance->getMaterial() : nullptr;
   return material && material->getName() && strcasecmp(material->getName(), name.chars()) == 0;
}

GameTerrain* currentTerrain(DedavudeZozoroz* manager)
{
   // Null when there is no manager, no current turn or no terrain in it; callers get one pointer
   // to test.
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   return state ? state->terrain.get() : nullptr;
}

/// The mesh instance fields every level instance shares.
MeshRenderInst* levelInstance(RenderPassManager* pass, const MatrixF& placement, const char* name)
{
   // The instance lives in the pass's memory and is not deleted here. Camera and projection are
   // pointers to the pass's own matrices, not copies. Material, buffers, primitive and sort keys
   // are left for the caller to fill in.
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->type = RenderInstType::Mesh().key();
   inst->objectToWorld = pass->allocUniqueXform(placement);
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   inst->debugName = name;
   return inst;
}

GFXPrimitive* trianglePrimitive(RenderPassManager* pass, U32 startVertex, U32 startIndex, U32 triangles,
                                U32 vertices)
{
   // Built in place in the pass's memory, so nobody deletes it. Indices count from startVertex,
   // which is why submitWalls joins only parts that share their first vertex.
   GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive();
   primitive->type = GFXTriangleList;
   primitive->startVertex = startVertex;
   primitive->minIndex = 0;
   primitive->startIndex = startIndex;
   primitive->numPrimitives = triangles;
   primitive->numVertices = vertices;
   return primitive;
}

/// Copies an array into a new dynamic device buffer of that many elements.
template<class Vertex> void uploadVertices(GFXVertBufferRef& buffer, const void* source, U32 count)
{
   // Without a device or with nothing to copy, the buffer keeps what it held before. The copy is
   // byte by byte, so the source elements must have exactly the memory layout of Vertex and there
   // must be at least 'count' of them.
   GFXDevice* device = GFXDevice::get();
   if (!device || count == 0)
      return;
   buffer.allocate(device, count, Vertex::format(), sizeof(Vertex), GFXBufferKindDynamic);
   void* destination = nullptr;
   if (!buffer)
      return;
   // A lock that yields no memory skips the copy but is still followed by the unlock.
   buffer->lock(0, count, &destination);
   if (destination)
      std::memcpy(destination, source, count * sizeof(Vertex));
   buffer->unlock();
}

void uploadIndices(GFXPrimBufferRef& buffer, const U16* source, U32 count)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || count == 0)
      return;
   buffer.allocate(device, count, 0, GFXBufferKindDynamic);
   U16* destination = nullptr;
   if (!buffer)
      return;
   buffer->lock(0, count, &destination);
   if (destination)
      std::memcpy(destination, source, count * sizeof(U16));
   buffer->unlock();
}

const char* partKindName(S32 kind)
{
   switch (kind)
   {
   case WallBatchCap:
      return "TOP";
   case WallBatchOutline:
      return "EDGE";
   case WallBatchSide:
      return "WALL";
   case WallBatchEdgeStrip:
      return "WALL EDGE";
   default:
      return "SURF";
   }
}

/// The wall tables make their instances from names alone: the first draw readies them for the
/// wall mesh's vertices; one that cannot be readied is not drawn.
MatInstance* readied(MatInstance* instance)
{
   MaterialManager* manager = MaterialManager::get();
   // Null and instances already set up pass straight through, so the cost falls on the first use.
   // One that fails stays invalid and is tried again at the next draw.
   if (!instance || instance->isValid())
      return instance;
   if (!manager || !instance->initFeatures(manager->defaultFeatures(), GFXVertexPCNT::format()))
      return nullptr;
   return instance;
}

MatInstance* kindMaterial(const WallRenderRecord& record, S32 kind)
{
   // Side parts and unknown kinds share the wall material. A null result makes submitWalls skip
   // the part.
   switch (kind)
   {
   case WallBatchCap:
      return readied(record.topMaterial.get());
   case WallBatchOutline:
   case WallBatchEdgeStrip:
      return readied(record.edgeMaterial.get());
   default:
      return readied(record.wallMaterial.get());
   }
}

/// A debris box: eight corners of the unit cube (their normals point along the corners) and the
/// twelve triangles over them.
const Point3F kDebrisCorners[8] = {Point3F(-0.5f, -0.5f, -0.5f), Point3F(-0.5f, 0.5f, -0.5f),
                                   Point3F(0.5f, 0.5f, -0.5f),   Point3F(0.5f, -0.5f, -0.5f),
                                   Point3F(-0.5f, -0.5f, 0.5f),  Point3F(-0.5f, 0.5f, 0.5f),
                                   Point3F(0.5f, 0.5f, 0.5f),    Point3F(0.5f, -0.5f, 0.5f)};
const U16 kDebrisIndices[36] = {0, 1, 2, 0, 3, 2, 5, 4, 7, 5, 7, 6, 0, 5, 1, 0, 4, 5,
                                1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 0, 0, 7, 4};

/// A turn about an axis by degrees; the identity for an axis of no length or values that are no
/// numbers (debris records are simulation data).
MatrixF degreesTurn(const Point3F& axis, F32 degrees)
{
   MatrixF turn;
   const F32 length = axis.len();
   // Written as a negated comparison so that a length that is not a number is also caught. The
   // axis is then scaled to unit length before the turn is built, with degrees converted to
   // radians: 180 becomes pi.
   if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(degrees))
      return turn;
   AngAxisF(axis * (1.0f / length), degrees * F32(M_PI) / 180.0f).toMatrix(&turn);
   return turn;
}

U8 colourByte(F32 channel)
{
   // Rounds to the nearest step and clamps: 0.5 gives 127.5 + 0.5 = 128, 2.0 gives 255 and -1.0
   // gives 0. A channel that is not a number fails both comparisons and also ends as 0, so the
   // cast never sees a value outside the byte.
   const F32 value = channel * 255.0f + 0.5f;
   return value >= 255.0f ? U8(255) : value > 0.0f ? U8(value) : U8(0);
}

const char* batchName(S32 kind)
{
   switch (kind)
   {
   case WallBatchCap:
      return "ENC SURFACE BATCH";
   case WallBatchOutline:
   case WallBatchEdgeStrip:
      return "ENC OUTLINE BATCH";
   case WallBatchSide:
      return "ENC WALL BATCH";
   default:
      return "ENC POLY BATCH";
   }
}
/// The match's encounter view: its place and the render offset it drew with last.
bool encounterViewOrigin(Point2F& viewPosition, Point2F& renderOffset)
{
   // The view is looked up by name at each call, so no pointer to it is kept. Without one the two
   // outputs stay untouched. The offset is the one stored by the latest submitRenderInstances, not
   // a fresh reading.
   OstrimEncounterObject* view = Sim::lookupObjectOf<OstrimEncounterObject>("EncounterView");
   if (!view)
      return false;
   const Point3F position = view->transformPosition();
   viewPosition.set(position.x, position.y);
   renderOffset.set(view->coordOffset.x, view->coordOffset.y);
   return true;
}

/// The level's debug render hook node takes the hook for its normal scene pass.
void addHookToDebugRenderNode(const MatchDebugRenderHook& hook)
{
   // Without such a node in the level the hook is dropped.
   if (DebugRenderHookNode* node = Sim::lookupObjectOf<DebugRenderHookNode>("DebugRenderHookNodeInstance"))
      node->addHook(hook, SPT_Diffuse);
}

// The one static instance installs both hooks while the program's static objects are constructed,
// so code elsewhere can reach the view through the hooks without knowing its class.
struct InstallEncounterViewOrigin
{
   InstallEncounterViewOrigin()
   {
      gEncounterViewOriginHook = encounterViewOrigin;
      gAddDebugRenderHookHook = addHookToDebugRenderNode;
   }
} gInstallEncounterViewOrigin;
} // namespace

bool intersectGroundPlane(const Point3F& start, const Point3F& end, F32 z, GroundPlaneHit& hit)
{
   const Point3F direction = end - start;
   const F32 d = direction.z;
   // A segment parallel to the plane, or nearly so, counts as a miss even when it lies in the
   // plane; dividing by d would give a huge or undefined t.
   if (d > -0.000001f && d < 0.000001f)
      return false;
   const F32 t = (z - start.z) / d;
   // Both ends of the segment count as hits, and the negated form also rejects a t that is not a
   // number. From z = 10 to z = -10 with the plane at 0, t is (0 - 10) / -20 = 0.5. On a miss
   // 'hit' is left as it was.
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   hit.t = t;
   hit.point = start + direction * t;
   // The normal points up even when the segment comes from below.
   hit.normal = Point3F(0.0f, 0.0f, 1.0f);
   return true;
}

// --- the open batch of the wall walk ---------------------------------------------------------------

struct OstrimEncounterObject::OpenBatch
{
   // Closing a batch only resets this flag; the other members keep their old values, so they mean
   // something only while it is set.
   bool open = false;
   U32 startIndex = 0;
   U32 startVertex = 0;
   U32 triangleCount = 0;
   // The number of vertices reachable from startVertex, not a sum over the parts.
   U32 vertexCount = 0;
   S32 kind = 0;
   S32 infoIndex = -1;
   WallBase* wall = nullptr;
   bool tall = false;
   /// The parts' bounds in the unplaced world coordinates of the wall mesh.
   Box3F bounds;

   void openWith(const WallBatch& part, WallBase* partWall)
   {
      // Overwrites whatever the batch held, so an open batch has to be submitted before this is
      // called.
      open = true;
      bounds = part.bounds;
      startIndex = U32(part.firstIndex);
      startVertex = U32(part.firstVertex);
      triangleCount = U32(part.triangleCount);
      vertexCount = U32(part.vertexCount);
      kind = part.kind;
      infoIndex = part.renderInfoIndex;
      wall = partWall;
      // The wall record's first flag marks a tall wall (grenades pass over low walls without it).
      tall = partWall && partWall->recordFlag1;
   }
};

// --- life cycle ----------------------------------------------------------------------------------------

OstrimEncounterObject::OstrimEncounterObject()
{
   // Marked as a ghost and taken out of ghosting: the object exists on the client by itself and is
   // not sent over a connection.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask |= kEncounterTypeBits;
   mDefaultTypeMask |= kEncounterTypeBits;
}

OstrimEncounterObject::~OstrimEncounterObject()
{
   // Only these two instances last until destruction; the greeble materials already go in
   // onRemove.
   delete mDebrisInstance;
   delete mLightInstance;
   mConvexRing.deleteAllLinked();
}

bool OstrimEncounterObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // onRemove takes out the same pair of object and method. Without that the device would go on
   // calling an object that is gone.
   GFXDevice::eventSignal().insertByOrder(this, &OstrimEncounterObject::onDeviceEvent, 0.5f);
   // The default names fill in only where no name was set before the object was added. This has to
   // precede updateMaterial, which makes the instances from the names.
   if (mDebrisMaterial.hasNoChars())
      mDebrisMaterial = "DefaultWallDebrisMaterial";
   if (mLightMaterial.hasNoChars())
      mLightMaterial = "DefaultGameLightMaterial";
   updateMaterial();
   // renderGreeble searches only the list filled here, so the names returned by bloodSplatName
   // have to be in it.
   for (const char* name : {"DefaultGreebleMaterial", "DefaultBloodSplatter0", "DefaultBloodSplatter1",
                            "DefaultBloodSplatter2", "DefaultBloodSplatter3"})
      addGreebleMaterial(name);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   createGeometry();
   // The bounds and the transform are set before the object joins the scene.
   fitToGameZone();
   attachToScene();
   return true;
}

void OstrimEncounterObject::onRemove()
{
   // Out of the scene and off the device signal first, so that neither can reach the object while
   // its materials are being deleted.
   detachFromScene();
   GFXDevice::eventSignal().removeDelegate(this, &OstrimEncounterObject::onDeviceEvent);
   for (MatInstance* instance : mGreebleMaterials)
      delete instance;
   mGreebleMaterials.clear();
   mGreebleSizes.clear();
   Parent::onRemove();
}

void OstrimEncounterObject::addGreebleMaterial(const char* name)
{
   const OstrimGreebleManager::CachedMaterial made = makeGreebleMaterial(gInternTable->intern(name));
   // The two lists are parallel: a material that could not be made adds to neither, and so one
   // index serves both.
   if (!made.instance)
      return;
   mGreebleMaterials.push_back(made.instance);
   mGreebleSizes.push_back(made.gameSize);
}

StringTableEntry OstrimEncounterObject::bloodSplatName(U32 variant)
{
   static const StringTableEntry names[4] = {
       gInternTable->intern("DefaultBloodSplatter0"), gInternTable->intern("DefaultBloodSplatter1"),
       gInternTable->intern("DefaultBloodSplatter2"), gInternTable->intern("DefaultBloodSplatter3")};
   // The mask wraps any variant into the four names: 5 gives the second, like 1.
   return names[variant & 3u];
}

bool OstrimEncounterObject::renderGreeble(SceneRenderState* state, const Point3F& position,
                                          const AngAxisF& rotation, Point3F& size, S32& materialIndex,
                                          StringTableEntry name)
{
   // The index is a cache kept by the caller: -1 asks for a search by name, -2 says that drawing
   // was refused and 0 or more is a slot in mGreebleMaterials. The search writes 'size' too, so
   // the caller has to keep both for its next call.
   if (materialIndex == -1)
   {
      // Set before the loop, so that a name that is not found is remembered and not searched for
      // again at the next call.
      materialIndex = -2;
      for (U32 i = 0; i < mGreebleMaterials.size(); i++)
      {
         const Material* material = mGreebleMaterials[i] ? mGreebleMaterials[i]->getMaterial() : nullptr;
         if (material && material->getName() && name && strcasecmp(material->getName(), name) == 0)
         {
            materialIndex = S32(i);
            size = mGreebleSizes[i];
            break;
         }
      }
   }
   // A slot can fall out of range once onRemove has emptied the list. Every refusal, a null state
   // included, leaves -2 behind.
   if (materialIndex < 0 || U32(materialIndex) >= mGreebleMaterials.size() || !state)
   {
      materialIndex = -2;
      return false;
   }
   // The level's placement (render scale and offset) times the box's own.
   Point3F offset, scale;
   getEncounterRenderOffsetAndScale(offset, scale);
   MatrixF placement;
   placement.scale(scale);
   placement.setPosition(offset);
   MatrixF box;
   rotation.toMatrix(&box);
   box.setPosition(gameToWorldCoord(position, false));
   // Sizes are in game units, ten to one world unit, and the cube has an edge of 1: a size of 10
   // gives a box one world unit wide.
   box.scale(size * 0.1f);
   // The box matrix acts first and the level's placement second, so the encounter's scale also
   // stretches the box's position.
   placement.mul(box);
   if (gDebugGreebles)
      if (DebugDrawer* drawer = DebugDrawer::instance())
      {
         const Point3F at = placement.getPosition();
         drawer->drawLine(at, at + placement.getColumn(0), ColorF(1, 0, 0, 1));
         drawer->drawLine(at, at + placement.getColumn(1), ColorF(0, 1, 0, 1));
         drawer->drawLine(at, at + placement.getColumn(2), ColorF(0, 0, 1, 1));
         drawer->drawTransformedBoxEdges(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f),
                                         ColorF(0, 0, 1, 1), placement);
      }
   const Point3F d = position - state->getCameraPosition();
   const F32 distance = (d.x * d.x <= 1e-4f && d.y * d.y <= 1e-4f && d.z * d.z <= 1e-4f) ? 0.0f : d.len();
   submitGreebleCube(state, mGreebleMaterials[U32(materialIndex)], mCubeVertices, mCubeIndices, placement,
                     distance, getWorldSphere(), getRenderType(), "GREEBLE");
   return true;
}

bool OstrimEncounterObject::onDeviceEvent(GFXDeviceEventType type)
{
   // The wall and light buffers need filling again once the device is back. With 0 stored here no
   // revision matches, and the next refreshLevelGeometry uploads everything anew.
   if (type == GFXDeviceEventResurrect)
      mLastRevision = 0;
   // The overlays of a frame are acquired anew while it is drawn.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (type == GFXDeviceEventStartOfFrame && manager)
      manager->releaseOverlayRenders();
   return true;
}

void OstrimEncounterObject::updateMaterial()
{
   // An instance whose material still has the wanted name is kept, so calling this again costs
   // little. A failed one is null and is tried again at each call. The two formats differ because
   // debris vertices carry normals and light vertices carry texture coordinates.
   if (!mDebrisInstance || !sameMaterialName(mDebrisInstance, mDebrisMaterial))
   {
      delete mDebrisInstance;
      mDebrisInstance = makeInstance(mDebrisMaterial, GFXVertexPCN::format());
   }
   if (!mLightInstance || !sameMaterialName(mLightInstance, mLightMaterial))
   {
      delete mLightInstance;
      mLightInstance = makeInstance(mLightMaterial, GFXVertexPCT::format());
   }
}

void OstrimEncounterObject::createGeometry()
{
   // A single unit cube serves all greebles; renderGreeble gives each its size, turn and place
   // through the matrix.
   buildUnitCubeBuffers(mCubeVertices, mCubeIndices);
}

void OstrimEncounterObject::fitToGameZone()
{
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   useGlobalBounds();
   MatrixF placement;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The object sits at the middle of the game zone: a rectangle at (100, 200) with extent (400,
   // 600) has its centre at (300, 500), which is (30, 50) in world units. Without a manager or a
   // zone it stays at the origin.
   if (GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr)
   {
      const RectF rect = zone->rect;
      placement.setPosition(Point3F((rect.point.x + rect.extent.x * 0.5f) * 0.1f,
                                    (rect.point.y + rect.extent.y * 0.5f) * 0.1f, 0.0f));
   }
   setTransform(placement);
}

void OstrimEncounterObject::setOutlineRenderType(const char* binName)
{
   // A null or blank name selects bin 0. submitWallBatch uses the result for outlines and edge
   // strips that are not extruded.
   mOutlineRenderType =
       binName && *binName ? RenderPassManager::customBinIndex(gInternTable->intern(binName)) : 0;
}

// --- the cached geometry -------------------------------------------------------------------------------

const EncounterRenderGeometry* OstrimEncounterObject::liveGeometry() const
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !mGeometry)
      return nullptr;
   // mGeometry points into the manager's cache, which can drop entries, so it is compared and not
   // followed until an entry matches. The serial is needed as well because new geometry may be
   // created at the address of the old one.
   for (const EncounterRenderCacheEntry& entry : manager->renderCache)
      if (entry.geometry == mGeometry && entry.serial == mGeometrySerial)
         return mGeometry;
   return nullptr;
}

void OstrimEncounterObject::refreshLevelGeometry(GameTerrain& terrain)
{
   // A revision of 0 never counts as up to date, so such a terrain is gathered and uploaded at
   // every call.
   if (terrain.revision != 0 && terrain.revision == mLastRevision)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   // In the editors the cache is emptied first, which forces the geometry to be built from the
   // terrain as it is now.
   if (manager->mInEditor || manager->inEditorDumb())
      manager->clearRenderCache();
   EncounterRenderCacheEntry& entry = manager->findOrBuildRenderGeometry(
       manager->renderCachePath(), renderCacheSecond(manager->playbackTime), terrain);
   const EncounterRenderGeometry& geometry = *entry.geometry;
   mGeometry = entry.geometry;
   // Kept together with the pointer, as liveGeometry needs both to recognise the entry.
   mGeometrySerial = entry.serial;
   mLastRevision = terrain.revision;
   mDrawParts.clear();
   if (!geometry.wallVertices.empty())
   {
      uploadVertices<GFXVertexPCNT>(mWallVertices, geometry.wallVertices.address(),
                                    geometry.wallVertices.size());
      uploadIndices(mWallIndices, geometry.wallIndices.address(), geometry.wallIndices.size());
   }
   Vector<WallClipRecord> outlines;
   Vector<OutlineEdge> edges;
   geometry.bindToTerrain(terrain.walls, outlines, edges, mDrawParts);
   // The shadows are rebuilt from these whenever the walls the replay camera hides change; the
   // walls are kept as indices, so no pointer outlives a change of the terrain's walls.
   mShadowOutlines = outlines;
   mShadowEdges = edges;
   mShadowWalls.clear();
   for (const WallClipRecord& outline : outlines)
   {
      S32 index = -1;
      // The search stops at the first match. An outline without a wall, or with one that is not in
      // the terrain's list, gets -1.
      for (U32 i = 0; outline.wall && i < terrain.walls.size() && index < 0; i++)
         if (terrain.walls[i] == outline.wall)
            index = S32(i);
      // One entry per outline, found or not, which keeps mShadowWalls in step with
      // mShadowOutlines.
      mShadowWalls.push_back(index);
   }
   Vector<Point2F> hidden;
   cameraHiddenWallCentres(hidden);
   // Forced, because the outlines are new even when the hidden walls are the same as before.
   syncWallShadows(terrain, hidden, true);
   terrain.outlineEdges = edges;
   mLightDraws = geometry.lightDraws;
   if (geometry.lightVertexCount != 0)
   {
      uploadVertices<GFXVertexPCT>(mLightVertices, geometry.lightVertexBytes.address(),
                                   geometry.lightVertexCount);
      uploadIndices(mLightIndices, geometry.lightIndices.address(), geometry.lightIndices.size());
   }
}

void OstrimEncounterObject::updateWallShadows(const Vector<WallClipRecord>& outlines,
                                              const Vector<OutlineEdge>& edges)
{
   OstrimBackgroundShadowFx* shadows =
       Sim::lookupObjectOf<OstrimBackgroundShadowFx>("WallBackgroundShadowFXObject");
   // Without the named shadow object the level simply has no wall shadows.
   if (!shadows)
      return;
   // The old bands go before new ones are added, and the dump is opened before the first outline
   // so that it holds them all.
   shadows->clearShadows();
   shadows->beginDebugDump();
   auto field = [shadows](const char* name, const char* fallback)
   {
      // A field on the shadow object can replace the texture name; a missing or blank one falls
      // back to the built-in name.
      const char* value = shadows->lookupFieldValue(gInternTable->intern(name), nullptr);
      return value && *value ? value : fallback;
   };
   const S32 picture = shadows->shadowAtlasEntry(field("wallShadowTexture", "wallfx/shadow"));
   const S32 lowPicture = shadows->shadowAtlasEntry(field("lowWallShadowTexture", "wallfx/low_shadow"));
   const S32 material = shadows->shadowMaterialIndex("WallShadowMaterial");
   const S32 lowMaterial = shadows->shadowMaterialIndex("LowWallShadowMaterial");
   for (const WallClipRecord& outline : outlines)
   {
      // An outline whose wall left the terrain draws no shadow.
      if (outline.edgeCount == 0 || !outline.wall)
         continue;
      const bool low = outline.wall->lowWall;
      // The casts keep the low bits only. A material index fits, since the splat object takes at
      // most 256 materials, and an atlas index of -1 would become 0xFFFF, the value a ShadowQuad
      // starts with.
      shadows->addWallShadow(outline, edges, U8(low ? lowMaterial : material),
                             U16(low ? lowPicture : picture), ColorI(255, 255, 255, 255));
   }
   shadows->endDebugDump();
}

void OstrimEncounterObject::syncWallShadows(GameTerrain& terrain, const Vector<Point2F>& hiddenCentres,
                                            bool force)
{
   // This runs with every wall draw, so an unchanged list of hidden centres ends it here. The
   // lists are compared in order: the same centres in another order count as a change.
   if (!force && hiddenCentres == mShadowHidden)
      return;
   mShadowHidden = hiddenCentres;
   Vector<WallClipRecord> shown;
   for (U32 i = 0; i < mShadowOutlines.size() && i < mShadowWalls.size(); i++)
   {
      WallClipRecord outline = mShadowOutlines[i];
      const S32 index = mShadowWalls[i];
      // The copied outline's wall pointer may be stale, so it is replaced through the stored
      // index. An index of -1 or past the end of the list gives null, and updateWallShadows passes
      // over such an outline.
      outline.wall = index >= 0 && U32(index) < terrain.walls.size() ? terrain.walls[index] : nullptr;
      if (outline.wall && isCameraHiddenWall(*outline.wall, hiddenCentres))
         continue;
      shown.push_back(outline);
   }
   updateWallShadows(shown, mShadowEdges);
}

bool OstrimEncounterObject::dumpWallGeometry(const char* path)
{
   // Geometry that has left the manager's cache is not written: the dump then fails, as it does
   // for a path that is refused.
   const EncounterRenderGeometry* geometry = liveGeometry();
   if (!geometry || !path || !dumpPathAllowed(path))
      return false;
   FileStream file;
   if (!file.openPath(path, Korvex::FS::File::Write))
      return false;
   char line[256];
   auto write = [&file, &line](S32 length)
   {
      // snprintf returns the length the text would have needed, which can exceed the buffer; at
      // most 255 characters are written, and a negative result writes nothing.
      if (length > 0)
         file.writeBytes(U32(std::min<S32>(length, S32(sizeof(line) - 1))), line);
   };
   // Counts the vertices written so far and not the place in the source array, so a part that is
   // skipped does not shift the faces after it.
   U32 base = 0;
   for (U32 i = 0; i < mDrawParts.size(); i++)
   {
      const WallBatch& part = mDrawParts[i];
      const U32 first = U32(part.firstVertex);
      const U32 count = U32(part.vertexCount);
      const U32 firstIndex = U32(part.firstIndex);
      const U32 indexCount = U32(part.triangleCount) * 3;
      // Parts are checked against the arrays: nothing is read past them.
      if (part.firstVertex < 0 || first + count > geometry->wallVertices.size() || part.firstIndex < 0 ||
          firstIndex + indexCount > geometry->wallIndices.size())
         continue;
      write(std::snprintf(line, sizeof(line), "o wallRender_%i_%s\n", S32(i), partKindName(part.kind)));
      for (U32 v = 0; v < count; v++)
      {
         const WallMeshPoint& point = geometry->wallVertices[first + v];
         write(std::snprintf(line, sizeof(line), "v %f %f %f\n", double(point.point.x), double(point.point.y),
                             double(point.point.z)));
         write(std::snprintf(line, sizeof(line), "vt %f %f\n", double(point.texCoord.x),
                             double(point.texCoord.y)));
      }
      for (U32 t = 0; t < indexCount; t += 3)
      {
         const U16* corners = geometry->wallIndices.address() + firstIndex + t;
         // Indices are local to the part, while OBJ counts from 1 through the whole file. After a
         // first part of 4 vertices, index 0 of the second becomes 0 + 4 + 1 = 5.
         write(std::snprintf(line, sizeof(line), "f %u %u %u\n", corners[0] + base + 1, corners[1] + base + 1,
                             corners[2] + base + 1));
      }
      base += count;
   }
   // The outcome is taken before the file is closed and decides the return value.
   const bool written = file.flush();
   file.closeFile();
   return written;
}

// --- the ground --------------------------------------------------------------------------------------

bool OstrimEncounterObject::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   Point3F offset, scale;
   getEncounterRenderOffsetAndScale(offset, scale);
   GroundPlaneHit hit;
   // The plane has no limit in x and y here, unlike the slab of the collision queries. Its height
   // follows the encounter's render offset.
   if (!intersectGroundPlane(start, end, offset.z, hit))
      return false;
   // Callers that only want to know whether the ground is hit may pass null.
   if (info)
   {
      info->t = hit.t;
      info->point = hit.point;
      info->normal = hit.normal;
      info->object = this;
      info->material = nullptr;
   }
   return true;
}

void OstrimEncounterObject::collectConvexes(const Box3F& box, Convex* convex)
{
   Point3F offset, scale;
   getEncounterRenderOffsetAndScale(offset, scale);
   // The ring keeps the convexes made for this object; the destructor deletes them.
   collectGroundSlabConvex(this, mConvexRing, box, convex, kGroundExtent, kGroundHalfDepth, offset.z,
                           transformPosition());
}

bool OstrimEncounterObject::fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&)
{
   Point3F offset, scale;
   getEncounterRenderOffsetAndScale(offset, scale);
   MatrixF floor;
   // Only the height is taken over, so the slab is centred on the world's origin and not on the
   // object. The query's box and sphere are ignored: the whole slab is added each time.
   floor.setPosition(Point3F(0.0f, 0.0f, offset.z));
   list->setCurrentObject(this);
   list->setObjectTransform(floor, Point3F(1.0f, 1.0f, 1.0f));
   list->insertBox(Box3F(Point3F(-kGroundExtent, -kGroundExtent, -kGroundHalfDepth),
                         Point3F(kGroundExtent, kGroundExtent, kGroundHalfDepth)),
                   nullptr);
   return true;
}

// --- drawing -------------------------------------------------------------------------------------------

void OstrimEncounterObject::submitRenderInstances(SceneRenderState* state)
{
   // Reset ahead of the early returns, so that a call that draws nothing reads as 0 and not as the
   // count of the call before.
   mLastWallInstances = 0;
   mLastDebrisInstances = 0;
   if (!state || !state->getRenderPass())
      return;
   // Stored in members, not locals, because encounterViewOrigin hands the offset to other code
   // between draws.
   getEncounterRenderOffsetAndScale(coordOffset, coordScale);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool minimap = (state->getObjectMask() & MinimapRenderableObjectType) != 0;
   // Comes before the test for the reflect pass, so the overlays are also asked to render in
   // reflections, while everything below is left out of them.
   if (!minimap && manager && manager->overlayRenders())
      manager->overlayRenders()->render(state);
   if (state->isReflectPass())
      return;
   if (!minimap && manager && manager->planElements())
      manager->planElements()->submitWaypointWalls(state);
   MatrixF placement;
   placement.scale(coordScale);
   placement.setPosition(coordOffset);
   GameTerrain* terrain = currentTerrain(manager);
   if (terrain && !terrain->walls.empty())
   {
      // Refreshes the level geometry before drawing. The light buffers and mLightDraws used
      // further down come from that refresh.
      submitWalls(state, *terrain, placement);
      if (!minimap && !terrain->debris.empty())
         submitDebris(state, *terrain, placement);
   }
   // The active level editor tool draws its overlay in the main pass only, never on the minimap.
   if (!minimap && state->isDiffusePass() && LevelElementEditor::getActiveEditor())
   {
      // Nothing is drawn at this point: the delegate is called when the pass reaches the editor
      // instances.
      ObjectRenderInst* editor = state->getRenderPass()->allocInst<ObjectRenderInst>();
      editor->type = RenderInstType::Editor().key();
      editor->renderDelegate = ObjectRenderInst::RenderDelegate(&LevelElementEditor::renderEditorInstance);
      state->getRenderPass()->addInstance(editor);
   }
   // The light draws of the geometry in use still show without a current turn: there are then no
   // lights to update or to hold back.
   if (!minimap && !mLightDraws.empty())
      submitLights(state, terrain, placement);
}

void OstrimEncounterObject::submitWalls(SceneRenderState* state, GameTerrain& terrain,
                                        const MatrixF& placement)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool minimap = (state->getObjectMask() & MinimapRenderableObjectType) != 0;
   // A copy of the table, so the batches below index records that stay the same for the whole
   // walk. The manager is not tested because the terrain passed in was reached through it.
   const Vector<WallRenderRecord> records =
       minimap ? manager->wallMinimapRenderTable : manager->wallRenderTable;
   Vector<Point2F> hiddenCentres;
   cameraHiddenWallCentres(hiddenCentres);
   // The refresh has to come first, since it replaces the outlines that syncWallShadows works on.
   // When it has just rebuilt the shadows for the same hidden walls, the second call returns at
   // once.
   refreshLevelGeometry(terrain);
   syncWallShadows(terrain, hiddenCentres, false);
   if (!mWallVertices || !mWallIndices)
      return;

   // Consecutive parts of one kind, style, base vertex and tall flag whose index ranges touch are
   // drawn as one instance.
   const bool mapCameraOnGL = gCamConControllingCamera && GFXDevice::get() &&
                              GFXDevice::get()->adapterKind() == GFXAdapterType::OpenGL;
   OpenBatch batch;
   for (const WallBatch& part : mDrawParts)
   {
      // A style index outside the table gives null, which skips the part below.
      const WallRenderRecord* info = part.renderInfoIndex >= 0 && U32(part.renderInfoIndex) < records.size()
                                         ? &records[part.renderInfoIndex]
                                         : nullptr;
      WallBase* wall = part.wallIndex >= 0 && U32(part.wallIndex) < terrain.walls.size()
                           ? terrain.walls[part.wallIndex]
                           : nullptr;
      bool skip = !info || !kindMaterial(*info, part.kind);
      // Walls with curtain set to 1 are left out only while gCamConControllingCamera is set on an
      // OpenGL device.
      if (mapCameraOnGL && wall && wall->curtain == 1)
         skip = true;
      if (wall && isCameraHiddenWall(*wall, hiddenCentres))
         skip = true;
      const bool sameStyle = batch.kind == part.kind && batch.infoIndex == part.renderInfoIndex;
      // A closed batch still holds its last kind and style, so the open flag has to be tested too.
      if (!skip && sameStyle && batch.open && U32(part.firstVertex) == batch.startVertex &&
          (wall && wall->recordFlag1) == batch.tall)
      {
         // A batch that starts at index 0 and has 10 triangles ends before index 30, so a part
         // that starts at 30 can join it. With 2 triangles of its own the batch grows to 12 and
         // still costs one draw.
         if (U32(part.firstIndex) == batch.startIndex + 3 * batch.triangleCount)
         {
            batch.triangleCount += U32(part.triangleCount);
            // The larger count and not the sum: both parts count their vertices from the same
            // first vertex.
            batch.vertexCount = std::max(batch.vertexCount, U32(part.vertexCount));
            batch.bounds.extend(part.bounds);
            continue;
         }
         // Same style but a gap in the indices: the batch so far is drawn and a new one starts
         // with this part.
         submitWallBatch(state, batch, records, placement);
         batch.openWith(part, wall);
         continue;
      }
      // A skipped part ends the open batch as well; otherwise its triangles would have to lie
      // inside one continuous index range.
      if (batch.open)
      {
         submitWallBatch(state, batch, records, placement);
         batch.open = false;
      }
      if (!skip)
         batch.openWith(part, wall);
   }
   // The loop submits a batch only when a later part ends it, so the last one is still waiting
   // here.
   if (batch.open && batch.infoIndex >= 0)
      submitWallBatch(state, batch, records, placement);
}

void OstrimEncounterObject::submitWallBatch(SceneRenderState* state, const OpenBatch& batch,
                                            const Vector<WallRenderRecord>& records, const MatrixF& placement)
{
   if (batch.infoIndex < 0 || U32(batch.infoIndex) >= records.size())
      return;
   const WallRenderRecord& record = records[batch.infoIndex];
   MatInstance* material = state->resolveMaterial(kindMaterial(record, batch.kind));
   // Without the base material nothing is drawn, not even the extruded copies that have materials
   // of their own.
   if (!material)
      return;
   RenderPassManager* pass = state->getRenderPass();
   MeshRenderInst* inst = levelInstance(pass, placement, batchName(batch.kind));
   inst->materialInstance = material;
   inst->vertexBuffer = mWallVertices;
   inst->primitiveBuffer = mWallIndices;
   inst->primitive =
       trianglePrimitive(pass, batch.startVertex, batch.startIndex, batch.triangleCount, batch.vertexCount);
   // Keys made from the addresses of the material and the buffer: instances that share both get
   // equal keys and can be drawn next to each other.
   inst->sortKey = U64(reinterpret_cast<uintptr_t>(material));
   inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(mWallVertices.get()));
   // The lights that reach the batch's walls where they are drawn.
   if (material->isForwardLit())
   {
      // The stored bounds are unplaced, so they are moved by the same matrix as the vertices
      // before the sphere is taken. The raise along z that follows is not included.
      Box3F placed = batch.bounds;
      placement.mul(placed);
      SphereF sphere;
      placed.enclosingSphere(&sphere);
      LightQuery::gatherInto(inst->lights, sphere.center, sphere.radius);
   }
   const bool outline = batch.kind == WallBatchOutline || batch.kind == WallBatchEdgeStrip;
   const U8 bin = outline ? mOutlineRenderType : getRenderType();

   // The count comes from the record and is capped at the size of its arrays, so the loop cannot
   // read past them.
   const S32 extrusions = std::min<S32>(record.extrudeCount, S32(WallRenderRecord::kMaxExtrusions));
   if (extrusions <= 0)
   {
      // Without extrusions the part is drawn once, raised by startZ in game units: 5 lifts it by
      // 0.5 in the world.
      inst->objectToWorld = pass->allocUniqueXform(raisedPlacement(placement, record.startZ * 0.1f));
      chooseMeshRenderType(bin, material, inst);
      pass->addInstance(inst);
      mLastWallInstances++;
      return;
   }
   for (S32 i = 0; i < extrusions; i++)
   {
      F32 height = record.extrusionHeights[i];
      if (batch.tall)
         height *= 4.0f;
      // The same as (height - 1) * topZ + startZ, so a height of 1 leaves the part at startZ. With
      // a height of 2, topZ 20 and startZ 0 the copy is raised by 20 game units, 2 in the world;
      // on a tall wall the same height counts as 8 and gives 14.
      const F32 z = (height * record.topZ - record.topZ + record.startZ) * 0.1f;
      MatInstance* copyMaterial = nullptr;
      // Each step may have its own fade material and falls back to the plain one. Only outlines
      // take the edge materials; every other kind, edge strips included, takes those of the top.
      if (batch.kind == WallBatchOutline)
         copyMaterial =
             record.edgeFadeMaterials[i] ? record.edgeFadeMaterials[i].get() : record.edgeMaterial.get();
      else
         copyMaterial =
             record.topFadeMaterials[i] ? record.topFadeMaterials[i].get() : record.topMaterial.get();
      copyMaterial = state->resolveMaterial(readied(copyMaterial));
      // A step without a usable material is left out and the others are still drawn.
      if (!copyMaterial)
         continue;
      // The first instance only serves as a pattern here and is never added to the pass. The copy
      // takes over its buffers, primitive and gathered lights; matrix, name, material and sort key
      // are then replaced.
      MeshRenderInst* copy = pass->allocInst<MeshRenderInst>();
      *copy = *inst;
      copy->objectToWorld = pass->allocUniqueXform(raisedPlacement(placement, z));
      copy->debugName = "EXTRUDED WALL";
      copy->materialInstance = copyMaterial;
      copy->sortKey = U64(reinterpret_cast<uintptr_t>(copyMaterial));
      // Extruded copies go by the object's own render type, outlines included, and not by
      // mOutlineRenderType.
      chooseMeshRenderType(getRenderType(), copyMaterial, copy);
      pass->addInstance(copy);
      mLastWallInstances++;
   }
}

void OstrimEncounterObject::submitDebris(SceneRenderState* state, GameTerrain& terrain,
                                         const MatrixF& placement)
{
   // The debris material is drawn as it is, without the state's resolution.
   if (!mDebrisInstance)
      return;
   // This count sizes the buffers, so it has to pass over null records exactly as the filling loop
   // does.
   U32 pieces = 0;
   for (const WallDebris* debris : terrain.debris)
      if (debris)
         pieces += debris->pieces.size();
   if (pieces == 0)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Each piece has its own 8 vertices and 36 indices: 3 pieces take 24 and 108.
   const U32 vertexCount = 8 * pieces;
   const U32 indexCount = 36 * pieces;
   // The buffers are made anew only when the number of pieces changes; their contents are written
   // again at every draw.
   if (!mDebrisVertices || mDebrisVertices->vertexCount() != vertexCount)
      mDebrisVertices.allocate(device, vertexCount, GFXVertexPCN::format(), sizeof(GFXVertexPCN),
                               GFXBufferKindDynamic);
   if (!mDebrisIndices || mDebrisIndices->indexCount() != indexCount)
      mDebrisIndices.allocate(device, indexCount, indexCount / 3, GFXBufferKindDynamic);
   if (!mDebrisVertices || !mDebrisIndices)
      return;
   void* vertexMemory = nullptr;
   U16* indices = nullptr;
   // Both buffers are locked before the test, so both are unlocked on every path before the
   // function can return.
   mDebrisVertices->lock(0, vertexCount, &vertexMemory);
   mDebrisIndices->lock(0, indexCount, &indices);
   if (vertexMemory && indices)
   {
      GFXVertexPCN* vertices = static_cast<GFXVertexPCN*>(vertexMemory);
      U32 written = 0;
      for (const WallDebris* debris : terrain.debris)
      {
         if (!debris)
            continue;
         const MatrixF recordTurn = degreesTurn(Point3F(0.0f, 0.0f, 1.0f), debris->rotation);
         for (const WallDebrisPiece& piece : debris->pieces)
         {
            MatrixF pieceMatrix = degreesTurn(piece.spin, piece.spinAngle);
            pieceMatrix.setPosition(gameToWorldCoord(piece.position, false));
            // The record's turn about z acts on the corners first, then the piece's own spin and
            // last its position, so the record's turn does not swing the pieces around a common
            // centre.
            pieceMatrix.mul(recordTurn);
            const ColorI colour(colourByte(piece.colour.red), colourByte(piece.colour.green),
                                colourByte(piece.colour.blue), colourByte(piece.colour.alpha));
            for (U32 c = 0; c < 8; c++)
            {
               const Point3F& corner = kDebrisCorners[c];
               GFXVertexPCN& vertex = vertices[written * 8 + c];
               // The size is in game units: with 10 the corners lie half a world unit from the
               // centre along each axis.
               vertex.point = pieceMatrix.mulP(corner * (piece.size * 0.1f));
               // Corner components are 0.5 in size, so the factor makes each 0.57735 and the
               // normal's length 1. mulV turns the normal without moving it.
               vertex.normal = pieceMatrix.mulV(Point3F(corner.x, -corner.y, corner.z) * (2.0f * 0.57735f));
               vertex.color.set(colour);
            }
            // Indices restart with each draw's first piece, so that they stay within 16 bits.
            const U16 base = U16(8 * (written % kDebrisPiecesPerDraw));
            for (U32 i = 0; i < 36; i++)
               indices[written * 36 + i] = U16(kDebrisIndices[i] + base);
            written++;
         }
      }
   }
   mDebrisIndices->unlock();
   mDebrisVertices->unlock();
   if (!vertexMemory || !indices)
      return;

   RenderPassManager* pass = state->getRenderPass();
   for (U32 first = 0; first < pieces; first += kDebrisPiecesPerDraw)
   {
      // The last draw takes what is left. With 3 pieces it covers 36 triangles over 24 vertices.
      const U32 count = std::min(kDebrisPiecesPerDraw, pieces - first);
      MeshRenderInst* inst = levelInstance(pass, placement, "DEBRIS");
      inst->materialInstance = mDebrisInstance;
      inst->vertexBuffer = mDebrisVertices;
      inst->primitiveBuffer = mDebrisIndices;
      inst->primitive = trianglePrimitive(pass, 8 * first, 36 * first, 12 * count, 8 * count);
      inst->sortKey = U64(reinterpret_cast<uintptr_t>(mDebrisInstance));
      inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(mDebrisVertices.get()));
      // Every debris draw gets the lights around the whole object, not those around its own
      // pieces.
      LightQuery::gatherInto(inst->lights, getWorldSphere().center, getWorldSphere().radius);
      chooseMeshRenderType(getRenderType(), mDebrisInstance, inst);
      pass->addInstance(inst);
      mLastDebrisInstances++;
   }
}

void OstrimEncounterObject::submitLights(SceneRenderState* state, GameTerrain* terrain,
                                         const MatrixF& placement)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!mLightVertices || !mLightIndices || !manager)
      return;
   // An empty list that outlives the call, so that the reference below has something to bind to
   // when there is no terrain.
   static const Vector<EncounterLight*> kNoLights;
   const Vector<EncounterLight*>& lights = terrain ? terrain->lights : kNoLights;
   if (gDebugLights)
      for (U32 i = 0; i < lights.size(); i++)
         if (gForceLightDebug < 0 || U32(gForceLightDebug) == i)
            lights[i]->debugDraw(gForceLightDebug >= 0);
   // Every light is updated once before the loop over the draws, so all draws see the enabled
   // state of the same moment. Disabled lights are updated too.
   for (EncounterLight* light : lights)
      light->update();
   RenderPassManager* pass = state->getRenderPass();
   for (const LightDraw& draw : mLightDraws)
   {
      // A draw whose index matches no light is not held back by the enabled test and is drawn,
      // which is what happens to all of them without a terrain.
      if (draw.lightIndex >= 0 && U32(draw.lightIndex) < lights.size())
      {
         const EncounterLight* light = lights[draw.lightIndex];
         if (!light->isEnabled() || (gForceLightDebug >= 0 && gForceLightDebug != draw.lightIndex))
            continue;
      }
      // The table belongs to the manager and may be shorter than the cached draws expect or have
      // empty slots; such a draw is skipped.
      if (draw.materialIndex < 0 || U32(draw.materialIndex) >= manager->lightMaterials.size() ||
          !manager->lightMaterials[draw.materialIndex])
         continue;
      MatInstance* material = state->resolveMaterial(manager->lightMaterials[draw.materialIndex].get());
      if (!material)
         continue;
      MeshRenderInst* inst = levelInstance(pass, placement, "LIGHTS");
      // mLightInstance only decides whether lights are gathered; the draw itself uses the material
      // from the manager's table.
      if (mLightInstance)
         LightQuery::gatherInto(inst->lights, getWorldSphere().center, getWorldSphere().radius);
      inst->materialInstance = material;
      inst->vertexBuffer = mLightVertices;
      inst->primitiveBuffer = mLightIndices;
      inst->primitive = trianglePrimitive(pass, U32(draw.startVertex), U32(draw.startIndex),
                                          draw.triangleCount, draw.vertexCount);
      inst->sortKey = U64(reinterpret_cast<uintptr_t>(material));
      inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(mLightVertices.get()));
      // Each draw brings its own bin from the cached geometry instead of using the object's render
      // type.
      chooseMeshRenderType(draw.bin, material, inst);
      const Point3F at = gameToWorldCoord(Point3F(draw.x, draw.y, draw.z), true);
      // The squared distance from the camera to the light's own position, since all light shapes
      // share one placement matrix that says nothing about where each one is.
      inst->distanceSquared = (state->getCameraPosition() - at).lenSquared();
      pass->addInstance(inst);
   }
}
