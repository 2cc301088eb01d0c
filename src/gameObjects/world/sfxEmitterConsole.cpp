// The script face of SFXEmitter: its class, types, fields and the play, stop and getSource methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "gameObjects/world/sfxEmitter.h"
#include "math/mathTypes.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxTypes.h"

// NetClassTypeObject lists the class among the networked objects, which ghosting needs, and not
// among the datablocks.
IMPLEMENT_CONOBJECT_FULL(SFXEmitter, 1, AbstractClassRep::NetClassTypeObject, 0, "3D Sound", "");
SIM_REF_TYPE(SFXEmitter);
DefineSimCreateExport(SFXEmitter);
ConsoleDocClass(SFXEmitter,
                "@brief An invisible object that plays a sound track or a sound file at its position; only "
                "clients' objects play.\n");
OBJECT_POINTER_CONSOLE_TYPE(SFXEmitter)

void SFXEmitter::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXEmitter);
   beginFieldGroup("Media");
   // The setter goes through WatchedSlot, as unpackUpdate does, so that onWatchedObjectDeleted can
   // empty the slot when the track is deleted. A plain write would skip that.
   registerFieldWithAccessors("track", TypeSFXTrackName, Offset(mTrack, SFXEmitter),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Sound track to play; when set it wins over fileName.");
   // The name must stay the same as its entry in kFieldBits, or an edit would no longer reach the
   // ghosts. That holds for the other settings listed there too.
   registerField("fileName", TypeStringFilename, Offset(mFileName, SFXEmitter),
                 "The sound file to play; used only without a track.");
   endFieldGroup("Media");
   beginFieldGroup("Sound");
   // Has no dirty bit, so setting it does not itself cause an update; its value goes along with
   // each update that is sent. On a ghost it also starts a source that replaces another.
   registerField("playOnAdd", TypeBool, Offset(mPlayOnAdd, SFXEmitter),
                 "Start playing as soon as the client's object is added.");
   // Has an effect only while a track is set. The scale then follows the maxDistance of the
   // track's description instead of the emitter's.
   registerField("useTrackDescriptionOnly", TypeBool, Offset(mUseTrackDescriptionOnly, SFXEmitter),
                 "With a track, ignore every emitter setting but playOnAdd and track.");
   // The constructor sets this to true, so a new emitter loops unless told otherwise. A change
   // makes the ghost replace its source, as do changes of isStreaming and is3D.
   registerField("isLooping", TypeBool, Offset(mDescription.mIsLooping, SFXEmitter),
                 "Loop the file forever; ignored with a track.");
   registerField("isStreaming", TypeBool, Offset(mDescription.mIsStreaming, SFXEmitter),
                 "Whether to stream the file instead of loading it whole.");
   // Watched like the track, because the group can be deleted while the emitter holds it.
   registerFieldWithAccessors("sourceGroup", TypeSFXSourceName, Offset(mDescription.mSourceGroup, SFXEmitter),
                              &WatchedSlot::setField<SFXSource>, &defaultFieldGetFn,
                              "Source group the emitter's source joins.");
   // Volume and pitch are set on the existing source, so changing them does not replace it.
   registerField("volume", TypeF32, Offset(mDescription.mVolume, SFXEmitter), "Volume, 0 to 1.");
   registerField("pitch", TypeF32, Offset(mDescription.mPitch, SFXEmitter),
                 "Pitch factor; 0 or less plays at 1.");
   // The two fade times go to the source in one call, so a change of either hands over both.
   registerField("fadeInTime", TypeF32, Offset(mDescription.mFadeInTime, SFXEmitter),
                 "Seconds of the fade-in when playback starts; a negative value is 0.");
   registerField("fadeOutTime", TypeF32, Offset(mDescription.mFadeOutTime, SFXEmitter),
                 "Seconds of the fade-out when playback stops; a negative value is 0.");
   endFieldGroup("Sound");
   beginFieldGroup("3D Sound");
   // When false, the source gets no position, distances or cone from later changes, and
   // listenerWithinRange answers false.
   registerField("is3D", TypeBool, Offset(mDescription.mIs3D, SFXEmitter),
                 "Play the sound at the emitter's position in 3D.");
   // Stored as mMinDistance. It is also the lower limit when the emitter is scaled: with a value
   // of 10, a scale of (4, 4, 4) gives a maxDistance of 10.
   registerField("referenceDistance", TypeF32, Offset(mDescription.mMinDistance, SFXEmitter),
                 "Distance up to which the sound plays at full volume.");
   // The link with the scale works both ways: setScale writes this member, and inspectPostApply
   // sets the scale from it.
   registerField("maxDistance", TypeF32, Offset(mDescription.mMaxDistance, SFXEmitter),
                 "Distance beyond which the sound is not attenuated further; also the emitter's scale.");
   registerField("scatterDistance", TypePoint3F, Offset(mDescription.mScatterDistance, SFXEmitter),
                 "Bounds per axis of a random offset of the sound's position.");
   // Both angles are whole degrees, converted to floats for the source. A change of either angle
   // or of coneOutsideVolume hands over all three cone values.
   registerField("coneInsideAngle", TypeS32, Offset(mDescription.mConeInsideAngle, SFXEmitter),
                 "Angle in degrees of the inner cone of full volume.");
   registerField("coneOutsideAngle", TypeS32, Offset(mDescription.mConeOutsideAngle, SFXEmitter),
                 "Angle in degrees of the outer cone, beyond which coneOutsideVolume applies.");
   registerField("coneOutsideVolume", TypeF32, Offset(mDescription.mConeOutsideVolume, SFXEmitter),
                 "Volume factor, 0 to 1, outside the outer cone.");
   endFieldGroup("3D Sound");
   // Position, rotation and scale are not registered above, though kFieldBits has entries for
   // them; they have to come from the parent's fields.
   Parent::initPersistFields();
}

