/*
 * Builds small shapes in memory for tests and gives helpers to serialise, dump and ray-test them.
 * The builders fill a TSShape's parallel arrays by hand: names, nodes with root poses, meshes,
 * objects with their states, sub-shape ranges and detail levels. These refer to each other by
 * index, so the order of the pushes matters. Each finished shape gets rebuildDetailLookup and then
 * rebuildDerivedData once its contents are in place. The box helpers share one corner numbering
 * and one winding, which bruteForceHit relies on to get outward normals.
 */
#include "ts/tsShapeFixture.h"
#include "support/testPaths.h"

#include "core/stream/memStream.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"
#include "util/rayTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

namespace TSShapeTest
{
namespace
{
// The eight corners of a 2-unit cube, with x changing fastest. Bit 0 of an index picks x, bit 1 y
// and bit 2 z, so corner 5 is (1, -1, 1). The literal index lists used with these corners depend
// on this order.
std::vector<Point3F> cubeCorners()
{
   std::vector<Point3F> corners;
   for (F32 z : {-1.0f, 1.0f})
      for (F32 y : {-1.0f, 1.0f})
         for (F32 x : {-1.0f, 1.0f})
            corners.push_back(Point3F(x, y, z));
   return corners;
}

// Appends one vertex per position and sets the counts from the list, so it expects an empty mesh.
// Normals point from the origin through each vertex, which suits shapes centred there; a position
// at the origin would have no direction to normalise.
void fillMesh(TSMesh* mesh, const std::vector<Point3F>& positions, const Box3F& box)
{
   for (const Point3F& p : positions)
   {
      mesh->positions.push_back(p);
      Point3F n = p;
      n.normalize();
      mesh->normals.push_back(n);
      mesh->uvs.push_back(Point2F(p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f));
   }
   mesh->vertsPerFrame = S32(positions.size());
   mesh->vertexCount = U32(positions.size());
   mesh->frameCount = 1;
   mesh->matFrameCount = 1;
   mesh->bounds = box;
   mesh->center = box.getCenter();
   // Fixed whatever the positions are: it just covers the 2-unit cube, whose corners lie about
   // 1.732 from its centre.
   mesh->radius = 1.75f;
}

// Appends the indices to the mesh's shared index list and records the run they occupy. The
// material word is stored as given, so callers can pass a material index or a flag such as Strip
// or NoMaterial.
void addPrimitive(TSMesh* mesh, U32 materialWord, const std::vector<U32>& indices)
{
   TSPrimitive p;
   // Read before the indices are appended, so it marks where this primitive's run starts. On box0
   // the three primitives start at 0, 6 and 12.
   p.firstIndex = mesh->indexList.size();
   p.indexCount = U32(indices.size());
   p.materialWord = materialWord;
   for (U32 index : indices)
      mesh->indexList.push_back(index);
   mesh->drawPrims.push_back(p);
}

TSShape::Detail detail(S32 name, S32 objectDetail, F32 size)
{
   TSShape::Detail level;
   level.nameIndex = name;
   level.subShape = 0;
   level.objectDetail = objectDetail;
   level.size = size;
   return level;
}

// Packs a quaternion given by components. For a turn by an angle the vector part has length
// sin(angle / 2) and w is cos(angle / 2), so (0, 0.5, 0, 0.866) is 60 degrees about y.
PackedQuat packed(F32 x, F32 y, F32 z, F32 w)
{
   PackedQuat q;
   q.fromFloatQuat(RotationQuatF(x, y, z, w));
   return q;
}
} // namespace

// Makes a one-primitive triangle-list mesh from raw positions, with bounds computed from them. The
// mesh is allocated with new and returned as a plain pointer, which callers here put in a shape's
// mesh list.
TSMesh* makeListMesh(const std::vector<Point3F>& positions, const std::vector<U32>& indices, U32 material)
{
   TSMesh* mesh = new TSMesh();
   // Starts inside out so that the first extend sets both extremes. With no positions the box
   // stays inverted.
   Box3F box(Point3F(1e31f, 1e31f, 1e31f), Point3F(-1e31f, -1e31f, -1e31f));
   for (const Point3F& p : positions)
      box.extend(p);
   fillMesh(mesh, positions, box);
   // Replaces fillMesh's radial normals with one constant direction, as these meshes need not be
   // centred on the origin. Callers that need real normals write them afterwards, as
   // makeFacetedBoxMesh does.
   for (Point3F& n : mesh->normals)
      n.set(0.0f, 0.0f, 1.0f);
   addPrimitive(mesh, material, indices);
   return mesh;
}

// Numbers the corners as cubeCorners does: bits 0, 1 and 2 choose hi over lo on x, y and z. Corner
// 5 is (hi.x, lo.y, hi.z).
std::vector<Point3F> boxCorners(const Point3F& lo, const Point3F& hi)
{
   std::vector<Point3F> out;
   for (U32 i = 0; i < 8; i++)
      out.push_back(Point3F(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
   return out;
}

// Twelve triangles over the boxCorners numbering, six consecutive indices per face.
// makeFacetedBoxMesh relies on that grouping.
std::vector<U32> boxTriangles()
{
   // Counter-clockwise seen from outside, then the last two corners of each swapped.
   const U32 ccw[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 6, 5, 7, 0, 1, 4, 4, 1, 5,
                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 5, 3, 7};
   std::vector<U32> out;
   // Emits each triple as first, third, second: {0, 2, 1} becomes {0, 1, 2}. The triangles
   // therefore run clockwise seen from outside, the order for which bruteForceHit's cross product
   // points outward.
   for (U32 t = 0; t < 12; t++)
      out.insert(out.end(), {ccw[t * 3], ccw[t * 3 + 2], ccw[t * 3 + 1]});
   return out;
}

// Builds a box with flat face normals. A shared corner can hold only one normal, so each face gets
// its own four vertices: 24 vertices and 36 indices in all.
TSMesh* makeFacetedBoxMesh(const Point3F& lo, const Point3F& hi)
{
   const std::vector<Point3F> corners = boxCorners(lo, hi);
   const std::vector<U32> shared = boxTriangles();
   std::vector<Point3F> positions;
   std::vector<Point3F> normals;
   std::vector<U32> indices;
   // Two triangles a face: the face's four corners share one bit of their index, its axis.
   for (U32 face = 0; face < 6; face++)
   {
      const U32* triangles = &shared[face * 6];
      // Clears each bit in which some corner differs from the first, leaving the one bit all six
      // indices agree on. For the face {0, 1, 2, 1, 3, 2} that leaves bit 2, the z axis; the bit
      // is 0 in the first corner, so the normal is (0, 0, -1).
      U32 common = 7, values = triangles[0];
      for (U32 i = 0; i < 6; i++)
         common &= ~(triangles[i] ^ values);
      Point3F normal(0.0f, 0.0f, 0.0f);
      for (U32 axis = 0; axis < 3; axis++)
         if (common & (1u << axis))
            normal[axis] = values & (1u << axis) ? 1.0f : -1.0f;
      // The box corners this face has already emitted, in order. It is reset per face so that
      // vertices are shared within a face but not across faces.
      std::vector<U32> own;
      for (U32 i = 0; i < 6; i++)
      {
         auto found = std::find(own.begin(), own.end(), triangles[i]);
         if (found == own.end())
         {
            own.push_back(triangles[i]);
            positions.push_back(corners[triangles[i]]);
            normals.push_back(normal);
            // The push may have reallocated the vector, so the iterator is taken again before it
            // is used below.
            found = own.end() - 1;
         }
         // Both lists grow together within a face, so their size difference stays at the face's
         // first vertex. On the second face that base is 4, and its third distinct corner gets
         // index 4 + 2 = 6.
         indices.push_back(U32(positions.size() - own.size() + (found - own.begin())));
      }
   }
   TSMesh* mesh = makeListMesh(positions, indices);
   // Must follow makeListMesh, which sets all normals to +z.
   for (U32 i = 0; i < normals.size(); i++)
      mesh->normals[i] = normals[i];
   return mesh;
}

// A broad shape that covers many features at once: a three-node chain, several mesh kinds, empty
// mesh slots, an unnamed skin object, a collision detail, two sequences and two materials. Literal
// indices tie the parts together, so inserting a node, mesh or object means renumbering what
// refers to the later ones.
std::unique_ptr<TSShape> makeFixtureShape()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   const Box3F unit(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   const Box3F flat(Point3F(-1, 0, -1), Point3F(1, 0, 1));

   const S32 root = addShapeName(s, "root");
   const S32 mid = addShapeName(s, "mid");
   const S32 tip = addShapeName(s, "Bip01 Tip");
   s.nodes.setSize(3);
   s.nodes[0].nameIndex = root;
   s.nodes[1].nameIndex = mid;
   s.nodes[1].parentIndex = 0;
   s.nodes[2].nameIndex = tip;
   s.nodes[2].parentIndex = 1;
   // One rotation and one translation per node, in node order, each relative to its parent:
   // identity for the root, a quarter turn about z for "mid" and 60 degrees about y for "Bip01
   // Tip".
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseRotations.push_back(packed(0, 0, 0.7071068f, 0.7071068f));
   s.rootPoseRotations.push_back(packed(0, 0.5f, 0, 0.8660254f));
   s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   s.rootPoseTranslations.push_back(Point3F(0, 0, 1));
   s.rootPoseTranslations.push_back(Point3F(0.5f, 0, 0.25f));

   // Box: three detail meshes.
   const std::vector<Point3F> cube = cubeCorners();
   TSMesh* box0 = new TSMesh();
   fillMesh(box0, cube, unit);
   for (U32 i = 0; i < 8; i++)
   {
      box0->uvs2.push_back(Point2F(0.25f * F32(i), 0.5f));
      // All channels stay within a byte for the eight vertices: the last one gets 224, 31, 255 and
      // 248. Each vertex has a different colour, so a mix-up in vertex order shows.
      box0->vertexColors.push_back(ColorI(U8(32 * i), U8(255 - 32 * i), U8(i & 1 ? 255 : 0), U8(255 - i)));
   }
   addPrimitive(box0, 0, {0, 1, 2, 2, 1, 3});
   addPrimitive(box0, 0, {4, 5, 6, 6, 5, 7});
   addPrimitive(box0, 1, {0, 4, 1});
   TSMesh* box1 = new TSMesh();
   fillMesh(box1, cube, unit);
   box1->typeWord |= TSMesh::FlagBillboard;
   // A strip of eight indices makes six triangles, where box0 and box2 use plain lists.
   addPrimitive(box1, TSPrimitive::Strip, {0, 1, 2, 3, 4, 5, 6, 7});
   TSMesh* box2 = new TSMesh();
   fillMesh(box2, cube, unit);
   addPrimitive(box2, 0, {0, 1, 2, 2, 1, 3, 4, 5, 6});

   // Panel: a sorted mesh, which packs and draws like a standard one.
   TSSortedMesh* panel = new TSSortedMesh();
   fillMesh(panel, {Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(-1, 0, 1), Point3F(1, 0, 1)}, flat);
   addPrimitive(panel, 1, {0, 1, 2});
   addPrimitive(panel, 1, {2, 1, 3});
   TSSortedMesh::Cluster cluster = {{0, 1, 2, 3, 4, 5, 6, 7}};
   panel->clusterRecords.push_back(cluster);
   panel->sortList1.push_back(0);
   panel->sortList3.push_back(7);
   panel->depthFlag = true;

   TSMesh* col = new TSMesh();
   fillMesh(col, cube, unit);
   addPrimitive(col, TSPrimitive::NoMaterial, {0, 1, 2, 2, 1, 3});

   // The skin: five influences on each of four vertices, bones on nodes 0, 1, 2, 1, 2.
   TSSkinMesh* skin = new TSSkinMesh();
   fillMesh(skin, {Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(-1, 0, 1), Point3F(1, 0, 1)}, flat);
   addPrimitive(skin, 0, {0, 1, 2, 2, 1, 3});
   const S32 boneNodes[5] = {0, 1, 2, 1, 2};
   // The weights sum to 1, so the influences form a full blend at every vertex.
   const F32 weights[5] = {0.4f, 0.25f, 0.15f, 0.125f, 0.075f};
   for (U32 b = 0; b < 5; b++)
   {
      // Nodes 1 and 2 each carry two bones. The bind offsets keep such bones apart: bones 1 and 3
      // both follow node 1 but are bound at x = 0.25 and x = 0.75.
      skin->boneNodes.push_back(boneNodes[b]);
      MatrixF bind;
      bind.setPosition(Point3F(0.25f * F32(b), 0, -0.5f));
      skin->bindTransforms.push_back(bind);
   }
   // Three parallel arrays of 20 entries, grouped by vertex: entry v * 5 + b is bone b's influence
   // on vertex v.
   for (S32 v = 0; v < 4; v++)
      for (S32 b = 0; b < 5; b++)
      {
         skin->influenceVertices.push_back(v);
         skin->influenceBones.push_back(b);
         skin->influenceWeights.push_back(weights[b]);
      }

   // The push order fixes the slot numbers used by the objects below: 0 to 2 Box, 3 Panel, 4 to 7
   // Col and 8 the skin.
   s.meshes.push_back(box0);
   s.meshes.push_back(box1);
   s.meshes.push_back(box2);
   s.meshes.push_back(panel);
   s.meshes.push_back(nullptr);
   s.meshes.push_back(nullptr);
   s.meshes.push_back(nullptr);
   s.meshes.push_back(col);
   s.meshes.push_back(skin);

   const S32 boxName = addShapeName(s, "Box");
   const S32 panelName = addShapeName(s, "Panel");
   const S32 colName = addShapeName(s, "Col");
   auto object = [&](S32 name, S32 node, S32 first, S32 count)
   {
      TSShape::Object o;
      o.nameIndex = name;
      o.nodeIndex = node;
      o.firstMesh = first;
      o.meshCount = count;
      s.objects.push_back(o);
   };
   // Arguments are name, node, first mesh slot and slot count. A detail's objectDetail selects the
   // slot within an object, so Col, with slots 4 to 6 empty, has a mesh only at object detail 3:
   // slot 4 + 3 = 7. The skin has neither name nor node, hence the two -1 values.
   object(boxName, 1, 0, 3);
   object(panelName, 2, 3, 1);
   object(colName, 0, 4, 4);
   object(-1, -1, 8, 1);
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(3);
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(4);
   // Default states for the four objects take indices 0 to 3. The "wave" keys have to come after
   // them, from index 4.
   for (U32 i = 0; i < 4; i++)
      s.objectStates.push_back(TSShape::ObjectState());

   s.detailLevels.push_back(detail(addShapeName(s, "detail32"), 0, 32.0f));
   s.detailLevels.push_back(detail(addShapeName(s, "detail8"), 1, 8.0f));
   s.detailLevels.push_back(detail(addShapeName(s, "detail2"), 2, 2.0f));
   s.detailLevels.push_back(detail(addShapeName(s, "Collision-1"), 3, -1.0f));

   // Keys: walk animates nodes 1 and 2 over three keyframes, scaling node 1 uniformly.
   TSShape::AnimationData& a = *s.animation;
   // Keys are stored node by node: three for node 1, then three for node 2. The sine and cosine
   // take half angles, so node 1 turns 0, 0.4 and 0.8 radians about z.
   for (U32 k = 0; k < 3; k++)
      a.keyRotations.push_back(packed(0, 0, std::sin(0.2f * F32(k)), std::cos(0.2f * F32(k))));
   for (U32 k = 0; k < 3; k++)
      a.keyRotations.push_back(packed(std::sin(0.3f * F32(k)), 0, 0, std::cos(0.3f * F32(k))));
   for (U32 k = 0; k < 3; k++)
      a.keyTranslations.push_back(Point3F(0, 0.1f * F32(k), 1));
   for (U32 k = 0; k < 3; k++)
      a.keyTranslations.push_back(Point3F(0.5f, 0, 0.25f * F32(k + 1)));
   // One node is scaled, so there is one value per keyframe.
   for (F32 scale : {1.0f, 1.5f, 2.0f})
      a.keyUniformScales.push_back(scale);
   a.groundTranslations.push_back(Point3F(0, 0.5f, 0));
   a.groundTranslations.push_back(Point3F(0, 1, 0));
   a.groundRotations.push_back(PackedQuat());
   // An 18 degree turn about z, as the components are the sine and cosine of 9 degrees.
   a.groundRotations.push_back(packed(0, 0, 0.1564345f, 0.9876883f));
   a.triggers.push_back(TSShape::Trigger{0x80000001u, 0.25f});
   a.triggers.push_back(TSShape::Trigger{0x00000001u, 0.75f});
   // The two keyframes of "wave" for object 0, at indices 4 and 5, as baseObjectState says.
   // Visibility falls from 1 to 0.5 while the frame goes from 0 to 1.
   s.objectStates.push_back(TSShape::ObjectState{1.0f, 0, 0});
   s.objectStates.push_back(TSShape::ObjectState{0.5f, 1, 0});

   TSShape::Sequence walk;
   walk.nameIndex = addShapeName(s, "walk");
   walk.flags = TSShape::Cyclic | TSShape::MakePath | TSShape::UniformScale;
   walk.numKeyframes = 3;
   walk.duration = 1.5f;
   walk.priority = 1;
   walk.numGroundFrames = 2;
   walk.numTriggers = 2;
   walk.startTime = 0.5f;
   // Marks the nodes that have keys. The set bits must agree with the key arrays: two nodes times
   // three keyframes gives the six rotations and six translations pushed above.
   walk.rotationMatters.set(1);
   walk.rotationMatters.set(2);
   walk.translationMatters = walk.rotationMatters;
   walk.scaleMatters.set(1);
   // Called once the membership sets are filled, and before the sequence is copied into the list,
   // so that the stored copy carries the result.
   walk.computeDirtyFlags();
   a.sequences.push_back(walk);
   TSShape::Sequence wave;
   wave.nameIndex = addShapeName(s, "wave");
   wave.flags = TSShape::Blend;
   wave.numKeyframes = 2;
   wave.duration = 0.5f;
   wave.baseObjectState = 4;
   wave.visMatters.set(0);
   wave.frameMatters.set(0);
   wave.computeDirtyFlags();
   a.sequences.push_back(wave);

   const char* materialNames[2] = {"red", "green"};
   const U32 flags[2] = {3, 7};
   const S32 c1[2] = {0, 1};
   const S32 c2[2] = {-1, 0};
   const S32 c3[2] = {-1, -1};
   const F32 fa[2] = {0.5f, 1.5f};
   const F32 fb[2] = {2.0f, 0.25f};
   s.materialList = std::make_shared<TSMaterialList>(2, materialNames, flags, c1, c2, c3, fa, fb);

   s.radius = 2.5f;
   s.auxRadius = 2.25f;
   s.center.set(0, 0, 0.5f);
   s.bounds = Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 2));
   s.exporterVersion = 3;
   // Last, because both rebuilds work from the nodes, objects and details filled in above.
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   return shape;
}

// A unit cube on a single node with one detail. withMaterial changes only the primitive's material
// word; the material list holds "cubeMat" either way.
std::unique_ptr<TSShape> makeCubeShape(bool withMaterial)
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   // Pushed in a fixed order because the node, the object and the detail below refer to these
   // names as 0, 1 and 2.
   s.names.push_back(TSShape::internName("root"));
   s.names.push_back(TSShape::internName("Cube"));
   s.names.push_back(TSShape::internName("detail2"));
   s.nodes.setSize(1);
   s.nodes[0].nameIndex = 0;
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseTranslations.push_back(Point3F());
   TSMesh* mesh = new TSMesh();
   const std::vector<Point3F> cube = cubeCorners();
   // Halves the 2-unit cube to a side of 1. The normals and texture coordinates below use the
   // unscaled corners, so the coordinates run from 0 to 1.
   for (const Point3F& p : cube)
      mesh->positions.push_back(p * 0.5f);
   // Six faces, outward normals per corner (shared corners: the corner direction).
   for (const Point3F& p : cube)
   {
      Point3F n = p;
      n.normalize();
      mesh->normals.push_back(n);
      mesh->uvs.push_back(Point2F(p.x * 0.5f + 0.5f, p.z * 0.5f + 0.5f));
   }
   mesh->vertsPerFrame = 8;
   mesh->vertexCount = 8;
   mesh->frameCount = mesh->matFrameCount = 1;
   mesh->bounds = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   // Half the diagonal of a unit cube, sqrt(3) / 2.
   mesh->radius = 0.866f;
   // These triangles are counter-clockwise seen from outside, the reverse of what boxTriangles
   // returns.
   addPrimitive(mesh, withMaterial ? 0u : U32(TSPrimitive::NoMaterial),
                {0, 2, 1, 1, 2, 3, 4, 5, 6, 6, 5, 7, 0, 1, 4, 4, 1, 5,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 5, 3, 7});
   s.meshes.push_back(mesh);
   TSShape::Object object;
   object.nameIndex = 1;
   object.nodeIndex = 0;
   object.firstMesh = 0;
   object.meshCount = 1;
   s.objects.push_back(object);
   s.objectStates.push_back(TSShape::ObjectState());
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(1);
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(1);
   TSShape::Detail level = detail(2, 0, 2.0f);
   s.detailLevels.push_back(level);
   const char* name = "cubeMat";
   const U32 flags = 3;
   const S32 c1 = 0, c2 = -1, c3 = -1;
   const F32 one = 1.0f;
   s.materialList = std::make_shared<TSMaterialList>(1, &name, &flags, &c1, &c2, &c3, &one, &one);
   s.radius = 0.866f;
   s.auxRadius = 0.866f;
   s.bounds = mesh->bounds;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   return shape;
}

