#pragma once

// The importer's mesh: the geometry lists the loader fills frame by frame, the skin lists, and the
// conversion into a runtime mesh, which the base does for every importer.

#include "core/util/vector.h"
#include "math/mBox.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "platform/moduleApi.h"
#include "ts/tsMesh.h"

class AppNode;
class AppSequence;

class KORVEX_MODULE_API AppMesh
{
public:
   AppMesh() = default;
   AppMesh(const AppMesh&) = delete;
   AppMesh& operator=(const AppMesh&) = delete;
   /// Frees the lists; the bone nodes are not the mesh's.
   virtual ~AppMesh() = default;

   /// The name; with 'withFixedSize' the importer may append a detail size to it.
   virtual String meshName(bool withFixedSize) = 0;
   virtual MatrixF meshTransformAt(F32 time) = 0;
   virtual F32 visibilityAt(F32 time) = 0;
   virtual bool floatProperty(const char* name, F32& value) = 0;
   virtual bool intProperty(const char* name, S32& value) = 0;
   virtual bool boolProperty(const char* name, bool& value) = 0;
   virtual bool animatesVisibility(AppSequence*) { return false; }
   virtual bool animatesMaterialFrames(AppSequence*) { return false; }
   virtual bool animatesVertexFrames(AppSequence*) { return false; }
   virtual bool isBillboard();
   virtual bool isBillboardZAxis();
   virtual bool isSkin() { return false; }
   /// Fills the skin lists, the bind transforms, the bone nodes and the bind geometry.
   virtual void loadSkinData() {}
   /// Appends the geometry at a time, placed by the offset matrix.
   virtual void captureFrame(F32, const MatrixF&) {}

   /// The box of every captured point in shape space (skins: posed by their bones).
   void computeBounds(Box3F& box);
   /// One normal per point: the sum of the unit normals of the faces that use it, normalised.
   void rebuildNormals();
   /// A new runtime mesh (a skin mesh for skins) holding the lists.
   TSMesh* buildRuntimeMesh();

   Vector<Point3F> points;
   Vector<Point3F> normals;
   Vector<Point2F> texCoords;
   Vector<Point2F> texCoords2;
   Vector<ColorI> vertexColors;
   Vector<TSPrimitive> primitives;
   Vector<U32> indices;
   Vector<F32> skinWeights;
   Vector<S32> skinBoneSlots;
   Vector<S32> skinVertices;
   Vector<S32> boneNodeIndices;
   Vector<MatrixF> bindTransforms;
   Vector<Point3F> bindPoints;
   Vector<Point3F> bindNormals;
   Vector<AppNode*> boneNodes;
   U32 meshFlags = 0;
   S32 frameVertexCount = 0;
   S32 frameCount = 0;
   S32 materialFrameCount = 0;
   S32 lodSize = 2;
   MatrixF offsetFromNode;
};

/// The matrix with each of its three axis columns divided by its length (a zero column stays zero).
MatrixF removeMatrixScale(const MatrixF& matrix);
