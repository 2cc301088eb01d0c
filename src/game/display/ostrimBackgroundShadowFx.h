#pragma once

// OstrimBackgroundShadowFx: soft shadow bands on the ground along the outlines of the level's walls.
// The level display empties it and hands it each wall outline; every outline vertex gives an outline
// point and an offset point, deeper along long edges, and each pair of neighbouring vertices a
// textured quad. It shares the splat object's atlas, materials and static buffers (quads split into
// several buffers below 65,536 indices) and draws placed by the encounter's render offset and scale.
// With "debug" it queues its outlines and the vertex normals, and can write the band as the OBJ file
// "game:/shadow-debug.obj". Main thread only.

#include "core/strings/internTable.h"
#include "game/display/ostrimBackgroundFx.h"
#include "game/world/wallLineRecord.h"
#include "math/mPoint3.h"

class FileStream;
class WallBase;
struct WallClipRecord;

class OstrimBackgroundShadowFx : public OstrimBackgroundFx
{
   typedef OstrimBackgroundFx Parent;

public:
   DECLARE_CONOBJECT(OstrimBackgroundShadowFx);
   static void initPersistFields();

   /// Where the debug dump goes.
   static constexpr const char* DumpPath = "game:/shadow-debug.obj";

   struct ShadowQuad
   {
      U8 material = 0;
      U16 atlasEntry = 0xFFFF;
      S32 wallGroup = 0;
      /// P0 and P3 on the outline (vertex k and k + 1), P1 and P2 their offset points; world units.
      Point2F p0, p1, p2, p3;
      ColorI colour;
   };
   struct ShadowDebugLine
   {
      ColorF colour;
      Point3F start;
      Point3F end;
      char label[16] = {0};
   };
   /// The depth settings of one kind of wall, read from the preferences.
   struct Depths
   {
      F32 depth = 12.0f;
      /// ln of a quarter of the length from which an edge takes the full depth.
      F32 logFullLength = 0.0f;
   };

   OstrimBackgroundShadowFx();
   ~OstrimBackgroundShadowFx() override;

   void submitRenderInstances(SceneRenderState* state) override;

   void clearShadows();
   void beginDebugDump();
   void endDebugDump();
   /// Adds the band around one outline (its edges follow each other in the list) and numbers a new
   /// wall group, also when no quad results.
   void addWallShadow(const WallClipRecord& outline, const Vector<OutlineEdge>& edges, U8 material,
                      U16 atlasEntry, const ColorI& colour);
   /// The names turned into indices as the level display hands them over.
   S32 shadowMaterialIndex(const char* name) { return materialIndexFor(gInternTable->intern(name)); }
   S32 shadowAtlasEntry(const char* name) const { return atlasEntryIndex(gInternTable->intern(name)); }

   /// The settings for walls or low walls. A maximum length at 4 or below, or one not finite,
   /// falls back to 128 with a warning (the depth would divide by a logarithm of 0 or less); a depth
   /// not finite falls back to 48.
   static Depths readDepths(bool lowWall);

   const Vector<ShadowQuad>& quads() const { return mQuads; }
   const Vector<ShadowDebugLine>& debugLines() const { return mDebugLines; }
   S32 wallGroupCount() const { return mWallGroupCount; }
   void setDebug(bool on) { mDebug = on; }

protected:
   void rebuildGeometry() override;

private:
   Vector<ShadowQuad> mQuads;
   Vector<ShadowDebugLine> mDebugLines;
   S32 mWallGroupCount = 0;
   FileStream* mDump = nullptr;
   S32 mDumpVertex = 1;
};
