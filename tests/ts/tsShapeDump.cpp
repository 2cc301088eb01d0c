/*
 * Turns a loaded shape into JSON text that can be compared as a plain string. Out is a small
 * appending writer. dumpShape fills a fresh Out for each key, put turns its text into one entry of
 * a list of lines, and the entries are joined at the end. Meshes go through dumpMesh, which writes
 * each one as a nested array. Records are arrays without field names, so the order of the calls is
 * itself the format: moving, adding or dropping one changes what every later position means to a
 * reader of the text.
 */
#include "ts/tsShapeDump.h"

#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <cstdio>
#include <vector>

namespace
{
// Every method appends to text and returns the same object, so calls chain. Nothing tracks nesting
// or separators: the caller pairs open() with close() and places each comma().
class Out
{
public:
   std::string text;

   // Nine significant digits are enough to tell any two different floats apart, so equal text
   // means equal values: 0.1f prints as 0.100000001. The longest results, such as -1.17549435e-38,
   // fit the buffer easily.
   Out& f(F32 value)
   {
      char buffer[32];
      std::snprintf(buffer, sizeof(buffer), "%.9g", double(value));
      text += buffer;
      return *this;
   }
   // The 64-bit parameter takes signed and unsigned 32-bit values without loss: an unsigned
   // 0x80000001 prints as 2147483649, not as a negative number.
   Out& i(S64 value)
   {
      text += std::to_string(value);
      return *this;
   }
   // Writes a quoted string in which quotes and backslashes gain a leading backslash. A null
   // pointer gives the same "" as an empty string.
   Out& s(const char* value)
   {
      text += '"';
      for (const char* c = value ? value : ""; *c; c++)
      {
         if (*c == '"' || *c == '\\')
            text += '\\';
         text += *c;
      }
      text += '"';
      return *this;
   }
   // Appends the text as it stands, without quotes or escapes. The pointer must not be null.
   Out& raw(const char* value)
   {
      text += value;
      return *this;
   }
   Out& open() { return raw("["); }
   Out& close() { return raw("]"); }
   Out& comma() { return raw(","); }

