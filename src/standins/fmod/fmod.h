/*
 * Describes the library interface in a form that can be expanded: handle types, constants and
 * structures come first, then two macro lists that pair function names with their parameters. The
 * lists depend on the types above them, and the end of the header expands both into C prototypes.
 * Loading a function by name checks no signature, so values, member order and parameter types must
 * match the libraries' binary interface exactly.
 */
#pragma once

// The C interface of the FMOD sound libraries as the sound back-end uses it: FMOD Ex (systems,
// sounds, channels, DSP units, reverbs, geometry) and FMOD Event (projects, groups, events). Both
// libraries are loaded by name at run time; the engine only takes the function types from here.
// Every function answers a result code, 0 for success.

#ifdef __cplusplus
extern "C"
{
#endif

   // A plain int rather than an enum type, so a library code without a name below still arrives
   // unchanged and can be compared or logged.
   typedef int FMOD_RESULT;
   // As wide as an int, unlike a C++ bool: the library writes a whole int through an FMOD_BOOL
   // pointer, so the receiving variable must have this type.
   typedef int FMOD_BOOL;

   // The values have gaps, so each one is written out. A name inserted without a value would take
   // its predecessor's plus one, such as 20 after FMOD_ERR_FILE_BAD, and could stand for a
   // different error.
   enum
   {
      FMOD_OK = 0,
      FMOD_ERR_FILE_BAD = 19,
      FMOD_ERR_FILE_NOTFOUND = 23,
      FMOD_ERR_FORMAT = 25,
      // Answers a call that is only allowed before the system's initialisation;
      // FMOD_ERR_UNINITIALIZED is the opposite case. Settings such as the DSP buffer size and the
      // speaker mode therefore go before FMOD_System_Init.
      FMOD_ERR_INITIALIZED = 32,
      // Channel handles can go stale by themselves: once a sound has ended or its channel was
      // taken for another sound, calls with the old handle can answer this code. It is then an
      // ordinary outcome and not a sign of a broken system.
      FMOD_ERR_INVALID_HANDLE = 36,
      FMOD_ERR_INVALID_PARAM = 37,
      FMOD_ERR_INVALID_POSITION = 38,
      FMOD_ERR_MEMORY = 43,
      FMOD_ERR_OUTPUT_CREATEBUFFER = 56,
      FMOD_ERR_UNIMPLEMENTED = 78,
      FMOD_ERR_UNINITIALIZED = 79,
      // The event exists but could not be handed out, for instance because its limit of
      // simultaneous playbacks is reached; FMOD_ERR_EVENT_NOTFOUND means that there is no such
      // event.
      FMOD_ERR_EVENT_FAILED = 83,
      FMOD_ERR_EVENT_NOTFOUND = 89,
   };

   /// Sound and channel mode bits.
   enum
   {
      // A mode is a set of bits joined with OR: a looping 3D sound mixed in software is 0x2 | 0x10
      // | 0x40 = 0x52. Of each pair of opposites, such as 2D and 3D or hardware and software, only
      // one bit is meant to be set.
      FMOD_LOOP_OFF = 0x1,
      FMOD_LOOP_NORMAL = 0x2,
      FMOD_2D = 0x8,
      FMOD_3D = 0x10,
      FMOD_HARDWARE = 0x20,
      FMOD_SOFTWARE = 0x40,
      // A stream is decoded piece by piece while it plays instead of being held in memory as a
      // whole, so one stream sound can play only once at a time.
      FMOD_CREATESTREAM = 0x80,
      // The sound is described by FMOD_CREATESOUNDEXINFO and not by a file, so its length, channel
      // count, frequency and format must be filled in there.
      FMOD_OPENUSER = 0x400,
      FMOD_UNIQUE = 0x20000,
      // Volume falls in inverse proportion to the distance beyond the minimum distance: with a
      // minimum of 10 and a rolloff scale of 1, a listener at 20 hears half the amplitude.
      FMOD_3D_LOGROLLOFF = 0x100000,
      // Volume falls in a straight line to silence at the maximum distance: between 10 and 110, a
      // listener at 60 hears half the amplitude.
      FMOD_3D_LINEARROLLOFF = 0x200000,
   };

   /// Initialisation flags.
   enum
   {
      FMOD_INIT_SOFTWARE_DISABLE = 0x4,
      FMOD_INIT_ENABLE_PROFILE = 0x20,
      // A silent channel then keeps its place in time without taking up a mixed voice, and
      // FMOD_Channel_IsVirtual reports it as virtual.
      FMOD_INIT_VOL0_BECOMES_VIRTUAL = 0x80,
   };

   /// Time units.
   enum
   {
      // The same place in a sound has a different number in each unit. One second of 16-bit stereo
      // at 44100 Hz is 1000 in milliseconds, 44100 in samples and 44100 * 2 * 2 = 176400 in bytes.
      FMOD_TIMEUNIT_MS = 1,
      FMOD_TIMEUNIT_PCM = 2,
      FMOD_TIMEUNIT_PCMBYTES = 4,
   };

   /// Sample formats of user-filled sounds; PCM8 is unsigned.
   enum
   {
      // From PCM8 to PCM32 the value equals the bytes of one sample, so a frame of PCM16 stereo
      // takes 2 * 2 = 4 bytes.
      FMOD_SOUND_FORMAT_NONE = 0,
      FMOD_SOUND_FORMAT_PCM8 = 1,
      // Signed, with silence at 0, whereas silence in the unsigned PCM8 is 128; a buffer has to be
      // cleared with the value of its own format.
      FMOD_SOUND_FORMAT_PCM16 = 2,
      FMOD_SOUND_FORMAT_PCM24 = 3,
      FMOD_SOUND_FORMAT_PCM32 = 4,
   };

   /// Driver capability bits.
   enum
   {
      // FMOD_System_GetDriverCaps fills a word with capability bits, so these are tested with AND
      // and not by comparing the whole word.
      FMOD_CAPS_HARDWARE = 0x1,
      FMOD_CAPS_HARDWARE_EMULATED = 0x2,
   };

   // The handle types are declared but left undefined here, so code can hold and pass pointers but
   // cannot copy, measure or delete the objects. Since each is a separate type, handing a sound to
   // a channel function does not compile in C++.
   typedef struct FMOD_SYSTEM FMOD_SYSTEM;
   typedef struct FMOD_SOUND FMOD_SOUND;
   // Names one playback and not the sound itself; FMOD_System_PlaySound hands it out, and one
   // sound can be playing on several channels at once.
   typedef struct FMOD_CHANNEL FMOD_CHANNEL;
   typedef struct FMOD_DSP FMOD_DSP;
   typedef struct FMOD_DSPCONNECTION FMOD_DSPCONNECTION;
   typedef struct FMOD_GEOMETRY FMOD_GEOMETRY;
   typedef struct FMOD_REVERB FMOD_REVERB;
   // Sits on top of an FMOD_SYSTEM, which FMOD_EventSystem_GetSystemObject hands out. The event
   // system owns that object, so the pair is released through FMOD_EventSystem_Release.
   typedef struct FMOD_EVENTSYSTEM FMOD_EVENTSYSTEM;
   typedef struct FMOD_EVENTPROJECT FMOD_EVENTPROJECT;
   typedef struct FMOD_EVENTGROUP FMOD_EVENTGROUP;
   typedef struct FMOD_EVENT FMOD_EVENT;
   typedef struct FMOD_EVENTPARAMETER FMOD_EVENTPARAMETER;
   typedef struct FMOD_EVENTREVERB FMOD_EVENTREVERB;

   typedef struct FMOD_VECTOR
   {
      float x, y, z;
   } FMOD_VECTOR;

   /// Parameters of a sound the caller fills itself; cbsize must be sizeof (216).
   typedef struct FMOD_CREATESOUNDEXINFO
   {
      // Tells the library how much of the structure exists. With eight-byte pointers, ten
      // four-byte members and 22 pointers give 40 + 176 = 216; with four-byte pointers the sum
      // would be 40 + 88 = 128, so the stated size holds for 64-bit builds.
      int cbsize;
      // In bytes, not samples, for a sound the caller fills: half a second of 16-bit mono at 22050
      // Hz is 11025 * 2 = 22050.
      unsigned int length;
      unsigned int fileoffset;
      // Channel count, frequency and format together fix the frame size and speed of an
      // FMOD_OPENUSER sound, as there is no file header to take them from.
      int numchannels;
      int defaultfrequency;
      int format;
      unsigned int decodebuffersize;
      int initialsubsound;
      int numsubsounds;
      // Names the four bytes that alignment to eight-byte pointers would put before the array
      // anyway (36 rounded up to 40), so they can be initialised.
      int reserved0;
      // Covers further settings that the library reads because cbsize announces them. Stray bytes
      // here would be taken for real values, so the structure has to be zeroed before the wanted
      // members are set.
      void* reserved[22];
   } FMOD_CREATESOUNDEXINFO;

   /// A reverb setting in the order the sound system fills it.
   typedef struct FMOD_REVERB_PROPERTIES
   {
      // Twenty four-byte members make 80 bytes with no padding. Integers and floats have the same
      // size here, so two swapped members would keep the size and be misread without an error.
      int Instance;
      int Environment;
      float EnvDiffusion;
      // Room levels are hundredths of a decibel, with 0 as full level: -1000 is -10 dB, about 0.32
      // of the amplitude. RoomHF and RoomLF lower the high and low frequencies further.
      int Room;
      int RoomHF;
      int RoomLF;
      // In seconds, for the middle frequencies; the two ratios scale it. A DecayTime of 2.0 with a
      // DecayHFRatio of 0.5 lets high frequencies die away in 1.0 second.
      float DecayTime;
      float DecayHFRatio;
      float DecayLFRatio;
      int Reflections;
      float ReflectionsDelay;
      int Reverb;
      // In seconds, counted from the first reflection: with a ReflectionsDelay of 0.02 and a
      // ReverbDelay of 0.03, the late reverb starts 0.05 seconds after the direct sound.
      float ReverbDelay;
      float ModulationTime;
      float ModulationDepth;
      float HFReference;
      float LFReference;
      float Diffusion;
      float Density;
      unsigned int Flags;
   } FMOD_REVERB_PROPERTIES;

   // Sets how one channel or event feeds the reverb, where FMOD_REVERB_PROPERTIES shapes the
   // reverb itself.
   typedef struct FMOD_REVERB_CHANNELPROPERTIES
   {
      int Direct;
      int Room;
      unsigned int Flags;
      // Starts at offset 16 with eight-byte pointers: three ints take 12 bytes and 4 bytes of
      // padding follow, for 24 in all. Null leaves the reverb connected at its default point.
      FMOD_DSP* ConnectionPoint;
   } FMOD_REVERB_CHANNELPROPERTIES;

   /// What FMOD_EventProject_GetInfo reports of a project.
   typedef struct FMOD_EVENT_PROJECTINFO
   {
      // The function takes a void pointer, so the compiler does not catch a buffer smaller than
      // this layout of 4 + 256 = 260 bytes.
      int index;
      char name[256];
   } FMOD_EVENT_PROJECTINFO;

   typedef struct FMOD_DSP_STATE
   {
      // The unit being run. A C callback has no object of its own, but it can pass this handle to
      // FMOD_DSP_GetUserData and get back the userdata given in FMOD_DSP_DESCRIPTION.
      FMOD_DSP* instance;
      void* plugindata;
   } FMOD_DSP_STATE;

   /// Called for every mixed block: interleaved floats in and out, 'length' frames.
   typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer,
                                                unsigned int length, int inchannels, int outchannels);

   // FMOD_System_CreateDSP reads this to build a custom unit. With eight-byte pointers, create
   // starts at 32 + 4 + 4 = 40 and the whole takes 136 bytes. Members that a unit does not need
   // still hold their place and should be zero.
   typedef struct FMOD_DSP_DESCRIPTION
   {
      char name[32];
      unsigned int version;
      // Zero lets the unit take whatever channel count reaches it, which the read callback then
      // learns from inchannels and outchannels.
      int channels;
      // The callbacks other than read are untyped here, so a function stored in one needs a cast
      // and its signature goes unchecked. Null stands for a callback the unit does not have.
      void* create;
      void* release;
      void* reset;
      // Runs on the library's mixer thread, so data shared with other threads needs
      // synchronisation, and long waits cause dropouts. With 2 channels, sample c of frame f lies
      // at f * 2 + c, and a block of 512 frames holds 1024 floats.
      FMOD_DSP_READCALLBACK read;
      void* setposition;
      int numparameters;
      void* paramdesc;
      void* setparameter;
      void* getparameter;
      void* config;
      int configwidth;
      int configheight;
      // The library keeps only the pointer, so an object it points to must outlive the unit.
      void* userdata;
   } FMOD_DSP_DESCRIPTION;

