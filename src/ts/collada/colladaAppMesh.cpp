// COLLADA meshes: triangles of the primitive elements welded into vertices, the vertex values of each
// captured frame, and skins. Indices read from the document are checked against the arrays they
// index; a value the document does not hold reads as the reader's default.

#include "ts/collada/colladaAppMesh.h"

#include "console/console.h"
#include "ts/collada/colladaAnimation.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <dae.h>
#include <dae/daeSIDResolver.h>
#include <dom/domSource.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_set>

using namespace ColladaDOM141;

namespace
{
// NoMaterial and IndexedFlag share one word with the material index. collectPrimitives adds
// IndexedFlag to whatever findMaterialIndex returns, so a missing material is recognised with &
// and not by comparing the whole word.
constexpr U32 NoMaterial = TSPrimitive::NoMaterial;
constexpr U32 IndexedFlag = TSPrimitive::Fitted;
constexpr U32 MaxInfluences = 16;

using ColladaUtils::childrenNamed;
using ColladaUtils::named;

// Children of a <mesh> that are not listed here, such as <source> and <vertices>, are passed over
// silently. A listed kind for which BasePrimitive::create gives no reader can draw a warning in
// listPrimitives.
bool isSupportedShapeChild(daeElement* child)
{
   static const char* const kinds[] = {
       "spline",    "lines", "linestrips", "polygons", "polylist",         "triangles", "trifans",
       "tristrips", "plane", "sphere",     "cylinder", "tapered_cylinder", "capsule",   "tapered_capsule"};
   for (const char* kind : kinds)
      if (named(child, kind))
         return true;
   return false;
}

/// The readers of a geometry's supported primitive elements, in document order.
std::vector<std::unique_ptr<BasePrimitive>> listPrimitives(daeElement* geometry, bool warn)
{
   // A reader's position in this list is the number that tuples store in 'prim', and
   // readVertexData lists the primitives again to find them by it. 'warn' must therefore affect
   // only the message and never which readers are listed.
   std::vector<std::unique_ptr<BasePrimitive>> list;
   daeElement* mesh = geometry ? geometry->getChild("mesh") : nullptr;
   if (!mesh)
      return list;
   daeTArray<daeElementRef> children = mesh->getChildren();
   for (size_t i = 0; i < children.getCount(); i++)
   {
      if (!isSupportedShapeChild(children[i]))
         continue;
      BasePrimitive* reader = BasePrimitive::create(children[i]);
      if (reader)
         list.emplace_back(reader);
      else if (warn)
         Con::warnPrintf("Collada <%s> element in %s is not supported.", children[i]->getElementName(),
                         ColladaUtils::elementName(geometry).chars());
   }
   return list;
}

// The comparison is exact, without a tolerance. 0 and -0 are equal, and NaN equals nothing, so a
// corner holding a NaN is never welded to another.
bool floatEqual(F32 a, F32 b)
{
   return a == b;
}

// Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF becomes -1, and collectPrimitives
// treats a negative index as a value the corner lacks.
S32 low32(U64 value)
{
   return S32(U32(value & 0xFFFFFFFFu));
}

/// Welding looks vertices up by position index and values; the values are hashed too, so that corners
/// that all share one position index stay near linear to weld. Keys are indices into the tuple list.
struct TupleHash
{
   const std::vector<ColladaVertexTuple>* tuples;
   size_t operator()(U32 index) const
   {
      const ColladaVertexTuple& t = (*tuples)[index];
      size_t h = U32(t.vertex);
      auto mix = [&h](F32 value)
      {
         U32 bits;
         // 0 and -0 compare equal in sameData but differ in their bits. Equal tuples must hash
         // alike, so both are hashed as 0.
         const F32 normalized = value == 0.0f ? 0.0f : value;
         std::memcpy(&bits, &normalized, 4);
         h = h * 1000003u ^ bits;
      };
      mix(t.dataVertex.x), mix(t.dataVertex.y), mix(t.dataVertex.z);
      mix(t.dataNormal.x), mix(t.dataNormal.y), mix(t.dataNormal.z);
      mix(t.dataUV.x), mix(t.dataUV.y), mix(t.dataUV2.x), mix(t.dataUV2.y);
      h = h * 1000003u ^ (U32(t.dataColor.red) | U32(t.dataColor.green) << 8 | U32(t.dataColor.blue) << 16 |
                          U32(t.dataColor.alpha) << 24);
      return h;
   }
};

struct TupleEqual
{
   const std::vector<ColladaVertexTuple>* tuples;
   bool operator()(U32 a, U32 b) const
   {
      const ColladaVertexTuple& x = (*tuples)[a];
      const ColladaVertexTuple& y = (*tuples)[b];
      // The position index must match as well as the values, because loadSkinData looks up weights
      // by that index: two corners at the same place with different position indices stay apart.
      // The other indices and 'prim' are not compared, so equal normals under different indices
      // still weld.
      return x.vertex == y.vertex && x.sameData(y);
   }
};
} // namespace

bool ColladaVertexTuple::sameData(const ColladaVertexTuple& o) const
{
   return floatEqual(dataVertex.x, o.dataVertex.x) && floatEqual(dataVertex.y, o.dataVertex.y) &&
          floatEqual(dataVertex.z, o.dataVertex.z) && dataColor == o.dataColor &&
          floatEqual(dataNormal.x, o.dataNormal.x) && floatEqual(dataNormal.y, o.dataNormal.y) &&
          floatEqual(dataNormal.z, o.dataNormal.z) && floatEqual(dataUV.x, o.dataUV.x) &&
          floatEqual(dataUV.y, o.dataUV.y) && floatEqual(dataUV2.x, o.dataUV2.x) &&
          floatEqual(dataUV2.y, o.dataUV2.y);
}

