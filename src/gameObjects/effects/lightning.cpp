// LightningData, LightningStrikeEvent and the Lightning storm: automatic and scripted strikes on
// the server, targets, strike events, and on clients the strike records, thunder and drawing.

#include "gameObjects/effects/lightning.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "math/mRandom.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The generator of the thunder index, the storm class's own.
MRandomLCG& thunderRandom()
{
   // Function-local, so the generator is built on the first thunder and then kept. Thunder picks
   // therefore take nothing from the display generator that places strikes and bolts.
   static MRandomLCG random;
   return random;
}

/// The world position of the centre of an object's box.
Point3F boxCentreOf(SceneObject* object)
{
   // The object box is unscaled, so the centre is scaled per axis before the transform turns and
   // moves it. For a box centred on its origin this is simply the object's position.
   Point3F centre = object->getObjBox().getCenter();
   const Point3F& scale = object->getScale();
   centre.set(centre.x * scale.x, centre.y * scale.y, centre.z * scale.z);
   return object->transformRef().mulP(centre);
}

struct Candidates
{
   Vector<SceneObject*> found;
};

void collectCandidate(SceneObject* object, void* key)
{
   // The key must be the address of a Candidates, as strikeRandomPoint() passes it. Objects are
   // only gathered here; the ray tests run after the box query has finished.
   static_cast<Candidates*>(key)->found.push_back(object);
}

/// Strips into the immediate-mode builder.
class ImmediateStrips : public BoltStripSink
{
public:
   void start(U32 room) override { ImmediatePrim::start(GFXTriangleStrip, room); }
   void vertex(F32 u, F32 v, const Point3F& point) override
   {
      ImmediatePrim::setTexCoord2f(u, v);
      ImmediatePrim::addVertex3fv(point);
   }
   void finish() override { ImmediatePrim::finish(); }
};
} // namespace

// --- LightningData --------------------------------------------------------------------------------

LightningData::LightningData()
{
   // Names start as the interned empty string, which preload() takes as "no texture" for that
   // slot.
   for (StringTableEntry& name : strikeTextureNames)
      name = gInternTable->intern("");
}

LightningData::~LightningData() = default;

void LightningData::packData(BitStream* stream)
{
   // The order here is the wire format: unpackData() must read the same slots in the same order.
   // Empty sound slots are written too, so the count stays fixed, and numThunders is not sent
   // because preload() works it out on each side.
   Parent::packData(stream);
   for (SFXTrack* track : thunderSounds)
      sfxWriteTrack(stream, reinterpret_cast<SimObject*>(track));
   for (StringTableEntry name : strikeTextureNames)
      stream->writePackedString(name ? name : "", 255);
   sfxWriteTrack(stream, reinterpret_cast<SimObject*>(strikeSound));
}

void LightningData::unpackData(BitStream* stream)
{
   // The sounds read here are not ready for use until preload() has passed them through
   // sfxResolve().
   Parent::unpackData(stream);
   for (SFXTrack*& track : thunderSounds)
      sfxReadTrack(stream, reinterpret_cast<void**>(&track));
   for (StringTableEntry& name : strikeTextureNames)
      name = stream->readInternedString();
   sfxReadTrack(stream, reinterpret_cast<void**>(&strikeSound));
}

bool LightningData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // The set thunder sounds first, in their order.
   U32 count = 0;
   // Packing the set sounds to the front lets playThunder() pick with an index below numThunders.
   // Slots {A, null, B} become {A, B, null, ...} with numThunders 2. The array starts zeroed, so
   // copying all of it also clears the tail.
   SFXTrack* ordered[MaxThunders] = {};
   for (SFXTrack* track : thunderSounds)
      if (track)
         ordered[count++] = track;
   std::copy(ordered, ordered + MaxThunders, thunderSounds);
   numThunders = count;
   // The server needs only the packed list and the watches: it resolves no sounds and loads no
   // textures.
   if (server)
   {
      watchReferences();
      return true;
   }

   // A sound that fails to resolve is logged but does not fail the preload, so the storm still
   // works without it.
   for (SFXTrack*& track : thunderSounds)
   {
      String error;
      if (track && !sfxResolve(&track, error))
         Con::errorPrintf("LightningData::preload: Invalid packet: %s", error.chars());
   }
   String error;
   if (strikeSound && !sfxResolve(&strikeSound, error))
      Con::errorPrintf("LightningData::preload: Invalid packet: %s", error.chars());
   // A sound that did not resolve leaves a gap: count again.
   count = 0;
   for (SFXTrack* track : thunderSounds)
      if (track)
         ordered[count++] = track;
   // The array still holds entries from the first pass beyond the new count, so the slots are
   // cleared first and only the counted part is copied back.
   std::fill(thunderSounds, thunderSounds + MaxThunders, nullptr);
   std::copy(ordered, ordered + count, thunderSounds);
   numThunders = count;
   watchReferences();

   // Without a graphics device the texture handles stay empty and the rest of the datablock still
   // loads.
   if (GFXDevice::get())
      for (U32 i = 0; i < MaxTextures; i++)
         if (strikeTextureNames[i] && strikeTextureNames[i][0])
         {
            // A client loads only what a server may name: a servable file of the game volume.
            String path(strikeTextureNames[i]);
            if (NetConnection::servableFilePath(strikeTextureNames[i], path))
               strikeTextures[i] = GFXTexHandle(path, &GFXDefaultStaticDiffuseProfile,
                                                String::formatted("%s() - strikeTextures[%d] (line %d)",
                                                                  "LightningData::preload", S32(i), 285));
         }
   return true;
}

