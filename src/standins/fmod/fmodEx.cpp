// libfmodex64.so: a small FMOD Ex. Sounds hold whole PCM data (filled by the caller through
// Sound_Lock or read from WAV and Ogg Vorbis files); channels play them into a float mix at
// 48 kHz stereo with linear resampling, volume and distance attenuation. DSP units added to the mix
// see the final block. Output goes to SDL audio, into nothing, or to a test that renders by hand.
//
// One lock guards every object between the API and the mixer. DSP callbacks run outside it, so a
// callback may call back into the library.

#include "fmod.h"
#include "fmodControl.h"
#include "fmodFile.h"
#include "fmodWavReader.h"

#include <SDL.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Serves a C API for sounds, channels, DSP units and reverbs out of one State object, which
// state() creates on first use. PlaySound turns a registered sound into a Channel keyed by an
// integer id. render() then mixes the channels under the lock, passes the result through copies of
// the added DSP descriptions and hands out stereo floats. SDL's callback, FMOD_System_Update or
// standinFmod_render drives render(), depending on the output mode. Most entry points start with
// ENTER, which counts the call, may answer a forced code and then holds the lock. Those that open
// or close the audio device or read files take the lock in shorter stretches instead.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

/// Zeroed pages of their own for 'bytes', starting on a huge-page boundary when they fill one;
/// null when the system has no memory.
static void* mapZeroed(size_t bytes)
{
   // The length is rounded up to whole pages: with 4096-byte pages, 1048577 bytes become 257
   // pages, or 1052672 bytes.
   const size_t page = size_t(sysconf(_SC_PAGESIZE));
   const size_t huge = size_t(2) << 20;
   const size_t length = (bytes + page - 1) / page * page;
   // mmap promises page alignment only. A mapping of 2 MiB or more therefore asks for one huge
   // page extra, so that a 2 MiB boundary is sure to lie within the first part of it.
   const size_t slack = length >= huge ? huge : 0;
   void* mapped = mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   if (mapped == MAP_FAILED)
      return nullptr;
   char* start = static_cast<char*>(mapped);
   if (slack)
   {
      // Rounds the start up to the next 2 MiB boundary. A start of 0x7f0000001000 gives
      // 0x7f0000200000, so the head is 0x1ff000 bytes and the tail the remaining 0x1000 of the
      // slack.
      char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + huge - 1) & ~(huge - 1));
      const size_t head = size_t(aligned - start);
      if (head)
         munmap(start, head);
      // Head and tail are both given back, so what stays mapped begins at the returned pointer and
      // is exactly 'length' long. Later unmapping knows just that pointer and the byte count, and
      // would otherwise leave the slack behind.
      if (slack - head)
         munmap(aligned + length, slack - head);
      start = aligned;
   }
   // Both are hints: without them the pages fault in one by one as they are first written.
   madvise(start, length, MADV_HUGEPAGE);
   // This comes after the huge-page hint, so that the pages filled here can already be huge ones.
   // A kernel that does not know the request returns an error, which is ignored.
   madvise(start, length, MADV_POPULATE_WRITE);
   return start;
}

namespace
{
/// Mappings of released rings, kept for the next sound of the same size: a stream's sound is made
/// and released each time it plays, and a fresh mapping costs the kernel's zeroing, its page
/// tables and their teardown each time. A mapping taken again is cleared here instead.
class MappingCache
{
public:
   // The limit is 64 MiB over all kept mappings together. With 60 MiB kept, a released ring of 5
   // MiB is unmapped rather than stored.
   static constexpr size_t MostBytesKept = size_t(64) << 20;

   /// A zeroed mapping of 'bytes' that was kept, or null.
   void* take(size_t bytes)
   {
      void* memory = nullptr;
      {
         std::lock_guard<std::mutex> guard(mLock);
         // The search runs from the back, so the mapping given last among those of equal size is
         // taken first. Sizes must match exactly, since the entry's size is what later goes to
         // munmap.
         for (size_t i = mKept.size(); i-- > 0;)
            if (mKept[i].second == bytes)
            {
               memory = mKept[i].first;
               // The last entry fills the hole, which avoids shifting the rest; the order of the
               // list carries no meaning beyond the search. It also holds when the entry found is
               // itself the last.
               mKept[i] = mKept.back();
               mKept.pop_back();
               mBytesKept -= bytes;
               break;
            }
      }
      // Clearing happens after the lock is dropped. The entry has left the list by then, so no
      // other thread can be handed the same memory while it is being zeroed.
      if (memory)
         std::memset(memory, 0, bytes);
      return memory;
   }

   /// Keeps the mapping while there is room, else unmaps it.
   void give(void* memory, size_t bytes)
   {
      {
         std::lock_guard<std::mutex> guard(mLock);
         // The caller gives up the memory in either case: it is listed here for a later take(), or
         // falls through to the munmap below, outside the lock.
         if (mBytesKept + bytes <= MostBytesKept)
         {
            mKept.push_back({memory, bytes});
            mBytesKept += bytes;
            return;
         }
      }
      munmap(memory, bytes);
   }

   /// Unmaps every kept mapping and frees the list: the cache holds nothing once its system is
   /// released, so that unloading the library loses no mapping.
   void clear()
   {
      // The list is swapped into a local vector, so the unmapping runs without the lock and the
      // member is left with no storage of its own, which a plain clear() would keep.
      std::vector<std::pair<void*, size_t>> kept;
      {
         std::lock_guard<std::mutex> guard(mLock);
         kept.swap(mKept);
         mBytesKept = 0;
      }
      for (const auto& mapping : kept)
         munmap(mapping.first, mapping.second);
   }

   // Read back by standinFmod_getInt under the name "keptRingBytes".
   size_t bytesKept()
   {
      std::lock_guard<std::mutex> guard(mLock);
      return mBytesKept;
   }

private:
   // A lock of its own, apart from State's, because sample memory is also allocated while a file
   // is loaded without State's lock.
   std::mutex mLock;
   std::vector<std::pair<void*, size_t>> mKept;
   // Equals the sum of the sizes in mKept; take, give and clear change both under the same lock.
   size_t mBytesKept = 0;
};
} // namespace

static MappingCache& mappingCache()
{
   // Never destroyed, as sounds may be released during static destruction; kept in the library's
   // own storage rather than on the heap, so that no block of it outlives an unload.
   alignas(MappingCache) static unsigned char storage[sizeof(MappingCache)];
   // The static initialiser runs the placement new once, even when two threads get here first
   // together. Because the static is a pointer, no destructor is registered for the object.
   static MappingCache* cache = new (storage) MappingCache();
   return *cache;
}

/// Sample memory that arrives zeroed, so that growing it to a size by default insertion writes
/// nothing. Small blocks come from calloc. Blocks of a megabyte and more (a stream's ring) are
/// mapped on their own and their page tables filled at once, with huge pages where the system
/// allows them: touching a fresh ring page by page as it is filled costs one fault for each page.
template<class T> struct ZeroedAllocator
{
   // From 1 MiB on a block is mapped, below that it comes from calloc. allocate and deallocate
   // both compare against this value, so they agree on where a block came from.
   static constexpr size_t MappedBytes = size_t(1) << 20;

   using value_type = T;
   ZeroedAllocator() = default;
   template<class U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
   T* allocate(size_t count)
   {
      // Keeps count * sizeof(T) from wrapping round to a small size, which would return a block
      // shorter than the vector believes it has.
      if (count > size_t(-1) / sizeof(T))
         throw std::bad_alloc();
      const size_t bytes = count * sizeof(T);
      if (bytes < MappedBytes)
      {
         void* memory = std::calloc(count, sizeof(T));
         if (!memory)
            throw std::bad_alloc();
         return static_cast<T*>(memory);
      }
      // A kept mapping is preferred. Both sources return zeroed memory, which the empty
      // construct() below depends on.
      void* memory = mappingCache().take(bytes);
      if (!memory)
         memory = mapZeroed(bytes);
      if (!memory)
         throw std::bad_alloc();
      return static_cast<T*>(memory);
   }
   void deallocate(T* memory, size_t count) noexcept
   {
      // The vector passes back the count it allocated with, so this repeats the decision made in
      // allocate and sends the block to the matching release function.
      if (count * sizeof(T) < MappedBytes)
         std::free(memory);
      else
         mappingCache().give(memory, count * sizeof(T));
   }
   /// Default insertion leaves the zero that calloc gave.
   template<class U> void construct(U*) noexcept {}
   // Insertions that carry a value land here and do write: assign(n, 128) for 8-bit silence, or
   // the bytes appended from a decoder. resize(n) passes no argument and picks the empty overload
   // above.
   template<class U, class... Args> void construct(U* at, Args&&... args)
   {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
   }
   // The allocator has no state, so memory from one instance can be freed by another. Equality
   // tells containers so and lets them hand over buffers on a move instead of copying elements.
   template<class U> bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
   template<class U> bool operator!=(const ZeroedAllocator<U>&) const noexcept { return false; }
};

// One loaded or user-filled sound. State::sounds owns it by raw pointer, and that pointer is also
// the caller's handle. Channels refer to it without owning it, and copy its rate, mode and
// distances when they start.
struct FMOD_SOUND
{
   /// Only ever filled from empty (a value-initialising resize of a used vector would not zero).
   std::vector<unsigned char, ZeroedAllocator<unsigned char>> data;
   int channels = 1;
   // The value doubles as the number of bytes in a sample: frameBytes() multiplies by it,
   // GetFormat multiplies it by 8 for the bits, and loadSoundFile sets it to bits / 8.
   int format = FMOD_SOUND_FORMAT_PCM16;
   int frequency = 48000;
   unsigned int mode = 0;
   // Copied to a channel at play time if the sound's mode has the normal loop flag. Zero means no
   // looping, so the default of -1 loops.
   int loopCount = -1;
   // Starting distances for channels played later; a channel already playing keeps its own pair.
   float minDistance = 1.0f;
   float maxDistance = 10000.0f;
   /// Frames handed out by Sound_Lock and not yet unlocked, as [from, to) pairs. The mixer reads
   /// none of them (they play as silence), so a caller filling the ring of a playing stream never
   /// writes bytes the mixing thread is reading.
   unsigned int locked[2][2] = {};
   // How many pairs of 'locked' count: 0 when unlocked, 1 for one stretch, 2 when the locked range
   // wraps past the end. Pairs beyond this number may hold old values and are not read.
   int lockedRegions = 0;
   // A 16-bit stereo frame is 2 * 2 = 4 bytes.
   unsigned int frameBytes() const { return unsigned(channels) * unsigned(format); }
   // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes are not
   // played. A frame size of zero answers 0 instead of dividing by it.
   unsigned int frames() const { return frameBytes() ? unsigned(data.size()) / frameBytes() : 0; }
   // Tests a single frame, for the interpolating path of mixChannel, which looks at two
   // neighbouring frames on their own. Unresampled runs use clipToLocks instead.
   bool isLocked(unsigned int frame) const
   {
      for (int i = 0; i < lockedRegions; ++i)
         if (frame >= locked[i][0] && frame < locked[i][1])
            return true;
      return false;
   }
   /// Shortens 'run' frames from 'frame' so that they lie wholly inside or wholly outside the
   /// locked regions; answers whether they lie inside.
   bool clipToLocks(unsigned int frame, unsigned int& run) const
   {
      bool inside = false;
      // With [50, 60) locked, a run of 100 from frame 10 is cut to 40 and lies outside, the next
      // from 50 is cut to 10 and lies inside, and the one from 60 is not cut. A run of at least 1
      // stays at least 1, so the mixing loop always moves on.
      for (int i = 0; i < lockedRegions; ++i)
      {
         if (frame >= locked[i][0] && frame < locked[i][1])
         {
            inside = true;
            run = std::min(run, locked[i][1] - frame);
         }
         else if (locked[i][0] > frame)
            run = std::min(run, locked[i][0] - frame);
      }
      return inside;
   }
};