// Returns the text of an instance's hierarchy dump, collected in a fixed buffer of 8192 bytes. A
// shape with a larger dump needs a bigger buffer here.
std::string hierarchyDump(TSShape* shape)
{
   TSShapeInstance instance(shape, false);
   U8 bytes[8192];
   MemStream stream(sizeof(bytes), bytes, true, true);
   instance.dumpHierarchy(stream);
   // The length comes from the stream position, so the text needs no terminator.
   return std::string(reinterpret_cast<const char*>(bytes), stream.tell());
}

// Serialises the shape and returns the bytes, or an empty string when writing fails. The old flag
// goes straight to writeDts.
std::string writeShape(TSShape& shape, bool old)
{
   MemStream stream(4096, true, true);
   if (!shape.writeDts(stream, old))
      return std::string();
   std::string bytes(stream.totalSize(), '\0');
   // Writing leaves the position past the data, so it is rewound before the bytes are read back.
   stream.seek(0);
   stream.readBytes(U32(bytes.size()), bytes.data());
   return bytes;
}

// The counterpart of writeShape: parses the bytes into a new shape, or returns null when readDts
// refuses them.
std::unique_ptr<TSShape> readShape(const std::string& bytes)
{
   // The stream takes a writable pointer while the input is const, so it reads from a copy. The
   // copy is declared first and so outlives the stream.
   std::vector<char> copy(bytes.begin(), bytes.end());
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   auto shape = std::make_unique<TSShape>();
   if (!shape->readDts(stream))
      return nullptr;
   return shape;
}