// Must run after the slots have their final contents; both paths through preload() call it after
// their last change to the sounds.
void LightningData::watchReferences()
{
   // Watched anew once resolved: the sounds read from the network come without a watch.
   dropAllWatches();
   WatchedSlot::watch(this, thunderSounds, MaxThunders);
   WatchedSlot::watch(this, &strikeSound);
}

void LightningData::onWatchedObjectDeleted(SimObject* object)
{
   // A forgotten thunder leaves a gap that plays nothing.
   WatchedSlot::forget(thunderSounds, MaxThunders, object);
   WatchedSlot::forget(strikeSound, object);
   Parent::onWatchedObjectDeleted(object);
}

// --- LightningStrikeEvent -----------------------------------------------------------------------------

LightningStrikeEvent::LightningStrikeEvent(Lightning* storm, F32 fx, F32 fy, SceneObject* target)
    : mFx(fx), mFy(fy), mTarget(target), mStorm(storm)
{
}

LightningStrikeEvent::~LightningStrikeEvent() = default;

// Ghost indexes belong to one connection, so they are looked up here, when the event is written
// for that connection. If the storm has no ghost there, a single 0 bit is the whole event.
void LightningStrikeEvent::pack(NetConnection* connection, BitStream* stream)
{
   Lightning* storm = mStorm;
   const S32 stormGhost = storm && connection ? connection->ghostIndexOf(storm) : -1;
   if (!stream->putFlag(stormGhost != -1))
      return;
   // The range 0 to 4096 holds 4097 values and so takes 13 bits, the width unpack() reads.
   stream->writeIntInRange(stormGhost, 0, 4096);
   // Ten bits give at most 1024 steps, about half a unit across an area 512 units wide.
   stream->writeUnitFloat(mFx, 10);
   stream->writeUnitFloat(mFy, 10);
   SceneObject* target = mTarget;
   // The connection is known to be set here, since a null one gives a storm index of -1 and
   // returns above.
   const S32 targetGhost = target ? connection->ghostIndexOf(target) : -1;
   if (stream->putFlag(targetGhost != -1))
      stream->writeIntInRange(targetGhost, 0, 4096);
}

void LightningStrikeEvent::unpack(NetConnection* connection, BitStream* stream)
{
   // Both references are cleared first, so an event without a storm leaves nothing for
   // applyOnReceiver() to act on.
   mStorm = nullptr;
   mTarget = nullptr;
   if (!stream->getFlag())
      return;
   const S32 stormGhost = S32(stream->readIntBits(13));
   // A ghost index beyond the connection's ghosts names no storm.
   Lightning* storm = nullptr;
   if (connection)
      storm = dynamic_cast<Lightning*>(connection->localGhostAt(stormGhost));
   // The rest is read even when the storm was not found, so that the stream stands at the end of
   // this event for whatever follows.
   mStorm = storm;
   mFx = stream->readUnitFloat(10);
   mFy = stream->readUnitFloat(10);
   if (stream->getFlag())
   {
      const S32 targetGhost = S32(stream->readIntBits(13));
      SceneObject* target = nullptr;
      if (connection)
         target = dynamic_cast<SceneObject*>(connection->localGhostAt(targetGhost));
      mTarget = target;
      // The strike still happens without its target: performStrike() falls back to the point given
      // by the fractions.
      if (!target)
         Con::errorPrintf("LightningStrikeEvent::unpack: could not resolve target ghost properly");
   }
}