// A DSP unit, owned by State::dsps and known to callers by its address. Being created is not
// enough to be heard: render() wants it added, not bypassed and with a read callback.
struct FMOD_DSP
{
   // Value-initialised, so a built-in unit made by CreateDSPByType has a null read callback and
   // render() passes it over.
   FMOD_DSP_DESCRIPTION description{};
   // Number of the built-in type, from which dspType finds the parameter names. It stays 0 for a
   // unit made from a caller's description.
   int type = 0;
   bool added = false;
   bool bypass = false;
   // One value for each parameter of a built-in type. A unit from a caller's description keeps
   // this empty, so any parameter index is out of range for it.
   std::vector<float> parameters;
};

// Holds just the number of polygons added, which serves as the index of the next one.
struct FMOD_GEOMETRY
{
   int polygons = 0;
};

struct FMOD_REVERB
{
   FMOD_REVERB_PROPERTIES properties{};
   FMOD_VECTOR position{};
   float minimum = 0, maximum = 0;
   FMOD_BOOL active = 1;
   void* userData = nullptr;
};

// The handle given to callers. Its address is compared with State::system to recognise the live
// system; the settings themselves are in State.
struct FMOD_SYSTEM
{
   bool initialised = false;
};

namespace
{
// One playing or paused voice, stored by value in State::channels. Its settings start as copies
// from the sound, so later changes to the sound's volume-independent defaults do not reach it.
struct Channel
{
   // Not owned. PlaySound sets it from a registered sound, and Sound_Release erases the channels
   // of a sound before deleting it, so a listed channel points to a live sound.
   FMOD_SOUND* sound = nullptr;
   // In frames of the sound, not of the mix. The fraction is the place between two frames and is
   // what linear interpolation works with.
   double position = 0.0;
   bool paused = true;
   // Recomputed by assignVoices, so it is current only right after a call of it. A virtual channel
   // moves on in time but adds nothing to the mix.
   bool isVirtual = false;
   float volume = 1.0f;
   float frequency = 48000.0f;
   int loopCount = 0;
   // Starts as the sound's mode and decides looping and the kind of rolloff. Whether the channel
   // is 3D at all is read from the sound instead.
   unsigned int mode = 0;
   FMOD_VECTOR position3D{};
   float minDistance = 1.0f;
   float maxDistance = 10000.0f;
   // Lower numbers win a voice first, as assignVoices sorts in ascending order. The range accepted
   // by SetPriority is 0 to 256.
   int priority = 128;
   FMOD_REVERB_CHANNELPROPERTIES reverb{};
};

struct Driver
{
   std::string name;
   unsigned int caps = 0;
   int speakerMode = 2;
};

// An answer planted by standinFmod_failNext for one function name.
struct Forced
{
   int code = 0;
   // Calls still to be answered with the code. Zero means used up, and a negative number is never
   // counted down, so it lasts until it is replaced or reset.
   int times = 0;
};

// Everything the library knows, guarded by 'lock'. The first part is steered by the standinFmod_
// functions and survives the release of a system; the second belongs to the running system.
struct State
{
   std::recursive_mutex lock;
   // Null until FMOD_System_Create and again after FMOD_System_Release. There is one system at a
   // time.
   FMOD_SYSTEM* system = nullptr;
   // Control settings.
   int outputWanted = STANDIN_FMOD_OUTPUT_SDL;
   // The output in effect since the last opening. It differs from outputWanted when SDL opened no
   // device, or when the wish changed after Init.
   int output = STANDIN_FMOD_OUTPUT_NOTHING;
   unsigned int exVersion = 0x44430;
   unsigned int eventVersion = 0x44430;
   std::vector<Driver> drivers{{"Stand-in output", 0x1F0, 2}};
   /// Set when a test chose the driver list.
   bool driversSet = false;
   // Both are looked up by function name on every call: without building a string.
   std::map<std::string, Forced, std::less<>> forced;
   std::map<std::string, int, std::less<>> calls;
   // Values recorded by setters that have no effect on the mix, such as the speaker mode, so that
   // standinFmod_getInt can read them back by name.
   std::map<std::string, int> counters;
   std::map<std::string, std::string> strings;
   // System state.
   int maxChannels = 32;
   unsigned int initFlags = 0;
   FMOD_VECTOR listener{};
   float doppler = 1.0f, distanceFactor = 1.0f, rolloff = 1.0f;
   FMOD_REVERB_PROPERTIES reverb{};
   FMOD_REVERB_PROPERTIES ambientReverb{};
   // A map keeps the address of an entry while others come and go, so references to a Channel stay
   // good until it is erased. Its ascending ids are also the order in which the channels were
   // played.
   std::map<unsigned long, Channel> channels;
   // Starts at 1, so that a handle cast from an id is not null. Ids are counted up rather than
   // reused, so the handle of an ended channel does not name a newer one.
   unsigned long nextChannel = 1;
   // Owns the sounds and is the register that handles are checked against.
   std::vector<FMOD_SOUND*> sounds;
   // Owns the units. render() runs them in this order, which is the order of creation and not of
   // adding.
   std::vector<FMOD_DSP*> dsps;
   /// Reverbs belong to the system, as FMOD's do: releasing it frees those not released before.
   std::vector<FMOD_REVERB*> reverbs;
   // The moment up to which FMOD_System_Update has mixed when the output goes nowhere.
   std::chrono::steady_clock::time_point lastUpdate;
   // Zero means no device, as SDL returns 0 when opening fails.
   SDL_AudioDeviceID sdlDevice = 0;
   // Set while this library holds SDL's audio subsystem for its output. Each successful start must
   // be matched by one stop, and closeOutput reads this to know whether one is due.
   bool sdlInitialised = false;
};

// Created on the first call, so a caller running during another library's static initialisation
// still finds it built.
State& state()
{
   static State instance;
   return instance;
}

typedef std::lock_guard<std::recursive_mutex> Guard;

/// Counts a call of 'function' (read back as the counter "calls:<function>").
void countCall(State& s, const char* function)
{
   const std::string_view name(function);
   auto it = s.calls.find(name);
   // The string key is built on the first call of a function only; later calls find it by the
   // string_view.
   if (it == s.calls.end())
      it = s.calls.emplace(std::string(name), 0).first;
   ++it->second;
}

/// Counts the call and answers a forced code, if any.
int enter(const char* function)
{
   State& s = state();
   // This lock ends with the function, and ENTER takes it again afterwards. Functions that must
   // not hold it for long can therefore call enter() by itself.
   Guard guard(s.lock);
   // Counted before the forced code is looked up, so a call that is made to fail shows in the
   // counter too.
   countCall(s, function);
   auto it = s.forced.find(std::string_view(function));
   if (it == s.forced.end() || it->second.times == 0)
      return FMOD_OK;
   // With times at 2, the first two calls get the code and the third gets FMOD_OK from the test
   // above. With -1 nothing is subtracted and each call gets it.
   if (it->second.times > 0)
      --it->second.times;
   return it->second.code;
}

// Declares 's' and 'guard' in the scope where it stands, so it fits once in a scope and the lock
// lasts to that scope's end. The function name becomes the text under which calls are counted and
// failures forced. Init and Update put it in an inner block to have the lock released before they
// go on.
#define ENTER(name)                                                                                          \
   if (int forcedCode = enter(#name))                                                                        \
      return forcedCode;                                                                                     \
   State& s = state();                                                                                       \
   Guard guard(s.lock)

// The handle is the id cast to a pointer type and is not dereferenced. A handle whose channel has
// ended just fails the lookup. The caller must hold the lock for as long as it uses the result.
Channel* findChannel(FMOD_CHANNEL* handle)
{
   auto it = state().channels.find(reinterpret_cast<unsigned long>(handle));
   return it == state().channels.end() ? nullptr : &it->second;
}

// Compares addresses without touching what they point to, so a released or foreign pointer is
// turned down rather than read. Null answers false. The caller holds the lock.
bool knownSound(FMOD_SOUND* sound)
{
   const auto& sounds = state().sounds;
   return sound && std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
}

// The same check as knownSound, for DSP units.
bool knownDsp(FMOD_DSP* dsp)
{
   const auto& dsps = state().dsps;
   return dsp && std::find(dsps.begin(), dsps.end(), dsp) != dsps.end();
}

/// One sample of the given format as a float in [-1, 1).
template<int Format> float decodeSample(const unsigned char* p)
{
   // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives 127 / 128.
   if constexpr (Format == FMOD_SOUND_FORMAT_PCM8)
      return (float(p[0]) - 128.0f) / 128.0f;
   else if constexpr (Format == FMOD_SOUND_FORMAT_PCM16)
      return float(int16_t(uint16_t(p[0] | (p[1] << 8)))) / 32768.0f;
   else if constexpr (Format == FMOD_SOUND_FORMAT_PCM24)
   {
      // The three bytes go to the top of a 32-bit word, and the arithmetic shift back by 8 spreads
      // the sign. The bytes 00 00 80 become 0x80000000, then -8388608, then -1.0.
      int32_t v = int32_t(uint32_t(p[0] << 8) | uint32_t(p[1] << 16) | uint32_t(p[2]) << 24) >> 8;
      return float(v) / 8388608.0f;
   }
   else
   {
      // The bytes are put together one by one, little-endian, so the data needs no alignment.
      uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      return float(double(int32_t(u)) / 2147483648.0);
   }
}

/// Adds 'run' 16-bit frames of one or two channels to the stereo mix at 'gain': the same
/// arithmetic as decodeSample, frame by frame, in a loop of fixed stride the compiler vectorises
/// (a stream at the mix rate spends most of the mix here).
template<int Channels>
void addPcm16Run(const unsigned char* __restrict p, unsigned int run, float gain, float* __restrict o)
{
   // The source and the mix must not overlap, as __restrict promises the compiler. The mix always
   // has two floats for each frame, whatever the source has.
   for (unsigned int k = 0; k < run; ++k)
   {
      const unsigned char* frame = p + size_t(k) * Channels * 2;
      // The low byte comes first, and the cast to int16_t restores the sign: the bytes 00 C0 are
      // 0xC000, which is -16384 and gives -0.5.
      const float left = float(int16_t(uint16_t(frame[0] | (frame[1] << 8)))) / 32768.0f;
      // A mono sound has no second sample in the frame, so its one sample goes to both sides at
      // full gain. The test is on a template constant and costs nothing in the loop.
      const float right =
          Channels > 1 ? float(int16_t(uint16_t(frame[2] | (frame[3] << 8)))) / 32768.0f : left;
      o[size_t(k) * 2] += gain * left;
      o[size_t(k) * 2 + 1] += gain * right;
   }
}

bool isLooping(const Channel& channel)
{
   // Both are needed: a loop count other than zero and the normal loop flag in the channel's own
   // mode. Clearing either through SetLoopCount or SetMode lets the channel run out at the end of
   // its sound.
   return channel.loopCount != 0 && (channel.mode & FMOD_LOOP_NORMAL);
}

/// Distance gain of a 3D channel by the rolloff its mode names (logarithmic by default).
float attenuation(const State& s, const Channel& channel)
{
   // The 3D flag is taken from the sound, while the rolloff below is taken from the channel. A
   // SetMode on the sound can therefore switch distance gain on or off for channels already
   // playing.
   unsigned int soundMode = channel.sound ? channel.sound->mode : 0;
   if (!(soundMode & FMOD_3D))
      return 1.0f;
   float dx = channel.position3D.x - s.listener.x;
   float dy = channel.position3D.y - s.listener.y;
   float dz = channel.position3D.z - s.listener.z;
   float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
   // A minimum distance of 0 is allowed by the setters; raising it to a tiny positive number keeps
   // the logarithmic formula from turning into 0 / 0.
   float minimum = std::max(channel.minDistance, 1e-6f);
   float maximum = std::max(channel.maxDistance, minimum);
   // Beyond the maximum distance the gain stops falling: it stays at the value for the maximum,
   // which is 0 for linear rolloff but above 0 for the logarithmic one.
   distance = std::min(distance, maximum);
   if (distance <= minimum)
      return 1.0f;
   // Falls in a straight line from 1 at the minimum to 0 at the maximum. With 10 and 110, a
   // distance of 35 gives 75 / 100 = 0.75.
   if (channel.mode & FMOD_3D_LINEARROLLOFF)
      return maximum > minimum ? (maximum - distance) / (maximum - minimum) : 1.0f;
   // With a minimum of 1 and a rolloff of 1, a distance of 4 gives 1 / (1 + 3) = 0.25. A rolloff
   // of 0 leaves the gain at 1 at any distance.
   return minimum / (minimum + s.rolloff * (distance - minimum));
}

/// Marks as virtual the channels beyond the channel count and, with the init flag, those at volume 0.
void assignVoices(State& s)
{
   // The pointers stay good for this call because nothing is added to or erased from the map here.
   // The caller holds the lock.
   std::vector<Channel*> audible;
   for (auto& entry : s.channels)
   {
      Channel& channel = entry.second;
      bool silent = (s.initFlags & FMOD_INIT_VOL0_BECOMES_VIRTUAL) && channel.volume <= 0.0f;
      // Written for each channel, which also clears the flag left by an earlier call. A channel
      // comes back to life as soon as a voice is free or its volume rises.
      channel.isVirtual = silent;
      if (!silent)
         audible.push_back(&channel);
   }
   // Stability matters for equal priorities: they stay in the order they were played, so the older
   // channel keeps its voice. With 2 voices and priorities 128, 0, 128, the second and the first
   // are heard and the third turns virtual.
   std::stable_sort(audible.begin(), audible.end(),
                    [](const Channel* a, const Channel* b) { return a->priority < b->priority; });
   // A negative count is treated as 0, which makes all channels virtual; cast directly, it would
   // become a huge index and limit nothing. Paused channels take a voice like the others.
   for (size_t i = size_t(std::max(s.maxChannels, 0)); i < audible.size(); ++i)
      audible[i]->isVirtual = true;
}

/// Adds 'frames' frames of one playing channel to the mix, with linear interpolation between the
/// sound's frames at the channel's rate. Returns true when a channel that does not loop ran past
/// its sound's end. Unresampled stretches (a whole position, a step of exactly 1) are summed
/// directly: with no fraction the interpolation gives the frame's own sample.
template<int Format>
bool mixChannel(Channel& channel, const FMOD_SOUND& sound, unsigned int length, float gain,
                unsigned int frames, float* out)
{
   // Source frames to move for each frame of the mix: at 48000 Hz output, a 24000 Hz channel steps
   // by 0.5 and a 96000 Hz one by 2.
   const double step = double(channel.frequency) / double(STANDIN_FMOD_MIX_RATE);
   const bool looping = isLooping(channel);
   const bool stereo = sound.channels > 1;
   const size_t frameBytes = sound.frameBytes();
   const unsigned char* data = sound.data.data();
   // 'i' counts frames written and is advanced inside, by a whole run or by one. 'length' must be
   // above 0, which mixLocked checks first.
   for (unsigned int i = 0; i < frames;)
   {
      // Tested before the index is taken, so the index is within the sound. It also catches a
      // position left at the end by the previous call.
      if (channel.position >= double(length))
      {
         if (!looping)
            return true;
         // Keeps the fraction when wrapping: position 1000.5 in a sound of 1000 frames goes on at
         // 0.5, so looping does not shift the pitch or timing.
         channel.position = std::fmod(channel.position, double(length));
      }
      unsigned int index = unsigned(channel.position);
      double fraction = channel.position - double(index);
      // Exact comparison is meant: at step 1 a whole position stays whole. A channel at 48000 Hz
      // set to a position between two frames keeps its fraction and takes the other branch.
      if (step == 1.0 && fraction == 0.0)
      {
         // The run ends where the mix buffer or the sound ends. With 512 frames wanted at frame
         // 900 of 1000, it takes 100; a looping channel then wraps and the next run takes 412.
         unsigned int run = std::min(frames - i, length - index);
         // Cuts the run at the edge of a locked region, so that the whole of it is either silent
         // or audible. The rest is taken up by the next pass of the loop.
         const bool locked = sound.lockedRegions && sound.clipToLocks(index, run);
         if (!channel.isVirtual && !locked)
         {
            const unsigned char* p = data + size_t(index) * frameBytes;
            float* o = out + size_t(i) * 2;
            // Mono and stereo 16-bit data go to the loops of fixed stride. The frame size tells
            // the two apart, since sounds may have up to 8 channels.
            if (Format == FMOD_SOUND_FORMAT_PCM16 && frameBytes == 2)
               addPcm16Run<1>(p, run, gain, o);
            else if (Format == FMOD_SOUND_FORMAT_PCM16 && frameBytes == 4)
               addPcm16Run<2>(p, run, gain, o);
            else
               for (unsigned int k = 0; k < run; ++k, p += frameBytes, o += 2)
               {
                  const float left = decodeSample<Format>(p);
                  // The second channel starts one sample further on, and the format number is that
                  // sample's size in bytes. Channels after the second are not mixed.
                  const float right = stereo ? decodeSample<Format>(p + Format) : left;
                  o[0] += gain * left;
                  o[1] += gain * right;
               }
         }
         // Time passes for virtual and locked stretches as well, so a channel that becomes audible
         // again continues where it would have been.
         i += run;
         channel.position += double(run);
      }
      else
      {
         if (!channel.isVirtual)
         {
            // The last frame has no neighbour. A looping sound interpolates towards its first
            // frame, which joins the ends smoothly, and any other holds its last sample.
            unsigned int next = index + 1;
            if (next >= length)
               next = looping ? 0 : index;
            const unsigned char* pa = data + size_t(index) * frameBytes;
            const unsigned char* pb = data + size_t(next) * frameBytes;
            // The two frames are checked apart, as one may lie just inside a locked region and the
            // other just outside. A locked one counts as 0 and its bytes are not read.
            const bool lockedA = sound.lockedRegions && sound.isLocked(index);
            const bool lockedB = sound.lockedRegions && sound.isLocked(next);
            for (int c = 0; c < 2; ++c)
            {
               // A mono sound reads the same sample for both sides.
               const size_t offset = stereo ? size_t(c) * Format : 0;
               const float a = lockedA ? 0.0f : decodeSample<Format>(pa + offset);
               const float b = lockedB ? 0.0f : decodeSample<Format>(pb + offset);
               // For a = 0.2, b = 0.6 and a fraction of 0.25 the sample is 0.2 + 0.4 * 0.25 = 0.3,
               // then scaled by the gain.
               out[i * 2 + c] += gain * float(a + (b - a) * fraction);
            }
         }
         ++i;
         // A frequency of 0 makes the step 0: the channel then stays on one spot and repeats its
         // sample until the frequency changes.
         channel.position += step;
      }
      // A looping channel never reports the end of its sound as its position.
      if (channel.position >= double(length) && looping)
         channel.position = std::fmod(channel.position, double(length));
   }
   // A channel that reaches its end exactly with the last frame asked for also answers false. The
   // next call finds the position at the end and reports it then.
   return false;
}

/// Mixes 'frames' frames under the lock; ended channels are removed.
void mixLocked(State& s, unsigned int frames, float* out)
{
   // Channels add to the buffer, so it must start at zero.
   std::fill(out, out + size_t(frames) * 2, 0.0f);
   // Done for each mix, because volumes, priorities and the set of channels may have changed since
   // the last one.
   assignVoices(s);
   for (auto it = s.channels.begin(); it != s.channels.end();)
   {
      Channel& channel = it->second;
      FMOD_SOUND* sound = channel.sound;
      unsigned int length = sound ? sound->frames() : 0;
      if (channel.paused || length == 0)
      {
         // A channel whose sound has no whole frame could never end by playing, so it is dropped
         // even while paused. A paused channel with data keeps its place and position.
         if (!sound || length == 0)
            it = s.channels.erase(it);
         else
            ++it;
         continue;
      }
      // Worked out once for the whole block, so a change of volume or position is heard from the
      // next block on.
      float gain = channel.volume * attenuation(s, channel);
      bool ended = false;
      // The format is chosen here, once for each channel and block, and not again for each sample.
      switch (sound->format)
      {
      case FMOD_SOUND_FORMAT_PCM8:
         ended = mixChannel<FMOD_SOUND_FORMAT_PCM8>(channel, *sound, length, gain, frames, out);
         break;
      case FMOD_SOUND_FORMAT_PCM16:
         ended = mixChannel<FMOD_SOUND_FORMAT_PCM16>(channel, *sound, length, gain, frames, out);
         break;
      case FMOD_SOUND_FORMAT_PCM24:
         ended = mixChannel<FMOD_SOUND_FORMAT_PCM24>(channel, *sound, length, gain, frames, out);
         break;
      case FMOD_SOUND_FORMAT_PCM32:
         ended = mixChannel<FMOD_SOUND_FORMAT_PCM32>(channel, *sound, length, gain, frames, out);
         break;
      }
      // Erasing returns the next entry, so the loop must not step on in that case. From now on the
      // channel's handle is unknown to the API.
      if (ended)
         it = s.channels.erase(it);
      else
         ++it;
   }
}

/// Mixes, runs the DSP units without the lock, and clears values that are not finite.
void render(unsigned int frames, float* out)
{
   State& s = state();
   // Mixing goes to a buffer of its own rather than to 'out', which may be null and which the DSP
   // steps could not swap.
   std::vector<float> mix(size_t(frames) * 2);
   // Holds copies of the descriptions, since the callbacks run after the lock is gone and
   // State::dsps may change meanwhile.
   std::vector<std::pair<FMOD_DSP*, FMOD_DSP_DESCRIPTION>> units;
   {
      Guard guard(s.lock);
      mixLocked(s, frames, mix.data());
      // A unit without a read callback, which includes the built-in types, is skipped and leaves
      // the mix as it is.
      for (FMOD_DSP* dsp : s.dsps)
         if (dsp->added && !dsp->bypass && dsp->description.read)
            units.push_back({dsp, dsp->description});
   }
   // The output buffer of the units. After each success the two buffers change places, so the next
   // unit reads what the last one wrote.
   std::vector<float> processed(mix.size());
   for (auto& unit : units)
   {
      FMOD_DSP_STATE dspState{unit.first, unit.second.userdata};
      // A unit that returns an error is left out: its output is discarded and the following unit
      // is given the current mix. The two numbers at the end are the input and output channel
      // counts.
      if (unit.second.read(&dspState, mix.data(), processed.data(), frames, 2, 2) == FMOD_OK)
         mix.swap(processed);
   }
   // Runs after the last unit, so an infinity or NaN from a callback does not reach the audio
   // device.
   for (float& value : mix)
      if (!std::isfinite(value))
         value = 0.0f;
   // With no target the work still counts: positions have advanced, ended channels are gone and
   // the callbacks have run. FMOD_System_Update relies on that.
   if (out)
      std::copy(mix.begin(), mix.end(), out);
}

void SDLCALL sdlCallback(void*, Uint8* stream, int length)
{
   // SDL gives the length in bytes. A frame is two floats of 4 bytes, so 8192 bytes are 1024
   // frames.
   render(unsigned(length) / 8, reinterpret_cast<float*>(stream));
}

/// ALSA's error handler type: where the library sends the text of each error it meets.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int error,
                                 const char* format, ...);

// Takes the place of ALSA's printing handler and does nothing with the message.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

/// Sets ALSA's error handler (null: its own, which writes to standard error). SDL opens ALSA as
/// the same shared instance, whether it links it or loads it itself; without ALSA nothing is done.
void setAlsaErrorHandler(AlsaErrorHandler handler)
{
   typedef int (*SetHandler)(AlsaErrorHandler);
   // Looked up on the first call and remembered, including a failure. The library handle is not
   // closed, so the function pointer stays valid.
   static const SetHandler setHandler = []() -> SetHandler
   {
      void* library = dlopen("libasound.so.2", RTLD_LAZY);
      return library ? reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
   }();
   if (setHandler)
      setHandler(handler);
}

/// Starts SDL's audio with ALSA's own messages dropped until stopSdlAudio: on a machine without
/// a sound card ALSA writes some ten lines while SDL looks for a device, and the result SDL gives
/// already says whether one opened.
bool startSdlAudio()
{
   // The handler goes in before SDL starts, because the messages to be dropped are written during
   // the search for a device.
   setAlsaErrorHandler(dropAlsaMessage);
   if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      return true;
   // After a failed start nobody calls stopSdlAudio, so ALSA's own handler is put back here.
   setAlsaErrorHandler(nullptr);
   return false;
}

void stopSdlAudio()
{
   // The order mirrors the start: messages written while the audio system shuts down are dropped
   // too, and only then is ALSA's handler restored.
   SDL_QuitSubSystem(SDL_INIT_AUDIO);
   setAlsaErrorHandler(nullptr);
}

void closeOutput(State& s)
{
   // Closing waits for the callback, which takes the lock: never close while holding it.
   SDL_AudioDeviceID device = 0;
   {
      // The id is taken and cleared in one step under the lock, so that another caller finds 0 and
      // does not close the same device again.
      Guard guard(s.lock);
      device = s.sdlDevice;
      s.sdlDevice = 0;
   }
   if (device)
      SDL_CloseAudioDevice(device);
   // The subsystem is stopped after the device is closed, and just when openOutput had started it.
   if (s.sdlInitialised)
   {
      stopSdlAudio();
      s.sdlInitialised = false;
   }
}

// Used for the probe in place of sdlCallback. GetNumDrivers probes while it holds the lock, so a
// callback that waited for that lock could block the closing of the device.
void sdlSilence(void*, Uint8* stream, int length)
{
   std::memset(stream, 0, size_t(length));
}

/// Whether SDL opens an audio device for the mix (opened and closed again at once).
bool sdlOutputOpens()
{
   if (!startSdlAudio())
      return false;
   // The same format, rate and buffer size as in openOutput, so that the answer holds for the real
   // opening.
   SDL_AudioSpec want{};
   want.freq = STANDIN_FMOD_MIX_RATE;
   want.format = AUDIO_F32SYS;
   want.channels = STANDIN_FMOD_MIX_CHANNELS;
   want.samples = 1024;
   want.callback = sdlSilence;
   // The null name means the default device. With no changes allowed in the last argument, SDL
   // converts to whatever the hardware wants.
   SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
   if (device)
      SDL_CloseAudioDevice(device);
   // Balances startSdlAudio on both outcomes. SDL counts its users, so a subsystem already running
   // for someone else stays up.
   stopSdlAudio();
   return device != 0;
}

// Called without the lock by FMOD_System_Init. Falls back to mixing into nothing when SDL has no
// device, so Init succeeds either way.
void openOutput(State& s)
{
   s.output = s.outputWanted;
   // The clock starts here, so the first FMOD_System_Update does not owe the time before Init.
   s.lastUpdate = std::chrono::steady_clock::now();
   // The other modes need no device: FMOD_System_Update or standinFmod_render moves the mix
   // forward.
   if (s.output != STANDIN_FMOD_OUTPUT_SDL)
      return;
   if (startSdlAudio())
   {
      s.sdlInitialised = true;
      SDL_AudioSpec want{};
      want.freq = STANDIN_FMOD_MIX_RATE;
      want.format = AUDIO_F32SYS;
      want.channels = STANDIN_FMOD_MIX_CHANNELS;
      want.samples = 1024;
      want.callback = sdlCallback;
      // No changes are allowed, so the callback is sure to get interleaved stereo floats at the
      // mix rate, which its division by 8 and its cast depend on.
      s.sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
   }
   // Reached both when the subsystem did not start and when it started but opened no device. The
   // error text is printed before anything is stopped, and the subsystem is stopped in the second
   // case only.
   if (!s.sdlDevice)
   {
      std::fprintf(stderr, "FMOD stand-in: no audio device opens (%s); mixing into nothing\n",
                   SDL_GetError());
      if (s.sdlInitialised)
      {
         stopSdlAudio();
         s.sdlInitialised = false;
      }
      // From here on FMOD_System_Update keeps time itself, so sounds still end and positions still
      // move.
      s.output = STANDIN_FMOD_OUTPUT_NOTHING;
      return;
   }
   // SDL opens a device paused; this starts the callbacks.
   SDL_PauseAudioDevice(s.sdlDevice, 0);
}

void releaseEverything(State& s)
{
   // Channels go first, as they point to the sounds deleted next. The caller must hold the lock
   // and have closed the output.
   s.channels.clear();
   for (FMOD_SOUND* sound : s.sounds)
      delete sound;
   s.sounds.clear();
   for (FMOD_DSP* dsp : s.dsps)
      delete dsp;
   s.dsps.clear();
   for (FMOD_REVERB* reverb : s.reverbs)
      delete reverb;
   s.reverbs.clear();
}

// Lets the Vorbis decoder read a block of memory as if it were a file. The bytes are borrowed and
// must outlive the decoder.
struct MemoryFile
{
   const std::vector<unsigned char>* bytes;
   size_t offset = 0;
};

size_t memoryRead(void* target, size_t size, size_t count, void* source)
{
   MemoryFile* file = static_cast<MemoryFile*>(source);
   size_t wanted = size * count;
   // Cannot go below zero: reads stop at the end, and memorySeek refuses a target beyond it.
   size_t left = file->bytes->size() - file->offset;
   size_t n = std::min(wanted, left);
   // An empty file has no data pointer to copy from.
   if (n > 0)
      std::memcpy(target, file->bytes->data() + file->offset, n);
   file->offset += n;
   // Counts items like fread, not bytes. An item size of 0 answers 0 instead of dividing by it.
   return size ? n / size : 0;
}

int memorySeek(void* source, ogg_int64_t offset, int whence)
{
   MemoryFile* file = static_cast<MemoryFile*>(source);
   // As with fseek, the offset is relative to the start, the current place or the end of the data.
   ogg_int64_t base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? ogg_int64_t(file->offset)
                                           : ogg_int64_t(file->bytes->size());
   ogg_int64_t target = base + offset;
   // A target equal to the size is allowed, as the decoder seeks to the end to learn how long the
   // file is. A refused seek leaves the offset as it was.
   if (target < 0 || target > ogg_int64_t(file->bytes->size()))
      return -1;
   file->offset = size_t(target);
   return 0;
}

long memoryTell(void* source)
{
   return long(static_cast<MemoryFile*>(source)->offset);
}

/// Decodes an Ogg Vorbis file whole into 16-bit samples; false when it is none.
bool decodeVorbis(const std::vector<unsigned char>& bytes, FMOD_SOUND& sound)
{
   MemoryFile file{&bytes};
   // There is no close function, since the bytes belong to the caller. Giving a seek function
   // makes the stream seekable, which its total length, its list of parts and the seek back to the
   // start all need.
   ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
   OggVorbis_File vorbis;
   // A failed open leaves nothing to clear, so this return skips ov_clear; each path after it goes
   // through the one at the end.
   if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0)
      return false;
   // A chained stream (files joined end to end) decodes every part, in order, in the first part's
   // format: a part of another fails the file. Just opened, the decoder stands at the second part.
   vorbis_info* info = ov_info(&vorbis, 0);
   // A part without channels or rate would lead to a division by zero further down.
   bool ok = info && info->channels > 0 && info->rate > 0;
   for (long part = 1; ok && part < ov_streams(&vorbis); part++)
   {
      const vorbis_info* other = ov_info(&vorbis, int(part));
      // The sound has one channel count and one rate for all its data, so a part that differs
      // could not be played correctly after the first.
      ok = other && other->channels == info->channels && other->rate == info->rate;
   }
   // Brings the decoder back to the first sample, so that the first part is not left out. A file
   // of one part already stands there.
   if (ok && ov_streams(&vorbis) > 1)
      ok = ov_pcm_seek(&vorbis, 0) == 0;
   if (ok)
   {
      sound.channels = info->channels;
      sound.frequency = int(info->rate);
      sound.format = FMOD_SOUND_FORMAT_PCM16;
      // The whole decode is held: sized once from the stream's length, so the data is not
      // copied again each time the vector grows (a minute of sound is megabytes).
      const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
      // The length is what the file claims, so it is checked before memory is set aside. The bound
      // works out to four times the file limit in bytes, the same as in the loop below. A longer
      // claim skips the reservation and the loop decides.
      if (frames > 0 && size_t(frames) <= StandinFmodMaxFileBytes * 2 / size_t(info->channels))
         sound.data.reserve(size_t(frames) * size_t(info->channels) * 2);
      char chunk[8192];
      int section = 0;
      for (;;)
      {
         // Asks for little-endian, 2-byte, signed samples, which is the layout that the 16-bit
         // mixing code reads.
         long got = ov_read(&vorbis, chunk, sizeof(chunk), 0, 2, 1, &section);
         // Zero is the end of the stream and counts as success; a negative number is an error in
         // the data and fails the whole file.
         if (got <= 0)
         {
            ok = got == 0;
            break;
         }
         // Checked before the chunk is added, so a small file that unpacks to a great length stops
         // at four times the file limit.
         if (sound.data.size() + size_t(got) > StandinFmodMaxFileBytes * 4)
         {
            ok = false;
            break;
         }
         sound.data.insert(sound.data.end(), chunk, chunk + got);
      }
   }
   ov_clear(&vorbis);
   return ok;
}

int loadSoundFile(const char* name, FMOD_SOUND& sound)
{
   std::vector<unsigned char> bytes;
   // The reader's own code is passed on, so a file that cannot be read is told apart from one that
   // is read but not understood.
   if (int code = standinFmodReadFile(name, bytes))
      return code;
   StandinFmodWav wav;
   // WAV is tried first, and whatever the parser does not take goes to the Vorbis decoder.
   if (standinFmodParseWav(bytes.data(), bytes.size(), wav))
   {
      sound.channels = int(wav.channels);
      sound.frequency = int(wav.sampleRate);
      // Bits become bytes, which are also the format number: 16 gives 2 and 24 gives 3.
      sound.format = int(wav.bitsPerSample / 8);
      // Copies just the sample data out of the file. The range comes from the parser and has to
      // lie within the bytes read.
      sound.data.assign(bytes.begin() + long(wav.dataOffset),
                        bytes.begin() + long(wav.dataOffset + wav.dataBytes));
      return FMOD_OK;
   }
   // A decode that fails halfway may leave data in the sound. CreateSound then drops the sound, so
   // the remains are not played.
   if (decodeVorbis(bytes, sound))
      return FMOD_OK;
   return FMOD_ERR_FORMAT;
}

// Name and parameter names of one built-in DSP type; the number of names is also the number of
// values a unit of that type holds.
struct DspType
{
   const char* name;
   std::vector<const char*> parameters;
};

/// The built-in DSP types by number, 1 to 20.
const DspType* dspType(int type)
{
   // The place in the table is the type number less one, so entries must not be moved or left out.
   // Type 5 finds types[4], "Echo", with five parameters.
   static const DspType types[] = {
       {"Oscillator", {"Type", "Rate"}},
       {"Lowpass", {"Cutoff freq", "Resonance"}},
       {"ITLowpass", {"Cutoff freq", "Resonance"}},
       {"Highpass", {"Cutoff freq", "Resonance"}},
       {"Echo", {"Delay", "Decay ratio", "Max channels", "Dry mix", "Wet mix"}},
       {"Flange", {"Drymix", "Wetmix", "Depth", "Rate"}},
       {"Distortion", {"Level"}},
       {"Normalize", {"Fade in time", "Lowest volume", "Maximum amp"}},
       {"ParamEQ", {"Center freq", "Octave range", "Frequency gain"}},
       {"Pitch Shifter", {"Pitch", "FFT size", "Overlap", "Max channels"}},
       {"Chorus", {"Dry mix", "Wet mix 1", "Wet mix 2", "Wet mix 3", "Delay", "Rate", "Depth", "Feedback"}},
       {"VSTPlugin", {}},
       {"WinampPlugin", {}},
       {"ITEcho", {"WetDryMix", "Feedback", "LeftDelay", "RightDelay", "PanDelay"}},
       {"Compressor", {"Threshold", "Attack", "Release", "Make up gain"}},
       {"SFX Reverb", {"Dry Level", "Room", "Room HF", "Decay Time"}},
       {"Lowpass Simple", {"Cutoff freq"}},
       {"Delay", {"Max delay"}},
       {"Tremolo", {"Frequency", "Depth", "Shape"}},
       {"LADSPAPlugin", {}},
   };
   return type >= 1 && type <= 20 ? &types[type - 1] : nullptr;
}
} // namespace

