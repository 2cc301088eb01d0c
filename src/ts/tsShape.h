#pragma once

// TSShape: the shared, read-mostly description of one 3-D model: its node hierarchy, its objects
// and their meshes at every detail level, the detail levels and imposter settings, the animation
// sequences with all their keyframes in flat arrays, triggers, names and the material list. One
// shape is loaded per file and shared by every TSShapeInstance that draws it.
//
// Keyframe layout: the rotation of node n at keyframe k of sequence s is keyRotations[s.baseRotation
// + r × s.numKeyframes + k], r the ordinal of n among the set bits of s.rotationMatters; the other
// arrays follow the same rule with their own sets and bases.

#include "core/resource.h"
#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexFormat.h"
#include "math/mBox.h"
#include "ts/nodeBitSet.h"
#include "ts/tsTransform.h"

#include <memory>

class Stream;
class TSDtsReader;
class TSDtsWriter;
class PhysicsCollision;
class TSLastDetail;
class Material;
class TSMaterialList;
class TSMesh;

/// The packed vertex bytes of all standard and skin meshes of a shape (16-byte aligned, owned).
class TSShapeVertexArray
{
public:
   TSShapeVertexArray() = default;
   virtual ~TSShapeVertexArray();
   TSShapeVertexArray(const TSShapeVertexArray&) = delete;
   TSShapeVertexArray& operator=(const TSShapeVertexArray&) = delete;

   /// Frees the held bytes when asked, then keeps the new pointer (from alignedAlloc) and size.
   virtual void set(U8* bytes, U32 size, bool freeOld);
   /// 16-byte-aligned memory the array can take over.
   static U8* alignedAlloc(U32 size);

   U8* bytes() const { return mBytes; }
   U32 size() const { return mSize; }
   bool ready = false;

private:
   U8* mBytes = nullptr;
   U32 mSize = 0;
};

/// The convex-hull neighbourhoods of one detail level, walked by convex collision to find support
/// features quickly. Per vertex, a byte string: W, W vertex indices; E, E pairs of positions within
/// those W (lower and higher vertex index); F, F times a face index and the positions of its three
/// corners. One-byte counts and indices: hulls beyond 256 vertices or faces get no accelerator.
struct CollisionAccelerator
{
   S32 vertexCount = 0;
   Vector<Point3F> vertices;
   Vector<Point3F> faceNormals;
   Vector<Vector<U8>> vertexNeighbourhoods;
   /// The vertices in blocks of four: the four x, the four y, then the four z; the last block is
   /// padded with NaN (no direction reaches it). Support searches take a block at a time.
   Vector<F32> vertexBlocks;

   /// Fills vertexBlocks from vertices.
   void buildVertexBlocks();
};

/// The layout of a shape's shared vertices: byte offsets of the optional blocks (-1 when absent),
/// the number of four-bone groups and the vertex size (-1 without a shared format).
struct TSBasicVertexFormat
{
   S16 texCoord2Offset = -1;
   S16 boneDataOffset = -1;
   S16 colorOffset = -1;
   S16 boneGroupCount = 0;
   S16 formatVertexSize = -1;

   /// The GPU format of the layout, element by element.
   void buildFormat(GFXVertFormat& format) const;
   /// The six mesh formats materials are compiled for ahead of use: 1 plain, 2 with the second
   /// texture coordinates and colour, 3 and 4 those with one bone group, 5 and 6 with two. Null for
   /// other numbers.
   static const GFXVertFormat* variantFormat(U32 variant);
   bool operator==(const TSBasicVertexFormat& o) const
   {
      return texCoord2Offset == o.texCoord2Offset && boneDataOffset == o.boneDataOffset &&
             colorOffset == o.colorOffset && boneGroupCount == o.boneGroupCount &&
             formatVertexSize == o.formatVertexSize;
   }
};

class TSShape
{
public:
   // --- records -----------------------------------------------------------------------------------

   struct Node
   {
      S32 nameIndex = -1;
      S32 parentIndex = -1;
      S32 firstObject = -1;
      S32 firstChild = -1;
      S32 nextSibling = -1;
   };