void LightningStrikeEvent::applyOnReceiver(NetConnection*)
{
   // The storm may be missing because its ghost was not found; the strike is then dropped.
   if (Lightning* storm = mStorm)
      storm->performStrike(mFx, mFy, mTarget);
}

// --- Lightning ------------------------------------------------------------------------------------

Lightning::Lightning()
{
   mTypeMask |= StaticObjectType | EnvironmentObjectType;
   mDefaultTypeMask = mTypeMask;
   // ScopeAlways ghosts the storm to clients wherever they are, and a strike event can name the
   // storm only through such a ghost.
   addNetFlags(Ghostable | ScopeAlways);
   mObjScale.set(512.0f, 512.0f, 300.0f);
}

Lightning::~Lightning()
{
   // The storm owns its records through plain pointers; this frees those that have not yet run out
   // in advanceFrame().
   for (StrikeRecord* record : mStrikes)
      delete record;
}

bool Lightning::onNewDataBlock(GameBaseData* data, bool reload)
{
   // The type is checked before the parent is told, so a datablock of another class is refused and
   // mLightningData keeps its old value.
   LightningData* lightningData = dynamic_cast<LightningData*>(data);
   if (!lightningData || !Parent::onNewDataBlock(data, reload))
      return false;
   mLightningData = lightningData;
   callDataBlockOnNewDataBlock();
   return true;
}

bool Lightning::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A unit box centred on the origin makes the scale the full size of the area: a scale of 512
   // reaches 256 units to each side of the position. The world bounds depend on it and so are
   // updated afterwards.
   setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   updateWorldBounds();
   attachToScene();
   return true;
}

void Lightning::onRemove()
{
   detachFromScene();
   if (getContainer())
      getContainer()->removeObject(this);
   Parent::onRemove();
}

U32 Lightning::strikeInterval() const
{
   // Keeps zero out of the division and a negative rate out of the unsigned conversion. A rate of
   // 12 gives 60 / 12 * 1000 = 5000 ms.
   if (strikesPerMinute <= 0)
      return 0;
   return U32(60.0 / double(strikesPerMinute) * 1000.0);
}

void Lightning::tickStep(const Move*)
{
   if (isClientObject() || isMarkedHidden())
      return;
   // Each tick counts as 32 ms, the same unit strikeInterval() returns.
   mStrikeAccumulator += 32;
   const U32 interval = strikeInterval();
   if (interval == 0)
      return;
   // At most one strike per tick. The interval is subtracted rather than the counter cleared, so
   // the remainder carries over and the average rate holds. At 5000 ms the 157th tick reaches 5024
   // and strikes, leaving 24, and the next strike comes after 156 ticks.
   if (mStrikeAccumulator > interval)
   {
      strikeRandomPoint();
      mStrikeAccumulator -= interval;
   }
}

void Lightning::sendStrike(F32 fx, F32 fy, SceneObject* target)
{
   SimGroup* clients = Sim::getClientGroup();
   if (!clients)
      return;
   // Each client connection gets its own event object, and group members that are not network
   // connections are skipped.
   for (U32 i = 0; i < clients->size(); i++)
      if (NetConnection* connection = dynamic_cast<NetConnection*>(clients->at(i)))
         connection->queueNetEvent(new LightningStrikeEvent(this, fx, fy, target));
}