void SFXEmitter::consoleInit()
{
   // Each variable is bound to the address of a static member, so a script's write changes the
   // setting for all emitters at once, with no dirty bit and no update to ghosts.
   Con::bindTypedVariable(
       "SFXEmitter::renderEmitters", TypeBool, &smRenderEmitters,
       "Draw the range feedback of every emitter in the editor, not only of selected ones.");
   Con::bindTypedVariable("SFXEmitter::renderPointDistance", TypeF32, &smRenderPointDistance,
                          "Spacing of the points along each ray of the range feedback.");
   Con::bindTypedVariable("SFXEmitter::renderRadialIncrements", TypeF32, &smRenderRadialIncrements,
                          "Degrees between the points around each cone circle.");
   Con::bindTypedVariable("SFXEmitter::renderSweepIncrements", TypeF32, &smRenderSweepIncrements,
                          "Degrees between successive cone circles.");
   Con::bindTypedVariable("SFXEmitter::renderColorPlayingInRange", TypeColorI, &smRenderColorPlayingInRange,
                          "Marker colour of a playing emitter whose range holds the listener.");
   Con::bindTypedVariable("SFXEmitter::renderColorPlayingOutOfRange", TypeColorI,
                          &smRenderColorPlayingOutOfRange,
                          "Marker colour of a playing emitter whose range does not hold the listener.");
   Con::bindTypedVariable("SFXEmitter::renderColorStoppedInRange", TypeColorI, &smRenderColorStoppedInRange,
                          "Marker colour of a stopped emitter whose range holds the listener.");
   Con::bindTypedVariable("SFXEmitter::renderColorStoppedOutOfRange", TypeColorI,
                          &smRenderColorStoppedOutOfRange,
                          "Marker colour of a stopped emitter whose range does not hold the listener.");
   Con::bindTypedVariable("SFXEmitter::renderColorInnerCone", TypeColorI, &smRenderColorInnerCone,
                          "Colour of the points inside the inner cone.");
   Con::bindTypedVariable("SFXEmitter::renderColorOuterCone", TypeColorI, &smRenderColorOuterCone,
                          "Colour of the points between the inner and the outer cone.");
   Con::bindTypedVariable("SFXEmitter::renderColorOutsideVolume", TypeColorI, &smRenderColorOutsideVolume,
                          "Colour of the points outside the outer cone.");
   Con::bindTypedVariable("SFXEmitter::renderColorRangeSphere", TypeColorI, &smRenderColorRangeSphere,
                          "Colour of the sphere of the emitter's range; not drawn with an alpha of 0.");
}

DefineSimMethod(SFXEmitter, play, void, (), , 2, 2,
                "Starts the sound; on the server, every client's emitter starts it.\n")
{
   // On a server object nothing sounds at once: the request is marked and reaches the ghosts with
   // their next update.
   object->play();
}

DefineSimMethod(SFXEmitter, stop, void, (), , 2, 2,
                "Stops the sound; on the server, every client's emitter stops it.\n")
{
   // Replaces a play request that has not been sent yet, so calling play and then stop in a row
   // sends only the stop.
   object->stop();
}

DefineSimMethod(SFXEmitter, getSource, const char*, (), , 2, 2,
                "The playing sound source of a client's emitter; empty on server objects.\n")
{
   SFXSource* source = object->getSource();
   // Gives the source's id, not a lasting handle: a change of track or file replaces the source,
   // so scripts should ask again. The result is also empty on a client whose emitter has no track
   // or file, or whose source could not be made.
   return source ? source->getIdString() : "";
}