// Runs the script with the given arguments after its path and returns what runProgram reports. The
// interpreter is named by absolute path, so PATH plays no part in finding it.
int runDtsfix(const std::vector<std::string>& args, std::string* output)
{
   std::vector<std::string> argv = {"/usr/bin/python3", VL2Test::sourcePath("/tests/tools/dtsfix.py")};
   argv.insert(argv.end(), args.begin(), args.end());
   return VL2Test::runProgram(argv, output);
}

bool dtsfixAvailable()
{
   return VL2Test::runProgram({"/usr/bin/python3", "-c", "import struct, json"}) == 0;
}

// Sets the access time as well as the modification time, both to a whole second, so that
// comparisons don't hinge on fractions.
void setModifyTime(const std::string& path, time_t seconds)
{
   struct timespec times[2];
   times[0].tv_sec = seconds;
   times[0].tv_nsec = 0;
   times[1] = times[0];
   // A failed ASSERT returns from this function only. The test is marked as failed, but the caller
   // goes on unless it checks for that.
   ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}
// Takes the angle in radians and an axis of unit length; another length would not give a unit
// quaternion. An angle of pi / 2 about z gives (0, 0, 0.7071, 0.7071), the quarter turn used in
// makeBuilding.
PackedQuat packedAbout(F32 angle, const Point3F& axis)
{
   PackedQuat q;
   q.fromFloatQuat(RotationQuatF(axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2),
                                 axis.z * std::sin(angle / 2), std::cos(angle / 2)));
   return q;
}

