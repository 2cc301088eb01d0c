/*
 * Draws a checkpoint shape whose named nodes can turn with the camera and whose size follows the
 * camera distance. Text such as "a=ICONUP" is parsed into entries, which are bound by callback to
 * the nodes of the current shape instance. Submitting a frame works out the icon scale, saves the
 * camera and refreshes the nodes, whose callbacks compute their rotation from that saved camera.
 * The tick can then put the last drawn scale on the object itself. Bindings belong to one
 * instance, so they are cleared before the entries, the shape or the object go away.
 */
#include "game/city/cityCheckpointObject.h"

#include "console/console.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/3d/guiTSControl.h"
#include "math/mQuat.h"
#include "math/mathUtils.h"
#include "scene/sceneRenderState.h"
#include "ts/tsShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool CityCheckpointObject::smUseGlobalScaling = false;
bool CityCheckpointObject::smDebugIconScaling = false;

namespace
{
const F32 kPi = 3.14159265f;

// Indexed by mode, so the order must match the mode values. The names are also the text format of
// setNodeControl and getNodeControl.
const char* const kModeNames[] = {
    "NONE", "FACECAMERA", "FACECAMERA_LOCKZ", "FACECAMERA_FLIPX", "FACECAMERA_LOCKZ_FLIPX", "ICONUP"};

/// A piece of nodeControl is looked at up to this many characters.
const U32 kMaxPiece = 255;

bool positiveFinite(F32 value)
{
   return std::isfinite(value) && value > 0.0f;
}

F32 globalOr(const char* name, F32 fallback)
{
   const char* text = Con::readVariable(name);
   if (!text || !text[0])
      return fallback;
   return F32(std::atof(text));
}

/// Where the segment from a to b meets the plane z = 0; false when it runs along it or misses.
bool intersectGroundPlane(const Point3F& a, const Point3F& b, Point3F* hit)
{
   const F32 dz = b.z - a.z;
   if (std::fabs(dz) <= 1e-6f)
      return false;
   // The share of the way from a to b: heights 10 and -30 give t = 0.25. Outside 0 to 1 the plane
   // lies beyond an end of the segment.
   const F32 t = -a.z / dz;
   if (t < 0.0f || t > 1.0f)
      return false;
   *hit = a + (b - a) * t;
   return true;
}

MatrixF rotationOnly(const MatrixF& m)
{
   MatrixF r = m;
   r.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   return r;
}

// The right-hand matrix acts first, so nested products below read from the inside out, starting
// with the default rotation.
MatrixF product(const MatrixF& a, const MatrixF& b)
{
   MatrixF r = a;
   r.mul(b);
   return r;
}
} // namespace

// --- node control ------------------------------------------------------------------------------

void CityCheckpointNodeControlCallback::overrideNodeTransform(TSShapeInstance*, S32, MatrixF& localTransform)
{
   if (owner)
      owner->applyNodeControl(entry, localTransform);
}

const char* CityCheckpointObject::modeName(S32 mode)
{
   return mode >= NodeControlNone && mode <= NodeControlIconUp ? kModeNames[mode] : kModeNames[0];
}

// The match is exact and case-sensitive; an unknown name becomes NONE, which holds the node at its
// default rotation.
S32 CityCheckpointObject::modeFromName(const char* name)
{
   for (S32 mode = NodeControlFaceCamera; mode <= NodeControlIconUp; mode++)
      if (std::strcmp(name, kModeNames[mode]) == 0)
         return mode;
   return NodeControlNone;
}

