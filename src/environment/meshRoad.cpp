/*
 * Builds a solid road mesh along a spline through editable nodes and queues it for drawing. The
 * editing calls end in rebuild, which puts the object at the first node and then runs
 * buildCrossSections, buildSpans and buildSurfaces in turn: nodes become sampled sections,
 * neighbouring sections become spans with boxes and planes, and sections become vertices, indices
 * and device buffers. The Raw calls change just the node list, so their caller has to rebuild.
 * Nodes and sections are kept in world space. submitRenderInstances pairs the buffers with the
 * material instances from setupMaterials.
 */
#include "environment/meshRoad.h"
#include "environment/envMath.h"
#include "environment/localObject.h"
#include "environment/splineObject.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "util/catmullRom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

// These switches are shared by all roads. Hiding the road through smShowRoad works just while the
// editor is open.
bool MeshRoad::smEditorOpen = false;
bool MeshRoad::smWireframe = true;
bool MeshRoad::smShowBatches = false;
bool MeshRoad::smShowSpline = true;
bool MeshRoad::smShowRoad = true;

// Three vectors of 12 bytes and a texture coordinate of 8 make 44, which is also the stride passed
// to the vertex buffers.
static_assert(sizeof(MeshRoadVertex) == 44, "mesh road vertices are laid out in 44 bytes");

const GFXVertFormat* MeshRoadVertex::format()
{
   // Built once and kept, because buffers and material instances are given its address.
   static const GFXVertFormat format = []
   {
      GFXVertFormat built;
      built.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::TANGENT, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
      return built;
   }();
   return &format;
}

namespace
{
// NaN needs its own case, since its comparisons are false and clamp would hand it back unchanged.
// Other values are held between 0.25 and 50, so 80 becomes 50.
F32 clampNodeSize(F32 value)
{
   return std::isnan(value) ? 0.25f : std::clamp(value, 0.25f, 50.0f);
}
} // namespace

MeshRoad::MeshRoad()
{
   LocalObject::makeLocal(this, StaticObjectType | StaticShapeObjectType, false);
}

// Also covers a road that is destroyed without onRemove. After onRemove the pointers are null, and
// deleting them again does nothing.
MeshRoad::~MeshRoad()
{
   mConvexHead.deleteAllLinked();
   for (MatInstance*& instance : mMatInst)
   {
      delete instance;
      instance = nullptr;
   }
}

SimSet* MeshRoad::serverRoadSet()
{
   return SplineObject::namedSet("ServerMeshRoadSet");
}

// The bounds are set first because rebuild changes nothing on a road without nodes. The mesh is
// built before the road is attached, so it enters the scene with its real world box.
bool MeshRoad::onAdd()
{
   if (!Parent::onAdd())
      return false;
   updateWorldBounds();
   applyRenderTransform(transformRef());
   setupMaterials();
   rebuild();
   attachToScene();
   serverRoadSet()->addObject(this);
   return true;
}

void MeshRoad::onRemove()
{
   SplineObject::leaveNamedSet("ServerMeshRoadSet", this);
   mConvexHead.deleteAllLinked();
   mConvexes.clear();
   for (MatInstance*& instance : mMatInst)
   {
      delete instance;
      instance = nullptr;
   }
   detachFromScene();
   Parent::onRemove();
}

// The material names may have been edited, so the instances are made again. Before the road is
// added this is left to onAdd.
void MeshRoad::inspectPostApply()
{
   Parent::inspectPostApply();
   if (isProperlyAdded())
      setupMaterials();
}

bool MeshRoad::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   // writeFieldLines writes the nodes itself, so a field of this name is held back to avoid saving
   // them twice.
   if (fieldName && compareTextNoCase(fieldName, "Node") == 0)
      return false;
   return Parent::shouldWriteField(fieldName, value);
}

// Writes eight numbers per node in the order that addNodeFromText reads them: position, width,
// depth, normal. The two must change together. The %g format keeps six significant digits, so
// 1234.5678 is saved as 1234.57.
void MeshRoad::writeFieldLines(Stream& stream, U32 indent)
{
   Parent::writeFieldLines(stream, indent);
   Vector<Vector<F32>> nodes;
   for (const MeshRoadSpineNode& n : mNodes)
      nodes.push_back(
          {n.position.x, n.position.y, n.position.z, n.width, n.depth, n.normal.x, n.normal.y, n.normal.z});
   SplineObject::writeNodeLines(stream, indent, "%g", nodes);
}