// Hands X a name and a parameter list as two arguments; the parentheses around the list keep its
// commas from splitting it further. The backslashes join the entries into one line, so a line
// comment among them would swallow the rest. Results come back through pointer parameters, because
// the return value is taken by the result code.
#define FMOD_STANDIN_EX_FUNCTIONS(X)                                                                         \
   X(FMOD_Channel_GetPaused, (FMOD_CHANNEL * channel, FMOD_BOOL * paused))                                   \
   X(FMOD_Channel_SetPaused, (FMOD_CHANNEL * channel, FMOD_BOOL paused))                                     \
   X(FMOD_Channel_IsPlaying, (FMOD_CHANNEL * channel, FMOD_BOOL * playing))                                  \
   X(FMOD_Channel_Set3DAttributes, (FMOD_CHANNEL * channel, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)) \
   X(FMOD_Channel_SetFrequency, (FMOD_CHANNEL * channel, float frequency))                                   \
   X(FMOD_Channel_SetLoopCount, (FMOD_CHANNEL * channel, int count))                                         \
   X(FMOD_Channel_SetPosition, (FMOD_CHANNEL * channel, unsigned int position, unsigned int unit))           \
   X(FMOD_Channel_GetPosition, (FMOD_CHANNEL * channel, unsigned int* position, unsigned int unit))          \
   X(FMOD_Channel_SetVolume, (FMOD_CHANNEL * channel, float volume))                                         \
   X(FMOD_Channel_GetVolume, (FMOD_CHANNEL * channel, float* volume))                                        \
   X(FMOD_Channel_Stop, (FMOD_CHANNEL * channel))                                                            \
   X(FMOD_Channel_SetMode, (FMOD_CHANNEL * channel, unsigned int mode))                                      \
   X(FMOD_Channel_Set3DMinMaxDistance, (FMOD_CHANNEL * channel, float minDistance, float maxDistance))       \
   X(FMOD_Channel_Set3DConeSettings,                                                                         \
     (FMOD_CHANNEL * channel, float inside, float outside, float outsideVolume))                             \
   X(FMOD_Channel_Set3DConeOrientation, (FMOD_CHANNEL * channel, FMOD_VECTOR * orientation))                 \
   X(FMOD_Channel_SetReverbProperties,                                                                       \
     (FMOD_CHANNEL * channel, const FMOD_REVERB_CHANNELPROPERTIES* properties))                              \
   X(FMOD_Channel_SetPriority, (FMOD_CHANNEL * channel, int priority))                                       \
   X(FMOD_Channel_IsVirtual, (FMOD_CHANNEL * channel, FMOD_BOOL * isVirtual))                                \
   X(FMOD_Channel_AddDSP, (FMOD_CHANNEL * channel, FMOD_DSP * dsp, FMOD_DSPCONNECTION * *connection))        \
   X(FMOD_Sound_Lock, (FMOD_SOUND * sound, unsigned int offset, unsigned int length, void** ptr1,            \
                       void** ptr2, unsigned int* len1, unsigned int* len2))                                 \
   X(FMOD_Sound_Unlock, (FMOD_SOUND * sound, void* ptr1, void* ptr2, unsigned int len1, unsigned int len2))  \
   X(FMOD_Sound_Release, (FMOD_SOUND * sound))                                                               \
   X(FMOD_Sound_Set3DMinMaxDistance, (FMOD_SOUND * sound, float minDistance, float maxDistance))             \
   X(FMOD_Sound_SetMode, (FMOD_SOUND * sound, unsigned int mode))                                            \
   X(FMOD_Sound_GetMode, (FMOD_SOUND * sound, unsigned int* mode))                                           \
   X(FMOD_Sound_SetLoopCount, (FMOD_SOUND * sound, int count))                                               \
   X(FMOD_Sound_GetFormat, (FMOD_SOUND * sound, int* type, int* format, int* channels, int* bits))           \
   X(FMOD_Sound_GetLength, (FMOD_SOUND * sound, unsigned int* length, unsigned int unit))                    \
   X(FMOD_Sound_GetDefaults,                                                                                 \
     (FMOD_SOUND * sound, float* frequency, float* volume, float* pan, int* priority))                       \
   X(FMOD_Sound_GetMemoryInfo,                                                                               \
     (FMOD_SOUND * sound, unsigned int bits, unsigned int eventBits, unsigned int* used, void* details))     \
   X(FMOD_Geometry_AddPolygon, (FMOD_GEOMETRY * geometry, float direct, float reverb, FMOD_BOOL doubleSided, \
                                int numVertices, const FMOD_VECTOR* vertices, int* index))                   \
   X(FMOD_Geometry_SetPosition, (FMOD_GEOMETRY * geometry, const FMOD_VECTOR* position))                     \
   X(FMOD_Geometry_SetRotation,                                                                              \
     (FMOD_GEOMETRY * geometry, const FMOD_VECTOR* forward, const FMOD_VECTOR* up))                          \
   X(FMOD_Geometry_SetScale, (FMOD_GEOMETRY * geometry, const FMOD_VECTOR* scale))                           \
   X(FMOD_Geometry_Release, (FMOD_GEOMETRY * geometry))                                                      \
   X(FMOD_DSP_GetUserData, (FMOD_DSP * dsp, void** userData))                                                \
   X(FMOD_DSP_GetInfo, (FMOD_DSP * dsp, char* name, unsigned int* version, int* channels, int* configWidth,  \
                        int* configHeight))                                                                  \
   X(FMOD_DSP_Release, (FMOD_DSP * dsp))                                                                     \
   X(FMOD_DSP_GetParameterInfo, (FMOD_DSP * dsp, int index, char* name, char* label, char* description,      \
                                 int descriptionLength, float* minimum, float* maximum))                     \
   X(FMOD_DSP_GetNumParameters, (FMOD_DSP * dsp, int* count))                                                \
   X(FMOD_DSP_GetParameter, (FMOD_DSP * dsp, int index, float* value, char* valueText, int valueTextLength)) \
   X(FMOD_DSP_SetParameter, (FMOD_DSP * dsp, int index, float value))                                        \
   X(FMOD_DSP_GetNumInputs, (FMOD_DSP * dsp, int* count))                                                    \
   X(FMOD_DSP_GetNumOutputs, (FMOD_DSP * dsp, int* count))                                                   \
   X(FMOD_Reverb_Get3DAttributes,                                                                            \
     (FMOD_REVERB * reverb, FMOD_VECTOR * position, float* minimum, float* maximum))                         \
   X(FMOD_Reverb_GetActive, (FMOD_REVERB * reverb, FMOD_BOOL * active))                                      \
   X(FMOD_Reverb_GetMemoryInfo,                                                                              \
     (FMOD_REVERB * reverb, unsigned int bits, unsigned int eventBits, unsigned int* used, void* details))   \
   X(FMOD_Reverb_GetProperties, (FMOD_REVERB * reverb, FMOD_REVERB_PROPERTIES * properties))                 \
   X(FMOD_Reverb_GetUserData, (FMOD_REVERB * reverb, void** userData))                                       \
   X(FMOD_Reverb_Release, (FMOD_REVERB * reverb))                                                            \
   X(FMOD_Reverb_Set3DAttributes,                                                                            \
     (FMOD_REVERB * reverb, const FMOD_VECTOR* position, float minimum, float maximum))                      \
   X(FMOD_Reverb_SetActive, (FMOD_REVERB * reverb, FMOD_BOOL active))                                        \
   X(FMOD_Reverb_SetProperties, (FMOD_REVERB * reverb, const FMOD_REVERB_PROPERTIES* properties))            \
   X(FMOD_Reverb_SetUserData, (FMOD_REVERB * reverb, void* userData))                                        \
   X(FMOD_System_Close, (FMOD_SYSTEM * system))                                                              \
   X(FMOD_System_Create, (FMOD_SYSTEM * *system))                                                            \
   X(FMOD_System_Release, (FMOD_SYSTEM * system))                                                            \
   X(FMOD_System_CreateSound, (FMOD_SYSTEM * system, const char* name, unsigned int mode,                    \
                               FMOD_CREATESOUNDEXINFO* info, FMOD_SOUND** sound))                            \
   X(FMOD_System_CreateGeometry,                                                                             \
     (FMOD_SYSTEM * system, int maxPolygons, int maxVertices, FMOD_GEOMETRY** geometry))                     \
   X(FMOD_System_SetDriver, (FMOD_SYSTEM * system, int driver))                                              \
   X(FMOD_System_GetDriverCaps,                                                                              \
     (FMOD_SYSTEM * system, int driver, unsigned int* caps, int* outputRate, int* speakerMode))              \
   X(FMOD_System_GetDriverInfo, (FMOD_SYSTEM * system, int driver, char* name, int nameLength, void* guid))  \
   X(FMOD_System_GetNumDrivers, (FMOD_SYSTEM * system, int* count))                                          \
   X(FMOD_System_GetVersion, (FMOD_SYSTEM * system, unsigned int* version))                                  \
   X(FMOD_System_Init, (FMOD_SYSTEM * system, int maxChannels, unsigned int flags, void* driverData))        \
   X(FMOD_System_PlaySound,                                                                                  \
     (FMOD_SYSTEM * system, int channelIndex, FMOD_SOUND* sound, FMOD_BOOL paused, FMOD_CHANNEL** channel))  \
   X(FMOD_System_Set3DListenerAttributes,                                                                    \
     (FMOD_SYSTEM * system, int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,          \
      const FMOD_VECTOR* forward, const FMOD_VECTOR* up))                                                    \
   X(FMOD_System_Set3DNumListeners, (FMOD_SYSTEM * system, int count))                                       \
   X(FMOD_System_SetGeometrySettings, (FMOD_SYSTEM * system, float maxWorldSize))                            \
   X(FMOD_System_Get3DSettings,                                                                              \
     (FMOD_SYSTEM * system, float* doppler, float* distanceFactor, float* rolloff))                          \
   X(FMOD_System_Set3DSettings, (FMOD_SYSTEM * system, float doppler, float distanceFactor, float rolloff))  \
   X(FMOD_System_SetDSPBufferSize, (FMOD_SYSTEM * system, unsigned int length, int count))                   \
   X(FMOD_System_SetSpeakerMode, (FMOD_SYSTEM * system, int speakerMode))                                    \
   X(FMOD_System_SetReverbProperties, (FMOD_SYSTEM * system, const FMOD_REVERB_PROPERTIES* properties))      \
   X(FMOD_System_SetReverbAmbientProperties, (FMOD_SYSTEM * system, FMOD_REVERB_PROPERTIES * properties))    \
   X(FMOD_System_Update, (FMOD_SYSTEM * system))                                                             \
   X(FMOD_System_CreateDSPByType, (FMOD_SYSTEM * system, int type, FMOD_DSP** dsp))                          \
   X(FMOD_System_AddDSP, (FMOD_SYSTEM * system, FMOD_DSP * dsp, FMOD_DSPCONNECTION * *connection))           \
   X(FMOD_System_CreateDSP, (FMOD_SYSTEM * system, FMOD_DSP_DESCRIPTION * description, FMOD_DSP * *dsp))     \
   X(FMOD_DSP_Remove, (FMOD_DSP * dsp))                                                                      \
   X(FMOD_DSP_SetBypass, (FMOD_DSP * dsp, FMOD_BOOL bypass))                                                 \
   X(FMOD_System_GetMemoryInfo,                                                                              \
     (FMOD_SYSTEM * system, unsigned int bits, unsigned int eventBits, unsigned int* used, void* details))   \
   X(FMOD_System_SetFileSystem,                                                                              \
     (FMOD_SYSTEM * system, void* open, void* close, void* read, void* seek, int blockAlign))                \
   X(FMOD_System_SetPluginPath, (FMOD_SYSTEM * system, const char* path))                                    \
   X(FMOD_System_GetHardwareChannels, (FMOD_SYSTEM * system, int* num2D, int* num3D, int* total))            \
   X(FMOD_System_SetOutput, (FMOD_SYSTEM * system, int output))                                              \
   X(FMOD_System_CreateReverb, (FMOD_SYSTEM * system, FMOD_REVERB * *reverb))                                \
   X(FMOD_Memory_GetStats, (int* current, int* maximum, FMOD_BOOL blocking))                                 \
   X(FMOD_Memory_Initialize, (void* pool, int length, void* alloc, void* realloc, void* free))