ColladaAppMesh::ColladaAppMesh(daeElement* instance, ColladaAppNode* node) : mAppNode(node)
{
   // Anything but an <instance_controller> is held as a geometry instance. captureFrame and
   // controller() later tell the two kinds apart by which pointer was set here.
   if (named(instance, "instance_controller"))
      mInstanceController = instance;
   else
      mInstanceGeometry = instance;
   meshFlags = 0;
   frameCount = materialFrameCount = 0;
}

ColladaAppMesh::~ColladaAppMesh() = default;

String ColladaAppMesh::meshName(bool withFixedSize)
{
   const char* name = mAppNode->nodeName();
   const size_t length = std::strlen(name);
   // A node called "null", or one whose name ends in "pivot" in any case, takes its parent's name:
   // "Door_pivot" below "Door" gives "Door". The length test keeps the suffix pointer from
   // starting before the name.
   if (std::strcmp(name, "null") == 0 || (length >= 5 && strcasecmp(name + length - 5, "PIVOT") == 0))
      name = mAppNode->parentNodeName();
   if (withFixedSize && ColladaShapeLoader::fixedDetailSizeOn)
      return String::formatted("%s %d", name, ColladaShapeLoader::fixedDetailSize);
   return String(name);
}

MatrixF ColladaAppMesh::meshTransformAt(F32 time)
{
   return mAppNode->nodeTransformAt(time);
}

// The node's visibility times its parent's, so 0.5 below 0.5 gives 0.25. A node without a parent
// counts as having a fully visible one.
F32 ColladaAppMesh::visibilityAt(F32 time)
{
   const F32 parent = mAppNode->parentNode ? mAppNode->parentNode->visibilityAt(time) : 1.0f;
   return mAppNode->visibilityAt(time) * parent;
}

bool ColladaAppMesh::animatesVisibility(AppSequence*)
{
   // This has to ask the same two nodes that visibilityAt multiplies, or an animated parent would
   // go unnoticed. The sequence is not consulted.
   return mAppNode->visibilityIsAnimated() || (mAppNode->parentNode && mAppNode->parentNode->visibilityIsAnimated());
}

bool ColladaAppMesh::animatesMaterialFrames(AppSequence*)
{
   // All shared materials are asked, not only those this mesh binds, so one animated placement
   // makes each COLLADA mesh of the shape answer true.
   for (AppMaterial* shared : TSShapeLoader::sharedMaterials)
      if (ColladaAppMaterial* material = dynamic_cast<ColladaAppMaterial*>(shared))
         if (ColladaExtension_effect* effect = material->effectExtension())
            if (effect->animatesTextureTransform())
               return true;
   return false;
}

bool ColladaAppMesh::floatProperty(const char* name, F32& value)
{
   return mAppNode->floatProperty(name, value);
}

bool ColladaAppMesh::intProperty(const char* name, S32& value)
{
   return mAppNode->intProperty(name, value);
}

bool ColladaAppMesh::boolProperty(const char* name, bool& value)
{
   return mAppNode->boolProperty(name, value);
}

daeElement* ColladaAppMesh::controller()
{
   if (!mInstanceController)
      return nullptr;
   // The url may lead to any element, so only a real <controller> is returned; callers must expect
   // null here as well as for geometry instances.
   daeElement* found =
       ColladaUtils::resolveUrl(mInstanceController, mInstanceController->getAttribute("url").c_str());
   return named(found, "controller") ? found : nullptr;
}

U32 ColladaAppMesh::findMaterialIndex(const char* symbol)
{
   if (!symbol)
      return NoMaterial;
   // Answers are remembered for each mesh, including NoMaterial, so asking again for a symbol
   // repeats neither the search nor the creation of a material.
   for (const auto& bound : mBoundMaterials)
      if (bound.first == symbol)
         return bound.second;

   U32 result = NoMaterial;
   daeElement* instance = mInstanceGeometry ? mInstanceGeometry : mInstanceController;
   daeElement* bindMaterial = instance ? instance->getChild("bind_material") : nullptr;
   if (bindMaterial)
   {
      daeElement* common = bindMaterial->getChild("technique_common");
      daeElement* match = nullptr;
      if (common)
      {
         daeTArray<daeElementRef> children = common->getChildren();
         for (size_t i = 0; i < children.getCount() && !match; i++)
            if (named(children[i], "instance_material") && children[i]->getAttribute("symbol") == symbol)
               match = children[i];
      }
      if (match)
      {
         daeElement* material = ColladaUtils::resolveUrl(match, match->getAttribute("target").c_str());
         if (!named(material, "material"))
            material = nullptr;
         // Materials are shared by their <material> element: two meshes, or two symbols, bound to
         // the same element get the same index. A target that does not resolve matches nothing
         // here and gets an entry named after the symbol.
         for (U32 i = 0; i < TSShapeLoader::sharedMaterials.size() && result == NoMaterial; i++)
         {
            ColladaAppMaterial* existing =
                dynamic_cast<ColladaAppMaterial*>(TSShapeLoader::sharedMaterials[i]);
            if (material && existing && existing->material() == material)
               result = i;
         }
         if (result == NoMaterial)
         {
            // The size is read before the push, which makes it the index of the entry about to be
            // added.
            result = TSShapeLoader::sharedMaterials.size();
            TSShapeLoader::sharedMaterials.push_back(material ? new ColladaAppMaterial(material)
                                                              : new ColladaAppMaterial(symbol));
         }
      }
   }
   else
      TSShapeLoader::sharedMaterials.push_back(new ColladaAppMaterial(symbol));
   mBoundMaterials.emplace_back(symbol, result);
   return result;
}