   struct Object
   {
      S32 nameIndex = -1;
      S32 meshCount = 0;
      S32 firstMesh = 0;
      S32 nodeIndex = -1;
      S32 nextSibling = -1;
      S32 reserved = 0;
   };

   struct ObjectState
   {
      F32 visibility = 1.0f;
      S32 frame = 0;
      S32 materialFrame = 0;
   };

   struct Detail
   {
      S32 nameIndex = -1;
      /// Negative: an imposter level.
      S32 subShape = 0;
      S32 objectDetail = 0;
      F32 size = 0.0f;
      F32 errorValue = -1.0f;
      F32 maxErrorValue = -1.0f;
      S32 polygonCount = 0;
      S32 imposterDimension = 0;
      S32 imposterDetail = 0;
      S32 equatorSteps = 0;
      S32 polarSteps = 0;
      F32 polarAngle = 0.0f;
      S32 includePoles = 0;
   };

   struct Trigger
   {
      U32 state = 0;
      F32 position = 0.0f;
   };

   enum SequenceFlags : U32
   {
      UniformScale = 0x01,
      AlignedScale = 0x02,
      ArbitraryScale = 0x04,
      Blend = 0x08,
      Cyclic = 0x10,
      MakePath = 0x20,
      AnyScale = UniformScale | AlignedScale | ArbitraryScale,
   };

   enum SequenceDirty : U32
   {
      TransformDirty = 1,
      VisDirty = 2,
      FrameDirty = 4,
      MatFrameDirty = 8,
   };

   struct Sequence
   {
      S32 nameIndex = -1;
      S32 numKeyframes = 0;
      F32 duration = 0.0f;
      S32 baseRotation = 0;
      S32 baseTranslation = 0;
      S32 baseScale = 0;
      S32 baseObjectState = 0;
      S32 baseDecalState = 0;
      S32 firstGroundFrame = 0;
      S32 numGroundFrames = 0;
      S32 firstTrigger = 0;
      S32 numTriggers = 0;
      F32 startTime = 0.0f;
      NodeBitSet rotationMatters;
      NodeBitSet translationMatters;
      NodeBitSet scaleMatters;
      NodeBitSet visMatters;
      NodeBitSet frameMatters;
      NodeBitSet materialFrameMatters;
      S32 priority = 0;
      U32 flags = 0;
      U32 dirtyFlags = 0;
      StringTableEntry sourceFrom = nullptr;
      S32 sourceStart = 0;
      S32 sourceEnd = 0;
      S32 sourceTotal = 0;
      StringTableEntry blendSeq = nullptr;
      S32 blendFrame = 0;

      /// A new record: empty sets, the native source (one TAB) and no blend reference.
      Sequence();

      bool testFlags(U32 mask) const { return (flags & mask) != 0; }
      bool isBlend() const { return testFlags(Blend); }
      bool isCyclic() const { return testFlags(Cyclic); }
      bool makesPath() const { return testFlags(MakePath); }
      bool animatesScale() const { return testFlags(AnyScale); }
      /// The scale kind (1, 2 or 4) by priority uniform, aligned, arbitrary; 0 without one.
      U32 scaleKind() const;
      /// 1 when a node set is not empty, 2, 4, 8 for the object sets.
      void computeDirtyFlags();
      /// The union of the three object sets.
      NodeBitSet objectMatters() const;

      /// The record in the stream form of the file version being read or written (no name index);
      /// false when the stream ends inside it or a set has more than 64 words.
      bool read(Stream& stream, bool readNameIndex);
      void write(Stream& stream, bool writeNameIndex) const;
   };

   /// The sequences and the keyframe and trigger arrays; shared when a shape borrows another's.
   struct AnimationData
   {
      Vector<Sequence> sequences;
      Vector<PackedQuat> keyRotations;
      Vector<Point3F> keyTranslations;
      Vector<F32> keyUniformScales;
      Vector<Point3F> keyAlignedScales;
      Vector<PackedQuat> keyArbitraryScaleRotations;
      Vector<Point3F> keyArbitraryScaleFactors;
      Vector<PackedQuat> groundRotations;
      Vector<Point3F> groundTranslations;
      Vector<Trigger> triggers;
   };