// A separate list lets the event library's names be bound apart from those of FMOD Ex. The usual
// path runs from Create through Init and Load to a project, then through its groups to an event
// that is started; FMOD_EventSystem_Update has to be called regularly to keep playback going.
// Where a parameter is void*, as in the property functions, the compiler cannot check that the
// variable behind it fits what the library reads or writes.
#define FMOD_STANDIN_EVENT_FUNCTIONS(X)                                                                      \
   X(FMOD_EventSystem_Create, (FMOD_EVENTSYSTEM * *eventSystem))                                             \
   X(FMOD_EventSystem_GetSystemObject, (FMOD_EVENTSYSTEM * eventSystem, FMOD_SYSTEM * *system))              \
   X(FMOD_EventSystem_GetVersion, (FMOD_EVENTSYSTEM * eventSystem, unsigned int* version))                   \
   X(FMOD_EventSystem_Init, (FMOD_EVENTSYSTEM * eventSystem, int maxChannels, unsigned int flags,            \
                             void* driverData, unsigned int eventFlags))                                     \
   X(FMOD_EventSystem_Unload, (FMOD_EVENTSYSTEM * eventSystem))                                              \
   X(FMOD_EventSystem_Release, (FMOD_EVENTSYSTEM * eventSystem))                                             \
   X(FMOD_EventSystem_Load,                                                                                  \
     (FMOD_EVENTSYSTEM * eventSystem, const char* name, void* info, FMOD_EVENTPROJECT** project))            \
   X(FMOD_EventSystem_Update, (FMOD_EVENTSYSTEM * eventSystem))                                              \
   X(FMOD_EventSystem_GetMemoryInfo, (FMOD_EVENTSYSTEM * eventSystem, unsigned int bits,                     \
                                      unsigned int eventBits, unsigned int* used, void* details))            \
   X(FMOD_EventSystem_SetMediaPath, (FMOD_EVENTSYSTEM * eventSystem, const char* path))                      \
   X(FMOD_EventSystem_SetReverbProperties,                                                                   \
     (FMOD_EVENTSYSTEM * eventSystem, const FMOD_REVERB_PROPERTIES* props))                                  \
   X(FMOD_EventSystem_SetReverbAmbientProperties,                                                            \
     (FMOD_EVENTSYSTEM * eventSystem, FMOD_REVERB_PROPERTIES * props))                                       \
   X(FMOD_EventSystem_CreateReverb, (FMOD_EVENTSYSTEM * eventSystem, FMOD_EVENTREVERB * *reverb))            \
   X(FMOD_EventSystem_GetNumReverbPresets, (FMOD_EVENTSYSTEM * eventSystem, int* count))                     \
   X(FMOD_EventSystem_GetReverbAmbientProperties,                                                            \
     (FMOD_EVENTSYSTEM * eventSystem, FMOD_REVERB_PROPERTIES * props))                                       \
   X(FMOD_EventSystem_GetReverbPreset,                                                                       \
     (FMOD_EVENTSYSTEM * eventSystem, const char* name, FMOD_REVERB_PROPERTIES* props, int* index))          \
   X(FMOD_EventSystem_GetReverbPresetByIndex,                                                                \
     (FMOD_EVENTSYSTEM * eventSystem, int index, FMOD_REVERB_PROPERTIES* props, char** name))                \
   X(FMOD_EventSystem_GetReverbProperties, (FMOD_EVENTSYSTEM * eventSystem, FMOD_REVERB_PROPERTIES * props)) \
   X(FMOD_EventProject_Release, (FMOD_EVENTPROJECT * project))                                               \
   X(FMOD_EventProject_GetInfo, (FMOD_EVENTPROJECT * project, void* info))                                   \
   X(FMOD_EventProject_GetNumEvents, (FMOD_EVENTPROJECT * project, int* count))                              \
   X(FMOD_EventProject_GetNumGroups, (FMOD_EVENTPROJECT * project, int* count))                              \
   X(FMOD_EventProject_GetGroupByIndex,                                                                      \
     (FMOD_EVENTPROJECT * project, int index, FMOD_BOOL cacheEvents, FMOD_EVENTGROUP** group))               \
   X(FMOD_EventProject_GetGroup,                                                                             \
     (FMOD_EVENTPROJECT * project, const char* name, FMOD_BOOL cacheEvents, FMOD_EVENTGROUP** group))        \
   X(FMOD_EventGroup_GetInfo, (FMOD_EVENTGROUP * group, int* index, char** name))                            \
   X(FMOD_EventGroup_LoadEventData, (FMOD_EVENTGROUP * group, int resource, unsigned int mode))              \
   X(FMOD_EventGroup_FreeEventData, (FMOD_EVENTGROUP * group, FMOD_EVENT * event, FMOD_BOOL wait))           \
   X(FMOD_EventGroup_GetNumEvents, (FMOD_EVENTGROUP * group, int* count))                                    \
   X(FMOD_EventGroup_GetNumGroups, (FMOD_EVENTGROUP * group, int* count))                                    \
   X(FMOD_EventGroup_GetEventByIndex,                                                                        \
     (FMOD_EVENTGROUP * group, int index, unsigned int mode, FMOD_EVENT** event))                            \
   X(FMOD_EventGroup_GetEvent,                                                                               \
     (FMOD_EVENTGROUP * group, const char* name, unsigned int mode, FMOD_EVENT** event))                     \
   X(FMOD_EventGroup_GetGroupByIndex,                                                                        \
     (FMOD_EVENTGROUP * group, int index, FMOD_BOOL cacheEvents, FMOD_EVENTGROUP** child))                   \
   X(FMOD_EventGroup_GetGroup,                                                                               \
     (FMOD_EVENTGROUP * group, const char* name, FMOD_BOOL cacheEvents, FMOD_EVENTGROUP** child))            \
   X(FMOD_Event_GetInfo, (FMOD_EVENT * event, int* index, char** name, void* info))                          \
   X(FMOD_Event_Release, (FMOD_EVENT * event, FMOD_BOOL freeData, FMOD_BOOL wait))                           \
   X(FMOD_Event_Start, (FMOD_EVENT * event))                                                                 \
   X(FMOD_Event_Stop, (FMOD_EVENT * event, FMOD_BOOL immediate))                                             \
   X(FMOD_Event_SetPaused, (FMOD_EVENT * event, FMOD_BOOL paused))                                           \
   X(FMOD_Event_SetVolume, (FMOD_EVENT * event, float volume))                                               \
   X(FMOD_Event_SetPitch, (FMOD_EVENT * event, float pitch, int units))                                      \
   X(FMOD_Event_Set3DAttributes, (FMOD_EVENT * event, const FMOD_VECTOR* position,                           \
                                  const FMOD_VECTOR* velocity, const FMOD_VECTOR* orientation))              \
   X(FMOD_Event_GetState, (FMOD_EVENT * event, unsigned int* state))                                         \
   X(FMOD_Event_GetNumParameters, (FMOD_EVENT * event, int* count))                                          \
   X(FMOD_Event_GetParameter, (FMOD_EVENT * event, const char* name, FMOD_EVENTPARAMETER** parameter))       \
   X(FMOD_Event_GetParameterByIndex, (FMOD_EVENT * event, int index, FMOD_EVENTPARAMETER** parameter))       \
   X(FMOD_Event_GetPropertyByIndex, (FMOD_EVENT * event, int index, void* value, FMOD_BOOL thisInstance))    \
   X(FMOD_Event_SetPropertyByIndex, (FMOD_EVENT * event, int index, void* value, FMOD_BOOL thisInstance))    \
   X(FMOD_Event_GetProperty, (FMOD_EVENT * event, const char* name, void* value, FMOD_BOOL thisInstance))    \
   X(FMOD_Event_GetPropertyInfo, (FMOD_EVENT * event, int* index, char** name, int* type))                   \
   X(FMOD_Event_SetReverbProperties, (FMOD_EVENT * event, const FMOD_REVERB_CHANNELPROPERTIES* props))       \
   X(FMOD_EventReverb_Get3DAttributes,                                                                       \
     (FMOD_EVENTREVERB * reverb, FMOD_VECTOR * position, float* minimum, float* maximum))                    \
   X(FMOD_EventReverb_GetActive, (FMOD_EVENTREVERB * reverb, FMOD_BOOL * active))                            \
   X(FMOD_EventReverb_GetProperties, (FMOD_EVENTREVERB * reverb, FMOD_REVERB_PROPERTIES * props))            \
   X(FMOD_EventReverb_Release, (FMOD_EVENTREVERB * reverb))                                                  \
   X(FMOD_EventReverb_Set3DAttributes,                                                                       \
     (FMOD_EVENTREVERB * reverb, const FMOD_VECTOR* position, float minimum, float maximum))                 \
   X(FMOD_EventReverb_SetActive, (FMOD_EVENTREVERB * reverb, FMOD_BOOL active))                              \
   X(FMOD_EventReverb_SetProperties, (FMOD_EVENTREVERB * reverb, const FMOD_REVERB_PROPERTIES* props))       \
   X(FMOD_EventParameter_GetInfo, (FMOD_EVENTPARAMETER * parameter, int* index, char** name))                \
   X(FMOD_EventParameter_GetValue, (FMOD_EVENTPARAMETER * parameter, float* value))                          \
   X(FMOD_EventParameter_SetValue, (FMOD_EVENTPARAMETER * parameter, float value))                           \
   X(FMOD_EventParameter_GetRange, (FMOD_EVENTPARAMETER * parameter, float* minimum, float* maximum))

// The parameter list brings its own parentheses, so placing it after the name is enough: the entry
// for FMOD_Sound_Release becomes FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND * sound);
#define FMOD_STANDIN_DECLARE(name, params) FMOD_RESULT name params;
   // These are declarations without bodies. Code can take a function's type from them, for example
   // with decltype(&FMOD_Sound_Release), without linking the library, whereas a direct call by
   // name would need the symbol at link time. In C++ they stand inside the extern "C" block, which
   // gives them the unmangled names a lookup by name expects.
   FMOD_STANDIN_EX_FUNCTIONS(FMOD_STANDIN_DECLARE)
   FMOD_STANDIN_EVENT_FUNCTIONS(FMOD_STANDIN_DECLARE)
#undef FMOD_STANDIN_DECLARE

#ifdef __cplusplus
}
#endif
