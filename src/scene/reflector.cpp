/*
 * Scores and renders dynamic reflections: flat mirrors through a mirrored camera, and cube maps
 * through six face cameras. A descriptor supplies sizes, rates and priorities; calcScore turns
 * them, together with visibility and elapsed time, into the number the manager sorts by, and
 * updateReflection then draws. Both renders save device and scene state, set matrices, target and
 * viewport, pass through renderReflectionScene, and put the state back. The planar owner at the
 * end ties one mirror's lifetime to a scene object and frees what it made.
 */
#include "scene/reflector.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTextureObject.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/matTextureTarget.h"
#include "math/mFrustum.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "scene/objectTypes.h"
#include "scene/reflectionManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <algorithm>
#include <cfloat>

IMPLEMENT_CO_DATABLOCK_V1(ReflectorDesc);
DefineSimCreateExport(ReflectorDesc);
SIM_REF_TYPE(ReflectorDesc);
ConsoleDocClass(
    ReflectorDesc,
    "A datablock which defines performance and quality properties for dynamic reflections.\n"
    "ReflectorDesc is not itself a reflection and does not render reflections. It is a dummy class "
    "for holding and exposing to the user a set of reflection related properties. Objects which "
    "support dynamic reflections may then reference a ReflectorDesc.\n@ingroup enviroMisc\n");

void ReflectorDesc::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ReflectorDesc);
   beginFieldGroup("ReflectorDesc");
   registerField(
       "texSize", TypeS32, Offset(texSize, ReflectorDesc),
       "Size in pixels of the (square) reflection texture. For a cubemap this value is interpreted as "
       "size of each face.");
   registerField("nearDist", TypeF32, Offset(nearDist, ReflectorDesc),
                 "Near plane distance to use when rendering this reflection. Adjust this to limit "
                 "self-occlusion artifacts.");
   registerField("farDist", TypeF32, Offset(farDist, ReflectorDesc),
                 "Far plane distance to use when rendering reflections.");
   registerField("objectTypeMask", TypeS32, Offset(objectTypeMask, ReflectorDesc),
                 "Object types which render into this reflection.");
   registerField("detailAdjust", TypeF32, Offset(detailAdjust, ReflectorDesc),
                 "Scale applied to lod calculation of objects rendering into this reflection ( modulates "
                 "$pref::TS::detailAdjust ).");
   registerField("priority", TypeF32, Offset(priority, ReflectorDesc),
                 "Priority for updating this reflection, relative to others.");
   registerField(
       "maxRateMs", TypeS32, Offset(maxRateMs, ReflectorDesc),
       "If less than maxRateMs has elapsed since this relfection was last updated, then do not update "
       "it again. This 'skip' can be disabled by setting maxRateMs to zero.");
   registerField(
       "useOcclusionQuery", TypeBool, Offset(useOcclusionQuery, ReflectorDesc),
       "If available on the device use HOQs to determine if the reflective object is visible before "
       "updating its reflection.");
   endFieldGroup("ReflectorDesc");
   Parent::initPersistFields();
}

// Fields are written in exactly the order and widths that unpackData reads. Adding, removing or
// moving one on a single side shifts every value after it. Signed fields travel as the same 32
// bits, so a negative value survives the trip.
void ReflectorDesc::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeU32(U32(texSize));
   stream->writeF32(nearDist);
   stream->writeF32(farDist);
   stream->writeU32(U32(objectTypeMask));
   stream->writeF32(detailAdjust);
   stream->writeF32(priority);
   stream->writeU32(U32(maxRateMs));
   stream->putFlag(useOcclusionQuery);
}

void ReflectorDesc::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->readU32(texSize);
   stream->readF32(nearDist);
   stream->readF32(farDist);
   stream->readU32(objectTypeMask);
   stream->readF32(detailAdjust);
   stream->readF32(priority);
   stream->readU32(maxRateMs);
   useOcclusionQuery = stream->getFlag();
}

// --- the base -------------------------------------------------------------------------------------------