MatrixF CityCheckpointObject::nodeControlTransform(S32 mode, const MatrixF& camera,
                                                   const MatrixF& defaultRotation)
{
   MatrixF local = defaultRotation;
   // The camera's rotation, rebuilt through a quaternion.
   RotationQuatF q;
   q.setFromMatrix(rotationOnly(camera));
   MatrixF R;
   q.toMatrix(&R);
   switch (mode)
   {
   case NodeControlFaceCamera:
   case NodeControlFaceCameraFlipX:
   {
      // The half turn about Z maps +Y to -Y, so the Y axis points back against the camera's view
      // direction.
      MatrixF turn(EulerAnglesF(0.0f, 0.0f, kPi));
      local = product(product(R, turn), defaultRotation);
      break;
   }
   case NodeControlFaceCameraLockZ:
   case NodeControlFaceCameraLockZFlipX:
   {
      Point3F direction = R.mulV(Point3F(0.0f, -1.0f, 0.0f));
      // Dropping the height keeps the node upright: a camera looking down turns it about Z but
      // does not tilt it.
      direction.z = 0.0f;
      MatrixF upright;
      MathUtils::orientationFromDirection(&upright, direction);
      local = product(upright, defaultRotation);
      break;
   }
   case NodeControlIconUp:
   {
      Point3F forward = R.mulV(Point3F(0.0f, 1.0f, 0.0f));
      if (forward.len() > 0.0f)
         forward.normalize();
      else
         forward.set(0.0f, 0.0f, 1.0f);
      // Two points 10 above and 10 below the camera's axis are followed along the view to the
      // ground; the line between the hits is the screen's up direction laid on the ground. From
      // height 100, looking straight down with the camera's top toward +Y, they land at y = 10 and
      // y = -10, so up becomes (0, 1, 0).
      const Point3F p1 = camera.mulP(Point3F(0.0f, 1.0f, 10.0f));
      const Point3F p2 = camera.mulP(Point3F(0.0f, 1.0f, -10.0f));
      Point3F a, b;
      if (intersectGroundPlane(p1, p1 + forward * 10000.0f, &a) &&
          intersectGroundPlane(p2, p2 + forward * 10000.0f, &b) && (a - b).len() > 0.0f)
      {
         Point3F up = a - b;
         up.normalize();
         MatrixF oriented;
         MathUtils::orientationFromDirection(&oriented, up);
         // The quarter turn about X brings the Z axis, instead of Y, onto the line of that
         // direction.
         const MatrixF tilt(EulerAnglesF(kPi * 0.5f, 0.0f, 0.0f));
         local = product(product(oriented, tilt), defaultRotation);
      }
      else
      {
         // The rays miss the ground: undo the camera's turn about Z.
         const EulerAnglesF euler = camera.extractEuler();
         MatrixF yaw(EulerAnglesF(0.0f, 0.0f, euler.z));
         yaw.inverse();
         local = product(yaw, defaultRotation);
      }
      break;
   }
   default:
      break;
   }
   local.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   return local;
}

void CityCheckpointObject::applyNodeControl(S32 entry, MatrixF& localTransform) const
{
   if (entry < 0 || entry >= S32(mNodeControl.size()))
      return;
   const NodeControlEntry& control = mNodeControl[U32(entry)];
   // Entries whose node is not in the shape, or whose binding was cleared, leave the transform as
   // it is.
   if (control.nodeIndex < 0)
      return;
   localTransform = nodeControlTransform(control.mode, mSavedCamera, control.defaultRotation);
}

// Must run while the instance that holds the callbacks is still the current one. Calling it again
// is harmless, because the index is then already -1.
void CityCheckpointObject::clearNodeCallbacks()
{
   TSShapeInstance* instance = shapeInstance();
   for (NodeControlEntry& entry : mNodeControl)
   {
      if (instance && entry.nodeIndex >= 0)
         instance->setNodeAnimationState(entry.nodeIndex, 0);
      entry.nodeIndex = -1;
   }
}

void CityCheckpointObject::setNodeControl(const char* text)
{
   // Unbind before the list is emptied: the instance holds addresses of callbacks stored inside
   // the entries.
   clearNodeCallbacks();
   mNodeControl.clear();
   const std::string all = text ? text : "";
   size_t start = 0;
   // An empty text still runs once, with an empty piece that is dropped. The last piece has no
   // separator, so its end is the text's length and the next start passes it, ending the loop.
   while (start <= all.size())
   {
      const size_t end = std::min(all.find(';', start), all.size());
      const std::string piece = all.substr(start, std::min<size_t>(end - start, kMaxPiece));
      start = end + 1;
      const size_t equals = piece.find('=');
      // A piece needs exactly one equals sign; with none or two it is skipped and the rest is
      // still read.
      if (equals == std::string::npos || piece.find('=', equals + 1) != std::string::npos)
         continue;
      NodeControlEntry entry;
      entry.nodeName = String(piece.substr(0, equals).c_str());
      entry.mode = modeFromName(piece.substr(equals + 1).c_str());
      mNodeControl.push_back(entry);
   }
   // Without a shape the entries just wait; createShape binds them later.
   if (shapeInstance())
      setupNodeControlNodes();
}