ColladaExtension_effect* ColladaAppMesh::placementOf(const char* symbol) const
{
   // Only materials the mesh has bound already: reading values never adds a material.
   for (const auto& bound : mBoundMaterials)
      if (symbol && bound.first == symbol && !(bound.second & NoMaterial) &&
          bound.second < TSShapeLoader::sharedMaterials.size())
         if (auto* material = dynamic_cast<ColladaAppMaterial*>(TSShapeLoader::sharedMaterials[bound.second]))
            return material->effectExtension();
   return nullptr;
}

void ColladaAppMesh::collectPrimitives(daeElement* geometry)
{
   // Once primitives exist the tuples and indices are final. Each later frame is read through the
   // same tuples, which is what keeps vertex i the same vertex in all frames.
   if (!primitives.empty())
      return;
   if (daeElement* technique = ColladaExtension::findTechnique(geometry, "MAYA"))
      if (daeElement* doubleSided = technique->getChild("double_sided"))
      {
         // Accepts "true" in any case or a number other than 0. "false" does not parse as a
         // number, reads as 0 and so leaves the geometry single sided.
         const std::string text = doubleSided->getCharData();
         mDoubleSided = strcasecmp(text.c_str(), "true") == 0 || std::strtof(text.c_str(), nullptr) != 0.0f;
      }

   std::vector<std::unique_ptr<BasePrimitive>> readers = listPrimitives(geometry, true);
   // The set stores positions in mVertexTuples and reaches the tuples through a pointer to the
   // vector itself, so it survives the vector's reallocations. It lives across all primitives,
   // which lets corners of different primitives weld.
   std::unordered_set<U32, TupleHash, TupleEqual> welded(64, TupleHash{&mVertexTuples},
                                                         TupleEqual{&mVertexTuples});
   const String geometryName = ColladaUtils::elementName(geometry);
   ColladaMeshStreams streams;
   // Placeholders for values a corner lacks. Being constant, they let two corners that lack the
   // same value still compare equal.
   const Point3F far3(FLT_MAX, FLT_MAX, FLT_MAX);
   const Point2F far2(FLT_MAX, FLT_MAX);

   for (size_t pi = 0; pi < readers.size(); pi++)
   {
      BasePrimitive& reader = *readers[pi];
      const std::vector<U64>& values = reader.triangleIndices();
      const U32 stride = reader.stride();
      if (stride == 0 || values.empty())
         continue;
      // Whole triangles only: with a stride of 2, 13 values make 6 corners and thus 2 triangles,
      // and the odd value is dropped.
      const U64 triangles = values.size() / stride / 3;
      if (triangles == 0)
         continue;

      TSPrimitive record;
      record.firstIndex = indices.size();
      record.materialWord = findMaterialIndex(reader.materialSymbol()) | IndexedFlag;
      record.indexCount = U32(3 * triangles);
      primitives.push_back(record);
      // A double-sided geometry makes its bound materials double sided; a material known only by
      // its symbol has no effect to carry that and stays as it is.
      if (mDoubleSided && !(record.materialWord & NoMaterial))
         if (ColladaAppMaterial* material = dynamic_cast<ColladaAppMaterial*>(
                 TSShapeLoader::sharedMaterials[record.materialWord & TSPrimitive::MaterialMask]))
            if (ColladaExtension_effect* effect = material->effectExtension())
            {
               material->doubleSided = true;
               effect->double_sided = true;
            }
      // The index list grows by the whole primitive at once and 'write' moves through the new
      // part. The split below counts back from the end of the list and relies on this.
      U32 write = indices.size();
      indices.setSize(U32(indices.size() + 3 * triangles));

      // Slots 0 to 4 are position, normal, colour and the two texture coordinates, in the same
      // order as streams.readers. Each offset tells where in a group of 'stride' values that
      // input's index lies.
      daeElement* slots[ColladaMeshStreams::SlotCount];
      ColladaUtils::orderInputs(reader.element(), slots);
      S32 offsets[5];
      for (U32 s = 0; s < 5; s++)
         offsets[s] = ColladaUtils::inputOffset(slots[s]);
      ColladaUtils::bindInputReaders(reader.element(), streams);

      U64 at = 0;
      for (U64 t = 0; t < triangles; t++)
      {
         const U32 n = U32(mVertexTuples.size());
         // Vertices are kept in blocks of 65536, and no triangle may straddle two. The test asks
         // whether bit 16 differs between the last vertex, n - 1, and the highest one this
         // triangle could add, n + 2. With n = 65533 the triangle ends at 65535 and fits; with n =
         // 65534 it could reach 65536, so a new block starts. At n = 0 the subtraction would wrap
         // and trigger a split, hence the first condition.
         if (n != 0 && (((n + 2) ^ (n - 1)) & 0x10000u))
         {
            // Fills the block with copies of the last tuple so that the next vertex starts exactly
            // at a multiple of 65536. No index refers to the copies, but they count as vertices in
            // each frame.
            while (mVertexTuples.size() % 65536 != 0)
               mVertexTuples.push_back(mVertexTuples.back());
            const U32 remaining = U32(3 * (triangles - t));
            // Before the first triangle there is nothing to split off, so the record is merely
            // given its start again. Otherwise it is cut in two: for 10 triangles split before the
            // fifth, 18 indices remain, the old record keeps 12 and its copy starts 18 before the
            // end of the list.
            if (t > 0)
            {
               Con::warnPrintf("Splitting primitive in %s: too many verts for 16-bit indices.",
                               geometryName.chars());
               primitives.last().indexCount -= remaining;
               primitives.push_back(primitives.last());
            }
            primitives.last().indexCount = remaining;
            primitives.last().firstIndex = indices.size() - remaining;
            // A corner of the new block must not weld to a vertex of an earlier one, because that
            // vertex would lie outside the range 16-bit indices can reach from the new block.
            welded.clear();
         }
         for (U32 j = 0; j < 3; j++, at += stride)
         {
            ColladaVertexTuple tuple;
            tuple.prim = S32(pi);
            S32* fields[5] = {&tuple.vertex, &tuple.normal, &tuple.color, &tuple.uv, &tuple.uv2};
            // An input that is missing, or whose offset lies outside the stride, gives -1 and so
            // the placeholder value below. The check also keeps the read within this corner's
            // group.
            for (U32 s = 0; s < 5; s++)
               *fields[s] = offsets[s] >= 0 && U32(offsets[s]) < stride ? low32(values[at + offsets[s]]) : -1;
            // The values are fetched now, not just the indices, because welding compares values:
            // sources often repeat the same normal or coordinate under several indices.
            tuple.dataVertex = tuple.vertex < 0 ? far3 : streams.readers[0].point3At(tuple.vertex);
            tuple.dataNormal = tuple.normal < 0 ? far3 : streams.readers[1].point3At(tuple.normal);
            tuple.dataColor =
                tuple.color < 0 ? ColorI(0, 0, 0, 255) : streams.readers[2].colorAt(tuple.color);
            tuple.dataUV = tuple.uv < 0 ? far2 : streams.readers[3].point2At(tuple.uv);
            tuple.dataUV2 = tuple.uv2 < 0 ? far2 : streams.readers[4].point2At(tuple.uv2);

            U32 output = U32(mVertexTuples.size());
            // The set can only hash and compare tuples that are in the list, so the new one is
            // added first and taken off again if an equal one already exists. 'output' then names
            // the older vertex.
            mVertexTuples.push_back(tuple);
            auto inserted = welded.insert(output);
            if (!inserted.second)
            {
               mVertexTuples.pop_back();
               output = *inserted.first;
            }
            // Corners are written in reverse, 0, 1, 2 going to places 2, 1, 0. With invertMeshes
            // the order is kept, since the z flip in readVertexData mirrors the mesh and that
            // already turns the winding round.
            indices[write + (mAppNode->invertMeshes ? j : 2 - j)] = output;
         }
         write += 3;
      }
   }
}