   // --- process-wide values -----------------------------------------------------------------------

   /// The version the writer produces (28), and 24 while an old-format file is written.
   static S32 smVersion;
   static constexpr S32 CurrentVersion = 28;
   static constexpr S32 OldFormatVersion = 24;
   /// The version of the file being read; -1 before the first read.
   static S32 smReadVersion;
   /// Set while a shape is read only for its data: no shared buffers, no translucency scan.
   static bool smDataOnlyLoading;
   /// Each ordinary shape draws from one shared vertex buffer (always on). Off, the shape makes no
   /// shared vertex buffer and every instance draws from its own, skinned here rather than on the
   /// GPU.
   static bool smUseSharedVertexBuffer;
   /// The largest node and object counts any shape may have.
   static constexpr U32 MaxNodes = 2048;
   static constexpr U32 MaxObjects = 2048;
   /// The largest detail size a file may give.
   static constexpr F32 MaxDetailSize = 100000.0f;

   // --- members -----------------------------------------------------------------------------------

   Vector<Node> nodes;
   Vector<Object> objects;
   Vector<ObjectState> objectStates;
   Vector<S32> subShapeNodeStart;
   Vector<S32> subShapeObjectStart;
   Vector<S32> subShapeNodeCount;
   Vector<S32> subShapeObjectCount;
   Vector<Detail> detailLevels;
   Vector<PackedQuat> rootPoseRotations;
   Vector<Point3F> rootPoseTranslations;
   Vector<S32> subShapeFirstTranslucent;
   /// Owned; null entries are empty slots.
   Vector<TSMesh*> meshes;
   Vector<F32> detailBlendIn;
   Vector<F32> detailBlendOut;
   std::shared_ptr<AnimationData> animation;
   /// Owned; one slot per detail level, filled for imposter levels.
   Vector<TSLastDetail*> imposterDetails;
   /// Owned; one slot per detail level, built on first request.
   Vector<CollisionAccelerator*> collisionAccelerators;
   Vector<StringTableEntry> names;
   std::shared_ptr<TSMaterialList> materialList;
   F32 radius = 0.0f;
   F32 auxRadius = 0.0f;
   Point3F center;
   Box3F bounds;
   S32 exporterVersion = 0;
   F32 smallestSize = 0.0f;
   S32 smallestDetail = -1;
   S32 readVersion = -1;
   U32 flags = 0;
   bool useErrorMetric = false;
   /// Per pixel size: (signed detail index, intra-detail value 0..255).
   Vector<S16> detailLookupLevel;
   Vector<U8> detailLookupIntra;
   GFXVertFormat vertexFormat;
   TSBasicVertexFormat basicVertexFormat;
   U32 vertexSize = 0;
   TSShapeVertexArray vertexArray;
   GFXVertBufferRef sharedVertexBuffer;
   GFXPrimBufferRef sharedPrimitiveBuffer;
   bool ownsAnimationData = true;
   U64 serial;

   enum ShapeFlags : U32
   {
      ScaleKindMask = 0x07,
      HasTranslucency = 0x40,
   };

   TSShape();
   virtual ~TSShape();
   TSShape(const TSShape&) = delete;
   TSShape& operator=(const TSShape&) = delete;

   // --- animation arrays --------------------------------------------------------------------------

   Vector<Sequence>& sequences() { return animation->sequences; }
   const Vector<Sequence>& sequences() const { return animation->sequences; }
   Vector<PackedQuat>& keyRotations() { return animation->keyRotations; }
   Vector<Point3F>& keyTranslations() { return animation->keyTranslations; }
   Vector<F32>& keyUniformScales() { return animation->keyUniformScales; }
   Vector<Point3F>& keyAlignedScales() { return animation->keyAlignedScales; }
   Vector<PackedQuat>& keyArbitraryScaleRotations() { return animation->keyArbitraryScaleRotations; }
   Vector<Point3F>& keyArbitraryScaleFactors() { return animation->keyArbitraryScaleFactors; }
   Vector<PackedQuat>& groundRotations() { return animation->groundRotations; }
   Vector<Point3F>& groundTranslations() { return animation->groundTranslations; }
   Vector<Trigger>& triggers() { return animation->triggers; }
   const AnimationData& anim() const { return *animation; }

