// ShapeBaseImageData: defaults, the state table built from the script arrays, preload (shapes,
// nodes, sequences, a client's references and index bounds) and the datablock stream.

#include "gameObjects/shapeImageData.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/projectile.h"
#include "math/mQuat.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsTransform.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace
{
// Widths shared by the pack and unpack halves. Three bits allow enumeration values 0 to 7, and
// fifteen allow index magnitudes up to 32767.
const S32 kColourBits = 7;
const S32 kEnumBits = 3;
const S32 kMagnitudeBits = 15;

// Null and the empty string both count as no name, so callers need not tell an unset entry from an
// emptied one.
bool isBlank(const char* text)
{
   return !text || !text[0];
}

StringTableEntry emptyText()
{
   return gInternTable->intern("");
}

/// Names keep their case: state names and file names travel as the server wrote them.
StringTableEntry readCasedName(BitStream* stream)
{
   // The buffer is local, so the text is interned before returning; the interned pointer stays
   // valid after the buffer is gone.
   char text[256];
   stream->readPackedString(text);
   return gInternTable->intern(text, true);
}

// An id of 0 means no reference and costs one bit. Otherwise the distance from the first datablock
// id is sent: base + 5 travels as 5.
void writeDataBlockRef(BitStream* stream, S32 id)
{
   if (stream->putFlag(id != 0))
      stream->writeIntBits(U32(id - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
}

// Returns 0 for an absent reference, the value the preload code tests before it looks an id up.
S32 readDataBlockRef(BitStream* stream)
{
   if (!stream->getFlag())
      return 0;
   return S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
}

/// A state target + 1 in 5 bits, so that -1 travels as 0.
void writeTarget(BitStream* stream, S32 target)
{
   // State 4 travels as 5, and "no transition" as 0. The field is unsigned, so -1 could not be
   // sent as it is.
   stream->writeIntBits(U32(target + 1), ShapeBaseImageData::StateIndexBits);
}

// Takes the 1 off again. Five bits can only yield -1 to 30 here, whatever was sent.
S32 readTarget(BitStream* stream)
{
   return S32(stream->readIntBits(ShapeBaseImageData::StateIndexBits)) - 1;
}

/// A sign flag, then the magnitude in 15 bits.
void writeSignAndMagnitude(BitStream* stream, S32 value)
{
   // For example, -3 becomes a true flag followed by 3. The field is too narrow for a magnitude
   // above 32767.
   stream->putFlag(value < 0);
   stream->writeIntBits(U32(value < 0 ? -value : value), kMagnitudeBits);
}

// The inverse of the writer above; a set sign with magnitude 0 simply reads as 0.
S32 readSignAndMagnitude(BitStream* stream)
{
   const bool negative = stream->getFlag();
   const S32 magnitude = S32(stream->readIntBits(kMagnitudeBits));
   return negative ? -magnitude : magnitude;
}

/// An optional index: a presence flag, then the 16-bit form; absent reads as -1.
void writeOptionalIndex(BitStream* stream, S32 index)
{
   // Only -1 counts as absent. Another negative value is sent with its sign and comes back
   // unchanged, for boundStateIndices to sort out on the client.
   if (stream->putFlag(index != -1))
      writeSignAndMagnitude(stream, index);
}

S32 readOptionalIndex(BitStream* stream)
{
   return stream->getFlag() ? readSignAndMagnitude(stream) : -1;
}

// A value that is not finite is recorded as an error and replaced by the fallback. Reading then
// goes on, so the fields behind it still come from the right bits.
F32 readFloat(BitStream* stream, F32 fallback)
{
   F32 value = fallback;
   stream->readF32(value);
   if (std::isfinite(value))
      return value;
   NetConnection::recordPacketError("Invalid packet ShapeBaseImageData::unpackData() - value out of range");
   return fallback;
}

/// An enumeration in 3 bits; a value outside its table is an invalid packet and reads as 0.
S32 readEnum(BitStream* stream, S32 count)
{
   // The field can carry up to 7 even when the table is shorter, so the count decides what is
   // accepted. With a count of 3, for instance, 2 is kept and 3 is refused.
   const S32 value = S32(stream->readIntBits(kEnumBits));
   if (value < count)
      return value;
   NetConnection::recordPacketError(
       "Invalid packet ShapeBaseImageData::unpackData() - enumeration out of range");
   return 0;
}

// An identity matrix, the common case for an unset offset, shrinks to a single flag.
void writeMatrixOrIdentity(BitStream* stream, const MatrixF& matrix)
{
   if (!stream->putFlag(ShapeBaseImageData::matrixIsExactIdentity(matrix)))
      stream->writeTransformMatrix(matrix);
}

// A true flag stands for identity and no matrix follows it. One bad element is enough to replace
// the whole matrix, so a half-valid transform is never kept.
void readMatrixOrIdentity(BitStream* stream, MatrixF& matrix)
{
   if (stream->getFlag())
   {
      matrix = MatrixF();
      return;
   }
   stream->readTransformMatrix(&matrix);
   for (F32 value : matrix.m)
      if (!std::isfinite(value))
      {
         NetConnection::recordPacketError(
             "Invalid packet ShapeBaseImageData::unpackData() - value out of range");
         matrix = MatrixF();
         return;
      }
}

// T is deduced from the array and from the value, and both must agree. That is why callers cast
// enumerators to S32 and null to the exact pointer type.
template<class T, size_t N> void fill(T (&values)[N], T value)
{
   for (T& slot : values)
      slot = value;
}
} // namespace

// Supplies the timeout that packState leaves out of the stream and unpackState puts back. Both
// sides must therefore agree on it.
const ShapeBaseImageData::StateData ShapeBaseImageData::DefaultState;

// Starts a state that leads nowhere: -1 in a transition means none, and -1 in a sequence or node
// index means not found. A state the stream does not mention stays like this.
ShapeBaseImageData::StateData::StateData()
{
   // The index does double duty: for transitions it is the off or on side of a condition, for
   // sequences and nodes it is the shape.
   for (S32 i = 0; i < 2; i++)
   {
      nextOnLoaded[i] = nextOnAmmo[i] = nextOnTarget[i] = nextOnTrigger[i] = -1;
      nextOnAltTrigger[i] = nextOnWet[i] = nextOnMotion[i] = -1;
      for (S32 g = 0; g < MaxGenericTriggers; g++)
         nextOnGeneric[g][i] = -1;
      sequenceIndex[i] = flashSequenceIndex[i] = emitterNodeIndex[i] = -1;
      hasFlashSequence[i] = false;
   }
}

// Gives every script array a value before scripts or the stream write to it. The state arrays are
// the input of buildStateTable; the per-shape values at the end are filled during preload.
ShapeBaseImageData::ShapeBaseImageData()
{
   const StringTableEntry empty = emptyText();
   fill(shapeFile, empty);
   imageAnimPrefix = imageAnimPrefixFP = empty;
   // The direction (1, 0, 1) is scaled to length one, about (0.707, 0, 0.707).
   shellExitDir.set(1.0f, 0.0f, 1.0f);
   shellExitDir.normalize();

   // The name arrays are gathered here so that one loop can give each entry the interned empty
   // string, which stateIndexByName reads as no transition.
   StringTableEntry* const names[] = {stateName,
                                      stateTransitionLoaded,
                                      stateTransitionNotLoaded,
                                      stateTransitionAmmo,
                                      stateTransitionNoAmmo,
                                      stateTransitionTarget,
                                      stateTransitionNoTarget,
                                      stateTransitionWet,
                                      stateTransitionNotWet,
                                      stateTransitionMotion,
                                      stateTransitionNoMotion,
                                      stateTransitionTriggerUp,
                                      stateTransitionTriggerDown,
                                      stateTransitionAltTriggerUp,
                                      stateTransitionAltTriggerDown,
                                      stateTransitionTimeout,
                                      stateSequence,
                                      stateShapeSequence,
                                      stateScript,
                                      stateEmitterNode};
   for (StringTableEntry* array : names)
      for (S32 i = 0; i < MaxStates; i++)
         array[i] = empty;
   // Generic transitions are indexed by trigger, then off or on, then state, so each innermost
   // array is filled separately.
   for (S32 g = 0; g < MaxGenericTriggers; g++)
      for (S32 inOut = 0; inOut < 2; inOut++)
         fill(stateTransitionGeneric[g][inOut], empty);
   fill(stateTimeoutValue, 0.0f);
   // Unless a script says otherwise, a state waits for its timeout, allows an image change and
   // plays its sequence forwards or backwards by this direction flag, which starts as true.
   fill(stateWaitForTimeout, true);
   fill(stateFire, false);
   fill(stateAlternateFire, false);
   fill(stateReload, false);
   fill(stateEjectShell, false);
   fill(stateEnergyDrain, 0.0f);
   fill(stateAllowImageChange, true);
   fill(stateDirection, true);
   fill(stateLoaded, S32(StateData::IgnoreLoaded));
   fill(stateSpin, S32(StateData::IgnoreSpin));
   fill(stateRecoil, S32(StateData::NoRecoil));
   fill(stateSequenceRandomFlash, false);
   fill(stateScaleAnimation, true);
   fill(stateScaleAnimationFP, true);
   fill(stateSequenceTransitionIn, false);
   fill(stateSequenceTransitionOut, false);
   fill(stateSequenceNeverTransition, false);
   fill(stateSequenceTransitionTime, 0.25f);
   fill(stateScaleShapeSequence, false);
   fill(stateSound, static_cast<SFXTrack*>(nullptr));
   fill(stateEmitter, static_cast<ParticleEmitterData*>(nullptr));
   fill(stateEmitterTime, 0.0f);
   fill(stateIgnoreLoadedForReady, false);
   fill(stateEmitterId, 0);

   // Placeholders until the shapes are loaded. The -1 entries match what a failed node or sequence
   // lookup gives.
   fill(imageShapeCrc, 0xFFFFFFFFu);
   fill(shapeLoaded, false);
   fill(retractionPointIndex, -1);
   fill(muzzlePointIndex, -1);
   fill(ejectPointIndex, -1);
   fill(eyeMountNodeIndex, -1);
   fill(imageEyeNodeIndex, -1);
   fill(spinSequenceIndex, -1);
   fill(ambientSequenceIndex, -1);
   fill(hasStateSequences, false);
   fill(hasFlashSequences, false);
}

ShapeBaseImageData::~ShapeBaseImageData() = default;

// Compares without tolerance, so even an offset of 0.000001 counts as set and is sent in full. An
// element that is NaN equals nothing and makes the result false too.
bool ShapeBaseImageData::matrixIsExactIdentity(const MatrixF& matrix)
{
   const MatrixF identity;
   for (S32 i = 0; i < 16; i++)
      if (matrix.m[i] != identity.m[i])
         return false;
   return true;
}

// --- the state table -----------------------------------------------------------------------------

bool ShapeBaseImageData::onAdd()
{
   // The parent comes first; when it refuses the object, no table is built.
   if (!Parent::onAdd())
      return false;
   // On a client unpackData has already filled the table, and the script arrays still hold their
   // defaults. Building from them would wipe the states that were received.
   if (!stateTableFromStream)
      buildStateTable();
   // Needed for both origins of the table, since the first states are not part of the stream.
   findFirstStates();
   return true;
}

void ShapeBaseImageData::inspectPostApply()
{
   Parent::inspectPostApply();
   // An edit may have changed the offset, so the flag is worked out again by the same test as in
   // preload.
   eyeOffsetSet = !matrixIsExactIdentity(eyeOffset);
}

// A blank name gives -1, a known one its index, and an unknown one logs an error and gives 0. With
// states "Ready" and "Fire", "fire" gives 1, while "Fyre" is reported and leads to state 0.
S32 ShapeBaseImageData::stateIndexByName(const char* name) const
{
   if (isBlank(name))
      return -1;
   // Case is ignored and the search stops at the first match, so of two states with the same name
   // the lower index wins.
   for (S32 i = 0; i < MaxStates; i++)
      if (stateName[i] && strcasecmp(stateName[i], name) == 0)
         return i;
   Con::errorPrintf("ShapeBaseImageData:: Could not resolve state \"%s\" for image \"%s\"", name,
                    getName() ? getName() : "");
   return 0;
}

// Turns the parallel script arrays into one record per state, with names resolved to indices. It
// needs the complete stateName array, as a transition may point to a later state.
void ShapeBaseImageData::buildStateTable()
{
   for (S32 i = 0; i < MaxStates; i++)
   {
      StateData& state = imageStates[i];
      state.name = stateName[i];
      // In each pair, entry 0 is taken when the condition is false and entry 1 when it is true, so
      // "not loaded" belongs in 0. Swapping them would reverse the transition.
      state.nextOnLoaded[0] = stateIndexByName(stateTransitionNotLoaded[i]);
      state.nextOnLoaded[1] = stateIndexByName(stateTransitionLoaded[i]);
      state.nextOnAmmo[0] = stateIndexByName(stateTransitionNoAmmo[i]);
      state.nextOnAmmo[1] = stateIndexByName(stateTransitionAmmo[i]);
      state.nextOnTarget[0] = stateIndexByName(stateTransitionNoTarget[i]);
      state.nextOnTarget[1] = stateIndexByName(stateTransitionTarget[i]);
      state.nextOnTrigger[0] = stateIndexByName(stateTransitionTriggerUp[i]);
      state.nextOnTrigger[1] = stateIndexByName(stateTransitionTriggerDown[i]);
      state.nextOnAltTrigger[0] = stateIndexByName(stateTransitionAltTriggerUp[i]);
      state.nextOnAltTrigger[1] = stateIndexByName(stateTransitionAltTriggerDown[i]);
      state.nextOnWet[0] = stateIndexByName(stateTransitionNotWet[i]);
      state.nextOnWet[1] = stateIndexByName(stateTransitionWet[i]);
      state.nextOnMotion[0] = stateIndexByName(stateTransitionNoMotion[i]);
      state.nextOnMotion[1] = stateIndexByName(stateTransitionMotion[i]);
      // A timeout has a single target: it has no off side.
      state.nextOnTimeout = stateIndexByName(stateTransitionTimeout[i]);
      for (S32 g = 0; g < MaxGenericTriggers; g++)
         for (S32 inOut = 0; inOut < 2; inOut++)
            state.nextOnGeneric[g][inOut] = stateIndexByName(stateTransitionGeneric[g][inOut][i]);
      state.waitForTimeout = stateWaitForTimeout[i];
      state.timeoutValue = stateTimeoutValue[i];
      state.energyDrain = stateEnergyDrain[i];
      state.sequenceTransitionTime = stateSequenceTransitionTime[i];
      state.emitterTime = stateEmitterTime[i];
      state.fire = stateFire[i];
      state.altFire = stateAlternateFire[i];
      state.reload = stateReload[i];
      state.ejectShell = stateEjectShell[i];
      state.scaleAnimation = stateScaleAnimation[i];
      state.scaleAnimationFP = stateScaleAnimationFP[i];
      state.direction = stateDirection[i];
      state.sequenceTransitionIn = stateSequenceTransitionIn[i];
      state.sequenceTransitionOut = stateSequenceTransitionOut[i];
      state.sequenceNeverTransition = stateSequenceNeverTransition[i];
      state.scaleShapeSequence = stateScaleShapeSequence[i];
      state.ignoreLoadedForReady = stateIgnoreLoadedForReady[i];
      state.allowImageChange = stateAllowImageChange[i];
      state.loaded = StateData::LoadedState(stateLoaded[i]);
      state.spin = StateData::SpinState(stateSpin[i]);
      state.recoil = StateData::RecoilState(stateRecoil[i]);
      state.shapeSequence = stateShapeSequence[i];
      state.script = stateScript[i];
      state.emitter = stateEmitter[i];
      state.sound = stateSound[i];
      // Sequence and node numbers depend on the shape, which is not loaded yet. They start as -1
      // and findStateIndices fills them during preload.
      for (S32 shape = 0; shape < MaxShapes; shape++)
         state.sequenceIndex[shape] = state.flashSequenceIndex[shape] = state.emitterNodeIndex[shape] = -1;
   }
}

// Records the lowest state with each flag. If states 3 and 5 both have fire set, the result is 3;
// if none has it, the value stays -1. ShapeBase enters these states when a client learns of a shot
// or reload.
void ShapeBaseImageData::findFirstStates()
{
   for (S32 i = 0; i < MaxStates; i++)
   {
      // The test for -1 keeps the first hit, and also keeps a value found by an earlier call.
      if (firstFireState == -1 && imageStates[i].fire)
         firstFireState = i;
      if (firstAltFireState == -1 && imageStates[i].altFire)
         firstAltFireState = i;
      if (firstReloadState == -1 && imageStates[i].reload)
         firstReloadState = i;
   }
}

// --- preload -------------------------------------------------------------------------------------

bool ShapeBaseImageData::preload(bool server, String& errorText)
{
   // Works in a fixed order: references, shapes with their indices, the casing, materials, and
   // finally the watches. A false return from the parent or from a shape load ends it early.
   if (!Parent::preload(server, errorText))
      return false;
   // A client received ids instead of pointers and has to look the objects up. On a server the
   // script arrays already supplied them.
   if (!server)
      resolveClientReferences();
   // Has to precede the loop, which uses the flag to decide whether the second shape is wanted.
   eyeOffsetSet = !matrixIsExactIdentity(eyeOffset);

   for (S32 i = 0; i < MaxShapes; i++)
   {
      if (i == 1)
      {
         // The second shape is loaded only when it has a file and also an eye offset or eye node
         // to place it by. Otherwise the first shape is the only one.
         if (!(eyeOffsetSet || useEyeNode) || isBlank(shapeFile[1]))
         {
            // No first-person shape: what the stream named in it names nothing here.
            if (!server)
               clearStateIndices(1);
            continue;
         }
         hasFirstPersonShape = true;
      }
      // Loading comes first because the index searches below need both the shape and its muzzle
      // node.
      if (!loadImageShape(i, server, errorText))
         return false;
      // On a client the script names are blank, so this keeps the sequence numbers from the stream
      // and only fills in what can be derived from the shape.
      findStateIndices(i);
      // Streamed numbers were found in the server's copy of the shape. The client's copy may have
      // fewer sequences or nodes, so they are checked before use.
      if (!server)
         boundStateIndices(i);
      // These two are looked up by fixed names on both sides and are not part of the stream; -1
      // means the shape has no such sequence.
      spinSequenceIndex[i] = imageShapes[i]->findSequence("spin");
      ambientSequenceIndex[i] = imageShapes[i]->findSequence("ambient");
      shapeLoaded[i] = true;
   }

   // A casing already set is kept. An id that leads to no debris datablock is logged and the image
   // goes on without a casing.
   if (!casing && casingId != 0)
   {
      casing = dynamic_cast<DebrisData*>(Sim::objectById(SimObjectId(casingId)));
      if (!casing)
         Con::errorPrintf("ShapeBaseImageData::preload: Invalid packet, bad datablockId(casing): 0x%x",
                          casingId);
   }
   // Throw-away instances load the materials now rather than at the first mount.
   for (S32 i = 0; i < MaxShapes; i++)
      if (shapeLoaded[i])
         delete new TSShapeInstance(imageShapes[i], !server);
   // Comes last so that pointers resolved during this preload are watched as well.
   watchReferences();
   return true;
}

// Old watches are dropped before new ones are made, so a repeated preload does not pile them up.
// Script arrays and state table are watched separately, as both can point to the same object.
void ShapeBaseImageData::watchReferences()
{
   // One watch a filled slot, the count the fields' setter keeps when a slot changes.
   dropAllWatches();
   WatchedSlot::watch(this, &projectile);
   WatchedSlot::watch(this, &casing);
   WatchedSlot::watch(this, stateEmitter, MaxStates);
   WatchedSlot::watch(this, stateSound, MaxStates);
   for (StateData& state : imageStates)
   {
      WatchedSlot::watch(this, &state.emitter);
      WatchedSlot::watch(this, &state.sound);
   }
}

// Clears each pointer to the object being deleted. The same emitter may sit in a script array and
// in the table built from it, so the search does not stop at the first hit.
void ShapeBaseImageData::onWatchedObjectDeleted(SimObject* object)
{
   // Takes the pointer by reference so that the member itself is cleared, and deduces its type so
   // that one lambda serves projectile, debris, emitter and sound.
   auto forget = [object](auto*& pointer)
   {
      // The pointer is compared as a SimObject, because the deleted object is only known by that
      // type.
      if (pointer && static_cast<SimObject*>(pointer) == object)
         pointer = nullptr;
   };
   forget(projectile);
   forget(casing);
   for (S32 i = 0; i < MaxStates; i++)
   {
      forget(stateEmitter[i]);
      forget(stateSound[i]);
      forget(imageStates[i].emitter);
      forget(imageStates[i].sound);
   }
   Parent::onWatchedObjectDeleted(object);
}

// Looks up the ids left by unpackData. A reference that cannot be resolved is logged and does not
// fail the preload.
void ShapeBaseImageData::resolveClientReferences()
{
   // A pointer that is already set wins over the id, so running this again does not repeat the
   // lookup.
   if (!projectile && projectileId != 0)
   {
      projectile = dynamic_cast<ProjectileData*>(Sim::objectById(SimObjectId(projectileId)));
      if (!projectile)
         Con::errorPrintf("Error, unable to load projectile for shapebaseimagedata");
   }
   for (S32 i = 0; i < MaxStates; i++)
   {
      StateData& state = imageStates[i];
      // The id lives in an array beside the table, under the same index as its state.
      if (!state.emitter && stateEmitterId[i] != 0)
      {
         state.emitter = dynamic_cast<ParticleEmitterData*>(Sim::objectById(SimObjectId(stateEmitterId[i])));
         if (!state.emitter)
            Con::errorPrintf("Error, unable to load emitter for image datablock");
      }
      String error;
      if (state.sound && !sfxResolve(&state.sound, error))
         Con::errorPrintf("%s", error.chars());
   }
}

// Loads one shape, checks it against the server's checksum if asked to, and finds its nodes and
// mount transform. The state searches in preload rely on the node indices set here.
bool ShapeBaseImageData::loadImageShape(S32 index, bool server, String& errorText)
{
   const char* name = shapeFile[index];
   // The first shape is required. For the second, preload has already skipped a blank name.
   if (index == 0 && isBlank(name))
   {
      errorText = "Bad Datablock from server";
      return false;
   }
   // A client loads only what a server may name: a servable file of the game volume.
   String path(name);
   // The server skips the path check. On a client a refused name yields an empty resource, which
   // then fails through the same branch as a file that would not load.
   if (!server && !NetConnection::servableFilePath(name, path))
      imageShapes[index] = Resource<TSShape>();
   else
      imageShapes[index] = ResourceManager::instance().loadResource(Korvex::Path(path));
   if (!imageShapes[index].getPointer())
   {
      errorText = String::formatted("Unable to load shape: %s", name);
      return false;
   }
   TSShape* shape = imageShapes[index].getPointer();
   // Textures are looked for beside the shape. This has to be set before preload creates the
   // instances that load the materials.
   if (!server && shape->materialList)
      shape->materialList->setTextureLookupPath(Korvex::Path(path).rootAndPath());

   if (computeCRC)
   {
      Con::normalPrintf("Validation required for shape: %s", name);
      if (!Korvex::FS::findFileNode(imageShapes[index].path()))
         return false;
      // The server stores its checksum for packData to send; the client computes its own and
      // compares it with the one received. One differing value fails the preload.
      const U32 crc = ResourceBase::getChecksum(imageShapes[index].header());
      if (server)
         imageShapeCrc[index] = crc;
      else if (crc != imageShapeCrc[index])
      {
         errorText = String::formatted("Shape \"%s\" does not match version on server.", name);
         return false;
      }
   }

   // A node the shape lacks gives -1, and that value is kept as the mark for "not there".
   eyeMountNodeIndex[index] = shape->findNode("eyeMount");
   imageEyeNodeIndex[index] = shape->findNode("eye");
   // A shape without its own eye node uses the eye mount; if that is missing too, the index
   // remains -1.
   if (imageEyeNodeIndex[index] == -1)
      imageEyeNodeIndex[index] = eyeMountNodeIndex[index];
   ejectPointIndex[index] = shape->findNode("ejectPoint");
   muzzlePointIndex[index] = shape->findNode("muzzlePoint");
   retractionPointIndex[index] = shape->findNode("retractionPoint");

   // Without a mount point node, the mount offset is the whole transform.
   imageMountTransform[index] = mountOffset;
   const S32 mountNode = shape->findNode("mountPoint");
   if (mountNode != -1)
   {
      // The loader refuses parent cycles: the chain ends at a root.
      MatrixF chain;
      // Walks from the mount point up to the root, gathering the default pose of each node on the
      // way.
      for (S32 node = mountNode; node != -1; node = shape->nodes[U32(node)].parentIndex)
      {
         MatrixF local;
         shape->rootPoseRotations[U32(node)].toFloatQuat().toMatrix(&local);
         local.setPosition(shape->rootPoseTranslations[U32(node)]);
         chain.mul(local);
      }
      // The inverse brings the mount point to the origin. With no rotation, a point at (0, 1, 0)
      // under a root at (0, 0, 2) gives a chain of (0, 1, 2), and its inverse shifts the shape by
      // (0, -1, -2).
      chain.inverse();
      imageMountTransform[index].mul(chain);
   }
   return true;
}

// Looks up the sequences and nodes that the states name in one shape. It needs loadImageShape to
// have run for the same index, as the muzzle node is the fallback for emitters.
void ShapeBaseImageData::findStateIndices(S32 index)
{
   const TSShape* shape = imageShapes[index].getPointer();
   // Both summary flags are worked out afresh, so a value that came with the stream is replaced by
   // what the table shows.
   hasStateSequences[index] = false;
   hasFlashSequences[index] = false;
   for (S32 j = 0; j < MaxStates; j++)
   {
      StateData& state = imageStates[j];
      // A blank name leaves the index as it is: -1 from buildStateTable, or the number the stream
      // brought.
      if (!isBlank(stateSequence[j]))
      {
         state.sequenceIndex[index] = shape->findSequence(stateSequence[j]);
         if (stateSequenceRandomFlash[j])
         {
            char flash[128];
            // The flash sequence is the state's sequence with a suffix, so "fire" looks for
            // "fire_vis". The name is cut at 99 characters, which with the suffix always fits the
            // buffer.
            std::snprintf(flash, sizeof(flash), "%.99s_vis", stateSequence[j]);
            state.flashSequenceIndex[index] = shape->findSequence(flash);
            if (state.flashSequenceIndex[index] != -1)
               state.hasFlashSequence[index] = true;
         }
      }
      // Tests the index and not the name, so indices from the stream count as well.
      if (state.sequenceIndex[index] != -1)
         hasStateSequences[index] = true;
      if (state.hasFlashSequence[index])
         hasFlashSequences[index] = true;
      state.ignoreLoadedForReady = stateIgnoreLoadedForReady[j];
      if (!isBlank(stateEmitterNode[j]))
         state.emitterNodeIndex[index] = shape->findNode(stateEmitterNode[j]);
      // An emitter without a node of its own, or with a name the shape lacks, starts from the
      // muzzle point. That index can itself be -1.
      if (state.emitterNodeIndex[index] == -1)
         state.emitterNodeIndex[index] = muzzlePointIndex[index];
   }
}

// Used on a client that does not load a shape: numbers meant for it would otherwise remain in the
// table with no shape behind them.
void ShapeBaseImageData::clearStateIndices(S32 index)
{
   for (StateData& state : imageStates)
   {
      state.sequenceIndex[index] = state.flashSequenceIndex[index] = state.emitterNodeIndex[index] = -1;
      state.hasFlashSequence[index] = false;
   }
}

// Resets streamed indices that the loaded shape does not have. It runs after findStateIndices, so
// the fallback to the muzzle node is already known.
void ShapeBaseImageData::boundStateIndices(S32 index)
{
   const TSShape* shape = imageShapes[index].getPointer();
   const S32 sequences = S32(shape->sequences().size());
   const S32 nodes = S32(shape->nodes.size());
   // -1 is let through because it means "none". For a shape with 5 sequences, -1 to 4 pass, while
   // -2 and 5 are outside.
   auto outside = [](S32 value, S32 count) { return value < -1 || value >= count; };
   // One message is logged per call, however many states are affected.
   bool reported = false;
   auto report = [&]()
   {
      if (!reported)
         Con::errorPrintf("ShapeBaseImageData::preload - image \"%s\" names sequences or nodes that shape "
                          "\"%s\" lacks",
                          getName() ? getName() : "", shapeFile[index]);
      reported = true;
   };
   for (StateData& state : imageStates)
   {
      if (outside(state.sequenceIndex[index], sequences))
      {
         report();
         state.sequenceIndex[index] = -1;
      }
      if (outside(state.flashSequenceIndex[index], sequences))
      {
         report();
         state.flashSequenceIndex[index] = -1;
         // The flag goes together with the index, so no state claims a flash sequence it can no
         // longer name.
         state.hasFlashSequence[index] = false;
      }
      if (outside(state.emitterNodeIndex[index], nodes))
      {
         report();
         // Falls back to the muzzle node as findStateIndices does; that index came from this very
         // shape and so is in range or -1.
         state.emitterNodeIndex[index] = muzzlePointIndex[index];
      }
   }
}

// --- the datablock stream ------------------------------------------------------------------------

void ShapeBaseImageData::packData(BitStream* stream)
{
   // Writes the datablock in the order unpackData reads it. Checksums, flash flags and sequence
   // and node indices are results of preload, so the server must have run that first for them to
   // mean anything.
   Parent::packData(stream);
   // The checksums are sent only when the check is on; for a client the flag also switches its own
   // comparison on.
   if (stream->putFlag(computeCRC))
   {
      stream->writeU32(imageShapeCrc[0]);
      stream->writeU32(imageShapeCrc[1]);
   }
   NetConnection::writeFileName(stream, shapeFile[0]);
   NetConnection::writeFileName(stream, shapeFile[1]);
   stream->writePackedString(imageAnimPrefix);
   stream->writePackedString(imageAnimPrefixFP);
   stream->writeU32(U32(mountPoint));
   writeMatrixOrIdentity(stream, mountOffset);
   writeMatrixOrIdentity(stream, eyeOffset);
   stream->putFlag(animateOnServer);
   stream->writeF32(scriptAnimTransitionTime);
   stream->putFlag(useEyeNode);
   stream->putFlag(correctMuzzleVector);
   stream->putFlag(correctMuzzleVectorTP);
   stream->putFlag(firstPerson);
   stream->writeF32(mass);
   stream->putFlag(usesEnergy);
   stream->writeF32(minEnergy);
   stream->putFlag(hasFlashSequences[0]);
   stream->putFlag(hasFlashSequences[1]);
   // The live object's id is preferred. An image that has only the number, not the pointer, passes
   // that number on.
   writeDataBlockRef(stream, projectile ? S32(projectile->getId()) : projectileId);
   stream->putFlag(cloakable);
   stream->writeIntBits(U32(lightType), kEnumBits);
   // Without a light the remaining light values are left out. The reader decides by the same value
   // whether to expect them.
   if (lightType != NoLight)
   {
      stream->writeF32(lightRadius);
      stream->writeU32(U32(lightDuration));
      stream->writeUnitFloat(lightColor.red, kColourBits);
      stream->writeUnitFloat(lightColor.green, kColourBits);
      stream->writeUnitFloat(lightColor.blue, kColourBits);
      stream->writeUnitFloat(lightColor.alpha, kColourBits);
      stream->writeF32(lightBrightness);
   }
   if (stream->putFlag(shakeCamera))
   {
      for (S32 axis = 0; axis < 3; axis++)
         stream->writeF32(camShakeFreq[axis]);
      for (S32 axis = 0; axis < 3; axis++)
         stream->writeF32(camShakeAmp[axis]);
   }
   for (S32 axis = 0; axis < 3; axis++)
      stream->writeF32(shellExitDir[axis]);
   stream->writeF32(shellExitVariance);
   stream->writeF32(shellVelocity);
   writeDataBlockRef(stream, casing ? S32(casing->getId()) : casingId);
   // Each slot gets a flag, and an unnamed state costs nothing more. Positions are kept, so
   // transition targets remain valid indices on the client.
   for (S32 i = 0; i < MaxStates; i++)
      if (stream->putFlag(!isBlank(imageStates[i].name)))
         packState(stream, imageStates[i]);
   stream->writeU32(U32(maxConcurrentSounds));
   stream->putFlag(useRemainderDT);
}

// Writes one named state. unpackState must read the same fields in the same order, since nothing
// in the stream marks where a field begins.
void ShapeBaseImageData::packState(BitStream* stream, const StateData& state)
{
   stream->writePackedString(state.name);
   // Thirteen targets that are always sent, five bits each. The order here is the wire order, with
   // wet ahead of the triggers, and differs from the order in buildStateTable.
   const S32 targets[] = {state.nextOnLoaded[0],  state.nextOnLoaded[1],     state.nextOnAmmo[0],
                          state.nextOnAmmo[1],    state.nextOnTarget[0],     state.nextOnTarget[1],
                          state.nextOnWet[0],     state.nextOnWet[1],        state.nextOnTrigger[0],
                          state.nextOnTrigger[1], state.nextOnAltTrigger[0], state.nextOnAltTrigger[1],
                          state.nextOnTimeout};
   for (S32 target : targets)
      writeTarget(stream, target);
   // Motion transitions share one flag: a state without them spends 1 bit, one with either spends
   // 11.
   if (stream->putFlag(state.nextOnMotion[0] != -1 || state.nextOnMotion[1] != -1))
   {
      writeTarget(stream, state.nextOnMotion[0]);
      writeTarget(stream, state.nextOnMotion[1]);
   }
   // The same saving applies to each generic trigger by itself.
   for (S32 g = 0; g < MaxGenericTriggers; g++)
      if (stream->putFlag(state.nextOnGeneric[g][0] != -1 || state.nextOnGeneric[g][1] != -1))
      {
         writeTarget(stream, state.nextOnGeneric[g][0]);
         writeTarget(stream, state.nextOnGeneric[g][1]);
      }
   // Only a timeout that differs from the default is sent; the reader fills in the default
   // otherwise.
   if (stream->putFlag(state.timeoutValue != DefaultState.timeoutValue))
      stream->writeF32(state.timeoutValue);
   stream->putFlag(state.waitForTimeout);
   stream->putFlag(state.fire);
   stream->putFlag(state.altFire);
   stream->putFlag(state.reload);
   stream->putFlag(state.ejectShell);
   stream->putFlag(state.scaleAnimation);
   stream->putFlag(state.scaleAnimationFP);
   stream->putFlag(state.direction);
   stream->putFlag(state.sequenceTransitionIn);
   stream->putFlag(state.sequenceTransitionOut);
   stream->putFlag(state.sequenceNeverTransition);
   if (stream->putFlag(state.sequenceTransitionTime != 0.0f))
      stream->writeF32(state.sequenceTransitionTime);
   // A state may have no shape sequence pointer at all, and an empty string is sent in its place.
   stream->writePackedString(state.shapeSequence ? state.shapeSequence : "");
   stream->putFlag(state.scaleShapeSequence);
   if (stream->putFlag(state.energyDrain != 0.0f))
      stream->writeF32(state.energyDrain);
   stream->writeIntBits(U32(state.loaded), kEnumBits);
   stream->writeIntBits(U32(state.spin), kEnumBits);
   stream->writeIntBits(U32(state.recoil), kEnumBits);
   for (S32 i = 0; i < MaxShapes; i++)
   {
      // A missing sequence takes one bit; a present one takes the flag, a sign and fifteen bits.
      writeOptionalIndex(stream, state.sequenceIndex[i]);
      writeOptionalIndex(stream, state.flashSequenceIndex[i]);
      stream->putFlag(state.hasFlashSequence[i]);
   }
   stream->putFlag(state.ignoreLoadedForReady);
   // An id of 0 stands for no emitter. Time and nodes follow only when there is one.
   const S32 emitterId = state.emitter ? S32(state.emitter->getId()) : 0;
   if (stream->putFlag(emitterId != 0))
   {
      stream->writeIntBits(U32(emitterId - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
      stream->writeF32(state.emitterTime);
      // The node index is sent as a full 32-bit word, so -1 survives the trip through the unsigned
      // type.
      stream->writeU32(U32(state.emitterNodeIndex[0]));
      stream->writeU32(U32(state.emitterNodeIndex[1]));
   }
   sfxWriteTrack(stream, reinterpret_cast<SimObject*>(state.sound));
}

// Fills the datablock on the receiving side. It has to run before onAdd, which checks
// stateTableFromStream, and before preload, which turns the ids into objects. Bad values are
// replaced and recorded, and reading continues to the end.
void ShapeBaseImageData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   computeCRC = stream->getFlag();
   if (computeCRC)
   {
      stream->readU32(imageShapeCrc[0]);
      stream->readU32(imageShapeCrc[1]);
   }
   shapeFile[0] = readCasedName(stream);
   shapeFile[1] = readCasedName(stream);
   imageAnimPrefix = readCasedName(stream);
   imageAnimPrefixFP = readCasedName(stream);
   // The stream reads into an unsigned word; the cast afterwards restores a negative number.
   U32 mount = 0;
   stream->readU32(mount);
   mountPoint = S32(mount);
   readMatrixOrIdentity(stream, mountOffset);
   readMatrixOrIdentity(stream, eyeOffset);
   animateOnServer = stream->getFlag();
   // The second argument is what the field gets when the value received is not finite.
   scriptAnimTransitionTime = readFloat(stream, 0.25f);
   useEyeNode = stream->getFlag();
   correctMuzzleVector = stream->getFlag();
   correctMuzzleVectorTP = stream->getFlag();
   firstPerson = stream->getFlag();
   mass = readFloat(stream, 0.0f);
   usesEnergy = stream->getFlag();
   minEnergy = readFloat(stream, 2.0f);
   hasFlashSequences[0] = stream->getFlag();
   hasFlashSequences[1] = stream->getFlag();
   // Only the number is kept here; resolveClientReferences looks up the object during preload.
   projectileId = readDataBlockRef(stream);
   cloakable = stream->getFlag();
   // An invalid type still carries the light values: the stream stays in step.
   const U32 rawLightType = stream->readIntBits(kEnumBits);
   // A type beyond the table becomes NoLight, so lightType always holds a value from the table.
   lightType = S32(rawLightType) < NumLightTypes ? S32(rawLightType) : NoLight;
   if (S32(rawLightType) >= NumLightTypes)
      NetConnection::recordPacketError(
          "Invalid packet ShapeBaseImageData::unpackData() - enumeration out of range");
   // Tests the raw number and not lightType, which may just have been reset to NoLight although
   // the light values are still in the stream.
   if (rawLightType != NoLight)
   {
      lightRadius = readFloat(stream, 10.0f);
      U32 duration = 0;
      stream->readU32(duration);
      lightDuration = S32(duration);
      lightColor.red = stream->readUnitFloat(kColourBits);
      lightColor.green = stream->readUnitFloat(kColourBits);
      lightColor.blue = stream->readUnitFloat(kColourBits);
      lightColor.alpha = stream->readUnitFloat(kColourBits);
      lightBrightness = readFloat(stream, 1.0f);
   }
   shakeCamera = stream->getFlag();
   if (shakeCamera)
   {
      for (S32 axis = 0; axis < 3; axis++)
         camShakeFreq[axis] = readFloat(stream, 0.0f);
      for (S32 axis = 0; axis < 3; axis++)
         camShakeAmp[axis] = readFloat(stream, 0.0f);
   }
   for (S32 axis = 0; axis < 3; axis++)
      shellExitDir[axis] = readFloat(stream, 0.0f);
   shellExitVariance = readFloat(stream, 20.0f);
   shellVelocity = readFloat(stream, 1.0f);
   casingId = readDataBlockRef(stream);
   // A false flag leaves the state as it was, which on a new datablock means the constructor's
   // defaults.
   for (S32 i = 0; i < MaxStates; i++)
      if (stream->getFlag())
         unpackState(stream, imageStates[i], stateEmitterId[i]);
   U32 sounds = 0;
   stream->readU32(sounds);
   maxConcurrentSounds = S32(sounds);
   useRemainderDT = stream->getFlag();
   // Tells onAdd to keep this table and not build one from the script arrays.
   stateTableFromStream = true;
   unresolvedReferences = true;
}

// Reads one state as packState wrote it. The emitter's id is returned through its own parameter
// because the state record holds only a pointer.
void ShapeBaseImageData::unpackState(BitStream* stream, StateData& state, S32& emitterId)
{
   state.name = readCasedName(stream);
   // Must list the same targets in the same order as packState; a swapped pair would go unnoticed
   // and connect the wrong states.
   S32* const targets[] = {&state.nextOnLoaded[0],  &state.nextOnLoaded[1],     &state.nextOnAmmo[0],
                           &state.nextOnAmmo[1],    &state.nextOnTarget[0],     &state.nextOnTarget[1],
                           &state.nextOnWet[0],     &state.nextOnWet[1],        &state.nextOnTrigger[0],
                           &state.nextOnTrigger[1], &state.nextOnAltTrigger[0], &state.nextOnAltTrigger[1],
                           &state.nextOnTimeout};
   for (S32* target : targets)
      *target = readTarget(stream);
   // A false flag means no transition, so the pair is reset first and does not keep older targets.
   state.nextOnMotion[0] = state.nextOnMotion[1] = -1;
   if (stream->getFlag())
   {
      state.nextOnMotion[0] = readTarget(stream);
      state.nextOnMotion[1] = readTarget(stream);
   }
   for (S32 g = 0; g < MaxGenericTriggers; g++)
   {
      state.nextOnGeneric[g][0] = state.nextOnGeneric[g][1] = -1;
      if (stream->getFlag())
      {
         state.nextOnGeneric[g][0] = readTarget(stream);
         state.nextOnGeneric[g][1] = readTarget(stream);
      }
   }
   // Two different fallbacks meet here: no flag gives the default timeout, while a flag with a
   // value that is not finite gives 0.
   state.timeoutValue = stream->getFlag() ? readFloat(stream, 0.0f) : DefaultState.timeoutValue;
   state.waitForTimeout = stream->getFlag();
   state.fire = stream->getFlag();
   state.altFire = stream->getFlag();
   state.reload = stream->getFlag();
   state.ejectShell = stream->getFlag();
   state.scaleAnimation = stream->getFlag();
   state.scaleAnimationFP = stream->getFlag();
   state.direction = stream->getFlag();
   state.sequenceTransitionIn = stream->getFlag();
   state.sequenceTransitionOut = stream->getFlag();
   state.sequenceNeverTransition = stream->getFlag();
   state.sequenceTransitionTime = stream->getFlag() ? readFloat(stream, 0.0f) : 0.0f;
   state.shapeSequence = readCasedName(stream);
   state.scaleShapeSequence = stream->getFlag();
   state.energyDrain = stream->getFlag() ? readFloat(stream, 0.0f) : 0.0f;
   // Each value is checked against the size of its own table before the cast, so the enumerations
   // hold only known entries.
   state.loaded = StateData::LoadedState(readEnum(stream, StateData::NumLoadedStates));
   state.spin = StateData::SpinState(readEnum(stream, StateData::NumSpinStates));
   state.recoil = StateData::RecoilState(readEnum(stream, StateData::NumRecoilStates));
   for (S32 i = 0; i < MaxShapes; i++)
   {
      // These numbers are taken as sent. Whether the local shape has them is decided in preload,
      // once it is loaded.
      state.sequenceIndex[i] = readOptionalIndex(stream);
      state.flashSequenceIndex[i] = readOptionalIndex(stream);
      state.hasFlashSequence[i] = stream->getFlag();
   }
   state.ignoreLoadedForReady = stream->getFlag();
   // The emitter arrives as an id that a client's preload resolves.
   state.emitter = nullptr;
   // Cleared before the flag is read, so a state without an emitter leaves no old id for preload
   // to resolve.
   emitterId = 0;
   if (stream->getFlag())
   {
      emitterId = S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
      state.emitterTime = readFloat(stream, 0.0f);
      // One word serves both reads in turn; the cast turns 0xFFFFFFFF back into -1.
      U32 node = 0;
      stream->readU32(node);
      state.emitterNodeIndex[0] = S32(node);
      stream->readU32(node);
      state.emitterNodeIndex[1] = S32(node);
   }
   sfxReadTrack(stream, reinterpret_cast<void**>(&state.sound));
}