void Lightning::strikeRandomPoint()
{
   if (isClientObject())
      return;
   MRandomGenerator& random = EffectRandom::display();
   // The y fraction is drawn before x; swapping the two would change the strikes that a given
   // generator state produces.
   const F32 fy = random.randomUnit();
   const F32 fx = random.randomUnit();
   const Point3F& position = transformPosition();
   const Point3F& scale = getScale();
   // Fractions of 0 to 1 map to the area around its centre: with a width of 512, 0.75 gives 384 -
   // 256 = 128 units past the centre. The z value is unused, as the search spans top to bottom.
   const Point3F point =
       position + Point3F(fx * scale.x - scale.x * 0.5f, fy * scale.y - scale.y * 0.5f, 0.0f);
   const F32 top = position.z + scale.z * 0.5f;
   const F32 bottom = position.z - scale.z * 0.5f;

   // A square column around the strike point, strikeRadius to each side and as tall as the storm.
   // An object outside it cannot be hit by this strike.
   const Box3F search(Point3F(point.x - strikeRadius, point.y - strikeRadius, bottom),
                      Point3F(point.x + strikeRadius, point.y + strikeRadius, top));
   Candidates candidates;
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   container.visitObjectsInBox(search, PlayerObjectType | VehicleObjectType, collectCandidate, &candidates);
   SceneObject* best = nullptr;
   Point3F bestCentre(0.0f, 0.0f, 0.0f);
   for (SceneObject* candidate : candidates.found)
   {
      const Point3F centre = boxCentreOf(candidate);
      RayHitInfo hit;
      // The ray runs straight down through the candidate's centre and tests every object type, so
      // a roof or anything else above the candidate shields it.
      if (!container.traceRay(Point3F(centre.x, centre.y, top), Point3F(centre.x, centre.y, bottom),
                              0xFFFFFFFFu, &hit) ||
          hit.object != candidate)
         continue;
      // The highest centre wins; on a tie the candidate found first stays.
      if (!best || centre.z > bestCentre.z)
      {
         best = candidate;
         bestCentre = centre;
      }
   }
   SceneObject* target = nullptr;
   // The chance is drawn only when there is a candidate, so a strike on empty ground takes two
   // random numbers and not three.
   if (best && chanceToHitTarget >= random.randomUnit())
   {
      // A player without a controlling connection is spared: no damage is reported and the event
      // carries no target. Vehicles are hit whether or not anyone controls them.
      GameBase* game = dynamic_cast<GameBase*>(best);
      const bool uncontrolledPlayer =
          (best->getTypeMask() & PlayerObjectType) && (!game || !game->controllingConnection());
      if (!uncontrolledPlayer)
      {
         target = best;
         applyDamage(bestCentre, Point3F(0.0f, 0.0f, 1.0f), best);
      }
   }
   // Clients are told of misses as well. The fractions go along with a target too, for a client
   // that cannot resolve its ghost.
   sendStrike(fx, fy, target);
}

void Lightning::warningFlashes()
{
   if (isClientObject())
      return;
   MRandomGenerator& random = EffectRandom::display();
   SimGroup* clients = Sim::getClientGroup();
   if (!clients)
      return;
   // Each client gets its own random point, so they see different flashes. No damage is reported
   // and the strike timer is left alone.
   for (U32 i = 0; i < clients->size(); i++)
      if (NetConnection* connection = dynamic_cast<NetConnection*>(clients->at(i)))
      {
         const F32 fx = random.randomUnit();
         const F32 fy = random.randomUnit();
         connection->queueNetEvent(new LightningStrikeEvent(this, fx, fy, nullptr));
      }
}

F32 Lightning::terrainHeightAt(F32 x, F32 y)
{
   RayHitInfo hit;
   // The ray spans 100000 units up and down, so terrain outside the storm's own height range is
   // still found.
   if (SceneContainer::global().traceRay(Point3F(x, y, 1.0e5f), Point3F(x, y, -1.0e5f), TerrainObjectType,
                                         &hit))
      return hit.point.z;
   return 0.0f;
}