// Writes one entry per tuple, in tuple order. With 'append' the lists grow by n and the new end is
// filled, which adds a frame. Without it, lists that already hold n entries are written in place
// and only values this geometry supplies change; readMorphVertexData uses this to lay a target
// over a copy of the base.
void ColladaAppMesh::readVertexData(daeElement* geometry, F32 time, const MatrixF& offset,
                                    Vector<Point3F>& outPoints,
                                    Vector<Point3F>& outNormals, Vector<ColorI>& outColors,
                                    Vector<Point2F>& outUVs, Vector<Point2F>& outUV2s, bool append)
{
   if (primitives.empty())
      return;
   const U32 n = U32(mVertexTuples.size());
   std::vector<std::unique_ptr<BasePrimitive>> readers = listPrimitives(geometry, false);
   if (append)
   {
      outPoints.increment(n);
      outUVs.increment(n);
   }
   // The range to fill is the last n entries. The minimum keeps the unsigned subtraction from
   // wrapping when a list is shorter than n, and the size checks at the writes cover that case.
   const U32 pointBase = outPoints.size() - std::min(n, outPoints.size());
   const U32 uvBase = outUVs.size() - std::min(n, outUVs.size());
   S64 normalBase = -1, colorBase = -1, uv2Base = -1;
   // Makes room for an optional stream and returns where its last n entries start: appending 100
   // to a list of 200 gives 200. It is called only if the stream turns out to be present;
   // otherwise the base stays -1 and the list is not touched.
   auto rangeFor = [&](auto& list) -> S64
   {
      if (append || list.size() < n)
         list.increment(n);
      return S64(list.size() - n);
   };

   ColladaMeshStreams streams;
   S32 previous = -1;
   ColladaExtension_effect* placement = nullptr;
   const bool invert = mAppNode->invertMeshes;
   for (U32 i = 0; i < n; i++)
   {
      const ColladaVertexTuple& tuple = mVertexTuples[i];
      // Tuples were made primitive by primitive, so the inputs and the placement need binding only
      // when 'prim' changes.
      if (i == 0 || tuple.prim != previous)
      {
         // A morph target is read with the tuples of the base geometry, so its primitive elements
         // must match in number and order. When one is missing, reading stops and the vertices
         // already written stay.
         if (tuple.prim < 0 || size_t(tuple.prim) >= readers.size())
         {
            Con::errorPrintf("Failed to get vertex data for %s. Primitives do not match base geometry.",
                             geometry->getAttribute("id").c_str());
            return;
         }
         ColladaUtils::bindInputReaders(readers[tuple.prim]->element(), streams);
         previous = tuple.prim;
         placement = placementOf(readers[tuple.prim]->materialSymbol());
      }
      const ColladaSourceReader& pointReader = streams.readers[0];
      // When appending, a bad index still writes the reader's default, so each vertex of a new
      // frame has a position. When overwriting, the entry is left alone and the base's value
      // remains.
      if (append || pointReader.isValidIndex(tuple.vertex))
      {
         Point3F p = pointReader.point3At(tuple.vertex);
         if (invert)
            p.z = -p.z;
         if (pointBase + i < outPoints.size())
            outPoints[pointBase + i] = offset.mulP(p);
      }
      const ColladaSourceReader& uvReader = streams.readers[3];
      if (append || uvReader.isValidIndex(tuple.uv))
      {
         Point2F uv = uvReader.point2At(tuple.uv);
         if (placement)
            placement->applyTextureTransform(uv, time);
         // V is flipped after the placement, so offset and repeat act on the document's own V;
         // 0.25 becomes 0.75.
         uv.y = 1.0f - uv.y;
         if (uvBase + i < outUVs.size())
            outUVs[uvBase + i] = uv;
      }
      // The first vertex decides for the whole geometry whether normals, colours and second
      // coordinates exist. If it has none, those of later vertices are skipped; if it has one, a
      // later vertex without it keeps the entry already in the list.
      if (i == 0)
      {
         if (streams.readers[1].isValidIndex(tuple.normal))
            normalBase = rangeFor(outNormals);
         if (streams.readers[2].isValidIndex(tuple.color))
            colorBase = rangeFor(outColors);
         if (streams.readers[4].isValidIndex(tuple.uv2))
            uv2Base = rangeFor(outUV2s);
      }
      if (normalBase >= 0 && streams.readers[1].isValidIndex(tuple.normal))
      {
         Point3F normal = streams.readers[1].point3At(tuple.normal);
         if (invert)
            normal.z = -normal.z;
         outNormals[U32(normalBase) + i] = normal;
      }
      if (colorBase >= 0 && streams.readers[2].isValidIndex(tuple.color))
         outColors[U32(colorBase) + i] = streams.readers[2].colorAt(tuple.color);
      if (uv2Base >= 0 && streams.readers[4].isValidIndex(tuple.uv2))
      {
         Point2F uv = streams.readers[4].point2At(tuple.uv2);
         if (placement)
            placement->applyTextureTransform(uv, time);
         uv.y = 1.0f - uv.y;
         outUV2s[U32(uv2Base) + i] = uv;
      }
   }
}

