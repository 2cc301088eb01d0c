/*
 * Turns the markers grouped in a path into knot lists for the server's path manager, and draws
 * markers and edges for the editor. A path has no id until updatePath first runs with a manager
 * present, by way of pathOnMissionLoadDone or a marker's inspectPostApply; from then on, adding or
 * removing a marker hands over the whole path again. Markers share one pair of GPU buffers, built
 * on the first editor draw and released when a marker is removed.
 */
#include "scene/simPath.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mColor.h"
#include "math/mQuat.h"
#include "renderBins/renderPassManager.h"
#include "scene/pathManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cstring>

namespace SimPath
{
IMPLEMENT_CONOBJECT(Path);
}
using SimPath::Path;
SIM_REF_TYPE(Path);
DefineSimCreateExport(Path);
ConsoleDocClass(Path,
                "@brief A spline along which objects can move, built from the Marker objects it contains.");

IMPLEMENT_CO_NETOBJECT_V1(Marker);
SIM_REF_TYPE(Marker);
DefineSimCreateExport(Marker);
ConsoleDocClass(Marker, "@brief A knot on a Path.");

IMPLEMENT_CO_NETOBJECT_V1(PathEdge);
SIM_REF_TYPE(PathEdge);
DefineSimCreateExport(PathEdge);
ConsoleDocClass(PathEdge, "@brief A line between two markers, drawn for the editors.");

// --- the marker enumerations ---------------------------------------------------------------------------

namespace
{
const EngineEnumTable::Value kKnotTypeValues[] = {
    {Marker::KnotNormal, "Normal", "Knot will have a smooth camera translation/rotation effect.\n"},
    {Marker::KnotPositionOnly, "Position Only",
     "Will do the same for translations, leaving rotation un-touched.\n"},
    {Marker::KnotKink, "Kink", "The rotation will take effect immediately for an abrupt rotation change.\n"},
};
// The count is written by hand and must match the rows of the value array.
const EngineEnumTable kKnotTypeTable = {3, kKnotTypeValues};

// Row order matters because an unknown name takes the first value: Spline leads here although its
// number is 1 and Linear's is 0.
const EngineEnumTable::Value kSmoothingValues[] = {
    {Marker::SmoothingSpline, "Spline",
     "Marker will cause the movements of the pathed object to be smooth.\n"},
    {Marker::SmoothingLinear, "Linear", "Marker will have no smoothing effect.\n"},
};
const EngineEnumTable kSmoothingTable = {2, kSmoothingValues};

const EngineTypeInfo* engineTypeMarkerKnotType()
{
   // Built on the first call and kept, so every caller gets the same address.
   static EngineZeroedTypeInfo type("MarkerKnotType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "The type of knot that this marker will be.\n@ingroup enviroMisc\n\n",
                                    EngineTypeInstantiable, nullptr, &kKnotTypeTable);
   return &type;
}

const EngineTypeInfo* engineTypeMarkerSmoothingType()
{
   static EngineZeroedTypeInfo type(
       "MarkerSmoothingType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "The type of smoothing this marker will have for pathed objects.\n@ingroup enviroMisc\n\n",
       EngineTypeInstantiable, nullptr, &kSmoothingTable);
   return &type;
}

} // namespace

S32 TypeMarkerKnotType = -1;
S32 TypeMarkerSmoothingType = -1;
// A marker enumeration takes its first value for a name it does not know.
static EnumConsoleType<S32> sKnotType(&TypeMarkerKnotType, "TypeMarkerKnotType", engineTypeMarkerKnotType(),
                                      {true, true});
static EnumConsoleType<S32> sSmoothingType(&TypeMarkerSmoothingType, "TypeMarkerSmoothingType",
                                           engineTypeMarkerSmoothingType(), {true, true});

// --- Path ----------------------------------------------------------------------------------------------

namespace SimPath
{
void Path::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Path);
   registerField("isLooping", TypeBool, Offset(mIsLooping, Path),
                 "If this is true, the loop is closed, otherwise it is open.\n");
   Parent::initPersistFields();
}

void Path::onObjectAdded(SimObject* object)
{
   Parent::onObjectAdded(object);
   // Without an id the path has not been handed over yet, so markers that arrive during loading
   // cause no update each. Members that are not markers never matter to the knots.
   if (mPathId != -1 && dynamic_cast<Marker*>(object))
      updatePath();
}

void Path::onObjectRemoved(SimObject* object)
{
   Parent::onObjectRemoved(object);
   // Same gate as in onObjectAdded: a path without an id has nothing to send again.
   if (mPathId != -1 && dynamic_cast<Marker*>(object))
      updatePath();
}

