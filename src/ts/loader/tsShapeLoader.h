#pragma once

// Turns an imported scene (AppNode, AppMesh, AppSequence, AppMaterial) into a runtime TSShape: the
// subshapes, nodes, objects and detail levels, the default pose, the mesh frames, the skins, the
// material list and the sequences. An importer derives from it and supplies the scene in scanScene.

#include "core/strings/internTable.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "platform/moduleApi.h"
#include "ts/tsShape.h"

#include <functional>
#include <utility>

class AppMaterial;
class AppMesh;
class AppNode;
class AppSequence;

struct LoaderSubshape
{
   LoaderSubshape() = default;
   LoaderSubshape(const LoaderSubshape&) = delete;
   LoaderSubshape& operator=(const LoaderSubshape&) = delete;
   /// Deletes the branch trees (which own their meshes).
   ~LoaderSubshape();

   Vector<AppNode*> branches;
   Vector<AppMesh*> objectMeshes;
   /// The shape node each object mesh hangs from (-1 for skins).
   Vector<S32> objectNodes;
};

class KORVEX_MODULE_API TSShapeLoader
{
public:
   static constexpr F32 DefaultTime = -1.0f;
   static constexpr U32 MaxNodes = 2048;

   TSShapeLoader() = default;
   TSShapeLoader(const TSShapeLoader&) = delete;
   TSShapeLoader& operator=(const TSShapeLoader&) = delete;

   /// Fills the sequence list, chooses the bounds node and makes the subshapes (normally through
   /// classifySceneNode on each top-level node).
   virtual void scanScene() = 0;
   virtual bool skipsNode(const String&) { return false; }
   virtual bool skipsMesh(const String&) { return false; }
   virtual void computeBounds(Box3F& box);
   virtual ~TSShapeLoader();

   /// The new shape (the caller's), or null when the scene has no subshape.
   TSShape* buildShape(const Korvex::Path& path);
   /// True when the loader kept the top-level node; the importer deletes a refused one.
   bool classifySceneNode(AppNode* node);

   /// Progress to script (updateTSShapeLoadProgress) as stage/11, within a stage by index/count.
   static void reportLoadProgress(S32 stage, const char* message, S32 count = 0, S32 index = 0);
   static void registerShapeFormat(const char* description, const char* extension);
   static String shapeFormatExtensions();
   static String shapeFormatFilters();

   /// Importer materials, in material-list order; freed by the loader's destructor.
   static Vector<AppMaterial*> sharedMaterials;
   /// The document being imported, for resolving files beside it.
   static Korvex::Path currentShapePath;

   /// Where a detail size sits in a name: "box12" is "box" at 12; none keeps 'size'.
   static String splitDetailName(const char* name, S32& size);
   /// The base name, or it with letter suffixes ("B", "C" ... "AB"), until 'accepted' takes one.
   /// With 'nextSuffix', the search starts at that suffix number (0: the base itself) and the
   /// number after the one taken is written back: a caller whose refusals never become
   /// acceptances skips what it already tried for the base.
   static StringTableEntry makeUniqueName(const char* base,
                                          const std::function<bool(StringTableEntry)>& accepted,
                                          U32* nextSuffix = nullptr);

protected:
   TSShape* shape = nullptr;
   Vector<AppMesh*> objectMeshes;
   AppNode* boundsNode = nullptr;
   Vector<AppNode*> nodes;
   Vector<AppSequence*> sequences;
   Vector<LoaderSubshape*> subshapes;

   MatrixF localNodeTransformAt(AppNode* node, F32 time);

private:
   void buildSubshapes();
   void addNodeTree(AppNode* node, S32 parentIndex, bool recurse);
   /// The next suffix worth trying for each node base name while the node tree is added.
   struct NodeNameHints;
   NodeNameHints* mNodeNameHints = nullptr;
   void addBillboardDetail(AppNode* node, S32 size);
   void buildObjects();
   void buildDefaultStates();
   void appendObjectState(S32 object, F32 time, bool addVertexFrame, bool addMaterialFrame);
   void appendMeshFrames(S32 object, F32 time, bool addVertexFrame, bool addMaterialFrame);
   void buildSkins();
   void buildMaterialList();
   void buildSequences();
   void generateSequence(AppSequence* appSequence);
   void sampleNodeTransforms(AppSequence* appSequence, S32 keyframes);
   void reserveNodeKeys(const TSShape::Sequence& sequence, S32 keyframes);
   void storeNodeKeys(TSShape::Sequence& sequence, S32 keyframes);
   void storeGroundFrames(TSShape::Sequence& sequence, AppSequence* appSequence, F32 duration);
   void storeTriggers(TSShape::Sequence& sequence, AppSequence* appSequence);
   void padDetailMeshes();
   void finishShape();

   static Vector<std::pair<String, String>> shapeFormats;
   /// The samples of the sequence being built: per node, one entry per keyframe.
   Vector<Vector<RotationQuatF>> mRotations;
   Vector<Vector<Point3F>> mTranslations;
   Vector<Vector<RotationQuatF>> mScaleRotations;
   Vector<Vector<Point3F>> mScales;
   /// Importer bone nodes no loader node matched; kept for the bounds, freed with the loader.
   Vector<AppNode*> mUnmatchedBones;
};
