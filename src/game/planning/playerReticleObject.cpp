/*
 * Draws eight line strokes as quads, rebuilt from the object's lengths at each render, and hands
 * them to the render pass as one mesh instance. Registration makes the material instance and joins
 * the scene; after that submitRenderInstances drives the work and creates whichever of material,
 * index buffer and vertex buffer is absent. The indices depend only on the stroke count, so that
 * buffer is kept until the device is destroyed. The object owns its material instance, and the
 * team colours refer to it, so initMaterial and onRemove clear those colours before deleting it.
 */
#include "game/planning/playerReticleObject.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/teamPlanElement.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"

#include <cmath>
#include <cstdint>

IMPLEMENT_CONOBJECT_FULL(PlayerReticleObject, 0, AbstractClassRep::NetClassTypeNone, 0, "",
                         "A reticle of cross arms and brackets around a point.");
DefineSimCreateExport(PlayerReticleObject);
SIM_REF_TYPE(PlayerReticleObject);

ConsoleDocClass(PlayerReticleObject, "@brief A reticle of cross arms and brackets around a point.");

PlayerReticleObject::PlayerReticleObject()
{
   // Local to the client: never replicated.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask = StaticObjectType | EnvironmentObjectType;
   mDefaultTypeMask = mTypeMask;
}

PlayerReticleObject::~PlayerReticleObject()
{
   // For an object that was registered, onRemove has already deleted the instance and nulled the
   // pointer, which makes this a no-op.
   delete mMaterial;
}

void PlayerReticleObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PlayerReticleObject);
   beginFieldGroup("PlayerReticleObject");
   registerField("lineLength", TypeF32, Offset(lineLength, PlayerReticleObject));
   registerField("lineDist1", TypeF32, Offset(lineDist1, PlayerReticleObject));
   registerField("lineDist2", TypeF32, Offset(lineDist2, PlayerReticleObject));
   // Setting the name does not replace an instance that already exists; inspectPostApply or
   // initMaterial has to follow. The three lengths above need no such step, since strokes reads
   // them anew for each render.
   registerField("material", TypeMaterialName, Offset(material, PlayerReticleObject),
                 "Material used for rendering.");
   endFieldGroup("PlayerReticleObject");
   Parent::initPersistFields();
}

bool PlayerReticleObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The box comes first because the world bounds are derived from it, and both should stand
   // before the object enters the scene.
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   initMaterial();
   attachToScene();
   GFXDevice::eventSignal().insertByOrder(this, &PlayerReticleObject::onDeviceEvent, 0.5f);
   return true;
}

void PlayerReticleObject::onRemove()
{
   // Undoes the insertion made in onAdd with the same object and method; a delegate left behind
   // would be called on a removed object.
   GFXDevice::eventSignal().removeDelegate(this, &PlayerReticleObject::onDeviceEvent);
   detachFromScene();
   onClearTeamColors();
   delete mMaterial;
   mMaterial = nullptr;
   Parent::onRemove();
}

bool PlayerReticleObject::onDeviceEvent(GFXDeviceEventType type)
{
   // The index buffer goes with the device; the next draw builds it on the new one.
   if (type == GFXDeviceEventDestroy)
   {
      mIndices = nullptr;
      mVertices = nullptr;
   }
   // True lets the signal go on to the listeners after this one.
   return true;
}

void PlayerReticleObject::inspectPostApply()
{
   Parent::inspectPostApply();
   initMaterial();
}

// With an empty name, no manager or an unknown name, mMaterial stays null, and
// submitRenderInstances then calls here again at each render until an instance is made.
void PlayerReticleObject::initMaterial()
{
   // Must run before the delete, because it reaches the old instance through mMaterial.
   onClearTeamColors();
   delete mMaterial;
   mMaterial = nullptr;
   MaterialManager* manager = MaterialManager::get();
   if (material.byteLength() == 0 || !manager)
      return;
   mMaterial = manager->instanceFromName(material);
   if (!mMaterial)
      return;
   ShaderFeatureSet features = manager->defaultFeatures();
   // Both sides of a stroke share the same positions, so without this feature the quads have no
   // width. It has to be in the set before initFeatures is given it.
   features.insert(MFT_LineExtrude);
   if (!mMaterial->initFeatures(features, GFXVertexPCNT::format()))
      Con::errorPrintf("Something went wrong in PlayerReticleObject...");
   onApplyTeamColors();
}