ReflectorBase::ReflectorBase()
{
   if (GFXDevice* device = GFXDevice::get())
      occlusionQuery = device->newOcclusionQuery();
}

ReflectorBase::~ReflectorBase()
{
   // The manager must not keep a reflector whose owner forgot to unregister it.
   ReflectorBase::unregisterReflector();
   delete occlusionQuery;
}

// Registering while already enabled does nothing, so the first object and descriptor stay in force
// until unregisterReflector is called. PlaneReflector::attachToObject differs: it replaces both
// every time.
void ReflectorBase::registerReflector(SceneObject* reflectiveObject, ReflectorDesc* reflectorDesc)
{
   if (mEnabled)
      return;
   object = reflectiveObject;
   desc = reflectorDesc;
   mEnabled = true;
   ReflectionManager::get().registerReflector(this);
}

// Calling this twice is harmless, since mEnabled guards the second call. The object and desc
// pointers keep their values, but calcScore gives 0 while mEnabled is false.
void ReflectorBase::unregisterReflector()
{
   if (!mEnabled)
      return;
   ReflectionManager::get().unregisterReflector(this);
   mEnabled = false;
}

namespace
{
/// Whether the box lies wholly behind one of the frustum's planes.
bool outsideFrustum(const Box3F& box, const ViewFrustum& frustum)
{
   const PlaneF* planes = frustum.getPlanes();
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
   {
      const PlaneF& plane = planes[i];
      // Picks the box corner that lies furthest along the plane's normal; if even that one is
      // behind, the whole box is. For the plane x = 5 facing +x and a box from x 1 to 4, the
      // corner has x = 4 and distance 4 - 5 = -1, so the box is outside. A box near a frustum edge
      // may be outside without being behind any single plane; it then counts as inside, which
      // costs a render but never loses a visible reflector.
      const Point3F farthest(plane.x >= 0.0f ? box.maxExtents.x : box.minExtents.x,
                             plane.y >= 0.0f ? box.maxExtents.y : box.minExtents.y,
                             plane.z >= 0.0f ? box.maxExtents.z : box.minExtents.z);
      if (plane.distToPlane(farthest) < 0.0f)
         return true;
   }
   return false;
}
} // namespace

F32 ReflectorBase::calcScore(const ReflectParams& params)
{
   if (desc && desc->useOcclusionQuery && occlusionQuery)
   {
      const GFXOcclusionQuery::OcclusionQueryStatus status = occlusionQuery->resultStatus(false);
      mQueryPending = status == GFXOcclusionQuery::Waiting;
      // Only a finished query answers; an unset or failed one leaves the last answer standing.
      if (status == GFXOcclusionQuery::Occluded)
         mOccluded = true;
      else if (status == GFXOcclusionQuery::NotOccluded)
         mOccluded = false;
   }
   // A missing object or descriptor scores 0 rather than failing, and a null culler merely skips
   // the frustum test.
   const bool visible = mEnabled && !mOccluded && object && desc &&
                        (!params.culler || !outsideFrustum(object->getWorldBox(), *params.culler));
   if (!visible)
      score = 0.0f;
   else if (desc->priority == -1.0f)
      score = 1000.0f;
   else
   {
      // Staleness is the elapsed time in units of maxRateMs, less one. With maxRateMs 15, 45 ms
      // give 45 / 15 - 1 = 2, and priority 0.5 makes the score 1; anything up to 15 ms scores 0.
      // The lower limit of 1 prevents division by zero, and the signed difference lets an update
      // stamped after startTime count as not stale.
      const F32 stale = F32(S32(params.startTime - lastUpdateMs)) / F32(std::max(desc->maxRateMs, 1)) - 1.0f;
      score = std::max(0.0f, stale) * desc->priority;
   }
   return score;
}

// --- planes ---------------------------------------------------------------------------------------------