// Appends without looking for an equal entry, so adding the same text twice gives two indices. The
// returned index is the one to store in a nameIndex.
S32 addShapeName(TSShape& shape, const char* text)
{
   shape.names.push_back(TSShape::internName(text));
   return S32(shape.names.size()) - 1;
}

// Appends the name and the level together. The level's index is its place in detailLevels, so the
// order of calls decides which detail is which.
void addDetail(TSShape& shape, const char* name, F32 size, S32 objectDetail, S32 subShape)
{
   TSShape::Detail level;
   level.nameIndex = addShapeName(shape, name);
   level.subShape = subShape;
   level.objectDetail = objectDetail;
   level.size = size;
   shape.detailLevels.push_back(level);
}

// Describes a level drawn from an imposter instead of meshes, hence -1 for both the sub-shape and
// the object detail. It only returns the level; the caller adds it to a shape.
TSShape::Detail imposterLevel(F32 size, S32 sourceDetail, S32 dimension, S32 equatorSteps, S32 polarSteps)
{
   TSShape::Detail level;
   // Borrows the shape's first name, so the shape needs at least one.
   level.nameIndex = 0;
   level.subShape = -1;
   level.objectDetail = -1;
   level.size = size;
   level.imposterDetail = sourceDetail;
   level.imposterDimension = dimension;
   level.equatorSteps = equatorSteps;
   level.polarSteps = polarSteps;
   return level;
}