   Out& point(const Point3F& p) { return open().f(p.x).comma().f(p.y).comma().f(p.z).close(); }
   Out& quat(const PackedQuat& q)
   {
      return open().i(q.x).comma().i(q.y).comma().i(q.z).comma().i(q.w).close();
   }
   Out& uv(const Point2F& p) { return open().f(p.x).comma().f(p.y).close(); }
   Out& bits(const NodeBitSet& set)
   {
      open();
      // A flag is needed here because the first set bit can have any index, so the index cannot
      // tell whether a comma is due, as k does in list().
      bool first = true;
      for (U32 bit = set.start(); bit < NodeBitSet::BitCount; set.advance(bit))
      {
         if (!first)
            comma();
         i(bit);
         first = false;
      }
      return close();
   }
   // The callback must write exactly one element to this same Out, since list() adds only the
   // brackets and the commas between elements. An empty vector gives [].
   template<class T, class F> Out& list(const Vector<T>& values, F each)
   {
      open();
      for (U32 k = 0; k < values.size(); k++)
      {
         if (k)
            comma();
         each(values[k]);
      }
      return close();
   }
   template<class T> Out& points(const Vector<T>& values)
   {
      return list(values, [this](const Point3F& p) { point(p); });
   }
};

// Appends one mesh as an array: the fields common to all kinds first, then one nested array for a
// skin or a sorted mesh. Other kinds end after the colours.
void dumpMesh(Out& o, const TSMesh* mesh)
{
   // An empty slot still takes up an element, so positions in the array keep matching the mesh
   // indices that objects refer to.
   if (!mesh)
   {
      o.raw("null");
      return;
   }
   // Vertices kept only in the packed data are read back through a copy.
   TSSkinMesh copy;
   // The copy is a skin whatever the mesh's kind, because the influence lists read further down
   // exist only on TSSkinMesh.
   copy.typeWord = mesh->typeWord;
   copy.vertexCount = mesh->vertexCount;
   copy.importVertexData(*mesh);
   // Presence is asked of the mesh, not of the copy. A channel the mesh does not carry prints as
   // null, which stays distinct from a carried but empty one, printed as [].
   const bool carriesUV2 = mesh->carriesUV2();
   const bool carriesColors = mesh->carriesColors();

   o.open().i(mesh->kind()).comma().i(mesh->frameCount).comma().i(mesh->matFrameCount).comma();
   o.i(mesh->parentMeshIndex).comma();
   // Bounds are one flat array of six numbers, minimum corner then maximum corner, not two nested
   // points.
   o.open()
       .f(mesh->bounds.minExtents.x)
       .comma()
       .f(mesh->bounds.minExtents.y)
       .comma()
       .f(mesh->bounds.minExtents.z);
   o.comma()
       .f(mesh->bounds.maxExtents.x)
       .comma()
       .f(mesh->bounds.maxExtents.y)
       .comma()
       .f(mesh->bounds.maxExtents.z);
   o.close().comma().point(mesh->center).comma().f(mesh->radius).comma().i(mesh->vertsPerFrame).comma();
   // The cast makes the word print as signed: with the top bit set, 0x80000000 gives -2147483648.
   o.i(S32(mesh->typeWord)).comma();
   // The material word goes out whole, so flags such as NoMaterial show up along with the material
   // index.
   o.list(mesh->drawPrims, [&](const TSPrimitive& p)
          { o.open().i(p.firstIndex).comma().i(p.indexCount).comma().i(p.materialWord).close(); });
   o.comma().list(mesh->indexList, [&](U32 index) { o.i(index); }).comma();
   o.points(copy.positions).comma().points(copy.normals).comma();
   o.list(copy.uvs, [&](const Point2F& p) { o.uv(p); }).comma();
   if (carriesUV2)
      o.list(copy.uvs2, [&](const Point2F& p) { o.uv(p); });
   else
      o.raw("null");
   o.comma();
   if (carriesColors)
      o.list(copy.vertexColors, [&](const ColorI& c)
             { o.open().i(c.red).comma().i(c.green).comma().i(c.blue).comma().i(c.alpha).close(); });
   else
      o.raw("null");
   // The casts below are unchecked and rest on kind() agreeing with the object's real class.
   if (mesh->kind() == TSMesh::SkinKind)
   {
      const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(mesh);
      // An empty influence list is taken to mean that the influences are in the packed data, so
      // they are read from the copy. Bone nodes and bind transforms come from the skin itself in
      // both cases.
      const bool packed = skin->influenceVertices.empty();
      const TSSkinMesh* source = packed ? &copy : skin;
      o.comma().open().i(skin->maxInfluences).comma();
      o.list(skin->boneNodes, [&](S32 node) { o.i(node); }).comma();
      o.list(skin->bindTransforms,
             [&](const MatrixF& m)
             {
                o.open();
                for (U32 k = 0; k < 16; k++)
                {
                   if (k)
                      o.comma();
                   o.f(m.m[k]);
                }
                o.close();
             });
      o.comma().open();
      // The three influence lists run in parallel and the vertex list sets the count, so the other
      // two must be at least as long. Each entry prints as [vertex, bone, weight].
      for (U32 k = 0; k < source->influenceVertices.size(); k++)
      {
         if (k)
            o.comma();
         o.open().i(source->influenceVertices[k]).comma().i(source->influenceBones[k]).comma();
         o.f(source->influenceWeights[k]).close();
      }
      o.close().close();
   }
   else if (mesh->kind() == TSMesh::SortedKind)
   {
      const TSSortedMesh* sorted = static_cast<const TSSortedMesh*>(mesh);
      o.comma().open().list(sorted->clusterRecords,
                            [&](const TSSortedMesh::Cluster& c)
                            {
                               o.open();
                               for (U32 k = 0; k < 8; k++)
                               {
                                  if (k)
                                     o.comma();
                                  o.i(c.words[k]);
                               }
                               o.close();
                            });
      // The loop goes over pointers, so the four lists are not copied. Each becomes its own array
      // after the clusters.
      for (const Vector<S32>* values :
           {&sorted->sortList1, &sorted->sortList2, &sorted->sortList3, &sorted->sortList4})
         o.comma().list(*values, [&](S32 v) { o.i(v); });
      o.comma().i(sorted->depthFlag ? 1 : 0).close();
   }
   o.close();
}
} // namespace