void Path::updatePath()
{
   // Without a server path manager nothing changes and the id stays -1, so a later call can still
   // take one.
   PathManager* manager = PathManager::server();
   if (!manager)
      return;
   // The id is taken once and kept; later calls replace the knots stored under it.
   if (mPathId == -1)
      mPathId = S32(manager->allocatePathId());

   // This reorders the group itself, not a copy. Members with the numbers 2, 0, 1 and one object
   // that is no marker end up as that object, 0, 1, 2. The sort is stable, so markers with equal
   // numbers keep their present order.
   mObjectList.sortStable(
       [](SimObject* a, SimObject* b)
       {
          const Marker* ma = dynamic_cast<const Marker*>(a);
          const Marker* mb = dynamic_cast<const Marker*>(b);
          // With at least one non-marker, a sorts first only when it is the non-marker and b is a
          // marker. Two non-markers compare as equal, which keeps the ordering consistent.
          if (!ma || !mb)
             return !ma && mb;
          return ma->seqNum < mb->seqNum;
       });

   // The four lists run in parallel: entry i of each describes the same knot, so each marker must
   // push exactly one value to every list.
   Vector<Point3F> positions;
   Vector<RotationQuatF> rotations;
   Vector<U32> msToNext;
   Vector<U32> smoothing;
   for (SimObject* object : mObjectList)
   {
      const Marker* marker = dynamic_cast<const Marker*>(object);
      if (!marker)
         continue;
      const MatrixF& transform = marker->transformRef();
      positions.push_back(transform.getPosition());
      RotationQuatF rotation;
      rotation.setFromMatrix(transform);
      rotations.push_back(rotation);
      msToNext.push_back(U32(marker->msToNext));
      smoothing.push_back(U32(marker->smoothingType));
   }
   // Runs for a path without markers too, handing over four empty lists, so removing the last
   // marker also reaches the manager.
   manager->updatePath(U32(mPathId), positions, rotations, msToNext, smoothing);
}
} // namespace SimPath

// --- Marker --------------------------------------------------------------------------------------------

Marker::Marker()
{
   mTypeMask |= MarkerObjectType;
   mDefaultTypeMask |= MarkerObjectType;
}

void Marker::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Marker);
   beginFieldGroup("Misc");
   registerField("seqNum", TypeS32, Offset(seqNum, Marker),
                 "Marker position in sequence of markers on this path.\n");
   registerField("type", TypeMarkerKnotType, Offset(knotType, Marker),
                 "How the path passes this marker: Normal, Position Only or Kink.");
   registerField("msToNext", TypeS32, Offset(msToNext, Marker), "Milliseconds to next marker in sequence.\n");
   registerField("smoothingType", TypeMarkerSmoothingType, Offset(smoothingType, Marker),
                 "Spline to move smoothly through this marker, Linear for no smoothing.");
   registerField("renderText", TypeString, Offset(renderText, Marker));
   registerField("renderTextColour", TypeColorF, Offset(renderTextColour, Marker));
   registerField("isSelected", TypeBool, Offset(isSelected, Marker));
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

bool Marker::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The box spans 20 units a side, much more than the drawn shape, which is half a unit wide. It
   // is set before the world bounds are updated and the marker enters the scene, so the scene sees
   // the final bounds.
   mObjBox = Box3F(Point3F(-10.0f, -10.0f, -10.0f), Point3F(10.0f, 10.0f, 10.0f));
   updateWorldBounds();
   attachToScene();
   return true;
}

void Marker::onRemove()
{
   detachFromScene();
   Parent::onRemove();
   // Drops the shape for all markers, not just this one; if others remain, the next editor draw
   // builds it again.
   releaseSharedGeometry();
}

