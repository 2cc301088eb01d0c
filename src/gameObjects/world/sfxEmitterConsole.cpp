// The script face of SFXEmitter: its class, types, fields and the play, stop and getSource methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/sfxEmitter.h"
#include "math/mathTypes.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CONOBJECT_FULL(SFXEmitter, 1, AbstractClassRep::NetClassTypeObject, 0, "3D Sound", "");
SIM_REF_TYPE(SFXEmitter);
DefineSimCreateExport(SFXEmitter);
ConsoleDocClass(SFXEmitter, "@brief An invisible 3D object that emits sound.\n");
OBJECT_POINTER_CONSOLE_TYPE(SFXEmitter)

void SFXEmitter::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXEmitter);
   beginFieldGroup("Media");
   registerField("track", TypeSFXTrackName, Offset(mTrack, SFXEmitter),
                 "The track which the emitter should play.");
   registerField("fileName", TypeStringFilename, Offset(mFileName, SFXEmitter),
                 "The sound file to play; used only without a track.");
   endFieldGroup("Media");
   beginFieldGroup("Sound");
   registerField("playOnAdd", TypeBool, Offset(mPlayOnAdd, SFXEmitter),
                 "Whether playback of the emitter's sound should start as soon as the emitter is added.");
   registerField("useTrackDescriptionOnly", TypeBool, Offset(mUseTrackDescriptionOnly, SFXEmitter),
                 "With a track, use only the track's description and none of the emitter's settings.");
   registerField("isLooping", TypeBool, Offset(mDescription.mIsLooping, SFXEmitter),
                 "Whether to play the file in an infinite loop.");
   registerField("isStreaming", TypeBool, Offset(mDescription.mIsStreaming, SFXEmitter),
                 "Whether to stream the file instead of loading it whole.");
   registerField("sourceGroup", TypeSFXSourceName, Offset(mDescription.mSourceGroup, SFXEmitter),
                 "The source to which to add the sound of the emitter as a child.");
   registerField("volume", TypeF32, Offset(mDescription.mVolume, SFXEmitter), "Volume level.");
   registerField("pitch", TypeF32, Offset(mDescription.mPitch, SFXEmitter), "Pitch shift.");
   registerField("fadeInTime", TypeF32, Offset(mDescription.mFadeInTime, SFXEmitter),
                 "Number of seconds to gradually fade in volume from zero when playback starts.");
   registerField("fadeOutTime", TypeF32, Offset(mDescription.mFadeOutTime, SFXEmitter),
                 "Number of seconds to gradually fade out volume down to zero when playback is stopped.");
   endFieldGroup("Sound");
   beginFieldGroup("3D Sound");
   registerField("is3D", TypeBool, Offset(mDescription.mIs3D, SFXEmitter),
                 "Whether to play the sound as a positional 3D sound.");
   registerField("referenceDistance", TypeF32, Offset(mDescription.mMinDistance, SFXEmitter),
                 "Distance at which to start volume attenuation of the 3D sound.");
   registerField("maxDistance", TypeF32, Offset(mDescription.mMaxDistance, SFXEmitter),
                 "Distance at which to stop volume attenuation of the 3D sound.");
   registerField("scatterDistance", TypePoint3F, Offset(mDescription.mScatterDistance, SFXEmitter),
                 "Bounds on random offset to apply to initial 3D sound position.");
   registerField("coneInsideAngle", TypeS32, Offset(mDescription.mConeInsideAngle, SFXEmitter),
                 "Angle of inner volume cone of 3D sound in degrees.");
   registerField("coneOutsideAngle", TypeS32, Offset(mDescription.mConeOutsideAngle, SFXEmitter),
                 "Angle of outer volume cone of 3D sound in degrees.");
   registerField("coneOutsideVolume", TypeF32, Offset(mDescription.mConeOutsideVolume, SFXEmitter),
                 "Volume scale factor of all sounds outside of 3D sound cone.");
   endFieldGroup("3D Sound");
   Parent::initPersistFields();
}

void SFXEmitter::consoleInit()
{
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

DefineSimMethod(SFXEmitter, play, void, (), , 2, 2, "Manually start playback of the emitter's sound.\n")
{
   object->play();
}

DefineSimMethod(SFXEmitter, stop, void, (), , 2, 2, "Manually stop playback of the emitter's sound.\n")
{
   object->stop();
}

DefineSimMethod(SFXEmitter, getSource, const char*, (), , 2, 2,
                "Get the sound source object from the emitter; empty on server objects.\n")
{
   SFXSource* source = object->getSource();
   return source ? source->getIdString() : "";
}