   // --- names and lookups -------------------------------------------------------------------------

   /// Interns a text the way shape names are interned (ignoring case).
   static StringTableEntry internName(const char* text);
   S32 lookupName(StringTableEntry name) const;
   /// The index of a name given as text (never interned here); -1.
   S32 findName(const char* text) const;
   S32 lookupNode(S32 nameIndex) const;
   S32 lookupObject(S32 nameIndex) const;
   S32 lookupSequence(S32 nameIndex) const;
   S32 findNode(const char* name) const { return lookupNode(findName(name)); }
   S32 findObject(const char* name) const { return lookupObject(findName(name)); }
   S32 findSequence(const char* name) const { return lookupSequence(findName(name)); }
   StringTableEntry nameAt(S32 index) const;
   const char* nodeName(S32 index) const;
   const char* objectName(S32 index) const;
   const char* sequenceName(S32 index) const;
   /// The material count of the shape's list; -1 without a shape.
   static S32 targetCount(const TSShape* shape);
   String targetName(S32 index) const;
   /// Puts a new material at the list entry named 'mapTo' (shared by every instance of the shape):
   /// the old material is unmapped, the new one maps to the name and a new instance is compiled
   /// for the vertex format. False with its console line when the material or the name is missing.
   bool changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial,
                       const GFXVertFormat* vertexFormat);
   S32 findDetailByName(S32 nameIndex) const;
   S32 findDetailBySize(S32 size) const;
   S32 subShapeOfNode(S32 node) const;
   S32 subShapeOfObject(S32 object) const;
   void collectNodeChildren(S32 node, Vector<S32>& out) const;
   void collectNodeObjects(S32 node, Vector<S32>& out) const;
   void collectSubShapeDetails(S32 subShape, Vector<S32>& out) const;
   void collectObjectDetails(S32 object, Vector<S32>& out) const;
   /// The object and object detail of a mesh name ("Box2" is object Box at the detail of size 2).
   bool findMeshIndex(const char* meshName, S32& objectIndex, S32& objectDetail) const;
   TSMesh* findMesh(const char* meshName) const;
   /// The root-pose transform of a node in shape space; the identity for -1.
   void rootPoseNodeTransform(S32 node, MatrixF& out) const;

   // --- derived data ------------------------------------------------------------------------------

   void rebuildDerivedData();
   /// Steps 1 and 2 of the rebuild: node and object links.
   void rebuildHierarchyLinks();
   void rebuildDetailLookup();
   /// The entry of the detail lookup for a pixel size (clamped to the table).
   void detailLookupEntry(S32 index, S32& level, F32& intra) const;
   U32 detailLookupSize() const { return detailLookupLevel.size(); }
   void shareAnimationFrom(TSShape* other);
   void setupImposterDetails(const String& path);
   void dropMeshSourceArrays();

   // --- editing (tsShapeEdit.cpp, tsShapeEditSequences.cpp) --------------------------------------
   // Every failing edit prints one error line and leaves the shape as it was.

   /// The index of the name in 'names', appended when missing; -1 for the empty name.
   S32 internNameIndex(const char* name);
   /// Drops the name when nothing refers to it any more; the name indices above it move down.
   bool removeName(const char* name);
   bool renameNode(const char* oldName, const char* newName);
   bool renameObject(const char* oldName, const char* newName);
   bool renameDetail(const char* oldName, const char* newName);
   bool renameSequence(const char* oldName, const char* newName);
   bool addNode(const char* name, const char* parentName, const Point3F& translation,
                const RotationQuatF& rotation);
   bool removeNode(const char* name);
   bool setNodeTransform(const char* name, const Point3F& translation, const RotationQuatF& rotation);
   /// A new object at the end of the subshape's range; -1 when the shape already holds MaxObjects.
   S32 addObject(const char* name, S32 subShape);
   void insertMeshIntoObject(S32 object, S32 slot, TSMesh* mesh);
   bool addMeshToObject(TSMesh* mesh, const char* meshName, bool rebuild);
   /// As addMeshToObject for the object name and detail size given apart. Unless 'sized', the mesh
   /// takes slot 0 and no level is made (the rule of names without a number, and of -1).
   bool addMeshAtSize(TSMesh* mesh, const char* objectName, S32 size, bool sized, bool rebuild);
   void removeMeshFromObject(S32 object, S32 slot);
   /// A copy owned by the caller until placed; an empty standard mesh for null.
   TSMesh* copyMesh(const TSMesh* mesh) const;
   bool addMesh(TSShape* source, const char* sourceMeshName, const char* meshName, bool rebuild);
   bool removeMesh(const char* meshName);
   bool setMeshSize(const char* meshName, S32 size);
   bool removeObject(const char* name);
   bool setObjectNode(const char* objectName, const char* nodeName);
   S32 insertDetailLevel(const char* baseName, S32 size, S32 subShape);
   bool removeDetail(S32 size);
   S32 setDetailSize(S32 oldSize, S32 newSize);
   S32 addImposter(const String& path, S32 size, S32 equatorSteps, S32 polarSteps, S32 dl, S32 dim,
                   bool includePoles, F32 polarAngle);
   bool removeImposter();

   bool addSequence(const char* path, const char* fromSeq, const char* newName, S32 start, S32 end,
                    bool padRot, bool padTrans);
   bool removeSequence(const char* name);
   bool addTrigger(const char* name, S32 keyframe, S32 state);
   bool removeTrigger(const char* name, S32 keyframe, S32 state);
   bool setSequenceBlend(const char* name, bool blend, const char* refName, S32 refFrame);
   bool setSequenceGroundSpeed(const char* name, const Point3F& trans, const Point3F& rot);
   void nodeKeyTransform(S32 node, const Sequence& sequence, S32 keyframe, MatrixF& out) const;
   /// The trigger state word of a script state (1..30 on, -1..-30 off, 0 none).
   static U32 encodeTriggerState(S32 state);

   // --- collision (tsShapeCollision.cpp) ----------------------------------------------------------
   /// The box of a detail level's meshes in the root pose; untouched for -1 and imposter levels.
   void computeDetailBounds(S32 detail, Box3F& box) const;
   /// The detail's accelerator, built on first request; null for -1, imposter levels and hulls
   /// too large for the one-byte neighbourhood strings.
   CollisionAccelerator* collisionAccelerator(S32 detail);
   /// Appends the collision details and, when a list is given, their LOS partners followed by the
   /// other LOS details; with 'useVisibleMesh', the largest visible detail serves both.
   void findColDetails(bool useVisibleMesh, Vector<S32>* collisionDetails, Vector<S32>* losDetails) const;
   /// An object's mesh at an object detail; null for an empty slot or a detail it has no mesh for.
   TSMesh* objectMesh(const Object& object, S32 objectDetail) const;
   /// One physics collision holding every primitive of the collision details (or the triangles of
   /// the visible detail); null without a plug-in or when nothing was added.
   PhysicsCollision* buildColShape(bool useVisibleMesh, const Point3F& scale);
   /// One collision per object, with the index of the node named after the object and its detail
   /// number (-1 when none).
   void buildColShapes(bool useVisibleMesh, const Point3F& scale,
                       Vector<std::pair<S32, PhysicsCollision*>>* list);
   /// Builds the collision tree of every mesh.
   void prepareCollision();
   void clearCollisionAccelerators();

   // --- shared vertex data ------------------------------------------------------------------------

   void buildSharedVertexData();
   void bindMeshVertexViews();
   /// Creates the GPU buffers from the packed array; nothing without a device.
   void buildSharedBuffers();
   void createSharedVertexBuffer();
   /// A GPU vertex buffer of the packed array's vertices in the shape's layout, holding a copy of
   /// them (the shared buffer, or an instance's own); left empty without a device or packed data.
   void createVertexBuffer(GFXVertBufferRef& buffer, GFXBufferKind kind) const;
   void releaseSharedVertexData();
   /// Builds the GPU buffers when the packed data exists but the buffers do not (a shape loaded
   /// with no device is drawn later); true when they exist afterwards.
   bool ensureSharedBuffers();

   // --- files -------------------------------------------------------------------------------------

   /// Fills a freshly constructed shape from a DTS stream; false (with one error line) on a version
   /// it cannot read or a damaged file.
   bool readDts(Stream& stream);
   /// Writes version 28, or 24 with 'saveOldFormat'; false when the stream fails or the shape cannot
   /// be held by the version (nothing is written then).
   bool writeDts(Stream& stream, bool saveOldFormat = false);
   /// Appends the sequences of a DSQ stream, matching nodes by name. False when the version is not
   /// accepted or the file is damaged; the shape is unchanged then.
   bool importSequence(Stream& stream);
   /// Checks every index, count and float of the shape; the first fault's description in 'reason'.
   bool validate(String* reason = nullptr) const;

   // --- resources ---------------------------------------------------------------------------------

   /// True when 'bytes' more bytes are left in the stream (the stream is marked failed otherwise).
   static bool streamHolds(Stream& stream, U64 bytes);
   /// A stream that reached its end after writing is still fine; an error status is not.
   static bool streamFine(const Stream& stream);

   /// Runs the script beside a shape file ("cs", or its compiled "cs.dso") before the shape loads.
   static void runShapeScript(const Korvex::Path& path);
   /// Points the material list (when there is one) at the path's folder; always true.
   bool setMaterialListPath(const Korvex::Path& path);

