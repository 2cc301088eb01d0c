#pragma once

// The biped shape of the player tests and fuzz targets, built in memory: a 1 x 1 x 2.3 body on
// "root" with an "eye", two spine nodes and "mount0", and the sequences asked for, one second each;
// and a gun for the players to hold.

#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"

#include <memory>
#include <utility>
#include <vector>

namespace PlayerTestSupport
{
struct Sequence
{
   const char* name;
   /// Ground motion over the one second of the sequence (none when zero).
   Point3F ground = Point3F(0.0f, 0.0f, 0.0f);
   bool cyclic = true;
};

/// The biped's sequences: root, run (3 units forward a second), look, death1, Death2, wave.
inline std::vector<Sequence> defaultSequences()
{
   return {
       {"root"},           {"run", Point3F(0, 3, 0)}, {"look"}, {"death1", {}, false}, {"Death2", {}, false},
       {"wave", {}, false}};
}

/// Nodes at their positions, unrotated, each after the first on the first.
inline void addRootedNodes(TSShape& s, const std::vector<std::pair<const char*, Point3F>>& nodes)
{
   using namespace TSShapeTest;
   s.nodes.setSize(U32(nodes.size()));
   for (U32 i = 0; i < nodes.size(); i++)
   {
      s.nodes[i].nameIndex = addShapeName(s, nodes[i].first);
      s.nodes[i].parentIndex = i == 0 ? -1 : 0;
      s.rootPoseRotations.push_back(PackedQuat());
      s.rootPoseTranslations.push_back(nodes[i].second);
   }
}

/// One sub-shape of every node holding one box object on the root, seen in "detail2".
inline void addBoxSubShape(TSShape& s, const char* name, const Box3F& box)
{
   using namespace TSShapeTest;
   addObject(s, name, 0, makeListMesh(boxCorners(box.minExtents, box.maxExtents), boxTriangles()));
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(S32(s.nodes.size()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(1);
   addDetail(s, "detail2", 2.0f);
}

/// The shape's bounds and the tables derived from what it holds.
inline void finishBounds(TSShape& s, const Box3F& box, F32 radius)
{
   s.bounds = box;
   s.center = box.getCenter();
   s.radius = radius;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
}

inline std::unique_ptr<TSShape> makeBiped(const std::vector<Sequence>& sequences)
{
   using namespace TSShapeTest;
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   const std::vector<std::pair<const char*, Point3F>> nodes = {{"root", Point3F(0, 0, 0)},
                                                               {"eye", Point3F(0, 0.2f, 2.0f)},
                                                               {"Bip01 Spine", Point3F(0, 0, 1.0f)},
                                                               {"Bip01 Head", Point3F(0, 0, 1.9f)},
                                                               {"mount0", Point3F(0.4f, 0.3f, 1.2f)}};
   addRootedNodes(s, nodes);
   const Box3F body(Point3F(-0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 2.3f));
   addBoxSubShape(s, "Body", body);
   for (const Sequence& entry : sequences)
   {
      // A name the node table already holds is shared, as the shape writer's names are.
      const S32 known = s.findName(entry.name);
      addPlainSequence(s, known >= 0 ? known : addShapeName(s, entry.name), entry.cyclic);
   }
   setSingleMaterial(s, "bipedMat");
   finishBounds(s, body, 1.5f);
   for (const Sequence& entry : sequences)
      if (entry.ground.len() > 0.0f)
         s.setSequenceGroundSpeed(entry.name, entry.ground, Point3F(0, 0, 0));
   return shape;
}

/// A gun along +y: a box with "muzzlePoint" 1.2 out and "retractionPoint" 1.0 out, and
/// "eyeMount" and "eye" nodes for the eye-mounted case.
inline std::unique_ptr<TSShape> makeGun(bool retraction)
{
   using namespace TSShapeTest;
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   std::vector<std::pair<const char*, Point3F>> nodes = {{"root", Point3F(0, 0, 0)},
                                                         {"muzzlePoint", Point3F(0, 1.2f, 0)},
                                                         {"eyeMount", Point3F(0, -0.2f, 0.1f)},
                                                         {"eye", Point3F(0, -0.2f, 0.25f)}};
   if (retraction)
      nodes.push_back({"retractionPoint", Point3F(0, 1.0f, 0)});
   addRootedNodes(s, nodes);
   const Box3F body(Point3F(-0.05f, 0.0f, -0.05f), Point3F(0.05f, 1.2f, 0.05f));
   addBoxSubShape(s, "Barrel", body);
   setSingleMaterial(s, "gunMat");
   finishBounds(s, body, 1.2f);
   return shape;
}

} // namespace PlayerTestSupport