// Adds an object with a single mesh slot, plus its default state, so that states stay parallel to
// objects. Add all objects before any sequence states, or the two lists fall out of step.
void addObject(TSShape& shape, const char* name, S32 node, TSMesh* mesh)
{
   TSShape::Object object;
   object.nameIndex = addShapeName(shape, name);
   object.nodeIndex = node;
   // Read before the push, so it is the slot the mesh is about to take.
   object.firstMesh = S32(shape.meshes.size());
   object.meshCount = 1;
   shape.meshes.push_back(mesh);
   shape.objects.push_back(object);
   shape.objectStates.push_back(TSShape::ObjectState());
}

// Adds a sequence with timing but no membership bits, so it animates no node or object and needs
// no keys. The name must already be in the shape; only its index is passed.
void addPlainSequence(TSShape& s, S32 nameIndex, bool cyclic)
{
   TSShape::Sequence sequence;
   sequence.nameIndex = nameIndex;
   sequence.flags = cyclic ? U32(TSShape::Cyclic) : 0u;
   sequence.numKeyframes = 2;
   sequence.duration = 1.0f;
   sequence.computeDirtyFlags();
   s.animation->sequences.push_back(sequence);
}

// Installs a list with one material, index 0, replacing any list the shape had. The addresses of
// single values serve as one-element arrays.
void setSingleMaterial(TSShape& s, const char* name)
{
   const U32 materialFlags = 3;
   const S32 c1 = 0, c2 = -1, c3 = -1;
   const F32 one = 1.0f;
   s.materialList = std::make_shared<TSMaterialList>(1, &name, &materialFlags, &c1, &c2, &c3, &one, &one);
}