void PlayerReticleObject::onApplyTeamColors()
{
   Vector<MatInstance*> instances;
   if (mMaterial)
      instances.push_back(mMaterial);
   applyDisplayTeamColors(this, instances);
}

void PlayerReticleObject::onClearTeamColors()
{
   if (mMaterial)
      mMaterial->clearUserObject();
   clearDisplayTeamColors(this);
}

// Appends to the caller's list without clearing it, and adds nothing rather than a null. The
// instances stay owned by this object.
void PlayerReticleObject::collectMaterialInstances(Vector<MatInstance*>& out)
{
   if (mMaterial)
      out.push_back(mMaterial);
}

void PlayerReticleObject::strokes(Point2F from[QuadCount], Point2F to[QuadCount]) const
{
   // Arms run from a to b, centred on lineDist1; brackets lie at distance c and reach h to either
   // side. With all three lengths at 1, a is 0.5, b is 1.5 and h is 0.5, so the first arm goes
   // from (0.5, 0) to (1.5, 0) and the first bracket from (1, -0.5) to (1, 0.5). A lineLength
   // above twice lineDist1 makes a negative, and the arms then cross the centre.
   const F32 a = lineDist1 - lineLength / 2.0f, b = lineDist1 + lineLength / 2.0f;
   const F32 c = lineDist2, h = lineLength / 2.0f;
   const Point2F ends[QuadCount][2] = {
       {{a, 0.0f}, {b, 0.0f}}, {{0.0f, a}, {0.0f, b}}, {{-a, 0.0f}, {-b, 0.0f}}, {{0.0f, -a}, {0.0f, -b}},
       {{c, -h}, {c, h}},      {{-h, c}, {h, c}},      {{-c, -h}, {-c, h}},      {{-h, -c}, {h, -c}},
   };
   for (U32 q = 0; q < QuadCount; q++)
   {
      from[q] = ends[q][0];
      to[q] = ends[q][1];
   }
}

void PlayerReticleObject::buildIndices(GFXDevice* device)
{
   mIndices.allocate(device, IndexCount, 1, GFXBufferKindStatic);
   U16* index = nullptr;
   if (mIndices)
      mIndices->lock(0, IndexCount, &index);
   // A failed allocation or lock drops the reference, so the caller skips this render and the next
   // one tries again.
   if (!index)
   {
      mIndices = nullptr;
      return;
   }
   for (U16 k = 0; k < QuadCount; k++)
   {
      // Two triangles per stroke over its four vertices. Stroke 1 gives 5, 4, 6 and 5, 6, 7; the
      // last stroke ends at index 31.
      const U16 quad[6] = {U16(4 * k + 1), U16(4 * k),     U16(4 * k + 2),
                           U16(4 * k + 1), U16(4 * k + 2), U16(4 * k + 3)};
      for (U32 i = 0; i < 6; i++)
         index[6 * k + i] = quad[i];
   }
   GFXPrimitive& primitive = mIndices->primitives()[0];
   primitive.type = GFXTriangleList;
   primitive.startVertex = 0;
   primitive.minIndex = 0;
   primitive.startIndex = 0;
   // Counts triangles, not strokes: 16 triangles use the 48 indices.
   primitive.numPrimitives = 2 * QuadCount;
   primitive.numVertices = VertexCount;
   mIndices->unlock();
}

