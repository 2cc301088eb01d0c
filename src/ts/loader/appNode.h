#pragma once

// The importer's scene node: what the shape loader asks of one node of an imported scene. An importer
// derives from it; the base answers the name conventions (billboards, bounds, dummies, sequences).

#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "platform/moduleApi.h"

class AppMesh;
class AppSequence;

class KORVEX_MODULE_API AppNode
{
public:
   AppNode() = default;
   AppNode(const AppNode&) = delete;
   AppNode& operator=(const AppNode&) = delete;

   /// The importer fills the mesh list.
   virtual void collectMeshes() = 0;
   /// The importer fills the child list.
   virtual void collectChildren() = 0;
   /// Frees the name texts, deletes every child, then every mesh.
   virtual ~AppNode();

   /// The node's transform in shape space (all parents applied) at a time (seconds, or -1 for the
   /// default pose).
   virtual MatrixF nodeTransformAt(F32 time) = 0;
   virtual bool isSameNode(AppNode* other) = 0;
   virtual bool animatesTransformIn(AppSequence* sequence) = 0;
   virtual const char* nodeName() { return mName ? mName : ""; }
   virtual const char* parentNodeName() { return mParentName ? mParentName : ""; }

   /// Read a named property into the output, which keeps the caller's default when the node has none.
   virtual bool floatProperty(const char* name, F32& value) = 0;
   virtual bool intProperty(const char* name, S32& value) = 0;
   virtual bool boolProperty(const char* name, bool& value) = 0;

   virtual bool isBillboard();
   virtual bool isBillboardZAxis();
   virtual bool isTopLevel() = 0;
   virtual bool isDummy();
   virtual bool isBounds();
   virtual bool isSequenceNode();

   S32 meshCount();
   AppMesh* meshAt(S32 index);
   S32 childCount();
   AppNode* childAt(S32 index);

   /// The index of the shape node that is this node's parent in the shape being built.
   S32 parentIndex = -1;

protected:
   /// Takes a copy of each text (null stays empty).
   void setNames(const char* name, const char* parentName);

   Vector<AppMesh*> mMeshes;
   Vector<AppNode*> mChildren;
   char* mName = nullptr;
   char* mParentName = nullptr;
};

/// The name tests shared by nodes and meshes (case ignored).
namespace AppNames
{
bool isBillboard(const char* name);
bool isBillboardZAxis(const char* name);
} // namespace AppNames