/// A building: the object "Box" (a 2-unit cube) on node "root" and "Roof" (1 x 2 x 1) on node
/// "upper", 3 units up and turned a quarter about z. Details "detail2" (size 2), "Collision-1",
/// "LOS-10" and "LOS-3" all show both meshes.
std::unique_ptr<TSShape> makeBuilding()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   s.nodes.setSize(2);
   s.nodes[0].nameIndex = addShapeName(s, "root");
   s.nodes[1].nameIndex = addShapeName(s, "upper");
   s.nodes[1].parentIndex = 0;
   s.rootPoseRotations.push_back(PackedQuat());
   PackedQuat quarter;
   quarter.fromFloatQuat(RotationQuatF(0, 0, 0.7071068f, 0.7071068f));
   s.rootPoseRotations.push_back(quarter);
   s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   // The roof is 1 high and centred here, so it spans z from 2.5 to 3.5, the top of the bounds.
   // The quarter turn swaps its x and y extents, giving 2 along x and 1 along y.
   s.rootPoseTranslations.push_back(Point3F(0, 0, 3));
   addObject(s, "Box", 0,
             TSShapeTest::makeListMesh(boxCorners(Point3F(-1, -1, -1), Point3F(1, 1, 1)), boxTriangles()));
   addObject(s, "Roof", 1,
             TSShapeTest::makeListMesh(boxCorners(Point3F(-0.5f, -1, -0.5f), Point3F(0.5f, 1, 0.5f)),
                                       boxTriangles()));
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(2);
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(2);
   addDetail(s, "detail2", 2.0f);
   addDetail(s, "Collision-1", -1.0f);
   addDetail(s, "LOS-10", -1.0f);
   addDetail(s, "LOS-3", -1.0f);
   s.bounds = Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 3.5f));
   // Reaches past the bounds corner farthest from the origin, which is about 3.77 away.
   s.radius = 4.0f;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   return shape;
}