void PlayerReticleObject::submitRenderInstances(SceneRenderState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   GFXDevice* device = GFXDevice::get();
   // A null state leaves pass null, so the test ends before state is read.
   if (!pass || !device || state->isReflectPass())
      return;
   if (!mIndices || mIndices->indexCount() != IndexCount)
      buildIndices(device);
   if (!mMaterial)
      initMaterial();
   if (!mMaterial || !mIndices)
      return;

   // Refilled every render; a dynamic buffer of the object's own, since the pass draws it after
   // every object has submitted (a volatile buffer would be overwritten by then).
   if (!mVertices)
      mVertices.allocate(device, VertexCount, GFXVertexPCNT::format(), sizeof(GFXVertexPCNT),
                         GFXBufferKindDynamic);
   GFXVertBufferRef& vertices = mVertices;
   void* data = nullptr;
   if (vertices)
      vertices->lock(0, VertexCount, &data);
   if (!data)
      return;
   GFXVertexPCNT* vertex = static_cast<GFXVertexPCNT*>(data);
   Point2F from[QuadCount], to[QuadCount];
   strokes(from, to);
   const GFXVertexColor white(ColorI(255, 255, 255, 255));
   const GFXVertexColor grey(ColorI(128, 128, 128, 255));
   for (U32 q = 0; q < QuadCount; q++)
   {
      const Point2F d = to[q] - from[q];
      // The perpendicular is the direction turned by a quarter and scaled to length 1. An arm from
      // (0.5, 0) to (1.5, 0) has d = (1, 0), which gives n = (0, -1, 0).
      const F32 length = std::sqrt(d.x * d.x + d.y * d.y);
      // A stroke without length has no perpendicular: it is not pushed out.
      const Point3F n =
          length > 0.0f ? Point3F(d.y / length, -d.x / length, 0.0f) : Point3F(0.0f, 0.0f, 0.0f);
      const Point3F p(from[q].x, from[q].y, 0.0f), r(to[q].x, to[q].y, 0.0f);
      // The order must match buildIndices: corners 0 and 1 sit at the stroke's start, 2 and 3 at
      // its end, each pair with opposite normals so that the extrusion pulls it apart.
      const struct
      {
         const Point3F* at;
         Point3F normal;
         Point2F texCoord;
      } corners[4] = {{&p, -n, Point2F(0.0f, 0.0f)},
                      {&p, n, Point2F(0.0f, 1.0f)},
                      {&r, -n, Point2F(0.0f, 1.0f)},
                      {&r, n, Point2F(0.0f, 1.0f)}};
      for (U32 i = 0; i < 4; i++)
      {
         GFXVertexPCNT& v = vertex[4 * q + i];
         v.point = *corners[i].at;
         v.normal = corners[i].normal;
         // Relies on strokes listing the four arms before the four brackets.
         v.color = q < 4 ? white : grey;
         v.texCoord = corners[i].texCoord;
      }
   }
   vertices->unlock();

   // The render state can answer with none, and what it returns need not be the object's own
   // instance, so the code below reads drawn and not mMaterial.
   MatInstance* drawn = state->resolveMaterial(mMaterial);
   if (!drawn)
      return;
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   // Cleared first because not all fields are assigned below; the lights, for one, are filled only
   // for a forward lit material.
   inst->clear();
   inst->type = RenderInstType::Mesh().key();
   inst->debugName = "RETICLE";
   inst->materialInstance = drawn;
   chooseMeshRenderType(getRenderType(), drawn, inst);
   inst->distanceSquared = (state->getCameraPosition() - transformPosition()).lenSquared();
   // The instance is drawn after this call has returned, so the matrix needs storage from the pass
   // and not from the stack.
   inst->objectToWorld = pass->allocUniqueXform(getRenderTransform());
   if (drawn->isForwardLit())
   {
      LightQuery lights(4);
      lights.init(getWorldSphere().center, getWorldSphere().radius);
      lights.getLights(inst->lights, 8);
   }
   inst->vertexBuffer = vertices;
   inst->primitiveBuffer = mIndices;
   inst->primitiveIndex = 0;
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   // Sorted by the pass set-up, as other meshes are: an address would order the bin differently
   // from run to run.
   inst->sortKey = drawn->passStateKey(0).hintKey();
   inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(vertices.get()));
   pass->addInstance(inst);
}