// A line that fails to parse adds no node. Nothing is rebuilt here, so loading many nodes costs
// the single rebuild in onAdd.
bool MeshRoad::addNodeFromText(const char* text)
{
   F32 v[8];
   if (!SplineObject::parseNodeLine(text, 8, v))
      return false;
   appendNodeRaw(Point3F(v[0], v[1], v[2]), v[3], v[4], Point3F(v[5], v[6], v[7]));
   return true;
}

// Can be called repeatedly, as the old instance of each surface is deleted first. Without a
// material manager the instances stay null, and submitRenderInstances skips those surfaces.
void MeshRoad::setupMaterials()
{
   MaterialManager* materials = MaterialManager::get();
   for (U32 i = 0; i < SurfaceCount; i++)
   {
      delete mMatInst[i];
      mMatInst[i] = nullptr;
      mMaterial[i] =
          mMaterialName[i].hasNoChars() ? nullptr : Sim::lookupObjectOf<Material>(mMaterialName[i].chars());
      if (!materials)
         continue;
      // The cast gives null for an empty name, an unknown name or an object of another class, and
      // the surface then shows the warning material.
      if (Material* material = dynamic_cast<Material*>(mMaterial[i].get()))
         mMatInst[i] = material->newMatInstance();
      else
         mMatInst[i] = materials->instanceFromName("WarningMaterial");
      if (mMatInst[i])
         mMatInst[i]->initFeatures(materials->defaultFeatures(), MeshRoadVertex::format());
   }
}

// Nodes are in world space, so they have to be carried along: each goes into object space through
// the old transform and out through the new one. A node at x = 12 on a road at x = 10 has offset
// 2, and lands at 22 when the road moves to 20. This must happen before the parent replaces the
// old transform.
void MeshRoad::setTransform(const MatrixF& matrix)
{
   const MatrixF& toObject = getWorldTransform();
   for (MeshRoadSpineNode& node : mNodes)
      node.position = matrix.mulP(toObject.mulP(node.position));
   Parent::setTransform(matrix);
   // Replaces the transform just set by a plain translation to the first node; the rotation lives
   // on in the node positions.
   rebuild();
}

// --- nodes ----------------------------------------------------------------------------------------

U32 MeshRoad::appendNodeRaw(const Point3F& position, F32 width, F32 depth, const Point3F& normal)
{
   MeshRoadSpineNode node;
   node.position = position;
   node.width = width;
   node.depth = depth;
   node.normal = normal;
   mNodes.push_back(node);
   return mNodes.size() - 1;
}

// Index -1 appends. With 3 nodes, 0 to 3 are accepted, 3 being the end, and 4 returns -1 without a
// change.
S32 MeshRoad::insertNodeRaw(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index)
{
   if (index == -1)
      return S32(appendNodeRaw(position, width, depth, normal));
   if (index < 0 || U32(index) > mNodes.size())
      return -1;
   MeshRoadSpineNode node;
   node.position = position;
   node.width = width;
   node.depth = depth;
   node.normal = normal;
   mNodes.insert(U32(index), node);
   return index;
}

U32 MeshRoad::appendNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal)
{
   const U32 index = appendNodeRaw(position, width, depth, normal);
   rebuild();
   return index;
}

S32 MeshRoad::insertNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index)
{
   // A refused index leaves the nodes alone, so the costly rebuild is skipped.
   const S32 at = insertNodeRaw(position, width, depth, normal, index);
   if (at >= 0)
      rebuild();
   return at;
}

void MeshRoad::removeNode(U32 index)
{
   if (index >= mNodes.size())
      return;
   // The nodes after it move down by one, so indices held by a caller have to be adjusted.
   mNodes.erase(index);
   rebuild();
}

void MeshRoad::replaceNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, U32 index)
{
   if (index >= mNodes.size())
      return;
   MeshRoadSpineNode& node = mNodes[index];
   node.position = position;
   node.width = width;
   node.depth = depth;
   node.normal = normal;
   rebuild();
}

void MeshRoad::placeNode(U32 index, const Point3F& position)
{
   if (index >= mNodes.size())
      return;
   mNodes[index].position = position;
   rebuild();
}

void MeshRoad::tiltNode(U32 index, const Point3F& normal)
{
   if (index >= mNodes.size())
      return;
   mNodes[index].normal = normal;
   rebuild();
}

