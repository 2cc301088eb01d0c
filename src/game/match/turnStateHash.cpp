#include "game/match/turnState.h"

#include "core/stream/memStream.h"
#include "core/util/hashFunction.h"
#include "game/encounter/gambitArea.h"
#include "game/encounter/gameTrigger.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallBase.h"
#include "game/world/wallDebris.h"

#include <cstring>

// The state hash: every value the simulation reads from a turn state is appended, in list order,
// to one byte buffer, which is hashed at the end. Floats enter by their bits, names by their text
// (never by an interned address), objects and plans by value or by id, never by pointer, so the
// hash is the same in every process and heap layout.
//
// Left out, each for the reason given:
// - ObjectBase::displayLink, displayStamp, displayRect: the display object and what it shows;
//   ObjectBase::cameraHidden: walls the replay camera keeps out of the level display;
//   ObjectBase::drawsInPlanView: whether the plan view's overlay asks the object to draw.
// - ObjectBase::lastSeenTime, knownToTeam, lastSeenPosition, lastSeenRotation, knownToAll,
//   hasBeenSeen, sighted: what each side has seen (per-side visibility, applied for display and
//   for the files each side receives); likewise GamePlayerState::lastSeenStance and
//   lastSeenPostBoundary, the rest of a unit's sighting.
// - ObjectBase::turnContext, inPlannerCopy, GamePlayerState::turnState: links to the state that
//   holds the object and the mark of a planner copy.
// - GamePlayerState::displayTta, displayTtaFloor: the aim bar, eased toward tta each frame.
// - GamePlayerState::focusShotDisplayTicks: how long the focus-shot marker stays on screen.
// - GamePlayerState::muzzleBrightness, muzzleFlashVariant: the muzzle flash, set on real ticks.
// - GamePlayerState::deathAnim, deathHeading, bloodSpawned, bloodDirection, gibCount, gibsToAdd,
//   gibSpread, gibSize, deathBodyTransform, deathPose, gibs, bloodPool, bloodSprays, corpseSlide,
//   corpseSlideZ, corpseOffset, corpseOffsetZ: death effects, made only for a unit with a display object and
//   drawn from the display's generators; nothing in the simulation reads them.
// - TurnState::ownerThread, serial, destroying, activated, hits, candidates: who made the state,
//   its identity, and scratch lists of the casts.
// - Plans: shared and never written by the simulation; they enter as which plan (name and unit
//   id) and where execution stands. Their content is compared through the saved files.
// - GameTerrain::wallMesh, outlineEdges, revision: display geometry and the rebuild stamp.
// - TurnState::sourceName: the path of the file the state was loaded from, read by nothing in the
//   simulation; the same match loaded from another file hashes alike.
// - GamePlayerState::killList, friendlyFireList, aiControlledOnHumanSide, aiOverride, behaviourName:
//   read only by the planner (its test runs empty the two lists first), never by the simulation.
// - GamePlayerState::spooked, focusKills: read only by script queries; the simulation neither sets
//   nor reads them.
// - GamePlayerState::selectable: whether the player could select the unit at the turn start, as
//   the plan view's test answers for the viewing side (its team, the last seek); each side records
//   its own, and nothing in the simulation reads it.