void PlaneReflector::attachToObject(SceneObject* reflectiveObject, ReflectorDesc* reflectorDesc)
{
   object = reflectiveObject;
   desc = reflectorDesc;
   mEnabled = true;
   // These out-of-range starting values make the first scoring look like an enormous camera jump,
   // so a new mirror that has a positive base score goes ahead of the others.
   lastCamPos.set(FLT_MAX, FLT_MAX, FLT_MAX);
   lastCamDir.set(1.0f, 1.0f, 1.0f);
   ReflectionManager::get().registerReflector(this);
}

F32 PlaneReflector::calcScore(const ReflectParams& params)
{
   const F32 base = Parent::calcScore(params);
   // Movement may raise only an ordinary positive score. A hidden or fresh mirror stays at 0
   // however far the camera went, and a forced 1000 needs no raising.
   if (base <= 0.0f || base >= 1000.0f || !params.cameraMatrix)
      return score;
   const Point3F forward = params.cameraMatrix->getColumn(1);
   const Point3F position = params.cameraMatrix->getPosition();
   // A new reflector's last position is the largest float: its distance is infinite.
   const Point3F moved = position - lastCamPos;
   // Turning weighs far more than moving. With priority 1, a 60 degree turn adds 1000 * (1 - 0.5)
   // = 500, while a move of 3 units adds 3 * 3 = 9.
   score = base + desc->priority * 1000.0f * (1.0f - mDot(forward, lastCamDir)) +
           desc->priority * (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
   return score;
}

// Reflects the three axes as directions and the position as a point, which alone uses plane.d. For
// the plane z = 2 (normal 0, 0, 1 and d = -2), a camera at z = 5 lands at 5 - 2 * (5 - 2) = -1.
// The normal must have unit length. The result has the opposite handedness, which is why its
// render asks for inverted culling.
MatrixF PlaneReflector::mirrorTransform(const MatrixF& transform, const PlaneF& plane)
{
   const Point3F normal(plane.x, plane.y, plane.z);
   MatrixF mirrored = transform;
   for (U32 col = 0; col < 3; col++)
   {
      const Point3F c = transform.getColumn(col);
      mirrored.setColumn(col, c - normal * (2.0f * mDot(normal, c)));
   }
   const Point3F p = transform.getPosition();
   mirrored.setPosition(p - normal * (2.0f * (mDot(normal, p) + plane.d)));
   return mirrored;
}

namespace
{
// Zero gives 0 instead of a side, so obliqueProjection uses the middle of the view along an axis
// the plane does not lean on.
F32 signOf(F32 value)
{
   return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}
} // namespace

MatrixF PlaneReflector::obliqueProjection(const MatrixF& projection, const MatrixF& view, const PlaneF& plane,
                                          bool glDepth)
{
   // The device's projection turns the engine's camera axes (y forward, z up) into those of a plain
   // projection (y up, looking down -z) with a quarter turn about x; the plane is brought into that
   // space and the turn is taken off the projection while its depth row is replaced.
   const MatrixF toProjectionAxes(EulerAnglesF(M_HALFPI_F, 0.0f, 0.0f));
   const MatrixF fromProjectionAxes(EulerAnglesF(-M_HALFPI_F, 0.0f, 0.0f));
   const MatrixF toCamera = toProjectionAxes * view;
   const Point3F normal(plane.x, plane.y, plane.z);
   // The normal times -d is a point on the plane, provided the normal has unit length: z = 2 has d
   // = -2 and gives (0, 0, 2). Point and normal are carried over separately, and the plane is
   // rebuilt from them in c.
   const Point3F point = toCamera.mulP(normal * -plane.d);
   Point3F cameraNormal = toCamera.mulV(normal);
   cameraNormal.normalize();
   const F32 c[4] = {cameraNormal.x, cameraNormal.y, cameraNormal.z, -mDot(cameraNormal, point)};

   MatrixF plain = projection * fromProjectionAxes;
   F32* m = plain.m;
   const F32 q[4] = {signOf(c[0]) / m[0], signOf(c[1]) / m[5], -1.0f, (1.0f - m[10]) / m[11]};
   const F32 dot = c[0] * q[0] + c[1] * q[1] + c[2] * q[2] + c[3] * q[3];
   // Dividing by dot scales the row to yield 1 at q, while any point on the plane yields 0. The
   // near clip thus moves onto the mirror; otherwise things between the mirrored camera and the
   // mirror would cover the reflection.
   F32 row[4] = {c[0] / dot, c[1] / dot, c[2] / dot, c[3] / dot};
   // OpenGL clips depth at -w rather than 0: the plane's row becomes clip z plus w.
   if (glDepth)
      row[2] += 1.0f;
   // Elements 8 to 11 are the depth row. The x, y and w rows stay untouched, so the image keeps
   // its place on screen and only depth and clipping change.
   for (U32 i = 0; i < 4; i++)
      m[8 + i] = row[i];
   return plain * toProjectionAxes;
}

// An object-space plane follows its object on every call. If the object is raised by 10, the plane
// z = 2 moves its point to z = 12 and d becomes -12. The normal is normalised again because the
// transform may carry scale, and mirrorTransform relies on unit length.
PlaneF PlaneReflector::worldPlane() const
{
   if (!objectSpace || !object)
      return refplane;
   // A plane given in the object's space, carried into the world by its render transform.
   const MatrixF& toWorld = object->getRenderTransform();
   Point3F normal = toWorld.mulV(Point3F(refplane.x, refplane.y, refplane.z));
   normal.normalize();
   const Point3F point = toWorld.mulP(Point3F(refplane.x, refplane.y, refplane.z) * -refplane.d);
   return PlaneF(normal.x, normal.y, normal.z, -mDot(normal, point));
}

namespace
{
MatInstance* reflectionMaterialFor(void*, MatInstance* material)
{
   return ReflectionManager::get().getReflectionMaterial(material);
}

/// The square depth buffer a reflection renders with, shared with the shadow maps' renders.
GFXTexHandle reflectionDepthTarget(U32 size)
{
   return GFXTexHandle::fromSize(size, size, GFXFormatD24S8, &ShadowMapZProfile,
                                 "LightShadowMap::_getDepthTarget()", 1);
}

/// Clears the active target to the scene's background (its fog colour) and renders the scene's
/// objects of 'objectMask' into it as a reflection pass seen through 'frustum', with the view
/// camera's transform as the state's camera. 'mirrored' tells whether the camera and projection
/// together mirror the image, which turns the winding of front faces over.
void renderReflectionScene(SceneManager* scene, const ViewFrustum& frustum, const MatrixF& worldToCamera,
                           const MatrixF& viewCamera, U32 objectMask, bool mirrored)
{
   GFXDevice* device = GFXDevice::get();
   // Viewport and projection are read back from the device here, so callers must have applied both
   // before calling.
   SceneRenderState state(
       scene, SPT_Reflect,
       SceneViewState(frustum, device->viewport(), worldToCamera, device->projectionMatrix()));
   state.setMaterialOverride(nullptr, &reflectionMaterialFor);
   state.setCameraTransform(viewCamera);
   state.setInvertCulling(mirrored);
   LightManager* lights = LightManager::getActiveLM();
   // Lights are gathered for the reflection's frustum, not the view's, and are released once the
   // scene is drawn so that they do not carry over into the next pass.
   if (lights)
      lights->registerGlobalLights(&state.getFrustum(), false);

   const ColorF& background = scene->getFogData().color;
   // Colours are held to 0..1 before conversion, since a fog value of 1.2 would become 306, which
   // does not fit in a U8.
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil,
                        ColorI(U8(std::clamp(background.red, 0.0f, 1.0f) * 255.0f),
                               U8(std::clamp(background.green, 0.0f, 1.0f) * 255.0f),
                               U8(std::clamp(background.blue, 0.0f, 1.0f) * 255.0f), 255),
                        1.0f, 0);
   scene->renderSceneNoLights(&state, objectMask);

   if (lights)
      lights->unregisterAllLights();
   device->flushRenderTarget();
}
} // namespace

