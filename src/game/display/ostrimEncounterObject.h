#pragma once

// The level of the current encounter on screen: the walls' tops, outlines, sides and edge strips
// with their extruded copies, and the flat lights, all from the match manager's render cache, plus
// the ground plane that camera and mouse rays hit. The match manager makes one and names it
// "EncounterView". It lives on the client only; main thread only.

#include "collision/convex.h"
#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "game/match/wallClipper.h"
#include "game/world/encounterLight.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mAngAxis.h"
#include "scene/sceneObject.h"

class FileStream;
class GameTerrain;
class MatInstance;
class RenderPassManager;
struct EncounterRenderGeometry;
struct WallRenderRecord;

/// A hit of the level's ground plane: the fraction along the segment and the point.
struct GroundPlaneHit
{
   F32 t = 0.0f;
   Point3F point;
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
};

/// The segment against the horizontal plane at height z; false when parallel or outside it.
bool intersectGroundPlane(const Point3F& start, const Point3F& end, F32 z, GroundPlaneHit& hit);

class OstrimEncounterObject : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(OstrimEncounterObject);
   static void initPersistFields();

   OstrimEncounterObject();
   ~OstrimEncounterObject() override;

   bool onAdd() override;
   void onRemove() override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   /// The floor as a box convex under the query box, at the height of the encounter render offset.
   void collectConvexes(const Box3F& box, Convex* convex) override;
   /// The floor as a thin slab at the height of the encounter render offset.
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// Places the object at the game zone's centre (the identity without one), with global bounds.
   virtual void fitToGameZone();

   /// Takes the cached geometry of the current moment into use when the terrain's wall revision
   /// changed (a revision of 0 always counts as changed): device buffers, draw parts, light draws,
   /// the terrain's outline edges and the wall shadows.
   void refreshLevelGeometry(GameTerrain& terrain);
   /// Hands the outlines to "WallBackgroundShadowFXObject" as shadow bands, when it exists.
   void updateWallShadows(const Vector<WallClipRecord>& outlines, const Vector<OutlineEdge>& edges);
   /// Hands over the outlines of the geometry in use but those of the walls the replay camera hides
   /// (the encounter walls' centres given), when that set differs from the one the shadows were last
   /// built without, or always with 'force'.
   void syncWallShadows(GameTerrain& terrain, const Vector<Point2F>& hiddenCentres, bool force);
   /// Writes the wall mesh of the draw parts as OBJ text; false when the file cannot be written or
   /// the geometry taken into use is gone from the cache.
   bool dumpWallGeometry(const char* path);
   void updateMaterial();
   void createGeometry();
   /// Appends the named material to the greeble table (nothing when it is missing).
   void addGreebleMaterial(const char* name);
   U32 greebleMaterialCount() const { return mGreebleMaterials.size(); }
   /// The blood splatter greeble of a variant: "DefaultBloodSplatter0" to "DefaultBloodSplatter3".
   static StringTableEntry bloodSplatName(U32 variant);
   /// One box of the named greeble material at a placement in game units: the material is looked
   /// up once (its index and game size kept in the placement's; -2 when the table has none, which
   /// is never looked up again), then drawn turned by the rotation and sized by the game size.
   /// False when the table has no such material.
   bool renderGreeble(SceneRenderState* state, const Point3F& position, const AngAxisF& rotation,
                      Point3F& size, S32& materialIndex, StringTableEntry name);
   bool onDeviceEvent(GFXDeviceEventType type);

   const Vector<WallBatch>& drawParts() const { return mDrawParts; }
   const Vector<LightDraw>& lightDraws() const { return mLightDraws; }
   U32 lastRevision() const { return mLastRevision; }
   /// The cached geometry the display last took into use, while the cache still holds it.
   const EncounterRenderGeometry* liveGeometry() const;
   U8 outlineRenderType() const { return mOutlineRenderType; }
   void setOutlineRenderType(const char* binName);
   const String& debrisMaterialName() const { return mDebrisMaterial; }
   const String& lightMaterialName() const { return mLightMaterial; }

   /// Wall batches and extruded copies submitted by the last frame (read by tests).
   U32 lastWallInstanceCount() const { return mLastWallInstances; }
   /// Debris instances submitted by the last frame (read by tests).
   U32 lastDebrisInstanceCount() const { return mLastDebrisInstances; }
   /// Debris pieces drawn by one instance: their vertices stay within 16-bit index values.
   static constexpr U32 kDebrisPiecesPerDraw = 8192;

   static bool setOutlineRenderTypeField(void* object, void* address, const char* index, const char* value);
   static const char* getOutlineRenderTypeField(void* object, void* address, const char* index);

   Point3F coordOffset = Point3F(0.0f, 0.0f, 0.0f);
   Point3F coordScale = Point3F(1.0f, 1.0f, 1.0f);

private:
   struct OpenBatch;
   void submitWalls(SceneRenderState* state, GameTerrain& terrain, const MatrixF& placement);
   void submitWallBatch(SceneRenderState* state, const OpenBatch& batch,
                        const Vector<WallRenderRecord>& records, const MatrixF& placement);
   void submitLights(SceneRenderState* state, GameTerrain* terrain, const MatrixF& placement);
   void submitDebris(SceneRenderState* state, GameTerrain& terrain, const MatrixF& placement);

   String mDebrisMaterial;
   String mLightMaterial;
   U8 mOutlineRenderType = 0;
   U32 mLastRevision = 0;
   Convex mConvexRing;
   const EncounterRenderGeometry* mGeometry = nullptr;
   U32 mGeometrySerial = 0;
   Vector<WallBatch> mDrawParts;
   Vector<LightDraw> mLightDraws;
   GFXVertBufferRef mWallVertices;
   GFXPrimBufferRef mWallIndices;
   GFXVertBufferRef mLightVertices;
   GFXPrimBufferRef mLightIndices;
   GFXVertBufferRef mCubeVertices;
   GFXPrimBufferRef mCubeIndices;
   GFXVertBufferRef mDebrisVertices;
   GFXPrimBufferRef mDebrisIndices;
   Vector<MatInstance*> mGreebleMaterials;
   Vector<Point3F> mGreebleSizes;
   MatInstance* mDebrisInstance = nullptr;
   MatInstance* mLightInstance = nullptr;
   U32 mLastWallInstances = 0;
   U32 mLastDebrisInstances = 0;
   /// The outlines and edges of the geometry in use, each outline's wall as an index into the
   /// terrain's walls (-1 for none), and the hidden walls' centres the shadows were built without.
   Vector<WallClipRecord> mShadowOutlines;
   Vector<S32> mShadowWalls;
   Vector<OutlineEdge> mShadowEdges;
   Vector<Point2F> mShadowHidden;
};

ENGINE_EXPORT_FULL_DOCS(OstrimEncounterObject);