String CityCheckpointObject::getNodeControl() const
{
   String text;
   for (U32 i = 0; i < mNodeControl.size(); i++)
   {
      // The separator goes only between entries, so the text can be given back to setNodeControl.
      // A mode name that was not recognised comes out as NONE.
      text += String::formatted("%s=%s%s", mNodeControl[i].nodeName.chars(), modeName(mNodeControl[i].mode),
                                i + 1 < mNodeControl.size() ? ";" : "");
   }
   return text;
}

void CityCheckpointObject::setupNodeControlNodes()
{
   TSShapeInstance* instance = shapeInstance();
   if (!instance || !instance->getShape())
      return;
   instance->refreshAllNodeTransforms(true);
   const TSShape* shape = instance->getShape();
   for (U32 i = 0; i < mNodeControl.size(); i++)
   {
      NodeControlEntry& entry = mNodeControl[i];
      entry.nodeIndex = shape->findNode(entry.nodeName.chars());
      // The entry stays in the list unbound, so it is still written out and is looked up again in
      // the next shape.
      if (entry.nodeIndex < 0)
         continue;
      MatrixF rotation;
      if (U32(entry.nodeIndex) < shape->rootPoseRotations.size())
         shape->rootPoseRotations[U32(entry.nodeIndex)].toFloatQuat().toMatrix(&rotation);
      rotation.setPosition(Point3F(0.0f, 0.0f, 0.0f));
      entry.defaultRotation = rotation;
      entry.callback.owner = this;
      entry.callback.entry = S32(i);
      // The address points into mNodeControl, so the list must not grow or shrink while bound;
      // that could move or destroy the callback.
      instance->setNodeAnimationState(entry.nodeIndex, TSShapeInstance::MaskNodeCallback, &entry.callback);
   }
}

void CityCheckpointObject::saveNodeControlCamera(SceneRenderState* state)
{
   TSShapeInstance* instance = shapeInstance();
   // While locking is disabled the saved camera is left alone, so the nodes keep facing the last
   // saved view.
   if (!instance || gTempDisableLockCamera)
      return;
   // Saved before the refresh, since the node callbacks read it.
   mSavedCamera = state->getCameraTransform();
   instance->refreshAllNodeTransforms(true);
}

// --- icon scaling ------------------------------------------------------------------------------

F32 CityCheckpointObject::computeIconScale(F32 distance, F32 fov, bool ortho, F32 viewportWidth)
{
   // The values overwrite the object's own fields and stay after the switch is turned off. An
   // unset variable counts too: without a minimum expected size the field becomes 0 and the scale
   // is 1.
   if (smUseGlobalScaling)
   {
      // A value that is no number keeps the field as it was.
      const F32 values[4] = {globalOr("$CityCheckpointObject::minIconSizeDistance", 1.0f),
                             globalOr("$CityCheckpointObject::maxIconSizeDistance", 1.0f),
                             globalOr("$CityCheckpointObject::minExpectedIconSize", 0.0f),
                             globalOr("$CityCheckpointObject::maxExpectedIconSize", 0.0f)};
      F32* fields[4] = {&minIconSizeDistance, &maxIconSizeDistance, &minExpectedIconSize,
                        &maxExpectedIconSize};
      for (int i = 0; i < 4; i++)
         if (std::isfinite(values[i]))
            *fields[i] = values[i];
   }
   if (!(minExpectedIconSize > 0.0f))
      return 1.0f;
   const F32 last = mLastIconScale > 0.0f ? mLastIconScale : 1.0f;
   // The lower bound keeps the visible width above zero. Past the maximum distance the world scale
   // stops growing, so the icon shrinks on screen like an ordinary object.
   const F32 c = std::min(std::max(distance, 0.01f), maxIconSizeDistance);
   F32 t = 1.0f;
   // Distances of 10 and 110 with the camera at 60 give 0.5. Equal distances would divide by zero,
   // so t stays 1 and the maximum size counts.
   if (maxIconSizeDistance != minIconSizeDistance)
      t = std::clamp((c - minIconSizeDistance) / (maxIconSizeDistance - minIconSizeDistance), 0.0f, 1.0f);
   const F32 w = mObjBox.getExtents().x * mObjScale.x;
   // World width seen at that distance. In an orthographic view fov carries half the width; in
   // perspective a right angle at distance 50 shows 100 units.
   const F32 visible = ortho ? 2.0f * fov : 2.0f * c * std::tan(fov * 0.5f);
   if (!positiveFinite(w) || !positiveFinite(viewportWidth) || !std::isfinite(t))
      return last;
   auto pixelsToWorld = [&](F32 pixels) { return 2.0f * pixels / viewportWidth * visible; };
   // The scale that makes the object the wanted number of pixels wide: 64 pixels of 1280, with 100
   // units visible, are 5 units, so an object 2 wide needs 2.5. The halving cancels the factor 2
   // in pixelsToWorld.
   const F32 A = pixelsToWorld(minExpectedIconSize / w / 2.0f);
   const F32 B = pixelsToWorld(maxExpectedIconSize / w / 2.0f);
   const F32 e = scalingEaseFunc.evaluate(t, 0.0f, 1.0f, 1.0f);
   if (smDebugIconScaling)
   {
      // For the label only; the scale returned blends by the eased value instead.
      const F32 size = (1.0f - t) * minExpectedIconSize + t * maxExpectedIconSize;
      DebugDrawer::instance()->drawLabel(
          getDrawPosition(),
          String::formatted("IS=%g, D=%g DP=%g SZI=%g", double(size), double(c), double(t), double(e)));
   }
   const F32 scale = (1.0f - e) * A + e * B;
   return std::isfinite(scale) ? scale : last;
}

