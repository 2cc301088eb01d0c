#pragma once

// The decals of a level: DecalInstance records grouped into DecalSpheres under one bounding sphere
// each, held by a DecalDataFile, which is also the reader and writer of the binary decal file
// (".mis.decals" beside the mission). The decal manager holds the store as a Resource and owns the
// geometry its records point at.
//
// The decal file, little-endian: "TDDF", version byte 5, a U32 name count and that many names
// (a length byte, or 255 and a U16 length, then the characters), a U32 decal count and that many
// 46-byte records: datablock index (U8), position, normal and tangent (3 x F32 each), frame (S32),
// size (F32) and priority (U8).

#include "core/util/dataChunker.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mSphere.h"

#include <unordered_map>
#include <vector>

class DecalData;
class Stream;
struct DecalVertex;

enum DecalFlags : U8
{
   /// Never ages out.
   DECAL_PERMANENT = 1,
   /// Written to the decal file; adding, changing or removing it marks the manager dirty.
   DECAL_SAVED = 2,
   /// The geometry is (re)built at the next render.
   DECAL_NEEDS_CLIP = 4,
   /// The owner builds the geometry and may supply a texture; never ages out.
   DECAL_OWNER_MANAGED = 8,
};

/// One decal.
struct DecalInstance
{
   DecalData* dataBlock = nullptr;
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
   Point3F tangent = Point3F(1.0f, 0.0f, 0.0f);
   F32 size = 1.0f;
   U32 createTime = 0;
   F32 visibility = 1.0f;
   F32 lastAlpha = -1.0f;
   S32 textureRectIdx = 0;
   DecalVertex* verts = nullptr;
   U16* indices = nullptr;
   U32 vertCount = 0;
   U32 indexCount = 0;
   U8 flags = 0;
   U8 renderPriority = 0;
   S32 id = -1;
   /// Drawn instead of the material's texture for owner-managed decals.
   GFXTexHandle customTexture;

   /// Columns tangent, normal x tangent, normal; translation position.
   void worldMatrix(MatrixF* out) const;
   /// The on-screen size, or the largest float when not measured (no size fading, or the camera
   /// within half the size).
   F32 pixelSize(U32 viewportHeight, const Point3F& cameraPosition, F32 worldToScreenScaleY) const;
   bool hasGeometry() const { return verts && vertCount && indexCount; }
};

/// Nearby decals under one bounding sphere.
struct DecalSphere
{
   Vector<DecalInstance*> items;
   Vector<U32> zones;
   SphereF worldSphere;
   /// The box of every member's cube, kept as members join: growing the sphere costs one member.
   Box3F box;
   /// The order of making: the store's list keeps it, and the first sphere that takes a decal wins.
   U32 sequence = 0;

   /// True when the instance lies close enough to join.
   bool accepts(const DecalInstance* instance) const;
   /// Appends the instance when it lies close enough; true when it did.
   bool tryAdd(DecalInstance* instance);
   /// The box of every member's cube of half its size: centre and half-diagonal.
   void updateWorldSphere();
   /// The sphere from the kept box.
   void sphereFromBox();
};

class DecalDataFile
{
public:
   static const U8 FileVersion = 5;
   /// Bytes of one decal record in the file.
   static const U32 RecordSize = 46;
   /// The datablocks a file may list.
   static const U32 MaxDataBlocks = 256;
   /// "$Decals::sphereDistanceTolerance" and "$Decals::sphereRadiusTolerance": how far a decal may
   /// lie from a sphere and how large the sphere may grow for it to join.
   static F32 smSphereDistanceTolerance;
   static F32 smSphereRadiusTolerance;

   DecalDataFile();
   ~DecalDataFile();
   DecalDataFile(const DecalDataFile&) = delete;
   DecalDataFile& operator=(const DecalDataFile&) = delete;

   /// A new decal, already in a sphere; the frame hint is not used.
   DecalInstance* createInstance(const Point3F& position, const Point3F& normal, const Point3F& tangent,
                                 DecalData* data, F32 scale, S32 frameHint, U8 flags);
   /// Takes the record out of its sphere onto the free list; false when no sphere held it.
   bool releaseInstance(DecalInstance* instance);
   /// Files a moved or resized decal again.
   void regroupInstance(DecalInstance* instance);
   /// Deletes all spheres and records.
   void clear();

   /// Replaces the contents with the decals of a decal file; each is appended to 'idList' (when
   /// given) with its index as id. A file whose counts reach past its end is refused whole.
   bool read(Stream& stream, Vector<DecalInstance*>* idList = nullptr);
   /// Writes the saved decals; false when a write failed or more than 256 datablocks are in use.
   bool write(Stream& stream) const;
   /// The distinct datablocks of the saved decals, in the order the file lists them.
   Vector<DecalData*> savedDataBlocks() const;

   const Vector<DecalSphere*>& spheres() const { return mSpheres; }
   /// Spheres weighed for a decal and members boxed into a sphere since start: filing a decal
   /// costs a few of each, however many the store holds.
   static U64 visits();

private:
   DecalInstance* allocInstance();
   void fileInstance(DecalInstance* instance);
   /// Out of its sphere (deleting an emptied sphere); false when none held it.
   bool unfileInstance(DecalInstance* instance);
   static DecalData* resolveName(const String& name);

   DataChunker mChunker;
   Vector<DecalInstance*> mFreeList;
   /// Every record ever taken from the chunker, for their destructors.
   Vector<DecalInstance*> mAllocated;
   /// The first sphere, in making order, that takes the instance; null when none does.
   DecalSphere* firstTaker(const DecalInstance* instance) const;
   void bucket(DecalSphere* sphere);
   void unbucket(DecalSphere* sphere);

   DecalSphere* mLastSphere = nullptr;
   Vector<DecalSphere*> mSpheres;
   U32 mNextSequence = 0;
   /// The spheres by the grid cell of their centre, and those whose centre has no cell (not
   /// finite, or far out): a decal looks only at the spheres near enough to take it.
   struct CellKey
   {
      S32 x, y, z;
      bool operator==(const CellKey& other) const { return x == other.x && y == other.y && z == other.z; }
   };
   struct CellHash
   {
      size_t operator()(const CellKey& key) const
      {
         return size_t(U32(key.x) * 73856093u ^ U32(key.y) * 19349663u ^ U32(key.z) * 83492791u);
      }
   };
   std::unordered_map<CellKey, std::vector<DecalSphere*>, CellHash> mCells;
   std::vector<DecalSphere*> mUncelled;
   std::unordered_map<const DecalSphere*, CellKey> mCellOf;
};