void Lightning::performStrike(F32 fx, F32 fy, SceneObject* target)
{
   const Point3F& position = transformPosition();
   const Point3F& scale = getScale();
   Point3F hitPoint;
   // A target is struck where this client currently has it, whatever the fractions say.
   if (target)
      hitPoint = boxCentreOf(target);
   else
   {
      // The same mapping as in strikeRandomPoint(), so the client arrives at the server's point to
      // within the 10-bit rounding.
      hitPoint.x = fx * scale.x + position.x - scale.x * 0.5f;
      hitPoint.y = fy * scale.y + position.y - scale.y * 0.5f;
      RayHitInfo hit;
      // Water and static shapes within the storm's height come first; terrain is asked only when
      // the ray meets neither.
      if (SceneContainer::global().traceRay(Point3F(hitPoint.x, hitPoint.y, position.z + scale.z * 0.5f),
                                            Point3F(hitPoint.x, hitPoint.y, position.z - scale.z * 0.5f),
                                            WaterObjectType | StaticShapeObjectType, &hit))
         hitPoint.z = hit.point.z;
      else
         hitPoint.z = terrainHeightAt(hitPoint.x, hitPoint.y);
   }

   StrikeRecord* record = new StrikeRecord();
   record->x = hitPoint.x;
   record->y = hitPoint.y;
   // The storm owns the record from here on; advanceFrame() or the destructor deletes it.
   mStrikes.push_front(record);
   MRandomGenerator& random = EffectRandom::display();
   for (LightningBoltPath& bolt : record->bolts)
   {
      const F32 r1 = random.randomUnit();
      const F32 r2 = random.randomUnit();
      // Each bolt starts at the top of the area, in a square reaching boltStartRadius to each side
      // of the hit point. All three end at the same point.
      bolt.start.set(hitPoint.x + (r2 * 2.0f - 1.0f) * boltStartRadius,
                     hitPoint.y + (r1 * 2.0f - 1.0f) * boltStartRadius, position.z + scale.z * 0.5f);
      bolt.end = hitPoint;
      bolt.width = strikeWidth;
      bolt.majorNodeCount = 10;
      bolt.majorBendAngle = 30.0f;
      bolt.minorNodeCount = 4;
      bolt.minorBendAngle = 15.0f;
      // The major chain must come first, because the minor chains and the branches are built from
      // its nodes.
      bolt.scatterMajorChain(random);
      bolt.buildMinorChains(random);
      bolt.sproutBranches(random);
      bolt.lifetime = 1.0f;
      bolt.fadeTime = 0.2f;
      // Separate delays of up to a quarter of a second keep the three bolts from appearing
      // together.
      bolt.showDelay = random.randomUnit() * 0.25f;
   }
   scheduleThunder(hitPoint);
   if (mLightningData && mLightningData->strikeSound)
   {
      MatrixF at;
      at.setPosition(hitPoint);
      // Counted even when there is no sound system to play it.
      mStrikeSoundsPlayed++;
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->playOneShot(mLightningData->strikeSound, &at, nullptr, -1.0f);
   }
}

void Lightning::scheduleThunder(const Point3F& hitPoint)
{
   if (!mLightningData || mLightningData->numThunders == 0)
      return;
   GameConnection* connection = GameConnection::getConnectionToServer();
   MatrixF camera;
   // Without a camera there is no distance to delay by, so the strike gets no thunder.
   if (!connection || !connection->computeCameraTransform(0.0f, &camera))
      return;
   const Point3F eye = camera.getPosition();
   const F32 dx = hitPoint.x - eye.x;
   const F32 dy = hitPoint.y - eye.y;
   // Only the horizontal distance counts: 660 units give a cue of 2 seconds. Anything within about
   // 9.9 units falls under the 0.03 second limit and is heard at once.
   const F32 delay = std::sqrt(dx * dx + dy * dy) / SpeedOfSound;
   if (delay <= 0.03f)
      playThunder();
   else
      mThunderCues.push_front(delay);
}

void Lightning::playThunder()
{
   if (!mLightningData || mLightningData->numThunders == 0)
      return;
   // The zero check above also guards this modulo. The pick and the count come before the sound
   // system is asked for, so they do not depend on its presence.
   const U32 index = thunderRandom().next31() % mLightningData->numThunders;
   mThundersPlayed++;
   if (SFXSystem* system = SFXSystem::getSingleton())
      if (SFXTrack* track = mLightningData->thunderSounds[index])
         system->playOneShot(track, nullptr, nullptr, -1.0f);
}

void Lightning::advanceFrame(F32 seconds)
{
   // Walked from the back, so erasing an entry does not disturb the indexes still to be visited.
   for (S32 i = S32(mStrikes.size()) - 1; i >= 0; i--)
   {
      StrikeRecord* record = mStrikes[U32(i)];
      for (LightningBoltPath& bolt : record->bolts)
         bolt.advanceTime(seconds);
      record->age += seconds;
      // The record's 1.6 seconds outlast its bolts: a show delay of up to 0.25 plus about 0.8
      // until full transparency.
      if (record->age > record->lifetime)
      {
         delete record;
         mStrikes.erase(U32(i));
      }
   }
   for (S32 i = S32(mThunderCues.size()) - 1; i >= 0; i--)
   {
      mThunderCues[U32(i)] -= seconds;
      // Written as a negated test so that a NaN cue is dropped as well, instead of staying in the
      // list for good.
      if (!(mThunderCues[U32(i)] > 0.0f))
      {
         mThunderCues.erase(U32(i));
         playThunder();
      }
   }
}

ColorF Lightning::boltColor(const LightningBoltPath& bolt) const
{
   // Alpha falls as the fade fraction rises and is held at 0 once the fraction passes 1. At a
   // fraction of 0.7 the alpha is 0.3. The alpha of fadeColor itself is not used.
   if (bolt.fading)
      return ColorF(fadeColor.red, fadeColor.green, fadeColor.blue, std::max(0.0f, 1.0f - bolt.fadeFraction));
   return color;
}