void MeshRoad::widenNode(U32 index, F32 width)
{
   if (index >= mNodes.size())
      return;
   // The size is clamped here and in setNodeDepth, whereas replaceNode and the append and insert
   // calls store what they are given.
   mNodes[index].width = clampNodeSize(width);
   rebuild();
}

void MeshRoad::setNodeDepth(U32 index, F32 depth)
{
   if (index >= mNodes.size())
      return;
   mNodes[index].depth = clampNodeSize(depth);
   rebuild();
}

Point3F MeshRoad::nodePosition(U32 index) const
{
   // An index out of range gives the origin, which a real node can also have. nodeDepth returns -1
   // instead, which its setter cannot store.
   return index < mNodes.size() ? mNodes[index].position : Point3F(0, 0, 0);
}

Point3F MeshRoad::nodeNormal(U32 index) const
{
   return index < mNodes.size() ? mNodes[index].normal : Point3F(0, 0, 0);
}

F32 MeshRoad::nodeDepth(U32 index) const
{
   return index < mNodes.size() ? mNodes[index].depth : -1.0f;
}

// The frame points towards the next node. The last node has none and uses the direction from the
// one before it, and a single node passes a zero direction to splineFrame.
MatrixF MeshRoad::nodeFrame(U32 index) const
{
   if (index >= mNodes.size())
      return MatrixF();
   Point3F direction(0.0f, 0.0f, 0.0f);
   if (index + 1 < mNodes.size())
      direction = mNodes[index + 1].position - mNodes[index].position;
   else if (index > 0)
      direction = mNodes[index].position - mNodes[index - 1].position;
   return EnvMath::splineFrame(direction, mNodes[index].normal, mNodes[index].position);
}

// --- building ------------------------------------------------------------------------------------

void MeshRoad::rebuild()
{
   // The placement below needs a first node.
   if (mNodes.empty())
      return;
   MatrixF placement;
   placement.setPosition(mNodes[0].position);
   // Calls the parent's version on purpose: the road's own setTransform moves the nodes and calls
   // rebuild, which would recurse without end.
   Parent::setTransform(placement);
   buildCrossSections();
   // The world box has changed, so the scene has to sort the road into its bins again.
   if (mSceneManager)
      mSceneManager->rebinObject(this);
}

// Reads the centre of the next or previous section, so it can be used only once the sampling has
// finished.
MatrixF MeshRoad::crossSectionFrame(U32 index) const
{
   const U32 count = mCrossSections.size();
   Point3F direction(0.0f, 0.0f, 0.0f);
   if (index + 1 < count)
      direction = mCrossSections[index + 1].centre - mCrossSections[index].centre;
   else if (index > 0)
      direction = mCrossSections[index].centre - mCrossSections[index - 1].centre;
   return EnvMath::splineFrame(direction, mCrossSections[index].normal, mCrossSections[index].centre);
}