void PlaneReflector::updateReflection(const ReflectParams& params)
{
   GFXDevice* device = GFXDevice::get();
   SceneManager* scene = object ? object->getSceneManager() : nullptr;
   if (!device || !desc || !scene || !params.cameraMatrix || !params.culler)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "PlaneReflector_updateReflection");
   // The flag is raised only after the checks above, as an early return past this point would
   // leave it set.
   mIsRendering = true;

   ReflectionManager& manager = ReflectionManager::get();
   const U32 size = textureSizeFor(desc->texSize, params.viewportExtent);
   if (!reflectTex || texSize != size || reflectTex->getFormat() != manager.getReflectFormat())
      reflectTex = manager.allocRenderTarget(size);
   texSize = size;
   GFXTexHandle depth = reflectionDepthTarget(size);

   GFXMatrixStateGuard savedMatrices;
   // The frustum, the non-clip projection and the detail setting are saved by hand and restored at
   // the end, so a return added in between would leave the main view with the mirror's values.
   const ViewFrustum savedFrustum = device->frustumCopy();
   const ViewFrustum& view = *params.culler;
   // Takes the view's own opening and depth range, so the mirror image matches what the view
   // shows; the descriptor's nearDist and farDist are not used for planes.
   ViewFrustum frustum(false, view.getNearLeft(), view.getNearRight(), view.getNearTop(),
                       view.getNearBottom(), view.getNearDist(), view.getFarDist(), MatrixF());
   const MatrixF projection = device->applyFrustum(frustum, true);

   const MatrixF& camera = *params.cameraMatrix;
   // The unmirrored camera is remembered, because calcScore compares it with the next view's
   // unmirrored camera.
   lastCamDir = camera.getColumn(1);
   lastCamPos = camera.getPosition();
   const MatrixF savedNonClip = scene->getNonClipProjection();

   const PlaneF plane = worldPlane();
   const MatrixF mirrored = mirrorTransform(camera, plane);
   MatrixF worldToCamera = mirrored;
   worldToCamera.fullInverse();
   device->setWorldMatrix(worldToCamera);
   device->setProjectionMatrix(
       obliqueProjection(projection, worldToCamera, plane, device->adapterKind() == OpenGL));

   // The console variable is global, so the descriptor's factor applies only for this render. A
   // setting of 1.5 with detailAdjust 0.5 draws the reflection at 0.75.
   const F32 savedDetail = Con::readFloatVariable("$pref::TS::detailAdjust", 1.0f);
   Con::writeFloatVariable("$pref::TS::detailAdjust", savedDetail * desc->detailAdjust);

   if (!mTarget)
      mTarget = device->newTextureTarget();
   manager.publishReflectTexture(reflectTex);
   mTarget->attachTexture(GFXTextureTarget::Color0, reflectTex);
   mTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);
   device->pushTargetStack();
   device->bindRenderTarget(mTarget);
   device->applyViewport(RectI(0, 0, S32(size), S32(size)));

   // The culling frustum stands at the mirrored camera; the state keeps the view's own camera.
   frustum.setTransformMatrix(mirrored);
   // Outside the minimap every type bit except bit 28 is drawn; the descriptor's objectTypeMask
   // has no say here, only in cube faces.
   renderReflectionScene(scene, frustum, worldToCamera, camera,
                         params.minimap ? U32(MinimapRenderableObjectType) : 0xEFFFFFFFu, true);
   mTarget->resolve();
   device->popTargetStack();
   Con::writeFloatVariable("$pref::TS::detailAdjust", savedDetail);
   device->applyFrustum(savedFrustum, true);
   scene->setNonClipProjection(savedNonClip);
   mIsRendering = false;
}