namespace TSShapeTest
{
// Keys appear in the order of the put calls below, so that order is part of the text being
// compared.
std::string dumpShape(const TSShape& shape)
{
   std::vector<std::string> lines;
   // The key is written without escaping, so it must be a plain literal. The value's text is
   // copied, so the Out may go out of scope right after.
   auto put = [&](const char* key, Out& value)
   { lines.push_back(std::string("\"") + key + "\":" + value.text); };
   const TSShape::AnimationData& a = shape.anim();
   {
      // Each block has its own Out because put stores the whole text: a shared one would repeat
      // all earlier values in every later line.
      Out o;
      put("version", o.i(shape.readVersion));
   }
   {
      Out o;
      put("exporter", o.i(shape.exporterVersion));
   }
   {
      Out o;
      put("radius", o.f(shape.radius));
   }
   {
      Out o;
      put("auxRadius", o.f(shape.auxRadius));
   }
   {
      Out o;
      put("center", o.point(shape.center));
   }
   {
      Out o;
      o.open()
          .f(shape.bounds.minExtents.x)
          .comma()
          .f(shape.bounds.minExtents.y)
          .comma()
          .f(shape.bounds.minExtents.z);
      o.comma()
          .f(shape.bounds.maxExtents.x)
          .comma()
          .f(shape.bounds.maxExtents.y)
          .comma()
          .f(shape.bounds.maxExtents.z);
      put("bounds", o.close());
   }
   {
      Out o;
      // Names keep their table order, because the name indices printed for nodes, objects, details
      // and sequences are positions in this list.
      put("names", o.list(shape.names, [&](StringTableEntry n) { o.s(n); }));
   }
   {
      Out o;
      put("nodes", o.list(shape.nodes, [&](const TSShape::Node& n)
                          { o.open().i(n.nameIndex).comma().i(n.parentIndex).close(); }));
   }
   {
      Out o;
      put("objects", o.list(shape.objects,
                            [&](const TSShape::Object& b) {
                               // firstMesh and meshCount give a range of the "meshes" array: 4 and
                               // 2 mean elements 4 and 5.
                               o.open()
                                   .i(b.nameIndex)
                                   .comma()
                                   .i(b.nodeIndex)
                                   .comma()
                                   .i(b.firstMesh)
                                   .comma()
                                   .i(b.meshCount)
                                   .close();
                            }));
   }
   {
      Out o;
      o.open();
      // Four parallel lists are printed as one row per subshape. The node start list sets the
      // count, so the others must be at least as long.
      for (U32 s = 0; s < shape.subShapeNodeStart.size(); s++)
      {
         if (s)
            o.comma();
         o.open().i(shape.subShapeNodeStart[s]).comma().i(shape.subShapeNodeCount[s]).comma();
         o.i(shape.subShapeObjectStart[s]).comma().i(shape.subShapeObjectCount[s]).close();
      }
      put("subShapes", o.close());
   }
   {
      Out o;
      put("objectStates",
          o.list(shape.objectStates, [&](const TSShape::ObjectState& s)
                 { o.open().f(s.visibility).comma().i(s.frame).comma().i(s.materialFrame).close(); }));
   }
   {
      Out o;
      put("details", o.list(shape.detailLevels,
                            [&](const TSShape::Detail& d)
                            {
                               o.open()
                                   .i(d.nameIndex)
                                   .comma()
                                   .i(d.subShape)
                                   .comma()
                                   .i(d.objectDetail)
                                   .comma()
                                   .f(d.size)
                                   .comma();
                               o.f(d.errorValue)
                                   .comma()
                                   .f(d.maxErrorValue)
                                   .comma()
                                   .i(d.imposterDimension)
                                   .comma()
                                   .i(d.imposterDetail);
                               o.comma()
                                   .i(d.equatorSteps)
                                   .comma()
                                   .i(d.polarSteps)
                                   .comma()
                                   .f(d.polarAngle)
                                   .comma()
                                   .i(d.includePoles);
                               o.close();
                            }));
   }
   // Both helpers create their Out inside the call, so every key starts from empty text.
   auto quats = [&](const char* key, const Vector<PackedQuat>& values)
   {
      Out o;
      put(key, o.list(values, [&](const PackedQuat& q) { o.quat(q); }));
   };
   auto points = [&](const char* key, const Vector<Point3F>& values)
   {
      Out o;
      put(key, o.points(values));
   };
   quats("rootRotations", shape.rootPoseRotations);
   points("rootTranslations", shape.rootPoseTranslations);
   quats("keyRotations", a.keyRotations);
   points("keyTranslations", a.keyTranslations);
   {
      Out o;
      put("uniformScales", o.list(a.keyUniformScales, [&](F32 v) { o.f(v); }));
   }
   points("alignedScales", a.keyAlignedScales);
   // Rotations and factors of arbitrary scales are a pair sharing one base: entry k of one list
   // belongs to entry k of the other.
   quats("arbitraryRotations", a.keyArbitraryScaleRotations);
   points("arbitraryFactors", a.keyArbitraryScaleFactors);
   quats("groundRotations", a.groundRotations);
   points("groundTranslations", a.groundTranslations);
   {
      Out o;
      put("triggers", o.list(a.triggers, [&](const TSShape::Trigger& t)
                             { o.open().i(t.state).comma().f(t.position).close(); }));
   }
   {
      Out o;
      put("sequences",
          o.list(
              a.sequences,
              [&](const TSShape::Sequence& s)
              {
                 o.open()
                     .i(s.nameIndex)
                     .comma()
                     .i(s.flags)
                     .comma()
                     .i(s.numKeyframes)
                     .comma()
                     .f(s.duration)
                     .comma();
                 o.i(s.priority)
                     .comma()
                     .i(s.firstGroundFrame)
                     .comma()
                     .i(s.numGroundFrames)
                     .comma()
                     .i(s.baseRotation);
                 o.comma().i(s.baseTranslation).comma().i(s.baseScale).comma().i(s.baseObjectState).comma();
                 o.i(s.firstTrigger).comma().i(s.numTriggers).comma().f(s.startTime).comma();
                 // The first three sets hold node indices, the next three object indices. Together
                 // with the bases they locate the keys: with baseRotation 0, three keyframes and
                 // rotation bits [1,2], node 2 owns entries 3 to 5 of "keyRotations".
                 o.bits(s.rotationMatters)
                     .comma()
                     .bits(s.translationMatters)
                     .comma()
                     .bits(s.scaleMatters)
                     .comma();
                 o.bits(s.visMatters)
                     .comma()
                     .bits(s.frameMatters)
                     .comma()
                     .bits(s.materialFrameMatters)
                     .close();
              }));
   }
   {
      Out o;
      o.open();
      const TSMaterialList* list = shape.materialList.get();
      // The pointer is tested before size() is called, so a shape without a material list prints
      // [].
      for (U32 k = 0; list && k < list->size(); k++)
      {
         if (k)
            o.comma();
         const TSMaterialList::Record& r = list->record(k);
         o.open().s(list->getMaterialName(k).chars()).comma().i(r.flags).comma().i(r.companionIndex1).comma();
         o.i(r.companionIndex2)
             .comma()
             .i(r.companionIndex3)
             .comma()
             .f(r.factorA)
             .comma()
             .f(r.factorB)
             .close();
      }
      put("materials", o.close());
   }
   {
      Out o;
      o.open();
      for (U32 k = 0; k < shape.meshes.size(); k++)
      {
         // The line break puts each mesh on its own line, so a difference between two dumps points
         // to one mesh. This value therefore spans several lines.
         if (k)
            o.raw(",\n");
         dumpMesh(o, shape.meshes[k]);
      }
      put("meshes", o.close());
   }
   std::string text = "{\n";
   // Every entry but the last gets a comma, as JSON allows none before the closing brace: two
   // entries A and B give "A,", then "B", then "}".
   for (size_t k = 0; k < lines.size(); k++)
      text += lines[k] + (k + 1 < lines.size() ? ",\n" : "\n");
   return text + "}\n";
}
} // namespace TSShapeTest