private:
   /// The walk over the three streams of a DTS body (items in file order).
   bool readBody(TSDtsReader& reader);
   void writeBody(TSDtsWriter& writer);
   /// Turns the skins of files before version 23 into objects of their own.
   void convertOldSkins(Vector<TSMesh*>& skins, const Vector<S32>& detailFirstSkin,
                        const Vector<S32>& detailSkinCount);
   void rebuildDetailWindows();
   void applySkipLoadDetails();
   void countPolygons();
   void linkMeshParents();
   void findFirstTranslucent();
   CollisionAccelerator* buildCollisionAccelerator(S32 detail);
   PhysicsCollision* buildPhysicsCollision(bool useVisibleMesh, const Point3F& scale,
                                           Vector<std::pair<S32, PhysicsCollision*>>* list);

   /// Warned once already about a hull too large for an accelerator.
   bool mAcceleratorWarned = false;
};

/// While it lives shapes are read only for their data: no GPU buffers, no translucency scan.
class TSShapeDataOnlyGuard
{
public:
   TSShapeDataOnlyGuard() : mSaved(TSShape::smDataOnlyLoading) { TSShape::smDataOnlyLoading = true; }
   ~TSShapeDataOnlyGuard() { TSShape::smDataOnlyLoading = mSaved; }
   TSShapeDataOnlyGuard(const TSShapeDataOnlyGuard&) = delete;
   TSShapeDataOnlyGuard& operator=(const TSShapeDataOnlyGuard&) = delete;

private:
   bool mSaved;
};