Point3F CityCheckpointObject::renderScale() const
{
   const F32 f = mLastIconScale > 0.0f ? mLastIconScale : 1.0f;
   // With iconScaleObject the tick has already put the factor into mObjScale, so multiplying again
   // would turn 2 into 4.
   return iconScaleObject ? Point3F(f, f, f) : mObjScale * f;
}

// --- life and frames ---------------------------------------------------------------------------

CityCheckpointObject::CityCheckpointObject()
{
   mTypeMask |= 0x201;
   mDefaultTypeMask = mTypeMask;
}

CityCheckpointObject::~CityCheckpointObject() = default;

bool CityCheckpointObject::createShape()
{
   // The entries' callbacks leave the old instance with it; the new one gets them again.
   clearNodeCallbacks();
   // After a failure the entries remain, unbound, for the next attempt.
   if (!Parent::createShape())
      return false;
   setupNodeControlNodes();
   return true;
}

void CityCheckpointObject::onRemove()
{
   // Done before the parent's removal, while the instance can still be reached and this object's
   // callbacks still exist.
   clearNodeCallbacks();
   Parent::onRemove();
}

void CityCheckpointObject::submitRenderInstances(SceneRenderState* state)
{
   if (!shapeInstance())
      return;
   const F32 distance = (state->getCameraPosition() - getRenderTransform().getPosition()).len();
   F32 fov = 0.0f;
   bool ortho = false;
   if (DedavudeZozoroz::instance())
   {
      const ViewQuery& camera = sharedViewCamera().viewQuery;
      fov = camera.fov;
      ortho = camera.ortho;
   }
   else
   {
      // Without a match the view being drawn gives the visible width.
      const ViewFrustum& frustum = state->getFrustum();
      const F32 halfWidth = (frustum.getNearRight() - frustum.getNearLeft()) * 0.5f;
      ortho = frustum.isOrtho();
      // Matches what computeIconScale expects: half the width when orthographic, else the full
      // horizontal angle. A half width equal to the near distance gives a right angle.
      fov = ortho ? halfWidth : 2.0f * std::atan(halfWidth / frustum.getNearDist());
   }
   // Set before the parent submits, so that renderScale answers with this frame's factor.
   mLastIconScale = computeIconScale(distance, fov, ortho, F32(state->getViewport().extent.x));
   saveNodeControlCamera(state);
   Parent::submitRenderInstances(state);
}

const GFXVertFormat* CityCheckpointObject::changedMaterialFormat() const
{
   return GFXVertexPNTTB::format();
}

bool CityCheckpointObject::ambientHeld() const
{
   return DedavudeZozoroz::holdsShapeAnimation();
}

void CityCheckpointObject::tickStep(const Move* move)
{
   if (iconScaleObject)
   {
      // The factor comes from the last submitted frame; before the first one it may be unset, and
      // 1 is used.
      const F32 s = mLastIconScale > 0.0f ? mLastIconScale : 1.0f;
      // Only a change is applied: a new scale rebuilds the collision data.
      if (getScale() != Point3F(s, s, s))
         setScale(Point3F(s, s, s));
   }
   Parent::tickStep(move);
}