namespace
{
/// The shape every marker draws in the editor: a small green wire pyramid.
struct MarkerGeometry
{
   GFXVertBufferRef vertices;
   GFXPrimBufferRef indices;
};
MarkerGeometry gMarkerGeometry;

bool makeMarkerGeometry(GFXDevice* device)
{
   // Points 0 to 2 are the base triangle at height 0 and point 3 is the apex.
   static const Point3F points[4] = {Point3F(-1.0f, -1.0f, 0.0f), Point3F(0.0f, 1.0f, 0.0f),
                                     Point3F(1.0f, -1.0f, 0.0f), Point3F(0.0f, -0.75f, 0.5f)};
   // Twelve index pairs, three for each of the four faces. Neighbouring faces share an edge, so
   // each of the six edges is listed twice.
   static const U16 lines[24] = {0, 3, 3, 1, 1, 0, 3, 1, 1, 2, 2, 3, 0, 3, 3, 2, 2, 0, 0, 2, 2, 1, 1, 0};
   gMarkerGeometry.vertices.allocate(device, 4, GFXVertexPC::format(), sizeof(GFXVertexPC),
                                     GFXBufferKindStatic);
   gMarkerGeometry.indices.allocate(device, 24, 0, GFXBufferKindStatic);
   void* vertexMemory = nullptr;
   U16* indexMemory = nullptr;
   if (!gMarkerGeometry.vertices || !gMarkerGeometry.indices)
      return false;
   gMarkerGeometry.vertices->lock(0, 4, &vertexMemory);
   if (vertexMemory)
   {
      GFXVertexPC* vertex = static_cast<GFXVertexPC*>(vertexMemory);
      for (U32 i = 0; i < 4; i++)
      {
         // The points are scaled to a quarter: the apex (0, -0.75, 0.5) becomes (0, -0.1875,
         // 0.125).
         vertex[i].point = points[i] * 0.25f;
         vertex[i].color.set(ColorI(0, 255, 0, 255));
      }
   }
   gMarkerGeometry.vertices->unlock();
   gMarkerGeometry.indices->lock(0, 24, &indexMemory);
   if (indexMemory)
      std::copy(lines, lines + 24, indexMemory);
   gMarkerGeometry.indices->unlock();
   return vertexMemory && indexMemory;
}

/// Clears the texture stages and sets the world matrix to the object's scaled render transform
/// after the device's current one; the caller pops the world matrix.
void pushObjectWorld(GFXDevice* device, const SceneObject& object)
{
   // Every stage is unbound so that no texture left by an earlier draw stays in place.
   for (U32 stage = 0; stage < GFXDevice::TextureStageCount; stage++)
      device->bindTexture(stage, nullptr);
   device->pushWorldMatrix();
   MatrixF transform = object.getRenderTransform();
   transform.scale(object.getScale());
   device->multiplyWorld(transform);
}

// Queues an instance for the render pass and draws nothing itself; the drawing happens when the
// delegate is called. With no render pass the object is left out.
void submitObjectInstance(SceneRenderState* state, ObjectRenderInst::RenderDelegate renderDelegate)
{
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Object().key();
   inst->renderDelegate = renderDelegate;
   pass->addInstance(inst);
}
} // namespace

void Marker::releaseSharedGeometry()
{
   // Dropping the vertex buffer is what makes renderObject build the shape again, since it tests
   // that reference.
   gMarkerGeometry.vertices = nullptr;
   gMarkerGeometry.indices = nullptr;
}

void Marker::submitRenderInstances(SceneRenderState* state)
{
   submitObjectInstance(state, ObjectRenderInst::RenderDelegate(this, &Marker::renderObject));
}

// Shape and label are independent. The shape needs a device and an enabled editor, while the label
// is drawn whenever there is text, even with the editor off.
void Marker::renderObject(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   // The order of the tests matters: the buffers are built only once there is a device and the
   // editor is on.
   if (device && SceneManager::isEditorEnabled() && (gMarkerGeometry.vertices || makeMarkerGeometry(device)))
   {
      pushObjectWorld(device, *this);
      device->bindVertexBuffer(gMarkerGeometry.vertices.get());
      device->bindPrimitiveBuffer(gMarkerGeometry.indices.get());
      device->useGenericShader(0);
      // Four vertices and twelve lines of two indices each use up the 24 indices.
      device->drawIndexedPrims(GFXLineList, 0, 0, 4, 0, 12);
      device->popWorldMatrix();
   }
   if (renderText && *renderText)
      if (DebugDrawer* drawer = DebugDrawer::instance())
      {
         const Point3F position = transformPosition();
         drawer->drawLabel(position, renderText, renderTextColour);
         // An estimate from the character count, not a measured width: a text of 4 characters
         // gives 1.8 * 4 + 3 = 10.2 units.
         const F32 width = 1.8f * F32(std::strlen(renderText)) + 3.0f;
         // Both corners have the same height, 0.1 below the label's position, so the box is a flat
         // plate 5 units deep behind the text. It is red when the marker is selected and black
         // otherwise.
         drawer->drawBox(position + Point3F(0.0f, 0.0f, -0.1f), position + Point3F(width, -5.0f, -0.1f),
                         isSelected ? ColorF(1.0f, 0.0f, 0.0f, 1.0f) : ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      }
}

void Marker::onGroupAdd()
{
   // Counts this marker as already in the group, so a sole member gets 0. All members count, not
   // just markers, so numbers can have gaps; updatePath only needs their order.
   if (SimGroup* group = getGroup())
      seqNum = S32(group->size()) - 1;
}

void Marker::inspectPostApply()
{
   Parent::inspectPostApply();
   // An edit in the inspector can change the order, timing or position, so the whole path is
   // handed over again. This also gives the path an id if it had none. A marker outside a path
   // does nothing here.
   if (SimPath::Path* path = dynamic_cast<SimPath::Path*>(getGroup()))
      path->updatePath();
}

U32 Marker::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The matrix goes out with every update, whatever the mask says. unpackUpdate reads it just as
   // unconditionally, so the two must change together or the rest of the stream is misread.
   stream->writeTransformMatrix(mObjToWorld);
   return retMask;
}