// Builds a configurable box with a lid, its nodes, details and sequences chosen by the options.
// Optional nodes come before the mounts, so a node's index depends on the options: "mount0" is
// node 1 with no eye, ear or cam and node 4 with all three. Look nodes up by name.
std::unique_ptr<TSShape> makeShapeBox(const ShapeBoxOptions& options)
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   const F32 halfDepth = options.depth * 0.5f;
   std::vector<std::pair<const char*, Point3F>> nodes = {{"root", Point3F(0, 0, 0)}};
   if (options.eye)
      nodes.push_back({"eye", Point3F(0, 0.4f, 0.4f)});
   if (options.ear)
      nodes.push_back({"ear", Point3F(0, 0, 0.45f)});
   if (options.cam)
      nodes.push_back({"cam", Point3F(0, -0.4f, 0.4f)});
   nodes.push_back({"mount0", Point3F(0.5f, 0, 0)});
   nodes.push_back({"mount1", Point3F(-0.5f, 0, 0)});
   nodes.push_back({"mount2", Point3F(0, 0, 0.5f)});
   if (options.mount31)
      nodes.push_back({"mount31", Point3F(0, halfDepth, 0)});
   if (options.aiRepairNode)
      nodes.push_back({"AIRepairNode", Point3F(0, -halfDepth, 0)});
   s.nodes.setSize(U32(nodes.size()));
   for (U32 i = 0; i < nodes.size(); i++)
   {
      s.nodes[i].nameIndex = addShapeName(s, nodes[i].first);
      // A flat tree: every node after the first hangs directly on "root", so the offsets above are
      // also shape-space positions.
      s.nodes[i].parentIndex = i == 0 ? -1 : 0;
      s.rootPoseRotations.push_back(PackedQuat());
      s.rootPoseTranslations.push_back(nodes[i].second);
   }
   const Point3F lo(-0.5f, -halfDepth, -0.5f), hi(0.5f, halfDepth, 0.5f);
   addObject(s, "Box", 0,
             options.faceNormals ? makeFacetedBoxMesh(lo, hi)
                                 : makeListMesh(boxCorners(lo, hi), boxTriangles()));
   addObject(
       s, "Lid", 0,
       makeListMesh(boxCorners(Point3F(-0.25f, -0.25f, 0.5f), Point3F(0.25f, 0.25f, 0.6f)), boxTriangles()));
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(S32(nodes.size()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(2);

   // Sizes double from 2, so three levels are named "detail2", "detail4" and "detail8".
   for (S32 i = 0; i < options.detailsBefore; i++)
      addDetail(s, ("detail" + std::to_string(2 << i)).c_str(), F32(2 << i));
   // Read before the collision level is added, so it is the index that level will take.
   const S32 collision = S32(s.detailLevels.size());
   if (options.collision)
      addDetail(s, "Collision-1", -1.0f);
   // The number follows the collision level's index: with one visible detail before it the index
   // is 1 and the name is "LOS-10", with two it is "LOS-11".
   if (options.collision && options.matchingLineOfSight)
      addDetail(s, ("LOS-" + std::to_string(collision + 9)).c_str(), -1.0f);
   if (options.extraLineOfSight)
      addDetail(s, "LOS-20", -1.0f);

   // Only "spin" is cyclic. The order fixes the sequence indices, 0 for "Damage" to 3 for "open".
   for (const char* name : {"Damage", "Visibility", "spin", "open"})
      addPlainSequence(s, addShapeName(s, name), std::string(name) == "spin");
   setSingleMaterial(s, "boxMat");
   s.bounds = Box3F(Point3F(-0.5f, -halfDepth, -0.5f), Point3F(0.5f, halfDepth, 0.6f));
   // Midway between the box's bottom at -0.5 and the lid's top at 0.6.
   s.center.set(0, 0, 0.05f);
   s.radius = 1.0f;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   // Set last: the derived data walk the parents.
   if (options.parentCycle)
      s.nodes[0].parentIndex = 1;
   return shape;
}

namespace
{
/// Gives the shape its one node, "root" at the origin.
TSShape& startRootShape(TSShape& s)
{
   s.nodes.setSize(1);
   s.nodes[0].nameIndex = addShapeName(s, "root");
   s.nodes[0].parentIndex = -1;
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   return s;
}

/// One sub-shape over every object, the material "boxMat", the bounds and the derived data.
void finishRootShape(TSShape& s, const Box3F& bounds)
{
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(1);
   s.subShapeObjectStart.push_back(0);
   // Counted here, so every object has to be added before this call.
   s.subShapeObjectCount.push_back(S32(s.objects.size()));
   setSingleMaterial(s, "boxMat");
   s.bounds = bounds;
   s.center = bounds.getCenter();
   // Half the diagonal of the bounds. The item box, 0.4 on each side, gets about 0.346.
   s.radius = (bounds.maxExtents - bounds.minExtents).len() * 0.5f;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
}

/// An object whose mesh slots hold the meshes given; null slots stay empty.
void addObjectSlots(TSShape& s, const char* name, const std::vector<TSMesh*>& slots)
{
   TSShape::Object object;
   object.nameIndex = addShapeName(s, name);
   object.nodeIndex = 0;
   object.firstMesh = S32(s.meshes.size());
   object.meshCount = S32(slots.size());
   // Null slots are pushed too, so a slot's place in the list still equals the object detail that
   // selects it.
   for (TSMesh* mesh : slots)
      s.meshes.push_back(mesh);
   s.objects.push_back(object);
   s.objectStates.push_back(TSShape::ObjectState());
}
} // namespace

// Corners 0 to 3 are the floor, and 4 and 5 the top edge above the back wall at y = 0.5. The
// triangle list in makeHullWedge indexes this order.
std::vector<Point3F> hullWedgeCorners()
{
   return {Point3F(-0.5f, -0.5f, 0), Point3F(0.5f, -0.5f, 0), Point3F(-0.5f, 0.5f, 0),
           Point3F(0.5f, 0.5f, 0),   Point3F(-0.5f, 0.5f, 1), Point3F(0.5f, 0.5f, 1)};
}

// The wedge fills only half of its bounds, so it tells a hull test from a box test: (0, -0.4, 0.9)
// lies inside the bounds but well above the slope, which is at z = 0.1 there.
std::unique_ptr<TSShape> makeHullWedge()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = startRootShape(*shape);
   // Floor, back wall, slope and the two triangular sides, each wound outward.
   addObject(s, "Wedge", 0, makeListMesh(hullWedgeCorners(), {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4,
                                                              0, 4, 1, 1, 4, 5, 0, 2, 4, 1, 5, 3}));
   addDetail(s, "detail2", 2.0f);
   addDetail(s, "Collision-1", -1.0f);
   finishRootShape(s, Box3F(Point3F(-0.5f, -0.5f, 0), Point3F(0.5f, 0.5f, 1)));
   return shape;
}