void MeshRoad::buildCrossSections()
{
   if (mNodes.size() < 2)
      return;
   // A NaN or infinity in one node would spread through the spline into the bounds and vertices.
   // The check comes before the sections are cleared, so the road built earlier stays in place.
   for (const MeshRoadSpineNode& node : mNodes)
      if (!std::isfinite(node.position.x) || !std::isfinite(node.position.y) ||
          !std::isfinite(node.position.z) || !std::isfinite(node.width) || !std::isfinite(node.depth) ||
          !std::isfinite(node.normal.x) || !std::isfinite(node.normal.y) || !std::isfinite(node.normal.z))
      {
         Con::warnPrintf(
             "MeshRoad - %s(%u) - a node holds a number that is not finite, the road is not built",
             getName() ? getName() : "", getId());
         return;
      }
   CatmullRom<MeshRoadSpineNode> spline;
   spline.build(mNodes.size(), mNodes.address());
   mCrossSections.clear();
   bool cut = false;
   sampleByBreakAngle(
       spline, mBreakAngle, "MeshRoad", [](const MeshRoadSpineNode& value) { return value.position; },
       [&](const MeshRoadSpineNode& value, const Point3F& point, U32 parent, F32 time)
       {
          // The return leaves just this callback; the sampler may go on, and further points are
          // dropped here. The flag turns many drops into one warning after the loop.
          if (mCrossSections.size() >= MaxCrossSections)
          {
             cut = true;
             return;
          }
          MeshRoadCrossSection section;
          section.centre = point;
          section.width = value.width;
          section.depth = value.depth;
          // Interpolating between two unit normals gives a shorter vector, so the length is
          // restored.
          section.normal = PointMath::normalized(value.normal);
          section.parentNode = parent;
          section.splineTime = time;
          mCrossSections.push_back(section);
       });
   if (cut)
      Con::warnPrintf("MeshRoad - %s(%u) - more than %u cross sections, the road ends at the last of them",
                      getName() ? getName() : "", getId(), MaxCrossSections);

   // A second pass, because a section's frame depends on the centre that follows it.
   for (U32 i = 0; i < mCrossSections.size(); i++)
   {
      MeshRoadCrossSection& section = mCrossSections[i];
      const MatrixF frame = crossSectionFrame(i);
      section.right = frame.getColumn(0);
      section.forward = frame.getColumn(1);
      section.up = frame.getColumn(2);
      // The centre lies in the middle of the top surface: with width 10 and depth 4, the upper
      // corners are 5 to each side and the lower ones 4 beneath them along the section's own up
      // axis.
      section.topLeft = section.centre - section.right * (section.width * 0.5f);
      section.topRight = section.centre + section.right * (section.width * 0.5f);
      section.bottomLeft = section.topLeft - section.up * section.depth;
      section.bottomRight = section.topRight - section.up * section.depth;
   }
   // Starts from a real corner, so the world origin is not drawn into the box.
   Box3F box(mCrossSections[0].topLeft, mCrossSections[0].topLeft);
   for (const MeshRoadCrossSection& section : mCrossSections)
      for (const Point3F& p : {section.topLeft, section.topRight, section.bottomLeft, section.bottomRight})
         box.extend(p);
   mWorldBox = box;
   deriveObjectBoxFromWorldBox();
   buildSpans();
}

// Points 0 to 3 are the first section's top left, top right, bottom left and bottom right, and 4
// to 7 the same corners of the second. The plane calls in buildSpans depend on this numbering.
void MeshRoad::spanPoints(U32 span, Point3F (&points)[8]) const
{
   const MeshRoadCrossSection& a = mCrossSections[mSpans[span].section0];
   const MeshRoadCrossSection& b = mCrossSections[mSpans[span].section1];
   const Point3F all[8] = {a.topLeft, a.topRight, a.bottomLeft, a.bottomRight,
                           b.topLeft, b.topRight, b.bottomLeft, b.bottomRight};
   std::copy(all, all + 8, points);
}

void MeshRoad::buildSpans()
{
   mSpans.clear();
   // Written as i + 1 < size because the size is unsigned: with no sections, size - 1 would wrap
   // to a huge number.
   for (U32 i = 0; i + 1 < mCrossSections.size(); i++)
   {
      MeshRoadSpan span;
      span.section0 = i;
      span.section1 = i + 1;
      mSpans.push_back(span);
      MeshRoadSpan& made = mSpans.last();
      Point3F p[8];
      spanPoints(i, p);
      made.worldBox.setToFitPoints(p, 8);
      made.objectBox = made.worldBox;
      // Carries the copied box from world to object space in place, so the transform must already
      // be the one set by rebuild.
      getWorldTransform().mul(made.objectBox);
      // The order of the three points decides which way a plane faces. On a twisted span the
      // face's fourth corner can lie off the plane.
      planeFromPoints(&made.planes[MeshRoadSpan::LeftSide], p[2], p[0], p[4]);
      planeFromPoints(&made.planes[MeshRoadSpan::RightSide], p[7], p[5], p[1]);
      planeFromPoints(&made.planes[MeshRoadSpan::StartCap], p[3], p[1], p[0]);
      planeFromPoints(&made.planes[MeshRoadSpan::EndCap], p[4], p[5], p[7]);
      planeFromPoints(&made.planes[MeshRoadSpan::Top], p[5], p[4], p[0]);
      planeFromPoints(&made.planes[MeshRoadSpan::Bottom], p[2], p[6], p[7]);
   }
   buildSurfaces();
}