namespace
{
typedef Vector<U8> Bytes;

void addBytes(Bytes& h, const void* data, U32 size)
{
   const U8* bytes = static_cast<const U8*>(data);
   for (U32 i = 0; i < size; i++)
      h.push_back(bytes[i]);
}

void add(Bytes& h, bool value)
{
   h.push_back(value ? 1 : 0);
}
void add(Bytes& h, U8 value)
{
   h.push_back(value);
}
void add(Bytes& h, U16 value)
{
   addBytes(h, &value, sizeof(value));
}
void add(Bytes& h, S32 value)
{
   addBytes(h, &value, sizeof(value));
}
void add(Bytes& h, U32 value)
{
   addBytes(h, &value, sizeof(value));
}
void add(Bytes& h, F32 value)
{
   U32 bits = 0;
   std::memcpy(&bits, &value, sizeof(bits));
   add(h, bits);
}
void add(Bytes& h, const Point2F& value)
{
   add(h, value.x);
   add(h, value.y);
}
void add(Bytes& h, const Point3F& value)
{
   add(h, value.x);
   add(h, value.y);
   add(h, value.z);
}
void add(Bytes& h, const RectF& value)
{
   add(h, value.point);
   add(h, value.extent);
}
void add(Bytes& h, const ColorF& value)
{
   add(h, value.red);
   add(h, value.green);
   add(h, value.blue);
   add(h, value.alpha);
}
/// Names by their text; null and "" differ.
void addName(Bytes& h, const char* text)
{
   if (!text)
   {
      h.push_back(0xff);
      return;
   }
   addBytes(h, text, U32(std::strlen(text)));
   h.push_back(0);
}
void add(Bytes& h, StringTableEntry value)
{
   addName(h, value);
}
void add(Bytes& h, const GamePlayerData* value)
{
   addName(h, value ? value->getName() : nullptr);
}
void add(Bytes& h, const PlayerAnimData* value)
{
   addName(h, value ? value->getName() : nullptr);
}
void add(Bytes& h, const UnitAISetting& value)
{
   addName(h, value.type ? value.type->getName() : nullptr);
   for (StringTableEntry argument : value.arguments)
      add(h, argument);
}
void add(Bytes& h, const CheckPoint& value)
{
   add(h, value.state);
   add(h, value.point);
   add(h, value.delay);
   add(h, value.overLowObstacles);
}
void add(Bytes& h, const PolygonSet& value)
{
   add(h, value.vertices().size());
   for (const PolygonSet::Vertex& vertex : value.vertices())
   {
      add(h, vertex.x);
      add(h, vertex.y);
      add(h, vertex.z);
   }
   add(h, value.contours().size());
   for (const PolygonSet::Contour& contour : value.contours())
   {
      add(h, contour.firstVertex);
      add(h, contour.vertexCount);
      add(h, contour.firstChild);
      add(h, contour.childCount);
      add(h, contour.flags);
   }
}
/// A record as its writer stores it: its length, then its bytes.
template<class Write> void addRecord(Bytes& h, Write write)
{
   MemStream stream(256, true, true);
   write(stream);
   add(h, U32(stream.tell()));
   addBytes(h, stream.getBuffer(), U32(stream.tell()));
}

void add(Bytes& h, const GambitAreaList& value)
{
   addRecord(h, [&](Stream& stream) { value.write(stream); });
}
void add(Bytes& h, const PlanExecInfo& info);
void add(Bytes& h, const GameTrigger* trigger);

template<class T> void add(Bytes& h, const DeepCopyPtr<T>& value)
{
   add(h, value.get() != nullptr);
   if (value.get())
      add(h, *value.get());
}
template<class T> void add(Bytes& h, const Vector<T>& list)
{
   add(h, list.size());
   for (const T& item : list)
      add(h, item);
}
void add(Bytes& h, const GameTrigger* trigger)
{
   addName(h, trigger ? trigger->name : nullptr);
}

/// Which plan and where execution stands.
void add(Bytes& h, const PlanExecInfo& info)
{
   addName(h, info.plan ? info.plan->name : nullptr);
   add(h, info.unitId);
   add(h, info.currentEdgeID);
   add(h, info.timeIntoTimeEdge);
   add(h, info.percentIntoPosEdge);
   add(h, info.lastOrderStackExecuted);
   add(h, info.lastOrderExecuted);
   add(h, info.inDuringOrder);
   add(h, info.firstTickPending);
   add(h, info.finishedPlan);
   add(h, info.finishAndSplit);
   add(h, info.noMoreExecutionForNow);
   add(h, info.stopTickAfterReset);
   add(h, info.actionTimer);
   add(h, info.buffer);
}
void add(Bytes& h, const UnitPlanList& list)
{
   add(h, list.plans.size());
   for (const StrongRefPtr<Plan>& plan : list.plans)
   {
      addName(h, plan ? plan->name : nullptr);
      add(h, plan ? plan->unitId : -1);
   }
   add(h, list.execInfos);
   add(h, list.current);
}

void add(Bytes& h, const UnitPlanFlags& flags)
{
   add(h, flags.movingAlongEdge);
   add(h, flags.waiting);
   add(h, flags.waitingUntil);
   add(h, flags.pauseIfEngaged);
   add(h, flags.stopOnEngage);
   add(h, flags.reactionMove);
   add(h, flags.returningToStart);
   add(h, flags.orderHold);
   add(h, flags.postBoundaryState);
   add(h, flags.boundaryExempt);
   add(h, flags.holdWhileInactive);
   add(h, flags.hasPathTarget);
   add(h, flags.pathTarget);
   add(h, flags.savedAimMode);
   add(h, flags.savedAimPoint);
   add(h, flags.lookTimer);
   add(h, flags.fireCountdown);
   add(h, flags.firedIndirect);
   add(h, flags.indirectShots);
   add(h, flags.signalSavedMoving);
   add(h, flags.hackPanelId);
   add(h, flags.hackStart);
}

void add(Bytes& h, const UnitReaction& reaction)
{
   const ReactionData& data = reaction.data;
   add(h, data.trigger);
   add(h, data.int1);
   add(h, data.action);
   add(h, data.float1);
   add(h, data.float2);
   addName(h, data.text);
   addName(h, data.specUnitName);
   add(h, data.specUnitId);
   addName(h, data.secondUnitName);
   add(h, data.secondUnitId);
   addName(h, data.zoneName);
   // The serial itself depends on the process; whether the name found a zone does not.
   add(h, data.zoneSerial != -1);
   addName(h, data.targetSplit);
   add(h, data.justWait);
   add(h, reaction.primed);
   add(h, reaction.fired);
   add(h, reaction.seenPos);
   add(h, reaction.index);
   // The source by where it stands: the plan's name and unit, then the indices.
   const Plan* plan = reaction.plan.get();
   add(h, plan != nullptr);
   addName(h, plan ? plan->name : nullptr);
   add(h, plan ? plan->unitId : -1);
   add(h, reaction.sourceEdge);
   add(h, reaction.sourceStack);
   add(h, reaction.sourceOrder);
   add(h, reaction.takenCount);
}

void addObjectBase(Bytes& h, const ObjectBase& object)
{
   add(h, object.objectType);
   add(h, object.id);
   add(h, object.position);
   add(h, object.rotation);
   add(h, object.scale);
   add(h, object.velocity);
   add(h, object.isVolume);
   add(h, object.bulletFlag);
   add(h, object.deleted);
   add(h, object.visible);
   add(h, object.team);
   add(h, object.worldRect);
   add(h, object.localRect);
   add(h, object.isUnit);
   add(h, object.name);
   add(h, object.keepVisibleMs);
   add(h, object.deactivated);
   add(h, object.chainDetonated);
   add(h, object.inFogZone);
   add(h, object.spareFlag);
}

/// Where execution stands in the current plan, without the list of plans: states whose units
/// hold other plan lists but stand alike.
void addCurrentCursor(Bytes& h, const UnitPlanList& list)
{
   add(h, list.current);
   add(h, U32(list.current) < list.execInfos.size());
   if (U32(list.current) < list.execInfos.size())
      add(h, list.execInfos[U32(list.current)]);
}

void hashUnit(Bytes& h, const GamePlayer& unit, bool planLists)
{
   addObjectBase(h, unit);
   const GamePlayerState& s = unit;
   add(h, s.dataBlock);
   add(h, s.animDataBlock);
   add(h, s.nameString);
   add(h, s.unitName);
   add(h, s.hasUnitName);
   add(h, s.unitAI);
   add(h, s.cityAgentName);
   add(h, s.teamType);
   add(h, s.iconType);
   add(h, s.visionAngle);
   add(h, s.fovTtaPenalty);
   add(h, s.fovFactor);
   add(h, s.speedStanding);
   add(h, s.speedDucking);
   add(h, s.msFor20Standing);
   add(h, s.msFor20Ducking);
   add(h, s.msFor20StandingDiagonal);
   add(h, s.msFor20DuckingDiagonal);
   add(h, s.engageOnAdvantage);
   if (planLists)
      add(h, s.plans);
   else
      addCurrentCursor(h, s.plans);
   add(h, s.planFlags);
   add(h, U32(s.reactions.size()));
   for (const UnitReaction& reaction : s.reactions)
      add(h, reaction);
   add(h, s.hasMoveTarget);
   add(h, s.moveTarget);
   add(h, s.hasHeadingTarget);
   add(h, s.headingTarget);
   add(h, s.onDynamicPath);
   add(h, s.dynamicPath);
   add(h, s.dynamicPathEnd);
   add(h, s.hasDynamicMoveTarget);
   add(h, s.dynamicMoveTarget);
   add(h, s.dynamicMoveKind);
   add(h, s.stationaryTicks);
   add(h, s.movedThisTick);
   add(h, s.wallClipFailed);
   add(h, s.crowdSlowdownMs);
   add(h, s.speedOverride);
   add(h, s.speedOverrideValue);
   add(h, s.positionHistory);
   add(h, s.lastUnengagedPosition);
   add(h, s.lastStillPosition);
   add(h, s.stance);
   add(h, s.msSinceStanceChange);
   add(h, s.standUpTime);
   add(h, s.specialAnimPlaying);
   add(h, s.shieldRaised);
   add(h, s.runningUnaimed);
   add(h, s.baseAnim);
   add(h, s.specialAnim);
   add(h, s.holdAnim);
   add(h, s.baseAnimStart);
   add(h, s.upperAnimStart);
   add(h, s.shieldAmount);
   add(h, s.shieldTimer);
   add(h, s.aimMode);
   add(h, s.aimPoint);
   add(h, s.aimSetTime);
   add(h, s.aimFinished);
   add(h, s.aimWithoutTarget);
   add(h, s.targetId);
   add(h, s.previousTargetId);
   add(h, s.targetLostTime);
   add(h, s.lastTargetId);
   add(h, s.lastTargetPosition);
   add(h, s.lastTargetSelfPosition);
   add(h, s.lastTargetSeenTime);
   add(h, s.headingBeforeTarget);
   add(h, s.msSinceTargetChange);
   add(h, s.ticksWithoutTarget);
   add(h, s.tta);
   add(h, s.ttaFloor);
   add(h, s.aimedTime);
   add(h, s.ttaAtAcquire);
   add(h, s.timeToKillAtAcquire);
   add(h, s.targetCoverTowardMe);
   add(h, s.targetCover);
   add(h, s.fireThreshold);
   add(h, s.msSinceShot);
   add(h, s.lastNewTargetTime);
   add(h, s.aimMultiplier);
   add(h, s.bulletsBeforeHit);
   add(h, s.forcedShots);
   add(h, s.engaged);
   add(h, s.engageOnSight);
   add(h, s.standAndFight);
   add(h, s.acquiredWhileMoving);
   add(h, s.acquiredWhileAiming);
   add(h, s.maxTargetDistance);
   add(h, s.advantageShot);
   add(h, s.advantageShotTargetId);
   add(h, s.advantageShotTime);
   add(h, s.lastShotTime);
   add(h, s.lastFocusShotTime);
   add(h, s.focusShotCount);
   add(h, s.focusShotFrom);
   add(h, s.focusShotAt);
   add(h, s.shotsFired);
   add(h, s.firedAGun);
   add(h, s.incomingLethal);
   add(h, s.incomingTime);
   add(h, s.incomingBullet);
   add(h, s.doubleKilled);
   add(h, s.thrownGrenadeIds);
   add(h, s.grenadeRange);
   add(h, s.aware);
   add(h, s.awareTime);
   add(h, s.goesToAIOnAware);
   add(h, s.awareOfIds);
   add(h, s.awareOfTimes);
   add(h, s.awareBroadcastPending);
   add(h, s.sawEnemyThisTick);
   add(h, s.targetedByEnemy);
   add(h, s.enemyWithin350);
   add(h, s.fogZoneTicks);
   add(h, s.wasInFogZone);
   add(h, s.leftFogOnce);
   add(h, s.sideStatus);
   add(h, s.sideShowPlan);
   add(h, s.sideCancelledTime);
   add(h, s.futureSideCancelTime);
   add(h, s.cancelSideAtTimeSet);
   add(h, s.cancelSideAtTime);
   add(h, s.civilianSideUnit);
   add(h, s.militia);
   add(h, s.humanMilitia);
   add(h, s.militiaSideUnit);
   add(h, s.hiddenToEmerge);
   add(h, s.truce);
   add(h, s.truceSideUnit);
   add(h, s.friendlyAI);
   add(h, s.sideUnitLocked);
   add(h, s.showPlanDuringPlanning);
   add(h, s.dontShowMyPlans);
   add(h, s.sideGroupIds);
   add(h, s.canEmerge);
   add(h, s.untargetable);
   add(h, s.untargetableByNonSide);
   add(h, s.invincible);
   add(h, s.inNoTargetZone);
   add(h, s.ignoredEnemyIds);
   add(h, s.exclusiveTargetIds);
   add(h, s.ignoreUnawareEnemies);
   add(h, s.ignoreGambitAreas);
   add(h, s.focusGambitAreas);
   add(h, s.gambitAreas);
   add(h, s.checkPoints);
   add(h, s.skipRotationPenalty);
   add(h, s.msSinceCheckPoint);
   add(h, s.coopControlled);
   add(h, s.coopPlayer);
   add(h, s.iKillCivilians);
   add(h, s.carriedItemIds);
   add(h, s.itemActionStart);
   add(h, s.escaped);
   add(h, s.panicType);
   add(h, s.panicking);
   add(h, s.panicStartTime);
   add(h, s.panicSpeedRandom);
   add(h, s.hostageFree);
   add(h, s.boxesCollected);
   add(h, s.canGetBoxes);
   add(h, s.msInBidZone);
   add(h, s.msInHoldZone);
   add(h, s.inHoldZoneThisTick);
   add(h, s.keepTargetBriefly);
   add(h, s.revealed);
   add(h, s.offBoard);
   add(h, s.placeholder);
   add(h, s.hiddenThisTurn);
   add(h, s.truePosition);
   add(h, s.scriptHooks);
   add(h, s.scriptHookTimes);
   add(h, s.reloadHookEnabled);
   add(h, s.meleeActive);
   add(h, s.meleeVolume);
   add(h, s.meleeStrikes);
   add(h, s.meleeEndTime);
   add(h, s.meleeKilledEnemyIds);
   add(h, s.meleeKilledFriendIds);
   add(h, s.holdTimer);
   add(h, s.holdTimerEnd);
   add(h, s.firstTickOfTurn);
   add(h, s.highlight);
   add(h, s.uncity);
   add(h, s.cantDeploy);
   add(h, s.grenadeNoticed);
   add(h, s.noticedObjectId);
   add(h, s.noticedValue);
   add(h, s.alive);
   add(h, s.killerTeam);
   add(h, s.deathVariantB);
   add(h, s.deathAnimSuppressed);
   add(h, s.deathTime);
   add(h, s.deathAnimStart);
   add(h, s.deathAnimPending);
   add(h, s.hasAIDetails);
   add(h, s.aiDetails);
   add(h, s.accuracy);
   add(h, s.cannotSelect);
   add(h, s.pesName);
   add(h, s.deathKeepsSignals);
   add(h, s.wasSideUnit);
   add(h, s.zoneTags);
}

/// The object's stored record, then the running values its class keeps beyond it.
void addObject(Bytes& h, const ObjectBase& object)
{
   addObjectBase(h, object);
   addRecord(h, [&](Stream& stream) { object.write(stream); });
   if (const GameProjectile* projectile = dynamic_cast<const GameProjectile*>(&object))
      add(h, projectile->shooter);
   if (const Rocket* rocket = dynamic_cast<const Rocket*>(&object))
   {
      add(h, rocket->launched);
      add(h, rocket->destroyed);
      add(h, rocket->blastRadius);
      add(h, rocket->firedDucking);
      add(h, rocket->proxExplode);
      add(h, rocket->proxRadius);
      add(h, rocket->fuseTime);
      add(h, rocket->launchTime);
      add(h, rocket->identifyFriendFoe);
   }
   if (const Grenade* grenade = dynamic_cast<const Grenade*>(&object))
   {
      add(h, grenade->launchHeight);
      add(h, grenade->finished);
      add(h, grenade->elapsed);
      add(h, grenade->blastRadius);
      add(h, grenade->fuse);
      add(h, grenade->explodeOnImpact);
      add(h, grenade->hasBounced);
      add(h, grenade->simulation);
      add(h, grenade->destroyWalls);
      add(h, grenade->loft);
      add(h, grenade->placedCloud);
      add(h, grenade->projectileType);
   }
   if (const FlashBang* flash = dynamic_cast<const FlashBang*>(&object))
      add(h, flash->disorientValue);
   if (const ThrownMine* thrown = dynamic_cast<const ThrownMine*>(&object))
   {
      add(h, thrown->triggerRadius);
      add(h, thrown->armed);
   }
   if (const CloudGrenade* cloud = dynamic_cast<const CloudGrenade*>(&object))
   {
      add(h, cloud->cloudStartTime);
      add(h, cloud->cloudDuration);
      add(h, cloud->cloud);
   }
   if (const Mine* mine = dynamic_cast<const Mine*>(&object))
   {
      add(h, mine->blastRadius);
      add(h, mine->armedTimer);
      add(h, mine->area);
      add(h, mine->friendOrFoe);
      add(h, mine->triggerRadius);
   }
   if (const DisorientArea* area = dynamic_cast<const DisorientArea*>(&object))
      add(h, area->life);
   if (object.objectType == OT_Bullet)
   {
      const Bullet& bullet = static_cast<const Bullet&>(object);
      add(h, bullet.speed);
      add(h, bullet.lethal);
      add(h, bullet.targetId);
      add(h, bullet.penetrating);
      add(h, bullet.ended);
      add(h, bullet.weaponValue);
      add(h, bullet.lastWall);
      add(h, bullet.piercedDepth);
      add(h, bullet.pierceAllowance);
      add(h, bullet.linger);
      add(h, bullet.firstSniperValue);
      add(h, bullet.spent);
      add(h, bullet.secondSniperValue);
      add(h, bullet.height);
      add(h, bullet.effectScale);
      add(h, bullet.spare);
      add(h, bullet.bulletType);
      add(h, bullet.fireTime);
      add(h, bullet.hitTime);
      add(h, bullet.flightSpeed);
      add(h, bullet.muzzle);
      add(h, bullet.muzzleValue);
      add(h, bullet.shooterStance);
   }
   if (const TripWire* wire = dynamic_cast<const TripWire*>(&object))
      add(h, wire->owningZone);
   if (const Panel* panel = dynamic_cast<const Panel*>(&object))
   {
      add(h, panel->hackTime);
      add(h, panel->panelName);
   }
   if (const GameExplosion* explosion = dynamic_cast<const GameExplosion*>(&object))
   {
      add(h, explosion->innerRadius);
      add(h, explosion->outerRadius);
      add(h, explosion->shooterId);
      add(h, explosion->startTime);
   }
}

void addDebris(Bytes& h, const WallDebris& debris)
{
   addObjectBase(h, debris);
   add(h, debris.colour);
   add(h, debris.finished);
   add(h, debris.valueA);
   add(h, debris.valueB);
   add(h, debris.valueC);
   add(h, debris.direction);
   add(h, debris.pieces.size());
   for (const WallDebrisPiece& piece : debris.pieces)
   {
      add(h, piece.position);
      add(h, piece.size);
      add(h, piece.spin);
      add(h, piece.spinAngle);
      add(h, piece.velocity);
      add(h, piece.colour);
      add(h, piece.timeToWall);
      add(h, piece.wallAxis);
   }
}

void addWall(Bytes& h, const WallBase& wall)
{
   addRecord(h, [&](Stream& stream) { wall.writeWall(stream); });
   add(h, wall.id);
   add(h, wall.deleted);
   add(h, wall.isOpen);
   add(h, wall.isCutPiece);
   add(h, wall.uncuttable);
}
} // namespace