// --- test-control face ---------------------------------------------------------------------------

STANDIN_EXPORT void standinFmod_reset(void)
{
   // Resets the control settings and records, but not a live system: its sounds, channels and
   // output in effect stay as they are.
   State& s = state();
   Guard guard(s.lock);
   s.outputWanted = STANDIN_FMOD_OUTPUT_SDL;
   s.exVersion = s.eventVersion = 0x44430;
   s.drivers = {{"Stand-in output", 0x1F0, 2}};
   // Makes GetNumDrivers ask SDL for a device again instead of trusting the list.
   s.driversSet = false;
   s.forced.clear();
   s.counters.clear();
   s.calls.clear();
   s.strings.clear();
}

STANDIN_EXPORT void standinFmod_setOutput(int mode)
{
   Guard guard(state().lock);
   // Takes effect at the next FMOD_System_Init, where openOutput reads it. GetNumDrivers looks at
   // it right away.
   state().outputWanted = mode;
}

STANDIN_EXPORT int standinFmod_getOutput(void)
{
   Guard guard(state().lock);
   return state().output;
}

STANDIN_EXPORT void standinFmod_setVersions(unsigned int exVersion, unsigned int eventVersion)
{
   // The first version is what FMOD_System_GetVersion answers. The second is handed out through
   // standinFmod_getEventVersion.
   Guard guard(state().lock);
   state().exVersion = exVersion;
   state().eventVersion = eventVersion;
}

