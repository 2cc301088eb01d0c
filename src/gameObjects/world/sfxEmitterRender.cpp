// The editor drawing of sound emitters: a small cube coloured by playback and the listener's
// range, and on request the range sphere and point clouds showing the cones' volumes.

#include "gameObjects/world/sfxEmitter.h"

#include "gameObjects/world/triggerPolyhedron.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "math/mQuat.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"

#include <algorithm>
#include <cmath>

// Draws a sound emitter's editor marker in two stages: while the editor is enabled the emitter
// queues a delegate, which later draws a coloured cube and, for a 3D sound that is selected or
// when the switch is on, the range feedback. The feedback copies the sound description into one
// ConeSweep and fills a single point batch through three calls: inner cone, fade around it, and
// everything outside. The three calls share one point budget. Step sizes and colours are static,
// so a change affects every emitter.
bool SFXEmitter::smRenderEmitters = false;
F32 SFXEmitter::smRenderPointDistance = 5.0f;
F32 SFXEmitter::smRenderRadialIncrements = 5.0f;
F32 SFXEmitter::smRenderSweepIncrements = 5.0f;
ColorI SFXEmitter::smRenderColorPlayingInRange(50, 255, 50, 255);
ColorI SFXEmitter::smRenderColorPlayingOutOfRange(50, 128, 50, 255);
ColorI SFXEmitter::smRenderColorStoppedInRange(0, 0, 0, 255);
ColorI SFXEmitter::smRenderColorStoppedOutOfRange(128, 128, 128, 255);
ColorI SFXEmitter::smRenderColorInnerCone(0, 0, 255, 255);
ColorI SFXEmitter::smRenderColorOuterCone(255, 0, 255, 255);
ColorI SFXEmitter::smRenderColorOutsideVolume(255, 0, 0, 255);
// The alpha doubles as a switch: at 0 the sphere is not drawn at all.
ColorI SFXEmitter::smRenderColorRangeSphere(200, 0, 0, 90);

namespace
{
/// The point budget of one range drawing.
const F64 MaxFeedbackPoints = 65536.0;

GFXRenderStateDesc editorState()
{
   // Depth is tested but not written, so blended shapes do not hide one another, and culling is
   // off so the sphere also shows from inside.
   GFXRenderStateDesc desc;
   desc.zEnable = true;
   desc.zWriteEnable = false;
   desc.cullMode = GFXCullNone;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   return desc;
}

/// A spacing or step from the console: one that is not positive and finite would never end the
/// walks, and counts as the default.
F32 usableStep(F32 value)
{
   return std::isfinite(value) && value > 0.0f ? value : 5.0f;
}

F32 toRadians(F32 degrees)
{
   return degrees * F32(M_PI) / 180.0f;
}
} // namespace

struct SFXEmitter::ConeSweep
{
   F32 radial;
   F32 sweep;
   F32 spacing;
   F32 maxDistance;
   F32 referenceDistance;
   SFXDistanceModel model;
   F32 rolloff;

   // Distances below the reference count as the reference, and those above the maximum as the
   // maximum. With reference 2, maximum 10 and distance 6 the offset is 4: linear gives 1 - 4/8 =
   // 0.5, logarithmic with rolloff 1 gives 2/6.
   F32 attenuation(F32 distance) const
   {
      const F32 offset = std::min(maxDistance, std::max(distance, referenceDistance)) - referenceDistance;
      switch (model)
      {
      case SFXDistanceModelLinear:
         return maxDistance > referenceDistance ? 1.0f - offset / (maxDistance - referenceDistance) : 1.0f;
      case SFXDistanceModelLogarithmic:
      {
         const F32 below = offset * rolloff + referenceDistance;
         return below > 0.0f ? referenceDistance / below : 1.0f;
      }
      default:
         return 1.0f;
      }
   }
};

void SFXEmitter::submitRenderInstances(SceneRenderState* state)
{
   if (!SceneManager::isEditorEnabled())
      return;
   TriggerPolyhedron::submitVolume(state,
                                   ObjectRenderInst::RenderDelegate(this, &SFXEmitter::drawEditorMarker));
}

// A server object reads the source of its linked client object. Without that link or a source the
// result is SFXStatusNull, which the marker colours as stopped.
S32 SFXEmitter::playbackStatusForEditor() const
{
   const SFXEmitter* shown = this;
   if (isServerObject())
      shown = dynamic_cast<const SFXEmitter*>(clientObject());
   if (!shown || !shown->mSource)
      return SFXStatusNull;
   return shown->mSource->getLastStatus();
}

const SFXDescription& SFXEmitter::playingDescription() const
{
   if (mTrack && mTrack->getDescription())
      return *mTrack->getDescription();
   return mDescription;
}

void SFXEmitter::drawEditorMarker(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   const bool playing = playbackStatusForEditor() == SFXStatusPlaying;
   const bool inRange = listenerWithinRange();
   const ColorI& color = playing ? (inRange ? smRenderColorPlayingInRange : smRenderColorPlayingOutOfRange)
                                 : (inRange ? smRenderColorStoppedInRange : smRenderColorStoppedOutOfRange);
   draw->drawCubeShape(editorState(), Point3F(0.5f, 0.5f, 0.5f), getWorldBox().getCenter(), color);
   if ((smRenderEmitters || isSelected()) && playingDescription().mIs3D)
      drawRangeFeedback();
}