U64 TurnState::stateHash() const
{
   return stateHashSeeded(seed);
}

U64 TurnState::stateHashSeeded(S32 asSeed) const
{
   return hashWith(asSeed, true);
}

U64 TurnState::stateHashWithoutPlanLists() const
{
   return hashWith(seed, false);
}

U64 TurnState::hashWith(S32 asSeed, bool planLists) const
{
   Bytes h;
   h.reserve(4096);
   add(h, asSeed);
   add(h, units.size());
   for (const GamePlayer* unit : units)
      hashUnit(h, *unit, planLists);
   add(h, objects.size());
   for (const ObjectBase* object : objects)
      addObject(h, *object);
   add(h, explosions.size());
   for (const GameExplosion* explosion : explosions)
      addObject(h, *explosion);
   for (U32 team = 1; team < 3; team++)
   {
      add(h, signalCounts[team].size());
      for (const TurnSignalRecord& record : signalCounts[team])
      {
         add(h, record.signal);
         add(h, record.outstanding);
      }
      add(h, visionZones[team]);
   }
   add(h, spawners.size());
   for (const TurnSpawnerRecord& spawner : spawners)
   {
      add(h, spawner.nextSpawnTime);
      add(h, spawner.armed);
      add(h, spawner.triggered);
      add(h, spawner.spawnPlans.size());
      for (const StrongRefPtr<Plan>& plan : spawner.spawnPlans)
         addName(h, plan ? plan->name : nullptr);
   }
   add(h, terrain.get() != nullptr);
   if (terrain)
   {
      add(h, terrain->walls.size());
      for (const WallBase* wall : terrain->walls)
         addWall(h, *wall);
      add(h, terrain->debris.size());
      for (const WallDebris* debris : terrain->debris)
         addDebris(h, *debris);
   }
   add(h, time);
   add(h, turnVisApplied);
   add(h, hostagesRescued);
   add(h, hostagesKilled);
   add(h, terrainChanged);
   add(h, closestPenetration);
   add(h, closestToTargetZoneSq);
   add(h, lastPenetrationTick);
   add(h, timePenetrated);
   add(h, penetrationStartTime);
   add(h, longestPenetration);
   for (bool fired : eventsFired)
      add(h, fired);
   add(h, playOverTime);
   for (bool taken : targetBoxTaken)
      add(h, taken);
   for (F32 value : escapedScore)
      add(h, value);
   add(h, offenseTeam);
   add(h, score[0]);
   add(h, score[1]);
   add(h, phase);
   add(h, matchPhase);
   add(h, teamDirection);
   add(h, offenseTeamAtLoad);
   add(h, formation1);
   add(h, formation2);
   add(h, interactedTriggers);
   add(h, tileTemplate[0]);
   add(h, tileTemplate[1]);
   add(h, turnovers);
   add(h, turnoverTime);
   add(h, unlockedFogZones);
   add(h, secondaryFogZoneNames);
   add(h, unlockedFogZoneTurns);
   add(h, turnBreakCalled);
   add(h, turnBreakName);
   add(h, turnBreakSuspended);
   add(h, turnBreakCallTime);
   add(h, turnBreakSuspendedForGood);
   add(h, namedUnlockNames);
   add(h, namedUnlockTimes);
   add(h, fogZones);
   add(h, fogUnlockEventNames);
   add(h, fogUnlockEventTimes);
   add(h, firedEnterZones);
   add(h, missionEventCalls);
   add(h, missionEventCallTimes);
   add(h, goDark);
   add(h, scrimmageCentre);
   // The generator and clock the state is stepped with; a start state compared across loads
   // leaves them out, since they are the match's at the time of asking.
   if (planLists)
   {
      TurnState& self = const_cast<TurnState&>(*this);
      add(h, self.random().getSeed());
      add(h, now());
   }
   return computeJenkinsHash64(h.address(), h.size(), 0);
}