void MeshRoad::buildSurfaces()
{
   const U32 n = mCrossSections.size();
   U32 s = mWidthSubdivisions > 0 ? U32(mWidthSubdivisions) : 0u;
   // Counted in 64 bits so that a huge subdivision setting cannot wrap past the test. With a limit
   // of 1000, 100 sections and 20 subdivisions would need 2200 vertices; 1000 / 100 - 2 lowers the
   // setting to 8, which gives exactly 1000.
   if (U64(n) * (U64(s) + 2) > MaxSurfaceVertices)
   {
      const U32 lowered = MaxSurfaceVertices / n - 2;
      Con::warnPrintf("MeshRoad - %s(%u) - %u width subdivisions make more than %u top vertices, using %u",
                      getName() ? getName() : "", getId(), s, MaxSurfaceVertices, lowered);
      s = lowered;
   }
   // A texture length below 0.1 counts as 0.1, so the texture never runs to infinity.
   const F32 textureLength = mTextureLength >= 0.1f ? mTextureLength : 0.1f;
   // V is the running length along the centres divided by the texture length. Sections 10 metres
   // apart with a length of 5 get 0, 2 and 4.
   for (U32 i = 0; i < n; i++)
      mCrossSections[i].texCoordV =
          i == 0 ? 0.0f
                 : mCrossSections[i - 1].texCoordV +
                       (mCrossSections[i].centre - mCrossSections[i - 1].centre).len() / textureLength;

   Vector<MeshRoadVertex>& top = mVertices[TopSurface];
   Vector<MeshRoadVertex>& bottom = mVertices[BottomSurface];
   Vector<MeshRoadVertex>& side = mVertices[SideSurface];
   top.clear();
   bottom.clear();
   side.clear();
   const auto vertex = [](Vector<MeshRoadVertex>& into, const Point3F& point, const Point3F& normal,
                          const Point3F& tangent, F32 u, F32 v)
   {
      MeshRoadVertex made;
      made.point = point;
      made.normal = normal;
      made.tangent = tangent;
      made.texCoord.set(u, v);
      into.push_back(made);
   };
   for (const MeshRoadCrossSection& c : mCrossSections)
   {
      const F32 v = c.texCoordV;
      vertex(top, c.topLeft, c.up, c.forward, 1.0f, v);
      for (U32 j = 1; j <= s; j++)
      {
         // Spaces the inner vertices evenly: 3 subdivisions give 0.25, 0.5 and 0.75. U runs the
         // other way, from 1 at the left edge to 0 at the right.
         const F32 f = F32(j) / F32(s + 1);
         vertex(top, c.topLeft + (c.topRight - c.topLeft) * f, c.up, c.forward, 1.0f - f, v);
      }
      vertex(top, c.topRight, c.up, c.forward, 0.0f, v);
      // Right comes before left here, and the bottom indices count on that order.
      vertex(bottom, c.bottomRight, -c.up, c.forward, 0.0f, v);
      vertex(bottom, c.bottomLeft, -c.up, c.forward, 1.0f, v);
      // Each section adds four side vertices: top left, top right, bottom left, bottom right. The
      // corners are stored again for each surface because their normals differ.
      vertex(side, c.topLeft, -c.right, c.forward, 1.0f, v);
      vertex(side, c.topRight, c.right, c.forward, 1.0f, v);
      vertex(side, c.bottomLeft, -c.right, c.forward, 0.0f, v);
      vertex(side, c.bottomRight, c.right, c.forward, 0.0f, v);
   }

   Vector<U16>& topIndices = mIndices[TopSurface];
   Vector<U16>& bottomIndices = mIndices[BottomSurface];
   Vector<U16>& sideIndices = mIndices[SideSurface];
   topIndices.clear();
   bottomIndices.clear();
   sideIndices.clear();
   // Indices are narrowed to 16 bits. The side surface uses four vertices per section, so the
   // vertex and section limits must keep each surface within 65536 vertices.
   const auto triangle = [](Vector<U16>& into, U32 a, U32 b, U32 c)
   {
      into.push_back(U16(a));
      into.push_back(U16(b));
      into.push_back(U16(c));
   };
   const U32 w = s + 2;
   for (U32 span = 0; span + 1 < n; span++)
   {
      // A row has s + 2 vertices and so s + 1 quads of two triangles. With s = 1 a row is 3 wide,
      // and the first quad of span 1 gives 3, 6, 7 and 3, 7, 4.
      for (U32 c = 0; c <= s; c++)
      {
         const U32 v = span * w + c;
         triangle(topIndices, v, v + w, v + w + 1);
         triangle(topIndices, v, v + w + 1, v + 1);
      }
      const U32 b = 2 * span;
      triangle(bottomIndices, b, b + 2, b + 3);
      triangle(bottomIndices, b, b + 3, b + 1);
      // Even offsets are the left wall and odd ones the right; q + 4 to q + 7 belong to the next
      // section.
      const U32 q = 4 * span;
      triangle(sideIndices, q + 2, q + 6, q + 4);
      triangle(sideIndices, q + 2, q + 4, q);
      triangle(sideIndices, q + 1, q + 5, q + 7);
      triangle(sideIndices, q + 1, q + 7, q + 3);
   }
   // Closes the two ends with two triangles each, reusing the side vertices of the first and last
   // sections.
   if (n >= 2)
   {
      triangle(sideIndices, 0, 1, 3);
      triangle(sideIndices, 0, 3, 2);
      const U32 l = 4 * (n - 1);
      triangle(sideIndices, l, l + 3, l + 1);
      triangle(sideIndices, l, l + 2, l + 3);
   }

   GFXDevice* device = GFXDevice::get();
   for (U32 i = 0; i < SurfaceCount; i++)
   {
      // Old buffers are dropped first, so a surface without geometry or a device is left without
      // buffers and is not drawn. The vertex and index lists stay filled in either case.
      mVertexBuffer[i] = nullptr;
      mPrimitiveBuffer[i] = nullptr;
      if (!device || mVertices[i].empty() || mIndices[i].empty())
         continue;
      mVertexBuffer[i].allocate(device, mVertices[i].size(), MeshRoadVertex::format(), sizeof(MeshRoadVertex),
                                GFXBufferKindStatic);
      mPrimitiveBuffer[i].allocate(device, mIndices[i].size(), 0, GFXBufferKindStatic);
      if (!mVertexBuffer[i] || !mPrimitiveBuffer[i])
         continue;
      void* vertices = nullptr;
      mVertexBuffer[i]->lock(0, mVertices[i].size(), &vertices);
      if (vertices)
         std::copy(mVertices[i].begin(), mVertices[i].end(), static_cast<MeshRoadVertex*>(vertices));
      mVertexBuffer[i]->unlock();
      U16* indices = nullptr;
      mPrimitiveBuffer[i]->lock(0, mIndices[i].size(), &indices);
      if (indices)
         std::copy(mIndices[i].begin(), mIndices[i].end(), indices);
      mPrimitiveBuffer[i]->unlock();
   }
}