STANDIN_EXPORT unsigned int standinFmod_getEventVersion(void)
{
   Guard guard(state().lock);
   return state().eventVersion;
}

STANDIN_EXPORT void standinFmod_setDrivers(int count, const char* const* names, const unsigned int* caps,
                                           const int* speakerModes)
{
   Guard guard(state().lock);
   state().drivers.clear();
   // Marks the list as chosen, so GetNumDrivers reports its length as it stands, without probing
   // SDL. A count of 0 then means a machine without drivers.
   state().driversSet = true;
   // 'names' must have 'count' entries, of which any may be null. The other two arrays may be left
   // out as a whole, giving caps of 0 and speaker mode 2.
   for (int i = 0; i < count; ++i)
      state().drivers.push_back(
          {names[i] ? names[i] : "", caps ? caps[i] : 0u, speakerModes ? speakerModes[i] : 2});
}

STANDIN_EXPORT void standinFmod_failNext(const char* function, int code, int times)
{
   Guard guard(state().lock);
   // Replaces an earlier order for the same function rather than adding to it.
   state().forced[function] = {code, times};
}

STANDIN_EXPORT int standinFmod_forced(const char* function)
{
   // Lets code outside this library share the same counting and forced codes. Each call counts,
   // and uses up one of the remaining times.
   return enter(function);
}

