// The game's named sound objects. "AudioEffects" is the description of every sound profile that
// names none; "AudioAmbienceDefault" is the ambience of a level that sets no other; the three
// channel sources group what plays: effects (planning, outcome, voice, level, slow motion and
// interface sounds), the music and the menu music. All take the classes' defaults. The two
// datablocks travel to the clients of a server with its other datablocks.

datablock SFXDescription(AudioEffects)
{
};

datablock SFXAmbience(AudioAmbienceDefault)
{
};

new SFXSource(AudioChannelEffects)
{
   description = AudioEffects;
};

new SFXSource(AudioChannelMusic)
{
   description = AudioEffects;
};

new SFXSource(AudioChannelMenuMusic)
{
   description = AudioEffects;
};

// The short buzz an edit field plays when it refuses a typed character. Local to this process: it is
// an interface sound, not sent to clients.
new SFXProfile(InputDeniedSound)
{
   description = AudioEffects;
   fileName = "core/art/sound/inputDenied.wav";
};