// The floor of 32 comes before the viewport cap, so a small viewport still wins. At 800 x 300, a
// texSize of 512 gives 300 and one of 8 gives 32; a 20 pixel viewport gives 20, and an empty one
// gives 1.
U32 ReflectorBase::textureSizeFor(S32 texSize, const Point2I& viewport)
{
   S32 size = std::max(texSize, 32);
   size = std::min(size, std::min(viewport.x, viewport.y));
   return U32(std::max(size, 1));
}

// --- planar reflections of objects ---------------------------------------------------------------------

PlanarReflectionOwner::~PlanarReflectionOwner()
{
   detach();
}

// Succeeds only while the manager has no reflector at all, so the first owner to attach gets the
// planar reflection and later ones are told false. The owner is held as a plain pointer and must
// still exist when detach runs, because detach writes to it.
bool PlanarReflectionOwner::attach(SceneObject* owner)
{
   if (mReflector || !owner || ReflectionManager::get().getReflectorCount() > 0)
      return false;
   ReflectorDesc* desc = Sim::lookupObjectOf<ReflectorDesc>("PlanarReflectorDesc");
   if (!desc)
   {
      // A descriptor made here belongs to this object; one found by name does not, which is why
      // detach deletes mDefaultDesc and never the reflector's desc.
      mDefaultDesc = new ReflectorDesc;
      desc = mDefaultDesc;
   }
   mOwner = owner;
   mReflector = new PlaneReflector;
   mReflector->attachToObject(owner, desc);
   owner->setHasPlaneReflector(true);
   return true;
}