STANDIN_EXPORT void standinFmod_render(unsigned int frames, float* out)
{
   render(frames, out);
}

// Reads live figures first, then call counts, then recorded values. A name that was never recorded
// gives 0, the same as a value of 0.
STANDIN_EXPORT int standinFmod_getInt(const char* name)
{
   State& s = state();
   Guard guard(s.lock);
   std::string key = name ? name : "";
   if (key == "channels")
      return int(s.channels.size());
   if (key == "virtualChannels")
   {
      // The flags are otherwise as old as the last mix, so they are worked out again before
      // counting.
      assignVoices(s);
      int count = 0;
      for (auto& entry : s.channels)
         count += entry.second.isVirtual ? 1 : 0;
      return count;
   }
   if (key == "sounds")
      return int(s.sounds.size());
   if (key == "dsps")
      return int(s.dsps.size());
   if (key == "reverbs")
      return int(s.reverbs.size());
   if (key == "keptRingBytes")
      return int(mappingCache().bytesKept());
   if (key == "initFlags")
      return int(s.initFlags);
   if (key == "initChannels")
      return s.maxChannels;
   if (key == "reverbEnvironment")
      return s.reverb.Environment;
   if (key == "reverbFlags")
      return int(s.reverb.Flags);
   if (key == "ambientReverbEnvironment")
      return s.ambientReverb.Environment;
   if (key == "ambientReverbRoom")
      return s.ambientReverb.Room;
   // A key such as "calls:FMOD_System_Init" gives the number of times that function was entered.
   const std::string callsPrefix = "calls:";
   if (key.compare(0, callsPrefix.size(), callsPrefix) == 0)
   {
      // Searches without inserting, so asking about a function leaves the counts untouched.
      auto call = s.calls.find(std::string_view(key).substr(callsPrefix.size()));
      return call == s.calls.end() ? 0 : call->second;
   }
   auto it = s.counters.find(key);
   return it == s.counters.end() ? 0 : it->second;
}

STANDIN_EXPORT const char* standinFmod_getString(const char* name)
{
   Guard guard(state().lock);
   // An unknown name is added as an empty string, so there is always something to point to. The
   // pointer holds until that string is set again or the strings are reset.
   return state().strings[name ? name : ""].c_str();
}

STANDIN_EXPORT void standinFmod_setString(const char* name, const char* value)
{
   Guard guard(state().lock);
   state().strings[name ? name : ""] = value ? value : "";
}

STANDIN_EXPORT void standinFmod_countCall(const char* function)
{
   Guard guard(state().lock);
   // Counts without looking at forced codes, unlike standinFmod_forced.
   countCall(state(), function);
}

// --- system ----------------------------------------------------------------------------------------