void Lightning::drawStrikes(const Point3F& camera, BoltStripSink& sink)
{
   MRandomGenerator& random = EffectRandom::display();
   for (StrikeRecord* record : mStrikes)
      for (LightningBoltPath& bolt : record->bolts)
      {
         const ColorF c = boltColor(bolt);
         // Set once per bolt: drawStrip() sets no colour, so the branches take that of their bolt.
         ImmediatePrim::setColor4f(c.red, c.green, c.blue, c.alpha);
         bolt.drawStrip(camera, sink, random);
      }
}

void Lightning::submitRenderInstances(SceneRenderState* state)
{
   if (!state || mStrikes.empty())
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->clear();
   // Drawing is deferred: the pass calls renderStrikes() later, so the storm must still exist
   // then.
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &Lightning::renderStrikes);
   inst->type = RenderInstType::Foliage().key();
   pass->addInstance(inst);
}

void Lightning::renderStrikes(ObjectRenderInst*, SceneRenderState* state, MatInstance* overrideMaterial)
{
   GFXDevice* device = GFXDevice::get();
   // Passes that impose their own material draw no lightning.
   if (overrideMaterial || !device || !state)
      return;
   // Additive, both faces, depth-tested without depth writes; made once per device.
   static GFXStateBlockRef additive;
   static GFXDevice* madeFor = nullptr;
   // The block belongs to the device that made it, so a different device gets a new one.
   if (!additive || madeFor != device)
   {
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendOne, GFXBlendOpAdd);
      desc.cullDefined = true;
      desc.cullMode = GFXCullNone;
      desc.zDefined = true;
      desc.zEnable = true;
      desc.zWriteEnable = false;
      additive = device->stateBlockFor(desc);
      madeFor = device;
   }
   device->applyStateBlock(additive);
   // Only the first texture is used for drawing. Without a datablock a null texture is bound.
   GFXTextureObject* texture = mLightningData ? mLightningData->strikeTextures[0].get() : nullptr;
   device->bindTexture(0, texture);
   ImmediateStrips strips;
   drawStrikes(state->getCameraPosition(), strips);
}

U32 Lightning::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag(mask & (InitialUpdateMask | EditedMask)))
   {
      const Point3F position = transformPosition();
      const Point3F& scale = getScale();
      // These 16 floats are read back by position in unpackUpdate(), so any change to the order or
      // count must be made in both. The colours go without their alpha.
      for (F32 value : {position.x, position.y, position.z, scale.x, scale.y, scale.z, strikeWidth,
                        chanceToHitTarget, strikeRadius, boltStartRadius, color.red, color.green, color.blue,
                        fadeColor.red, fadeColor.green, fadeColor.blue})
         stream->writeF32(value);
      stream->writeByte(U8(useFog ? 1 : 0));
      stream->writeU32(U32(strikesPerMinute));
   }
   return retMask;
}

void Lightning::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   // Everything is read into locals first, and members change only after the stream and all the
   // values pass their checks. A bad packet therefore leaves the settings as they were.
   F32 values[16];
   for (F32& value : values)
      stream->readF32(value);
   U8 fog = 0;
   stream->readByte(fog);
   S32 perMinute = 0;
   stream->readU32(perMinute);
   if (stream->hasError())
      return;
   // One infinity or NaN rejects the whole section, before it can reach the transform or the
   // bounds.
   for (F32 value : values)
      if (!std::isfinite(value))
      {
         NetConnection::recordPacketError("Invalid packet Lightning::unpackUpdate()");
         return;
      }
   placeAt(Point3F(values[0], values[1], values[2]));
   mObjScale.set(values[3], values[4], values[5]);
   strikeWidth = values[6];
   chanceToHitTarget = values[7];
   strikeRadius = values[8];
   boltStartRadius = values[9];
   color.red = values[10];
   color.green = values[11];
   color.blue = values[12];
   fadeColor.red = values[13];
   fadeColor.green = values[14];
   fadeColor.blue = values[15];
   useFog = fog != 0;
   strikesPerMinute = perMinute;
   // The scale was set directly, so the bounds must follow. Before the object is added this is
   // left to onAdd(), which sets the box first.
   if (isProperlyAdded())
      updateWorldBounds();
}