void PlanarReflectionOwner::detach()
{
   if (mOwner)
      mOwner->setHasPlaneReflector(false);
   // The reflector goes before the descriptor it points to, and its base destructor takes it off
   // the manager's list. Clearing the pointers afterwards makes a second detach harmless and
   // allows a new attach.
   delete mReflector;
   delete mDefaultDesc;
   mReflector = nullptr;
   mDefaultDesc = nullptr;
   mOwner = nullptr;
}

// --- cubes ----------------------------------------------------------------------------------------------

namespace
{
/// Each face's camera: forward and up.
constexpr F32 kCubeFaces[6][2][3] = {
    {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
};

// The index is not checked and must be below 6; faceTransform reduces it first.
Point3F cubeFaceForward(U32 face)
{
   return Point3F(kCubeFaces[face][0][0], kCubeFaces[face][0][1], kCubeFaces[face][0][2]);
}
} // namespace

CubeReflector::CubeReflector()
{
   for (U32 i = 0; i < 6; i++)
   {
      faces[i].faceIndex = i;
      // Each face points back at this very object, so a copied or moved CubeReflector would have
      // faces that still refer to the old one.
      faces[i].cube = this;
   }
}

F32 CubeReflector::CubeFaceReflector::calcScore(const ReflectParams& params)
{
   const F32 cubeScore = cube->calcScore(params);
   mOccluded = cube->isOccluded();
   score = 0.0f;
   if (cubeScore > 0.0f && params.cameraMatrix)
   {
      const Point3F forward = params.cameraMatrix->getColumn(1);
      // Faces looking back towards the viewer matter most, as a mirror shows what is behind the
      // camera. For a cube score of 10, the face opposite to the view direction gets 10, one at
      // right angles 5, and the one looking along it 1 instead of 0, so that it still gets its
      // turn.
      score = std::max(0.1f, (1.0f - mDot(cubeFaceForward(faceIndex), forward)) / 2.0f) * cubeScore;
   }
   return score;
}

MatrixF CubeReflector::faceTransform(U32 face, const Point3F& position)
{
   const Point3F forward = cubeFaceForward(face % 6);
   const Point3F up(kCubeFaces[face % 6][1][0], kCubeFaces[face % 6][1][1], kCubeFaces[face % 6][1][2]);
   MatrixF camera;
   // Right is up x forward, the reverse of an ordinary camera. Face 0 has up (0, 1, 0) and forward
   // (1, 0, 0), giving right (0, 0, -1) where an ordinary camera would have (0, 0, 1).
   camera.setColumn(0, mCross(up, forward));
   camera.setColumn(1, forward);
   camera.setColumn(2, up);
   camera.setPosition(position);
   return camera;
}

void CubeReflector::updateReflection(const ReflectParams& params)
{
   GFXDevice* device = GFXDevice::get();
   SceneManager* scene = object ? object->getSceneManager() : nullptr;
   if (!device || !desc || !scene || !params.cameraMatrix)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "CubeReflector_UpdateReflection");
   mIsRendering = true;