// --- drawing --------------------------------------------------------------------------------------

void MeshRoad::submitRenderInstances(SceneRenderState* state)
{
   if (!state || mNodes.size() < 2)
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   if (smShowRoad || !smEditorOpen)
   {
      // A template for the surfaces: matrices and lights are set once and copied into each queued
      // instance.
      MeshRenderInst base;
      base.clear();
      base.type = RenderInstType::Mesh().key();
      static const MatrixF identity;
      base.objectToWorld = &identity;
      base.worldToCamera = &pass->sceneMatrixRef(false);
      base.projection = &pass->sceneMatrixRef(true);
      bool lit = false;
      for (U32 i = 0; i < SurfaceCount; i++)
      {
         if (!mMatInst[i] || !mVertexBuffer[i] || !mPrimitiveBuffer[i])
            continue;
         // The pass may answer with another material or with none, in which case the surface is
         // left out.
         MatInstance* material = state->resolveMaterial(mMatInst[i]);
         if (!material)
            continue;
         // Lights are looked up at the first forward-lit surface, over the sphere of the whole
         // road, and reused by the surfaces after it.
         if (!lit && material->isForwardLit())
         {
            lit = true;
            LightQuery query(4);
            query.init(getWorldSphere().center, getWorldSphere().radius);
            query.getLights(base.lights, 8);
         }
         MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
         *inst = base;
         inst->materialInstance = material;
         inst->vertexBuffer = mVertexBuffer[i];
         inst->primitiveBuffer = mPrimitiveBuffer[i];
         GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive;
         primitive->type = GFXTriangleList;
         primitive->numPrimitives = mIndices[i].size() / 3;
         primitive->numVertices = mVertices[i].size();
         inst->primitive = primitive;
         const PassStateKey& key = material->passStateKey(0);
         inst->sortKey = key.hintKey();
         // The buffer's address serves as a tie-break, which puts instances with the same buffer
         // side by side.
         inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(mVertexBuffer[i].get()));
         pass->addInstance(inst);
      }
   }
   if (smEditorOpen)
   {
      ObjectRenderInst* editor = pass->allocInst<ObjectRenderInst>();
      editor->type = RenderInstType::Editor().key();
      editor->renderDelegate = ObjectRenderInst::RenderDelegate(this, &MeshRoad::renderEditor);
      pass->addInstance(editor);
   }
}