void ColladaAppMesh::captureFrame(F32 time, const MatrixF& offset)
{
   daeElement* target = nullptr;
   if (mInstanceGeometry)
      target = ColladaUtils::resolveUrl(mInstanceGeometry, mInstanceGeometry->getAttribute("url").c_str());
   else
   {
      daeElement* found = controller();
      if (!found)
      {
         Con::warnPrintf("Failed to find <controller> element for %s", meshName(true).chars());
         return;
      }
      // A skin is captured in its unskinned form, from the geometry its source names; loadSkinData
      // reads the weights separately. The source may itself be a controller, and then its <morph>
      // is used, so a skinned morph works as well.
      if (daeElement* morph = found->getChild("morph"))
         target = morph;
      else if (daeElement* skin = found->getChild("skin"))
      {
         target = ColladaUtils::resolveUrl(skin, skin->getAttribute("source").c_str());
         if (named(target, "controller"))
            target = target->getChild("morph");
      }
   }
   if (!target)
   {
      Con::warnPrintf("Failed to find source geometry for %s", meshName(true).chars());
      return;
   }
   if (named(target, "geometry"))
   {
      collectPrimitives(target);
      readVertexData(target, time, offset, points, normals, vertexColors, texCoords, texCoords2, true);
   }
   else if (named(target, "morph"))
      readMorphVertexData(target, time, offset);
   else
      Con::warnPrintf("Unsupported geometry type '<%s>' for %s", target->getElementName(),
                      meshName(true).chars());
}