   const U32 size = textureSizeFor(desc->texSize, params.viewportExtent);
   const GFXFormat format = ReflectionManager::get().getReflectFormat();
   // The cube map is kept between updates and remade only when size or format changes. faceSize is
   // stored at the very end, so a failed creation is tried again next time.
   if (!mCubemap || size != faceSize || mCubemap->getFormat() != format)
   {
      mCubemap = device->newCubemap();
      if (mCubemap)
         mCubemap->initDynamic(size, format);
   }
   if (!mCubemap)
   {
      mIsRendering = false;
      return;
   }
   GFXTexHandle depth = reflectionDepthTarget(size);
   if (!mTarget)
      mTarget = device->newTextureTarget();
   device->pushTargetStack();
   // One depth buffer serves all six faces, which works because renderReflectionScene clears it
   // before drawing each.
   mTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);

   // The faces leave the view's frustum and the scene's projection as they found them.
   const ViewFrustum savedFrustum = device->frustumCopy();
   const MatrixF savedNonClip = scene->getNonClipProjection();
   const F32 savedDistance = scene->getVisibleDistance();
   // The scene's visible distance is lowered or raised to the far plane of the face cameras for
   // all six renders, then put back.
   scene->setVisibleDistance(desc->farDist);
   for (U32 face = 0; face < 6; face++)
      updateFace(params, face, size);
   scene->setVisibleDistance(savedDistance);
   scene->setNonClipProjection(savedNonClip);
   device->applyFrustum(savedFrustum, true);

   device->popTargetStack();
   mIsRendering = false;
   faceSize = size;
}

void CubeReflector::updateFace(const ReflectParams& params, U32 face, U32 size)
{
   GFXDevice* device = GFXDevice::get();
   SceneManager* scene = object->getSceneManager();
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "CubeReflector_UpdateFace");
   GFXMatrixStateGuard savedMatrices;

   const MatrixF camera = faceTransform(face, object->getDrawPosition());
   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF());
   // A 90 degree square view per face makes the six meet edge to edge with no gap or overlap. The
   // extents given to the constructor above are replaced here.
   frustum.setFromFov(false, M_HALFPI_F, 1.0f, desc->nearDist, desc->farDist, camera);
   MatrixF projection = device->applyFrustum(frustum, true);
   // The face cameras are mirrored (right is up x forward), as cube-map faces are laid out. OpenGL
   // looks a face up with the face's up direction in its first rows, which a render fills with the
   // bottom of the image: there the projection turns the image upside down, which mirrors it once
   // more, so front faces wind as in an ordinary view.
   const bool turnedOver = device->adapterKind() == OpenGL;
   if (turnedOver)
   {
      // Elements 4 to 7 form the projection's y row; negating them flips clip y and nothing else.
      for (U32 i = 4; i < 8; i++)
         projection.m[i] = -projection.m[i];
      device->setProjectionMatrix(projection);
   }
   // Set after the possible flip, so that the scene and the device share the same projection.
   scene->setNonClipProjection(projection);
   MatrixF worldToCamera = camera;
   worldToCamera.affineInverse();
   device->setWorldMatrix(worldToCamera);

   mTarget->attachCubeFace(GFXTextureTarget::Color0, mCubemap, face);
   device->bindRenderTarget(mTarget);
   device->applyViewport(RectI(0, 0, S32(size), S32(size)));
   renderReflectionScene(scene, frustum, worldToCamera, *params.cameraMatrix, U32(desc->objectTypeMask),
                         !turnedOver);
   // Each face is resolved before the next one is attached, because all six go through the same
   // target object.
   mTarget->resolve();
}