// A 0.4-unit cube standing on z = 0, so the shape's origin is at the middle of its base. It has a
// collision detail and one cyclic sequence, "ambient".
std::unique_ptr<TSShape> makeItemBox()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = startRootShape(*shape);
   const Box3F box(Point3F(-0.2f, -0.2f, 0), Point3F(0.2f, 0.2f, 0.4f));
   addObject(s, "Item", 0, makeListMesh(boxCorners(box.minExtents, box.maxExtents), boxTriangles()));
   addDetail(s, "detail2", 2.0f);
   addDetail(s, "Collision-1", -1.0f);
   addPlainSequence(s, addShapeName(s, "ambient"), true);
   finishRootShape(s, box);
   return shape;
}

// Two unit cubes one unit apart along y, each with its own line-of-sight detail. A segment along y
// through the middle can thus show which detail was tested: Front begins at y = -1.5 and Back at y
// = 0.5.
std::unique_ptr<TSShape> makeSightPair()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = startRootShape(*shape);
   auto cube = [](F32 y0, F32 y1)
   { return makeListMesh(boxCorners(Point3F(-0.5f, y0, -0.5f), Point3F(0.5f, y1, 0.5f)), boxTriangles()); };
   // Slot 0 is drawn and collides; slot 1 is Front's sight detail, slot 2 Back's.
   addObjectSlots(s, "Front", {cube(-1.5f, -0.5f), cube(-1.5f, -0.5f), nullptr});
   addObjectSlots(s, "Back", {cube(0.5f, 1.5f), nullptr, cube(0.5f, 1.5f)});
   addDetail(s, "detail2", 2.0f);
   addDetail(s, "Collision-1", -1.0f);
   // The slots are crossed on purpose with the detail order: "LOS-10" selects slot 2, where only
   // Back has a mesh, and "LOS-11" selects slot 1, where only Front does.
   addDetail(s, "LOS-10", -1.0f, 2);
   addDetail(s, "LOS-11", -1.0f, 1);
   finishRootShape(s, Box3F(Point3F(-0.5f, -1.5f, -0.5f), Point3F(0.5f, 1.5f, 0.5f)));
   return shape;
}

/// The shape-space triangles of the building in its root pose.
std::vector<Point3F> buildingTriangles(const TSShape& shape)
{
   // Expands the indices to three points per triangle, which is the layout bruteForceHit reads.
   // Only each object's first mesh is used, it must not be null, and its index list has to be
   // plain triangles, not strips. The building yields 72 points.
   std::vector<Point3F> out;
   for (const TSShape::Object& object : shape.objects)
   {
      MatrixF node;
      shape.rootPoseNodeTransform(object.nodeIndex, node);
      const TSMesh* mesh = shape.meshes[object.firstMesh];
      for (U32 index : mesh->indexList)
         out.push_back(node.mulP(mesh->positions[index]));
   }
   return out;
}

/// The earliest hit of the segment on any triangle, with the triangle's outward normal.
bool bruteForceHit(const std::vector<Point3F>& triangles, const Point3F& start, const Point3F& end,
                   F32& bestT, Point3F& normal)
{
   // Tests every triangle without any culling structure, as a reference for other ray casts. The
   // list length must be a multiple of 3. Without a hit, bestT and normal are left as the caller
   // passed them.
   bool found = false;
   for (size_t i = 0; i < triangles.size(); i += 3)
   {
      F32 t;
      Point2F barycentric;
      if (!intersectRayTriangle(start, end - start, triangles[i], triangles[i + 1], triangles[i + 2], t,
                                barycentric))
         continue;
      // The found check keeps bestT from being read before the first hit sets it. On equal
      // distances, as on an edge shared by two triangles, the earlier triangle wins.
      if (found && !(t < bestT))
         continue;
      bestT = t;
      // Third edge times second, because the triangles run clockwise seen from outside. For the
      // bottom face's {0, 1, 2} this is +y cross +x, which gives -z, pointing out of the box.
      normal = mCross(triangles[i + 2] - triangles[i], triangles[i + 1] - triangles[i]);
      normal.normalize();
      found = true;
   }
   return found;
}

} // namespace TSShapeTest