namespace
{
/// The values of a <float_array> at a time: its own numbers, with the enabled curves that animate
/// it (targets "array(i)") written over them. Values that are not finite read as 0.
std::vector<F32> animatedValues(daeElement* array, F32 time)
{
   std::vector<F32> values;
   for (double value : ColladaUtils::numbersOf(array))
      values.push_back(std::isfinite(value) ? F32(value) : 0.0f);
   // A negative time asks for the document's own numbers, without curves. If two enabled curves
   // write the same entry, the later one in the list wins.
   if (ColladaCurveList* list = array && time >= 0.0f ? curvesOf(array) : nullptr)
      for (const ColladaAnimCurve* curve : list->curves)
         if (curve->enabled)
            for (S32 k = 0; k < curve->targetCount; k++)
            {
               // Widening before the addition keeps a large offset from overflowing. Entries
               // outside the array are dropped, so a curve cannot lengthen the list.
               const S64 at = S64(curve->targetOffset) + k;
               if (at >= 0 && U64(at) < values.size())
               {
                  const double value = curve->evaluate(time, k);
                  values[size_t(at)] = std::isfinite(value) ? F32(value) : 0.0f;
               }
            }
   return values;
}

/// The low 8 bits of the integer part of (byte × weight + 0.5); 0 when that is beyond any integer.
U8 weightedByte(U8 byte, F32 weight)
{
   // 200 at weight 0.5 gives 100.5 and so 100, while at 1.5 it gives 300, which wraps to 44. At
   // -0.5 it gives -99, stored as 157; adding that with wrapping subtracts 99.
   const double value = double(byte) * double(weight) + 0.5;
   // Converting a double outside the integer's range is undefined in C++, so such values stop
   // here. Writing the test as a negation catches NaN too.
   if (!(std::fabs(value) < 1e18))
      return 0;
   return U8(U64(S64(value)) & 0xFFu);
}
} // namespace

void ColladaAppMesh::readMorphVertexData(daeElement* morph, F32 time, const MatrixF& offset)
{
   // The targets and their weights, read afresh for every capture.
   std::vector<daeElement*> targets;
   std::vector<F32> weights;
   for (daeElement* input : childrenNamed(morph->getChild("targets"), "input"))
   {
      daeElement* source = findInputSource(input);
      if (!named(source, "source"))
         continue;
      const std::string semantic = input->getAttribute("semantic");
      if (semantic == "MORPH_TARGET")
      {
         ColladaSourceReader reader;
         reader.bindElement(source, nullptr);
         for (U64 row = 0; row < reader.count(); row++)
         {
            const String id = reader.textAt(S64(row));
            daeElement* geometry =
                id.byteLength() != 0 ? ColladaUtils::resolveUrl(morph, (String("#") + id).chars()) : nullptr;
            // A target that cannot be resolved keeps its place as null, so weights[t] still
            // belongs to targets[t]. The blending loop skips it.
            targets.push_back(named(geometry, "geometry") ? geometry : nullptr);
         }
      }
      else if (semantic == "MORPH_WEIGHT")
         weights = animatedValues(source->getChild("float_array"), time);
   }
   if (weights.size() != targets.size())
   {
      daeElement* parent = morph->getParentElement();
      Con::warnPrintf("Mismatched morph targets and weights in %s.",
                      named(parent, "controller") ? ColladaUtils::elementName(parent).chars() : "null");
      // Targets without a weight get 0 and add nothing, and the loop below can index the weights
      // by target without checking.
      if (weights.size() < targets.size())
         weights.resize(targets.size(), 0.0f);
   }

   daeElement* base = ColladaUtils::resolveUrl(morph, morph->getAttribute("source").c_str());
   if (!named(base, "geometry"))
      return;
   collectPrimitives(base);
   // readVertexData extends these three lists only when the base has such values. Comparing the
   // sizes before and after shows which of them exist.
   const U32 normalsBefore = normals.size(), colorsBefore = vertexColors.size(), uv2sBefore = texCoords2.size();
   readVertexData(base, time, offset, points, normals, vertexColors, texCoords, texCoords2, true);
   const U32 n = U32(mVertexTuples.size());
   if (n == 0 || points.size() < n || texCoords.size() < n)
      return;
   const U32 first = points.size() - n, firstUV = texCoords.size() - n;
   const bool hasNormals = normals.size() - normalsBefore == n;
   const bool hasColors = vertexColors.size() - colorsBefore == n;
   const bool hasUV2s = texCoords2.size() - uv2sBefore == n;

   // The base as read: a target's copy starts from it, so values a target does not supply are the
   // base's own.
   Vector<Point3F> basePoints, baseNormals;
   Vector<Point2F> baseUVs, baseUV2s;
   Vector<ColorI> baseColors;
   for (U32 i = 0; i < n; i++)
   {
      basePoints.push_back(points[first + i]);
      baseUVs.push_back(texCoords[firstUV + i]);
      if (hasNormals)
         baseNormals.push_back(normals[normals.size() - n + i]);
      if (hasColors)
         baseColors.push_back(vertexColors[vertexColors.size() - n + i]);
      if (hasUV2s)
         baseUV2s.push_back(texCoords2[texCoords2.size() - n + i]);
   }

   // Any method but RELATIVE shares a total of 1 between the base and the targets: weights 0.25
   // and 0.5 leave the base 0.25, and a sum of 1 or more leaves it nothing. RELATIVE keeps the
   // base whole and adds the targets on top.
   if (morph->getAttribute("method") != "RELATIVE")
   {
      F32 total = 0.0f;
      for (F32 weight : weights)
         total += weight;
      const F32 baseWeight = std::min(std::max(1.0f - total, 0.0f), 1.0f);
      for (U32 i = 0; i < n; i++)
      {
         points[first + i] *= baseWeight;
         texCoords[firstUV + i] *= baseWeight;
         if (hasNormals)
            normals[normals.size() - n + i] *= baseWeight;
         if (hasUV2s)
            texCoords2[texCoords2.size() - n + i] *= baseWeight;
      }
   }

   for (size_t t = 0; t < targets.size(); t++)
   {
      const F32 weight = weights[t];
      if (weight == 0.0f || !targets[t])
         continue;
      // Fresh copies of the base for each target, because readVertexData replaces only what the
      // target supplies. Reusing one copy would carry values of the previous target into this one.
      Vector<Point3F> copyPoints = basePoints, copyNormals = baseNormals;
      Vector<Point2F> copyUVs = baseUVs, copyUV2s = baseUV2s;
      Vector<ColorI> copyColors = baseColors;
      readVertexData(targets[t], time, offset, copyPoints, copyNormals, copyColors, copyUVs, copyUV2s,
                     false);
      for (U32 i = 0; i < n; i++)
      {
         points[first + i] += copyPoints[i] * weight;
         texCoords[firstUV + i] += copyUVs[i] * weight;
         if (hasNormals && copyNormals.size() == n)
            normals[normals.size() - n + i] += copyNormals[i] * weight;
         if (hasUV2s && copyUV2s.size() == n)
            texCoords2[texCoords2.size() - n + i] += copyUV2s[i] * weight;
         if (hasColors && copyColors.size() == n)
         {
            // Colours add byte by byte, wrapping.
            ColorI& color = vertexColors[vertexColors.size() - n + i];
            color.red = U8(color.red + weightedByte(copyColors[i].red, weight));
            color.green = U8(color.green + weightedByte(copyColors[i].green, weight));
            color.blue = U8(color.blue + weightedByte(copyColors[i].blue, weight));
            color.alpha = U8(color.alpha + weightedByte(copyColors[i].alpha, weight));
         }
      }
   }
}