void Marker::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   MatrixF transform;
   stream->readTransformMatrix(&transform);
   // A matrix from a failed read is dropped and the marker keeps its old transform.
   if (!stream->hasError())
      setTransform(transform);
}

// --- PathEdge ------------------------------------------------------------------------------------------

PathEdge::PathEdge()
{
   mTypeMask |= MarkerObjectType;
   mDefaultTypeMask |= MarkerObjectType;
   // It lives only on the side that made it.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
}

void PathEdge::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PathEdge);
   beginFieldGroup("Misc");
   // The setter puts the marker under watch, which is how onWatchedObjectDeleted comes to clear
   // the pointer. Assigning marker1 or marker2 directly in code skips that.
   registerFieldWithAccessors("marker1", Marker::_smTypeId, Offset(marker1, PathEdge),
                              &WatchedSlot::setField<Marker>, &defaultFieldGetFn);
   registerFieldWithAccessors("marker2", Marker::_smTypeId, Offset(marker2, PathEdge),
                              &WatchedSlot::setField<Marker>, &defaultFieldGetFn);
   registerField("color", TypeColorF, Offset(color, PathEdge));
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

bool PathEdge::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A half-unit cube around the edge's own position; the markers the line joins do not enter into
   // it.
   mObjBox = Box3F(Point3F(-0.25f, -0.25f, -0.25f), Point3F(0.25f, 0.25f, 0.25f));
   updateWorldBounds();
   attachToScene();
   return true;
}

void PathEdge::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void PathEdge::submitRenderInstances(SceneRenderState* state)
{
   submitObjectInstance(state, ObjectRenderInst::RenderDelegate(this, &PathEdge::renderObject));
}

void PathEdge::renderObject(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   // Returns before the world matrix is pushed. Past this point the push and the pop stay paired,
   // whether or not a line is drawn.
   if (!device)
      return;
   pushObjectWorld(device, *this);
   if (marker1 && marker2)
      if (DebugDrawer* drawer = DebugDrawer::instance())
         drawer->drawLine(marker1->transformPosition(), marker2->transformPosition(), color);
   device->popWorldMatrix();
}

// --- script face ---------------------------------------------------------------------------------------

// clang-format off
DefineEngineMethod(Path, getPathId, S32, (), ,
   "@return The id the path manager knows this path by; not its object id")
{
   // Reads -1 until updatePath has run with a server path manager.
   return object->getPathId();
}

DefineEngineFunction(pathOnMissionLoadDone, void, (), ,
   "@brief Hands every Path in MissionGroup, at any depth, to the server's path manager.\n\nThe server's scripts call it once the mission file has loaded; from then on the paths are sent to clients, and a marker added or removed sends its path again.\n\n@ingroup Networking")
{
   // The cast also covers a missing object: with no mission group, the call does nothing.
   SimGroup* mission = dynamic_cast<SimGroup*>(Sim::lookupObject("MissionGroup"));
   if (!mission)
      return;
   // Breadth first: the mission group, then every group nested in it at any depth.
   Vector<SimGroup*> groups;
   groups.push_back(mission);
   // The list grows while it is walked, so its size is read anew on each pass. If the mission
   // holds A and B, and A holds P, the list becomes mission, A, B, P. A path is itself a group and
   // is collected like the others.
   for (U32 i = 0; i < groups.size(); i++)
      for (U32 k = 0; k < groups[i]->size(); k++)
         if (SimGroup* child = dynamic_cast<SimGroup*>(groups[i]->at(k)))
            groups.push_back(child);
   // Paths are updated only after collecting ends, so the sort in updatePath cannot reorder a
   // member list that is being walked.
   for (SimGroup* group : groups)
      if (Path* path = dynamic_cast<Path*>(group))
         path->updatePath();
}
// clang-format on

void PathEdge::onWatchedObjectDeleted(SimObject* object)
{
   // Both slots are checked because one marker may sit in both. An edge with an empty slot stays
   // in the scene but draws no line.
   WatchedSlot::forget(marker1, object);
   WatchedSlot::forget(marker2, object);
   Parent::onWatchedObjectDeleted(object);
}