STANDIN_EXPORT FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system)
{
   ENTER(FMOD_System_Create);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   // A second Create returns the system that exists already, so both callers share it and one
   // Release ends it for both.
   if (!s.system)
      s.system = new FMOD_SYSTEM();
   *system = s.system;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int maxChannels, unsigned int flags, void*)
{
   {
      ENTER(FMOD_System_Init);
      // The system must be the live one, not merely non-null, since its 'initialised' flag is read
      // next.
      if (!system || system != s.system)
         return FMOD_ERR_INVALID_HANDLE;
      if (system->initialised)
         return FMOD_ERR_INITIALIZED;
      s.maxChannels = maxChannels;
      s.initFlags = flags;
      // Set while the lock is still held, so a second Init arriving at the same time gets the
      // error and does not open another device.
      system->initialised = true;
   }
   // SDL may call the callback before it returns: opened without the lock.
   openOutput(state());
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM* system)
{
   // ENTER would hold the lock to the end of the function, but closeOutput has to run without it.
   if (int code = enter("FMOD_System_Close"))
      return code;
   State& s = state();
   {
      Guard guard(s.lock);
      if (!system || system != s.system)
         return FMOD_ERR_INVALID_HANDLE;
   }
   // After this the SDL callback no longer runs, so the channels can be dropped without a mix in
   // progress on that device.
   closeOutput(s);
   Guard guard(s.lock);
   system->initialised = false;
   // Channels end, while sounds, DSP units and reverbs stay until Release. With the flag cleared,
   // Init may be called again.
   s.channels.clear();
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system)
{
   if (int code = enter("FMOD_System_Release"))
      return code;
   State& s = state();
   {
      Guard guard(s.lock);
      if (!system || system != s.system)
         return FMOD_ERR_INVALID_HANDLE;
   }
   // The device is closed first, as its callback mixes from the very objects deleted below.
   closeOutput(s);
   Guard guard(s.lock);
   releaseEverything(s);
   // Must follow the deletion of the sounds: freeing a large ring gives its mapping to the cache,
   // and clearing earlier would leave those mappings kept.
   mappingCache().clear();
   delete s.system;
   // Makes later calls with the old handle fail their comparison and lets Create build a fresh
   // system.
   s.system = nullptr;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system)
{
   // Worked out under the lock but spent after it, because render() calls DSP callbacks, which
   // must run outside the lock.
   unsigned int owed = 0;
   {
      ENTER(FMOD_System_Update);
      if (!system || system != s.system)
         return FMOD_ERR_INVALID_HANDLE;
      // With SDL the device sets the pace, and with manual output the test does. Mixing here as
      // well would play the sounds too fast.
      if (s.output != STANDIN_FMOD_OUTPUT_NOTHING || !system->initialised)
         return FMOD_OK;
      auto now = std::chrono::steady_clock::now();
      auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - s.lastUpdate).count();
      // Less than a millisecond since the last mix: lastUpdate is left alone, so short intervals
      // add up instead of being lost.
      if (elapsed <= 0)
         return FMOD_OK;
      s.lastUpdate = now;
      // 48 frames for each millisecond, so 16 ms owe 768 frames. The limit of 1000 ms keeps a long
      // pause from asking for more than 48000 frames at once.
      owed = unsigned(std::min<long long>(elapsed, 1000)) * (STANDIN_FMOD_MIX_RATE / 1000);
   }
   render(owed, nullptr);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version)
{
   ENTER(FMOD_System_GetVersion);
   if (!system || !version)
      return FMOD_ERR_INVALID_PARAM;
   *version = s.exVersion;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_GetNumDrivers(FMOD_SYSTEM* system, int* count)
{
   ENTER(FMOD_System_GetNumDrivers);
   if (!system || !count)
      return FMOD_ERR_INVALID_PARAM;
   *count = int(s.drivers.size());
   // For SDL output the default driver is there only when SDL opens an audio device, as a machine
   // without a sound card has no driver to list.
   if (s.outputWanted == STANDIN_FMOD_OUTPUT_SDL && !s.driversSet && !s.sdlDevice && !sdlOutputOpens())
      *count = 0;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_GetDriverInfo(FMOD_SYSTEM* system, int driver, char* name,
                                                     int nameLength, void*)
{
   ENTER(FMOD_System_GetDriverInfo);
   if (!system || driver < 0 || driver >= int(s.drivers.size()))
      return FMOD_ERR_INVALID_PARAM;
   if (name && nameLength > 0)
   {
      // strncpy writes no terminator when the name fills the buffer, so the last byte is set
      // below. A length of 8 keeps 7 characters.
      std::strncpy(name, s.drivers[size_t(driver)].name.c_str(), size_t(nameLength));
      name[nameLength - 1] = '\0';
   }
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_GetDriverCaps(FMOD_SYSTEM* system, int driver, unsigned int* caps,
                                                     int* outputRate, int* speakerMode)
{
   ENTER(FMOD_System_GetDriverCaps);
   if (!system || driver < 0 || driver >= int(s.drivers.size()))
      return FMOD_ERR_INVALID_PARAM;
   if (caps)
      *caps = s.drivers[size_t(driver)].caps;
   // The same for each driver, as the mix runs at one fixed rate.
   if (outputRate)
      *outputRate = STANDIN_FMOD_MIX_RATE;
   if (speakerMode)
      *speakerMode = s.drivers[size_t(driver)].speakerMode;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetDriver(FMOD_SYSTEM* system, int driver)
{
   ENTER(FMOD_System_SetDriver);
   if (!system || driver < 0 || driver >= int(s.drivers.size()))
      return FMOD_ERR_INVALID_PARAM;
   // Recorded for standinFmod_getInt("driver"); the device opened stays SDL's default one.
   s.counters["driver"] = driver;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM* system, int speakerMode)
{
   ENTER(FMOD_System_SetSpeakerMode);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   s.counters["speakerMode"] = speakerMode;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetDSPBufferSize(FMOD_SYSTEM* system, unsigned int length, int count)
{
   ENTER(FMOD_System_SetDSPBufferSize);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   // Recorded only. The SDL buffer has its own fixed size in openOutput.
   s.counters["dspBufferLength"] = int(length);
   s.counters["dspBufferCount"] = count;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetPluginPath(FMOD_SYSTEM* system, const char* path)
{
   // Recorded only: nothing is ever loaded from the folder.
   ENTER(FMOD_System_SetPluginPath);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   s.strings["pluginPath"] = path ? path : "";
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetFileSystem(FMOD_SYSTEM* system, void*, void*, void*, void*, int)
{
   ENTER(FMOD_System_SetFileSystem);
   // The callbacks are accepted but not kept: sounds are loaded through standinFmodReadFile
   // whatever is passed here.
   return system ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetOutput(FMOD_SYSTEM* system, int output)
{
   ENTER(FMOD_System_SetOutput);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   // Recorded only; the real output follows standinFmod_setOutput.
   s.counters["output"] = output;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_GetHardwareChannels(FMOD_SYSTEM* system, int* num2D, int* num3D,
                                                           int* total)
{
   ENTER(FMOD_System_GetHardwareChannels);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   // Fixed figures that do not depend on the channel count given to Init. Each pointer may be
   // null.
   if (num2D)
      *num2D = 32;
   if (num3D)
      *num3D = 32;
   if (total)
      *total = 32;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Set3DListenerAttributes(FMOD_SYSTEM* system, int listener,
                                                               const FMOD_VECTOR* position,
                                                               const FMOD_VECTOR*, const FMOD_VECTOR*,
                                                               const FMOD_VECTOR*)
{
   ENTER(FMOD_System_Set3DListenerAttributes);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   // Distance gain knows one listener. Others are accepted without effect, and orientation and
   // velocity are not used, as the mix has no panning or Doppler shift.
   if (listener == 0 && position)
      s.listener = *position;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Set3DNumListeners(FMOD_SYSTEM* system, int count)
{
   ENTER(FMOD_System_Set3DNumListeners);
   return system && count >= 1 && count <= 4 ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetGeometrySettings(FMOD_SYSTEM* system, float)
{
   ENTER(FMOD_System_SetGeometrySettings);
   return system ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Get3DSettings(FMOD_SYSTEM* system, float* doppler,
                                                     float* distanceFactor, float* rolloff)
{
   ENTER(FMOD_System_Get3DSettings);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   if (doppler)
      *doppler = s.doppler;
   if (distanceFactor)
      *distanceFactor = s.distanceFactor;
   if (rolloff)
      *rolloff = s.rolloff;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_Set3DSettings(FMOD_SYSTEM* system, float doppler, float distanceFactor,
                                                     float rolloff)
{
   ENTER(FMOD_System_Set3DSettings);
   // A NaN or infinite rolloff would pass straight into the gain of each 3D channel, so it is
   // refused before anything is stored.
   if (!system || !std::isfinite(doppler) || !std::isfinite(distanceFactor) || !std::isfinite(rolloff))
      return FMOD_ERR_INVALID_PARAM;
   s.doppler = doppler;
   s.distanceFactor = distanceFactor;
   // Of the three settings this is the one the mix uses, in attenuation(); the others are kept to
   // be read back.
   s.rolloff = rolloff;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetReverbProperties(FMOD_SYSTEM* system,
                                                           const FMOD_REVERB_PROPERTIES* props)
{
   ENTER(FMOD_System_SetReverbProperties);
   if (!system || !props)
      return FMOD_ERR_INVALID_PARAM;
   // Kept for reading back through standinFmod_getInt; no reverb is applied to the mix.
   s.reverb = *props;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_SetReverbAmbientProperties(FMOD_SYSTEM* system,
                                                                  FMOD_REVERB_PROPERTIES* props)
{
   ENTER(FMOD_System_SetReverbAmbientProperties);
   if (!system || !props)
      return FMOD_ERR_INVALID_PARAM;
   s.ambientReverb = *props;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_GetMemoryInfo(FMOD_SYSTEM* system, unsigned int, unsigned int,
                                                     unsigned int* used, void*)
{
   ENTER(FMOD_System_GetMemoryInfo);
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   size_t bytes = sizeof(FMOD_SYSTEM);
   // Counts sample bytes in use, not the capacity of the vectors or the mappings held by the
   // cache.
   for (FMOD_SOUND* sound : s.sounds)
      bytes += sound->data.size();
   if (used)
      *used = unsigned(bytes);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Memory_GetStats(int* current, int* maximum, FMOD_BOOL blocking)
{
   ENTER(FMOD_Memory_GetStats);
   // Leaves a trace of callers that ask for the non-blocking form, although the answer is the same
   // for both.
   if (!blocking)
      ++s.counters["memoryStatsNotBlocking"];
   size_t bytes = 0;
   for (FMOD_SOUND* sound : s.sounds)
      bytes += sound->data.size();
   // No peak is tracked, so the maximum equals the present amount.
   if (current)
      *current = int(bytes);
   if (maximum)
      *maximum = int(bytes);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Memory_Initialize(void*, int, void*, void*, void*)
{
   ENTER(FMOD_Memory_Initialize);
   return FMOD_ERR_UNIMPLEMENTED;
}

// --- sounds ----------------------------------------------------------------------------------------

STANDIN_EXPORT FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, unsigned int mode,
                                                   FMOD_CREATESOUNDEXINFO* info, FMOD_SOUND** result)
{
   // ENTER is avoided because loading a file can take long, and the mixer would have to wait for
   // the lock meanwhile.
   if (int code = enter("FMOD_System_CreateSound"))
      return code;
   if (!system || !result)
      return FMOD_ERR_INVALID_PARAM;
   *result = nullptr;
   // Owned here until it is registered, so each early return below frees it. The caller's pointer
   // is already null by then.
   std::unique_ptr<FMOD_SOUND> sound(new FMOD_SOUND());
   sound->mode = mode;
   if (mode & FMOD_OPENUSER)
   {
      // The size field must match this structure exactly, which turns down a caller built with
      // another layout. The ranges after it keep the frame size and the rate above zero, which
      // later divisions rely on.
      if (!info || info->cbsize != int(sizeof(FMOD_CREATESOUNDEXINFO)) || info->numchannels < 1 ||
          info->numchannels > 8 || info->defaultfrequency <= 0 || info->format < FMOD_SOUND_FORMAT_PCM8 ||
          info->format > FMOD_SOUND_FORMAT_PCM32 || info->length == 0 ||
          info->length > StandinFmodMaxFileBytes)
         return FMOD_ERR_INVALID_PARAM;
      sound->channels = info->numchannels;
      sound->frequency = info->defaultfrequency;
      sound->format = info->format;
      // Silence: unsigned 8-bit samples rest at 128.
      if (info->format == FMOD_SOUND_FORMAT_PCM8)
         sound->data.assign(info->length, 128);
      else
         sound->data.resize(info->length);
   }
   else
   {
      // Files are read outside the lock.
      if (int code = loadSoundFile(name, *sound))
         return code;
   }
   State& s = state();
   Guard guard(s.lock);
   // Checked under the lock and just before registering, since the system may have been released
   // while the file was loading.
   if (system != s.system)
      return FMOD_ERR_INVALID_HANDLE;
   // Registered while the unique_ptr still owns the sound: if the list cannot grow, the sound is
   // freed and not lost.
   s.sounds.push_back(sound.get());
   *result = sound.release();
   return FMOD_OK;
}

// Gives out pointers straight into the sample data, as one or two stretches like a ring buffer.
// With 1000 bytes, an offset of 800 and a length of 300, the first is 200 bytes from 800 and the
// second 100 bytes from the start.
STANDIN_EXPORT FMOD_RESULT FMOD_Sound_Lock(FMOD_SOUND* sound, unsigned int offset, unsigned int length,
                                           void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2)
{
   ENTER(FMOD_Sound_Lock);
   if (!knownSound(sound) || !ptr1 || !ptr2 || !len1 || !len2)
      return FMOD_ERR_INVALID_PARAM;
   size_t size = sound->data.size();
   // A length above the size is refused, so the wrapped part ends at or before the offset and the
   // two stretches do not overlap.
   if (offset >= size || length == 0 || length > size)
      return FMOD_ERR_INVALID_PARAM;
   *ptr1 = sound->data.data() + offset;
   *len1 = unsigned(std::min<size_t>(length, size - offset));
   *len2 = length - *len1;
   *ptr2 = *len2 ? sound->data.data() : nullptr;
   // Whole frames touched by either region stay out of the mix until the unlock.
   const unsigned int frameBytes = std::max(sound->frameBytes(), 1u);
   // Rounds outwards to whole frames. With 4-byte frames, 5 bytes from offset 6 reach into frames
   // 1 and 2: the start is 6 / 4 = 1 and the end (6 + 5 + 3) / 4 = 3, which is exclusive.
   sound->locked[0][0] = offset / frameBytes;
   sound->locked[0][1] = unsigned((size_t(offset) + *len1 + frameBytes - 1) / frameBytes);
   sound->locked[1][0] = 0;
   sound->locked[1][1] = (*len2 + frameBytes - 1) / frameBytes;
   // The regions describe the latest lock; locking again without an unlock replaces them.
   sound->lockedRegions = *len2 ? 2 : 1;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_Unlock(FMOD_SOUND* sound, void* ptr1, void*, unsigned int, unsigned int)
{
   ENTER(FMOD_Sound_Unlock);
   if (!knownSound(sound) || !ptr1)
      return FMOD_ERR_INVALID_PARAM;
   // Ends the lock as a whole, whatever lengths are passed. The data needs no copying, as the
   // caller wrote into the sound itself, and the mixer may read it from the next block on.
   sound->lockedRegions = 0;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound)
{
   ENTER(FMOD_Sound_Release);
   if (!knownSound(sound))
      return FMOD_ERR_INVALID_HANDLE;
   // Channels playing this sound are erased before it is deleted, as the mixer would otherwise
   // follow a dangling pointer. Their handles turn invalid.
   for (auto it = s.channels.begin(); it != s.channels.end();)
      it = it->second.sound == sound ? s.channels.erase(it) : std::next(it);
   s.sounds.erase(std::find(s.sounds.begin(), s.sounds.end(), sound));
   delete sound;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_Set3DMinMaxDistance(FMOD_SOUND* sound, float minDistance,
                                                          float maxDistance)
{
   ENTER(FMOD_Sound_Set3DMinMaxDistance);
   if (!knownSound(sound))
      return FMOD_ERR_INVALID_HANDLE;
   // Serves channels played from now on. Those already playing are changed through
   // FMOD_Channel_Set3DMinMaxDistance.
   sound->minDistance = minDistance;
   sound->maxDistance = maxDistance;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND* sound, unsigned int mode)
{
   ENTER(FMOD_Sound_SetMode);
   if (!knownSound(sound))
      return FMOD_ERR_INVALID_HANDLE;
   // Playing channels keep their own copy for looping and rolloff, but the 3D flag is read from
   // here during the mix and so changes for them at once.
   sound->mode = mode;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_GetMode(FMOD_SOUND* sound, unsigned int* mode)
{
   ENTER(FMOD_Sound_GetMode);
   if (!knownSound(sound) || !mode)
      return FMOD_ERR_INVALID_HANDLE;
   *mode = sound->mode;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_SetLoopCount(FMOD_SOUND* sound, int count)
{
   ENTER(FMOD_Sound_SetLoopCount);
   if (!knownSound(sound))
      return FMOD_ERR_INVALID_HANDLE;
   // Read by PlaySound when a channel starts; channels already playing keep their count.
   sound->loopCount = count;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_GetFormat(FMOD_SOUND* sound, int* type, int* format, int* channels,
                                                int* bits)
{
   ENTER(FMOD_Sound_GetFormat);
   if (!knownSound(sound))
      return FMOD_ERR_INVALID_HANDLE;
   if (type)
      *type = 0;
   if (format)
      *format = sound->format;
   if (channels)
      *channels = sound->channels;
   if (bits)
      *bits = sound->format * 8;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND* sound, unsigned int* length, unsigned int unit)
{
   ENTER(FMOD_Sound_GetLength);
   if (!knownSound(sound) || !length)
      return FMOD_ERR_INVALID_HANDLE;
   // 64 bits wide because of the multiplication by 1000 below: in 32 bits it would overflow past
   // 4294967 frames, about 89 seconds at 48000 Hz.
   unsigned long long frames = sound->frames();
   if (unit == FMOD_TIMEUNIT_MS)
      *length = unsigned(frames * 1000ull / unsigned(sound->frequency));
   else if (unit == FMOD_TIMEUNIT_PCM)
      *length = unsigned(frames);
   else if (unit == FMOD_TIMEUNIT_PCMBYTES)
      *length = unsigned(sound->data.size());
   else
      return FMOD_ERR_INVALID_PARAM;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_GetDefaults(FMOD_SOUND* sound, float* frequency, float* volume,
                                                  float* pan, int* priority)
{
   ENTER(FMOD_Sound_GetDefaults);
   if (!knownSound(sound))
      return FMOD_ERR_INVALID_HANDLE;
   if (frequency)
      *frequency = float(sound->frequency);
   // Volume and priority are the values a new Channel starts with; the sound keeps no defaults of
   // its own for them.
   if (volume)
      *volume = 1.0f;
   if (pan)
      *pan = 0.0f;
   if (priority)
      *priority = 128;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Sound_GetMemoryInfo(FMOD_SOUND* sound, unsigned int, unsigned int,
                                                    unsigned int* used, void*)
{
   ENTER(FMOD_Sound_GetMemoryInfo);
   if (!knownSound(sound))
      return FMOD_ERR_INVALID_HANDLE;
   if (used)
      *used = unsigned(sound->data.size() + sizeof(FMOD_SOUND));
   return FMOD_OK;
}

// --- channels --------------------------------------------------------------------------------------

STANDIN_EXPORT FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, int, FMOD_SOUND* sound,
                                                 FMOD_BOOL paused, FMOD_CHANNEL** result)
{
   ENTER(FMOD_System_PlaySound);
   if (!system || system != s.system || !knownSound(sound) || !result)
      return FMOD_ERR_INVALID_PARAM;
   // Sounds may be created before Init, but played only after it.
   if (!system->initialised)
      return FMOD_ERR_UNINITIALIZED;
   // The channel number that a caller may ask for is ignored; each play gets a new id and leaves
   // other channels alone. Too many channels do not fail here either, as assignVoices makes the
   // surplus virtual.
   unsigned long id = s.nextChannel++;
   // Indexing with a new id inserts a Channel with its default values: position 0, full volume and
   // priority 128.
   Channel& channel = s.channels[id];
   channel.sound = sound;
   channel.paused = paused != 0;
   // Playing at the sound's own rate: mixChannel divides this by the mix rate to get its step.
   channel.frequency = float(sound->frequency);
   channel.mode = sound->mode;
   // Without the loop flag the count is 0, so setting the flag later through FMOD_Channel_SetMode
   // is not enough: the count must be set as well.
   channel.loopCount = (sound->mode & FMOD_LOOP_NORMAL) ? sound->loopCount : 0;
   channel.minDistance = sound->minDistance;
   channel.maxDistance = sound->maxDistance;
   *result = reinterpret_cast<FMOD_CHANNEL*>(id);
   return FMOD_OK;
}

// Needs a parameter named 'channel' and adds 'c', the entry found, to what ENTER declares. 'c' is
// valid while the guard lives, that is to the end of the function.
#define CHANNEL_ENTER(name)                                                                                  \
   ENTER(name);                                                                                              \
   Channel* c = findChannel(channel);                                                                        \
   if (!c)                                                                                                   \
   return FMOD_ERR_INVALID_HANDLE

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL* channel, FMOD_BOOL* paused)
{
   CHANNEL_ENTER(FMOD_Channel_GetPaused);
   if (paused)
      *paused = c->paused;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, FMOD_BOOL paused)
{
   CHANNEL_ENTER(FMOD_Channel_SetPaused);
   c->paused = paused != 0;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* channel, FMOD_BOOL* playing)
{
   CHANNEL_ENTER(FMOD_Channel_IsPlaying);
   // An ended or stopped channel is erased, so it is reported by the invalid-handle code above and
   // not by a 0 here. A paused one counts as playing.
   if (playing)
      *playing = 1;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_Set3DAttributes(FMOD_CHANNEL* channel, const FMOD_VECTOR* pos,
                                                        const FMOD_VECTOR*)
{
   CHANNEL_ENTER(FMOD_Channel_Set3DAttributes);
   // A null position changes nothing. The velocity is not used.
   if (pos)
      c->position3D = *pos;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL* channel, float frequency)
{
   CHANNEL_ENTER(FMOD_Channel_SetFrequency);
   // A negative step would move the position below zero, where it could not be turned into a frame
   // index.
   if (!std::isfinite(frequency) || frequency < 0.0f)
      return FMOD_ERR_INVALID_PARAM;
   // Capped at one million, so a step is at most about 20.8 frames of the sound.
   c->frequency = std::min(frequency, 1.0e6f);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetLoopCount(FMOD_CHANNEL* channel, int count)
{
   CHANNEL_ENTER(FMOD_Channel_SetLoopCount);
   c->loopCount = count;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL* channel, unsigned int position,
                                                    unsigned int unit)
{
   CHANNEL_ENTER(FMOD_Channel_SetPosition);
   unsigned int frames = c->sound->frames();
   // The position is turned into frames whatever the unit: bytes are rounded down to a whole
   // frame, while 500 ms at 44100 Hz are 22050 frames. Milliseconds may give a fraction, which the
   // mixer then interpolates.
   double frame = 0.0;
   if (unit == FMOD_TIMEUNIT_PCM)
      frame = position;
   else if (unit == FMOD_TIMEUNIT_PCMBYTES)
      frame = double(position / c->sound->frameBytes());
   else if (unit == FMOD_TIMEUNIT_MS)
      frame = double(position) * c->sound->frequency / 1000.0;
   else
      return FMOD_ERR_INVALID_PARAM;
   // Positions run from 0 to one below the number of frames. A refused one leaves the channel
   // where it was.
   if (frame >= double(frames))
      return FMOD_ERR_INVALID_POSITION;
   c->position = frame;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL* channel, unsigned int* position,
                                                    unsigned int unit)
{
   CHANNEL_ENTER(FMOD_Channel_GetPosition);
   if (!position)
      return FMOD_ERR_INVALID_PARAM;
   // Drops the fraction, so all units describe the start of the frame being played.
   unsigned int frame = unsigned(c->position);
   if (unit == FMOD_TIMEUNIT_PCM)
      *position = frame;
   else if (unit == FMOD_TIMEUNIT_PCMBYTES)
      *position = frame * c->sound->frameBytes();
   else if (unit == FMOD_TIMEUNIT_MS)
      *position = unsigned(double(frame) * 1000.0 / c->sound->frequency);
   else
      return FMOD_ERR_INVALID_PARAM;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume)
{
   CHANNEL_ENTER(FMOD_Channel_SetVolume);
   // Tested ahead of the clamp, because std::clamp would hand a NaN through unchanged.
   if (!std::isfinite(volume))
      return FMOD_ERR_INVALID_PARAM;
   // Out-of-range values are brought to the nearest limit instead of being refused, so the channel
   // cannot amplify its sound.
   c->volume = std::clamp(volume, 0.0f, 1.0f);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL* channel, float* volume)
{
   CHANNEL_ENTER(FMOD_Channel_GetVolume);
   if (volume)
      *volume = c->volume;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* channel)
{
   ENTER(FMOD_Channel_Stop);
   // erase() answers how many entries it removed, 0 or 1, so one lookup both stops the channel and
   // tells an unknown handle.
   return s.channels.erase(reinterpret_cast<unsigned long>(channel)) ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetMode(FMOD_CHANNEL* channel, unsigned int mode)
{
   CHANNEL_ENTER(FMOD_Channel_SetMode);
   // Affects looping and the choice of rolloff from the next block on; the sound's own mode is not
   // touched.
   c->mode = mode;
   // Leaves the rolloff bits of the latest call, from whichever channel, to be read back.
   s.counters["rolloffFlags"] = int(mode & (FMOD_3D_LOGROLLOFF | FMOD_3D_LINEARROLLOFF));
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_Set3DMinMaxDistance(FMOD_CHANNEL* channel, float minDistance,
                                                            float maxDistance)
{
   CHANNEL_ENTER(FMOD_Channel_Set3DMinMaxDistance);
   // Ensures finite values with 0 <= minimum <= maximum, the order that the linear rolloff needs
   // for its division.
   if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f ||
       maxDistance < minDistance)
      return FMOD_ERR_INVALID_PARAM;
   c->minDistance = minDistance;
   c->maxDistance = maxDistance;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_Set3DConeSettings(FMOD_CHANNEL* channel, float, float, float)
{
   CHANNEL_ENTER(FMOD_Channel_Set3DConeSettings);
   // Cones are accepted for a valid channel and have no part in the gain.
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_Set3DConeOrientation(FMOD_CHANNEL* channel, FMOD_VECTOR*)
{
   CHANNEL_ENTER(FMOD_Channel_Set3DConeOrientation);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetReverbProperties(FMOD_CHANNEL* channel,
                                                            const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
   CHANNEL_ENTER(FMOD_Channel_SetReverbProperties);
   // Kept with the channel; the mix does not use it.
   if (properties)
      c->reverb = *properties;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_SetPriority(FMOD_CHANNEL* channel, int priority)
{
   CHANNEL_ENTER(FMOD_Channel_SetPriority);
   if (priority < 0 || priority > 256)
      return FMOD_ERR_INVALID_PARAM;
   c->priority = priority;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_IsVirtual(FMOD_CHANNEL* channel, FMOD_BOOL* isVirtual)
{
   CHANNEL_ENTER(FMOD_Channel_IsVirtual);
   // Brought up to date first, so a volume or priority changed since the last mix already shows in
   // the answer.
   assignVoices(s);
   if (isVirtual)
      *isVirtual = c->isVirtual;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Channel_AddDSP(FMOD_CHANNEL* channel, FMOD_DSP*, FMOD_DSPCONNECTION**)
{
   CHANNEL_ENTER(FMOD_Channel_AddDSP);
   // DSP units work on the final mix and not on single channels, so this is reported instead of
   // passing silently.
   return FMOD_ERR_UNIMPLEMENTED;
}

// --- DSP units -------------------------------------------------------------------------------------

STANDIN_EXPORT FMOD_RESULT FMOD_System_CreateDSP(FMOD_SYSTEM* system, FMOD_DSP_DESCRIPTION* description,
                                                 FMOD_DSP** dsp)
{
   ENTER(FMOD_System_CreateDSP);
   if (!system || !description || !dsp)
      return FMOD_ERR_INVALID_PARAM;
   FMOD_DSP* unit = new FMOD_DSP();
   // A copy, so the caller's structure may go away afterwards. What its pointers lead to, such as
   // the user data, remains the caller's.
   unit->description = *description;
   // The name is later printed as a string, so an end is forced in case the caller filled the
   // whole array.
   unit->description.name[sizeof(unit->description.name) - 1] = '\0';
   s.dsps.push_back(unit);
   *dsp = unit;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_CreateDSPByType(FMOD_SYSTEM* system, int type, FMOD_DSP** dsp)
{
   ENTER(FMOD_System_CreateDSPByType);
   const DspType* known = dspType(type);
   if (!system || !dsp)
      return FMOD_ERR_INVALID_PARAM;
   // Numbers outside 1 to 20 have no entry in the table; the pointers are checked before this, so
   // a null one gives the other code.
   if (!known)
      return FMOD_ERR_UNIMPLEMENTED;
   FMOD_DSP* unit = new FMOD_DSP();
   std::snprintf(unit->description.name, sizeof(unit->description.name), "%s", known->name);
   unit->description.version = 0x00010100;
   unit->type = type;
   // Parameters start at 0 and can be set and read, but no built-in effect is computed from them.
   unit->parameters.assign(known->parameters.size(), 0.0f);
   s.dsps.push_back(unit);
   *dsp = unit;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_AddDSP(FMOD_SYSTEM* system, FMOD_DSP* dsp,
                                              FMOD_DSPCONNECTION** connection)
{
   ENTER(FMOD_System_AddDSP);
   if (!system || !knownDsp(dsp))
      return FMOD_ERR_INVALID_PARAM;
   // Switches the unit on for the next render; adding it twice changes nothing. Its place among
   // the others was settled when it was created.
   dsp->added = true;
   // There is no connection object, so the caller gets null rather than an unset pointer.
   if (connection)
      *connection = nullptr;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_Remove(FMOD_DSP* dsp)
{
   ENTER(FMOD_DSP_Remove);
   if (!knownDsp(dsp))
      return FMOD_ERR_INVALID_HANDLE;
   // The unit stays registered with its parameters and can be added again; FMOD_DSP_Release is
   // what frees it.
   dsp->added = false;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_SetBypass(FMOD_DSP* dsp, FMOD_BOOL bypass)
{
   ENTER(FMOD_DSP_SetBypass);
   if (!knownDsp(dsp))
      return FMOD_ERR_INVALID_HANDLE;
   // Works apart from 'added': a bypassed unit still counts as connected in GetNumInputs and
   // GetNumOutputs.
   dsp->bypass = bypass != 0;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_Release(FMOD_DSP* dsp)
{
   ENTER(FMOD_DSP_Release);
   if (!knownDsp(dsp))
      return FMOD_ERR_INVALID_HANDLE;
   // Taken off the list before deletion, so that later renders do not pick it up and its handle is
   // no longer known.
   s.dsps.erase(std::find(s.dsps.begin(), s.dsps.end(), dsp));
   delete dsp;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_GetUserData(FMOD_DSP* dsp, void** userData)
{
   ENTER(FMOD_DSP_GetUserData);
   if (!knownDsp(dsp) || !userData)
      return FMOD_ERR_INVALID_HANDLE;
   *userData = dsp->description.userdata;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_GetInfo(FMOD_DSP* dsp, char* name, unsigned int* version, int* channels,
                                            int* configWidth, int* configHeight)
{
   ENTER(FMOD_DSP_GetInfo);
   if (!knownDsp(dsp))
      return FMOD_ERR_INVALID_HANDLE;
   // Copies the whole fixed array, so the caller's buffer must be as large as the description's
   // name field, however short the name is.
   if (name)
      std::memcpy(name, dsp->description.name, sizeof(dsp->description.name));
   if (version)
      *version = dsp->description.version;
   if (channels)
      *channels = dsp->description.channels;
   if (configWidth)
      *configWidth = 0;
   if (configHeight)
      *configHeight = 0;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_GetNumParameters(FMOD_DSP* dsp, int* count)
{
   ENTER(FMOD_DSP_GetNumParameters);
   if (!knownDsp(dsp) || !count)
      return FMOD_ERR_INVALID_HANDLE;
   *count = int(dsp->parameters.size());
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_GetParameterInfo(FMOD_DSP* dsp, int index, char* name, char* label,
                                                     char* description, int descriptionLength, float* minimum,
                                                     float* maximum)
{
   ENTER(FMOD_DSP_GetParameterInfo);
   // The index runs from 0 to one below the parameter count, so a unit from a caller's description
   // fails here for any index.
   if (!knownDsp(dsp) || index < 0 || index >= int(dsp->parameters.size()))
      return FMOD_ERR_INVALID_PARAM;
   // The number of values was taken from this same table entry at creation, so an index that
   // passed the check above also fits the list of names.
   const DspType* type = dspType(dsp->type);
   const char* parameter = type ? type->parameters[size_t(index)] : "";
   // The caller's buffer needs 16 bytes, of which 15 can hold text; a longer name is cut.
   if (name)
      std::snprintf(name, 16, "%s", parameter);
   if (label)
      label[0] = '\0';
   // Reads like "Cutoff freq of Lowpass", cut to the length given.
   if (description && descriptionLength > 0)
      std::snprintf(description, size_t(descriptionLength), "%s of %s", parameter, dsp->description.name);
   if (minimum)
      *minimum = -100.0f;
   if (maximum)
      *maximum = 100.0f;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_GetParameter(FMOD_DSP* dsp, int index, float* value, char* valueText,
                                                 int valueTextLength)
{
   ENTER(FMOD_DSP_GetParameter);
   if (!knownDsp(dsp) || index < 0 || index >= int(dsp->parameters.size()))
      return FMOD_ERR_INVALID_PARAM;
   float v = dsp->parameters[size_t(index)];
   if (value)
      *value = v;
   // Two decimals, so 0.5 is written as "0.50"; snprintf cuts to the buffer and ends the text.
   if (valueText && valueTextLength > 0)
      std::snprintf(valueText, size_t(valueTextLength), "%.2f", double(v));
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_SetParameter(FMOD_DSP* dsp, int index, float value)
{
   ENTER(FMOD_DSP_SetParameter);
   if (!knownDsp(dsp) || index < 0 || index >= int(dsp->parameters.size()) || !std::isfinite(value))
      return FMOD_ERR_INVALID_PARAM;
   dsp->parameters[size_t(index)] = value;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_GetNumInputs(FMOD_DSP* dsp, int* count)
{
   ENTER(FMOD_DSP_GetNumInputs);
   if (!knownDsp(dsp) || !count)
      return FMOD_ERR_INVALID_HANDLE;
   *count = dsp->added ? 1 : 0;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_DSP_GetNumOutputs(FMOD_DSP* dsp, int* count)
{
   ENTER(FMOD_DSP_GetNumOutputs);
   if (!knownDsp(dsp) || !count)
      return FMOD_ERR_INVALID_HANDLE;
   *count = dsp->added ? 1 : 0;
   return FMOD_OK;
}

// --- geometry and reverb objects: kept, without effect on the mix ---------------------------------

STANDIN_EXPORT FMOD_RESULT FMOD_System_CreateGeometry(FMOD_SYSTEM* system, int, int, FMOD_GEOMETRY** geometry)
{
   ENTER(FMOD_System_CreateGeometry);
   if (!system || !geometry)
      return FMOD_ERR_INVALID_PARAM;
   *geometry = new FMOD_GEOMETRY();
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Geometry_AddPolygon(FMOD_GEOMETRY* geometry, float, float, FMOD_BOOL,
                                                    int numVertices, const FMOD_VECTOR* vertices, int* index)
{
   ENTER(FMOD_Geometry_AddPolygon);
   if (!geometry || numVertices < 3 || !vertices)
      return FMOD_ERR_INVALID_PARAM;
   // The index is the count before this polygon, so the first one gets 0. The vertices are checked
   // for presence but not stored.
   if (index)
      *index = geometry->polygons;
   ++geometry->polygons;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Geometry_SetPosition(FMOD_GEOMETRY* geometry, const FMOD_VECTOR*)
{
   ENTER(FMOD_Geometry_SetPosition);
   return geometry ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Geometry_SetRotation(FMOD_GEOMETRY* geometry, const FMOD_VECTOR*,
                                                     const FMOD_VECTOR*)
{
   ENTER(FMOD_Geometry_SetRotation);
   return geometry ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Geometry_SetScale(FMOD_GEOMETRY* geometry, const FMOD_VECTOR*)
{
   ENTER(FMOD_Geometry_SetScale);
   return geometry ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Geometry_Release(FMOD_GEOMETRY* geometry)
{
   ENTER(FMOD_Geometry_Release);
   // Deleting null is harmless in C++, so a null handle answers FMOD_OK too.
   delete geometry;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_System_CreateReverb(FMOD_SYSTEM* system, FMOD_REVERB** reverb)
{
   ENTER(FMOD_System_CreateReverb);
   if (!system || !reverb)
      return FMOD_ERR_INVALID_PARAM;
   *reverb = new FMOD_REVERB();
   // Registered so that releasing the system can free it; FMOD_Reverb_Release must take it off the
   // list again to keep it from being deleted twice.
   s.reverbs.push_back(*reverb);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_Get3DAttributes(FMOD_REVERB* reverb, FMOD_VECTOR* position,
                                                       float* minimum, float* maximum)
{
   ENTER(FMOD_Reverb_Get3DAttributes);
   if (!reverb)
      return FMOD_ERR_INVALID_HANDLE;
   if (position)
      *position = reverb->position;
   if (minimum)
      *minimum = reverb->minimum;
   if (maximum)
      *maximum = reverb->maximum;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_GetActive(FMOD_REVERB* reverb, FMOD_BOOL* active)
{
   ENTER(FMOD_Reverb_GetActive);
   if (!reverb || !active)
      return FMOD_ERR_INVALID_HANDLE;
   *active = reverb->active;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_GetMemoryInfo(FMOD_REVERB* reverb, unsigned int, unsigned int,
                                                     unsigned int* used, void*)
{
   ENTER(FMOD_Reverb_GetMemoryInfo);
   if (!reverb)
      return FMOD_ERR_INVALID_HANDLE;
   if (used)
      *used = sizeof(FMOD_REVERB);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_GetProperties(FMOD_REVERB* reverb, FMOD_REVERB_PROPERTIES* properties)
{
   ENTER(FMOD_Reverb_GetProperties);
   if (!reverb || !properties)
      return FMOD_ERR_INVALID_HANDLE;
   *properties = reverb->properties;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_GetUserData(FMOD_REVERB* reverb, void** userData)
{
   ENTER(FMOD_Reverb_GetUserData);
   if (!reverb || !userData)
      return FMOD_ERR_INVALID_HANDLE;
   *userData = reverb->userData;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_Release(FMOD_REVERB* reverb)
{
   ENTER(FMOD_Reverb_Release);
   // Looked up by address before anything is read or deleted, so a reverb released earlier gets
   // the error code.
   auto found = std::find(s.reverbs.begin(), s.reverbs.end(), reverb);
   if (!reverb || found == s.reverbs.end())
      return FMOD_ERR_INVALID_HANDLE;
   s.reverbs.erase(found);
   delete reverb;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_Set3DAttributes(FMOD_REVERB* reverb, const FMOD_VECTOR* position,
                                                       float minimum, float maximum)
{
   ENTER(FMOD_Reverb_Set3DAttributes);
   if (!reverb)
      return FMOD_ERR_INVALID_HANDLE;
   // A null position keeps the old one, while both distances are always replaced.
   if (position)
      reverb->position = *position;
   reverb->minimum = minimum;
   reverb->maximum = maximum;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_SetActive(FMOD_REVERB* reverb, FMOD_BOOL active)
{
   ENTER(FMOD_Reverb_SetActive);
   if (!reverb)
      return FMOD_ERR_INVALID_HANDLE;
   reverb->active = active;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_SetProperties(FMOD_REVERB* reverb,
                                                     const FMOD_REVERB_PROPERTIES* properties)
{
   ENTER(FMOD_Reverb_SetProperties);
   if (!reverb || !properties)
      return FMOD_ERR_INVALID_HANDLE;
   reverb->properties = *properties;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Reverb_SetUserData(FMOD_REVERB* reverb, void* userData)
{
   ENTER(FMOD_Reverb_SetUserData);
   if (!reverb)
      return FMOD_ERR_INVALID_HANDLE;
   // Stored as given and handed back by FMOD_Reverb_GetUserData; the library does not free it.
   reverb->userData = userData;
   return FMOD_OK;
}