bool ColladaAppMesh::isSkin()
{
   daeElement* found = controller();
   daeElement* skin = found ? found->getChild("skin") : nullptr;
   daeElement* weights = skin ? skin->getChild("vertex_weights") : nullptr;
   daeElement* v = weights ? weights->getChild("v") : nullptr;
   if (!v)
      return false;
   // A <v> of nothing but white space holds no influences, so such a controller does not count as
   // a skin.
   const std::string text = v->getCharData();
   return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

namespace
{

// Determinant of the upper-left 3x3 part. A negative value means that the matrix mirrors, which
// loadSkinData corrects.
F32 columnDeterminant(const MatrixF& m)
{
   return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
          m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
          m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Shared by all meshes, so the warning appears once until resetLoadWarnings clears the flag.
bool gTooManyWeightsWarned = false;
} // namespace

void ColladaAppMesh::resetLoadWarnings()
{
   gTooManyWeightsWarned = false;
}

void ColladaAppMesh::loadSkinData()
{
   // Filled weights mark the work as done. isSkin has also established that the controller and its
   // <skin> exist, which the unchecked chain below depends on. The tuples must be there already,
   // so captureFrame has to come first.
   if (!isSkin() || !skinWeights.empty())
      return;
   daeElement* skin = controller()->getChild("skin");
   daeElement* weightsElement = skin->getChild("vertex_weights");
   // A skin without its weights binds nothing.
   if (!weightsElement)
      return;
   const std::vector<S64> vcount = ColladaUtils::integersOf(weightsElement->getChild("vcount"));
   const std::vector<S64> v = ColladaUtils::integersOf(weightsElement->getChild("v"));

   ColladaMeshStreams jointStreams, weightStreams;
   if (daeElement* joints = skin->getChild("joints"))
      ColladaUtils::bindInputReaders(joints, jointStreams);
   ColladaUtils::bindInputReaders(weightsElement, weightStreams);
   const ColladaSourceReader& jointNames = weightStreams.readers[ColladaMeshStreams::Joints].isBound()
                                               ? weightStreams.readers[ColladaMeshStreams::Joints]
                                               : jointStreams.readers[ColladaMeshStreams::Joints];
   const ColladaSourceReader& weightReader = weightStreams.readers[ColladaMeshStreams::Weights];
   const ColladaSourceReader& invBindReader = jointStreams.readers[ColladaMeshStreams::InvBindMatrices];

   MatrixF invOffset = offsetFromNode;
   invOffset.fullInverse();
   MatrixF bindShape;
   if (daeElement* shapeMatrix = skin->getChild("bind_shape_matrix"))
   {
      const std::vector<double> values = ColladaUtils::numbersOf(shapeMatrix);
      if (values.size() >= 16)
         bindShape = ColladaUtils::matrixFromArray(values.data(), 16);
   }
   // The right-hand factor acts first, so a vertex has offsetFromNode undone before the bind shape
   // is applied.
   bindShape = bindShape * invOffset;

   const U64 jointCount = jointNames.count();
   // Positions in <v>, summed in 64 bits; two values an influence.
   std::vector<U64> start(vcount.size());
   U64 sum = 0;
   // Turns the counts into the place where each position's pairs begin in <v>: counts 2, 3, 1 give
   // 0, 4, 10. The vertices below can then be looked up in any order.
   for (size_t k = 0; k < vcount.size(); k++)
   {
      start[k] = 2 * sum;
      sum += U32(vcount[k]);
   }

   for (S32 t = 0; t < frameVertexCount && size_t(t) < mVertexTuples.size(); t++)
   {
      // Weights belong to positions, not to welded vertices. Several vertices that share a
      // position each receive their own copy of its influences.
      const S32 p = mVertexTuples[t].vertex;
      if (p < 0 || size_t(p) >= vcount.size())
         continue;
      // The three skin lists run in parallel, and this vertex's entries go from here to their end.
      // The limit, the replacement and the normalising below all work on that stretch.
      const U32 firstKept = skinVertices.size();
      const U64 influences = U32(vcount[p]);
      for (U64 k = 0; k < influences; k++)
      {
         const U64 at = start[p] + 2 * k;
         // A <v> shorter than the counts promise ends this vertex's influences. The second test
         // catches a position that wrapped around in 64 bits.
         if (at + 1 >= v.size() || at + 1 < at)
            break;
         const S32 joint = S32(U32(U64(v[at]) & 0xFFFFFFFFu));
         const S32 weightIndex = S32(U32(U64(v[at + 1]) & 0xFFFFFFFFu));
         const F32 weight = weightIndex >= 0 ? weightReader.floatAt(weightIndex) : 0.0f;
         // Joints the skin does not list, and weights that cannot be normalised, move nothing.
         if (joint < 0 || U64(joint) >= jointCount || !(weight > 0.0f) || !std::isfinite(weight))
            continue;
         if (skinVertices.size() - firstKept < MaxInfluences)
         {
            skinVertices.push_back(t);
            skinBoneSlots.push_back(joint);
            skinWeights.push_back(weight);
            continue;
         }
         if (!gTooManyWeightsWarned)
            Con::warnPrintf(
                "At least one vertex has too many bone weights. Limiting to the largest %d influences.",
                MaxInfluences);
         gTooManyWeightsWarned = true;
         // With all places taken, the smallest kept weight gives way to a larger one. On a tie the
         // earlier influence stays.
         U32 smallest = firstKept;
         for (U32 i = firstKept + 1; i < skinVertices.size(); i++)
            if (skinWeights[i] < skinWeights[smallest])
               smallest = i;
         if (weight > skinWeights[smallest])
         {
            skinBoneSlots[smallest] = joint;
            skinWeights[smallest] = weight;
         }
      }
      // Scales the kept weights to a sum of 1, which also makes up for dropped ones: 0.6 and 0.2
      // become 0.75 and 0.25. Each kept weight is above 0, so the total is too; a vertex without
      // any skips the division.
      F32 total = 0.0f;
      for (U32 i = firstKept; i < skinVertices.size(); i++)
         total += skinWeights[i];
      for (U32 i = firstKept; i < skinVertices.size(); i++)
         skinWeights[i] /= total;
   }

   // Both lists are indexed by joint number, the number skinBoneSlots stores, so each joint needs
   // an entry even if no vertex uses it.
   boneNodes.setSize(U32(jointCount));
   bindTransforms.setSize(U32(jointCount));
   std::vector<daeElement*> skeletons;
   {
      daeTArray<daeElementRef> children = mInstanceController->getChildren();
      for (size_t i = 0; i < children.getCount(); i++)
         if (named(children[i], "skeleton"))
            skeletons.push_back(ColladaUtils::resolveUrl(children[i], children[i]->getCharData().c_str()));
   }
   for (U64 j = 0; j < jointCount; j++)
   {
      const String name = jointNames.textAt(S64(j));
      daeElement* node = nullptr;
      auto resolveFrom = [&](daeElement* root)
      {
         if (!root || name.byteLength() == 0)
            return;
         daeElement* found = daeSidRef(name.chars(), root).resolve().elt;
         // Joints listed by IDREF name nodes by id.
         if (!found)
            found = ColladaUtils::resolveUrl(root, (std::string("#") + name.chars()).c_str());
         if (named(found, "node"))
            node = found;
      };
      // Without a <skeleton> the whole document is searched. Otherwise the skeleton roots are
      // tried in document order until one holds the joint, so the first match wins when names
      // repeat.
      if (skeletons.empty())
         resolveFrom(mInstanceController->getDocument() ? mInstanceController->getDocument()->getDomRoot()
                                                        : nullptr);
      for (daeElement* root : skeletons)
         if (!node)
            resolveFrom(root);
      // The joint falls back to the mesh's own node instead of being left out, because a gap would
      // shift the joint numbers that the weights refer to.
      if (!node)
      {
         Con::warnPrintf("Failed to find bone '%s', defaulting to instance_controller parent node '%s'",
                         name.chars(), mAppNode->nodeName());
         node = mAppNode->sceneNode;
      }
      boneNodes[U32(j)] = new ColladaAppNode(node, nullptr);

      MatrixF bind = offsetFromNode;
      const MatrixF invBind = invBindReader.matrixAt(S64(j));
      // Makes up for scale held in the inverse bind matrix: a column of length 0.5 gives a factor
      // of 2. A column of length 0 gives 0, which avoids dividing by it.
      if (!ColladaUtils::importOptions().ignoreNodeScale)
      {
         Point3F scale;
         for (U32 c = 0; c < 3; c++)
         {
            const F32 length = invBind.getColumn(c).len();
            scale[c] = length > 0.0f ? 1.0f / length : 0.0f;
         }
         bind.scale(scale);
      }
      // A mirroring inverse bind matrix would leave the bone transform mirrored; flipping z adds a
      // second mirror that cancels the first.
      if (columnDeterminant(invBind) < 0.0f)
         bind.scale(Point3F(1, 1, -1));
      // Read from right to left: the node offset is undone and the bind shape applied, the vertex
      // moves into the joint's space, and the scale, mirror and offset gathered in 'bind' come
      // last.
      bindTransforms[U32(j)] = bind * invBind * bindShape;
   }
}