void SFXEmitter::drawRangeFeedback()
{
   // Cleared before the early exits, so a drawing that stops short does not keep the previous
   // count.
   mLastFeedbackPoints = 0;
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   const F32 maxDistance = mDescription.mMaxDistance;
   // Everything up to the matching pop is in emitter space; a return added in between would leave
   // the matrix pushed.
   device->pushWorldMatrix();
   device->multiplyWorld(getRenderTransform());
   const GFXRenderStateDesc desc = editorState();
   if (smRenderColorRangeSphere.alpha != 0)
      draw->drawSphere(desc, maxDistance, Point3F(0.0f, 0.0f, 0.0f), smRenderColorRangeSphere);

   // A range that is not positive and finite has no points to show.
   if (std::isfinite(maxDistance) && maxDistance > 0.0f)
   {
      SFXSystem* system = SFXSystem::getSingleton();
      ConeSweep sweep{usableStep(smRenderRadialIncrements),
                      usableStep(smRenderSweepIncrements),
                      usableStep(smRenderPointDistance),
                      maxDistance,
                      mDescription.mMinDistance,
                      system ? system->getDistanceModel() : SFXDistanceModelLinear,
                      system ? system->getRolloffFactor() : 1.0f};
      F64 estimate = 0.0;
      // Coarsens all three steps until the estimate fits the budget. At range 100 with steps of 5
      // it is 20 * 72 * 72 = 103680, too many; one round gives 5.5 degrees and spacing 7.5, so
      // about 13.3 * 66 * 66 = 58080 passes.
      for (;;)
      {
         estimate = F64(maxDistance / sweep.spacing) * std::ceil(360.0 / sweep.radial) *
                    std::ceil(360.0 / sweep.sweep);
         if (estimate < MaxFeedbackPoints)
            break;
         sweep.radial *= 1.1f;
         sweep.sweep *= 1.1f;
         sweep.spacing *= 1.5f;
      }
      const U32 room = U32(estimate);
      ImmediatePrim::start(GFXPointList, room);
      const F32 volume = mDescription.mVolume;
      const F32 inside = F32(mDescription.mConeInsideAngle);
      const F32 outside = F32(mDescription.mConeOutsideAngle);
      const F32 outsideVolume = mDescription.mConeOutsideVolume;
      U32 drawn = drawConePoints(sweep, inside, 0.0f, volume, volume, smRenderColorInnerCone, room);
      if (outsideVolume > 0.0f)
      {
         // The fade runs from the outer edge inwards. With cones of 90 and 180 degrees, volume 1
         // and outside volume 0.4, it starts at 0.4 and reaches 0.7 halfway, at 67.5 degrees from
         // the axis.
         drawn += drawConePoints(sweep, outside, inside, volume * outsideVolume, volume,
                                 smRenderColorOuterCone, room - drawn);
         drawn += drawConePoints(sweep, 360.0f, outside, volume * outsideVolume, volume * outsideVolume,
                                 smRenderColorOutsideVolume, room - drawn);
      }
      device->applyStateDesc(desc);
      ImmediatePrim::finish();
      mLastFeedbackPoints = drawn;
   }
   device->popWorldMatrix();
}

// The cone axis is Y. Each step tilts a ray away from it about Z, then at each spacing along the
// ray turns a point about Y, which makes a ring. Returns the points added, at most room, so the
// caller's subtraction cannot wrap.
U32 SFXEmitter::drawConePoints(const ConeSweep& sweep, F32 startAngle, F32 endAngle, F32 startVolume,
                               F32 endVolume, const ColorI& color, U32 room) const
{
   // An empty region has no points, and the step below would divide by zero.
   if (startAngle == endAngle)
      return 0;
   RotationQuatF start;
   start.setFromAngleAndAxis(Point3F(0.0f, 0.0f, 1.0f), toRadians(startAngle / 2.0f));
   RotationQuatF end;
   end.setFromAngleAndAxis(Point3F(0.0f, 0.0f, 1.0f), toRadians(endAngle / 2.0f));
   RotationQuatF turn;
   turn.setFromAngleAndAxis(Point3F(0.0f, 1.0f, 0.0f), toRadians(sweep.radial));
   // The fraction of the walk that one sweep step covers: from 90 to 0 degrees with sweep 5 it is
   // 1 / (45 / 5), about nine rays. It is negative when the end angle is larger, hence the fabs in
   // the loop.
   const F32 step = 1.0f / ((startAngle / 2.0f - endAngle / 2.0f) / sweep.sweep);
   U32 drawn = 0;
   for (F32 t = 0.0f; t < 1.0f; t += std::fabs(step))
   {
      RotationQuatF along;
      along.slerpBetween(start, end, t);
      along.normalizeInPlace();
      const F32 volume = startVolume * (1.0f - t) + endVolume * t;
      for (F32 g = sweep.spacing; g <= sweep.maxDistance; g += sweep.spacing)
      {
         ColorI shade = color;
         // Clamped before the cast, because converting an out-of-range float to U8 is undefined.
         shade.alpha = volume == 0.0f
                           ? 0
                           : U8(std::clamp(F32(color.alpha) * volume * sweep.attenuation(g), 0.0f, 255.0f));
         ImmediatePrim::setColorI(shade);
         Point3F point;
         along.rotatePoint(Point3F(0.0f, g, 0.0f), &point);
         for (F32 angle = 0.0f; angle < 360.0f; angle += sweep.radial)
         {
            if (drawn >= room)
               return drawn;
            ImmediatePrim::addVertex3fv(point);
            drawn++;
            Point3F turned;
            turn.rotatePoint(point, &turned);
            point = turned;
         }
      }
   }
   return drawn;
}