/// The preferences of the shape runtime ($pref::TS::...).
struct TSPreferences
{
   static F32 detailAdjust;
   static S32 skipLoadDLs;
   static S32 skipRenderDLs;
   static F32 smallestVisiblePixelSize;
   static S32 maxInstancingVerts;
   static bool imposterCanShadow;
};

/// The DAE/KMZ loader's cache half: reads "<path>.cached.dts" when it is current, else imports the
/// document (null until the importer exists).
TSShape* loadColladaShape(const Korvex::Path& path);
/// Whether "<path>.cached.dts" stands in for the document: it exists, and the document is missing or
/// (without $collada::forceLoadDAE) not newer than it.
bool cachedShapeIsUsable(const Korvex::Path& path);
/// Imports a COLLADA document without the cache; null until the importer exists.
TSShape* importColladaShapeUncached(const Korvex::Path& path);
/// True while loadColladaShape runs its importer: the import then also writes "materials.cs".
bool colladaImportIsCached();
/// Registers an importer of COLLADA documents (tests and the later importer set it).
void setColladaImporter(TSShape* (*importer)(const Korvex::Path& path));

/// A shape's resource tells the shape constructors (tsShapeConstructor.cpp) when its last handle
/// goes; declared here so that every user of Resource<TSShape> sees the same function.
template<> ResourceBase::UnloadFn Resource<TSShape>::unloadFunction();
