#pragma once

// The particle kit's effect files (".psb"): a small line-based text format of our own.
//
//    psb 1                         the header, first non-comment line; version 1 only
//    texture <file name>           zero to 64 lines, in order: the textures the effect draws with
//    rate <particles per second>   0 to 10000 (default 10)
//    life <seconds>                how long a particle lives, 0 to 60 (default 1)
//    duration <seconds>            how long the effect emits, 0 to 3600; 0 emits until stopped
//                                  (default 0)
//    maxParticles <count>          1 to 16384 live particles at once (default 256)
//    reference <effect name>       another effect file that plays with this one (at most 16; the
//                                  loader reads it, nested at most 8 deep, never the file itself)
//    emitter <name>                starts an emitter section, closed by "end"; at most 256
//
// Inside an emitter section (each key at most once but "frame", "child" and "point"):
//
//    rate, life, duration, maxParticles    as above, for this emitter
//    shape <0..255>                the shape byte: 1 square, 2 ribbon, 3 triangle, 4 point, else a
//                                  diamond (flags 0x8000000 and 0x40000000 choose square and ribbon)
//    flags <number>                the emitter flags (decimal or 0x hex, 32 bits): 0x8 face x,
//                                  0x10 face z, 0x20 face y, 0x40 emitter axes, 0x80000 radial,
//                                  0x800000/0x1000000/0x2000000 turn about the emitter's x/z/y axis,
//                                  0x4000000 along the velocity; 0x10000 is set by the reader for
//                                  emitters named as children
//    flags2 <number>               the second flags word: 0x200 scrolls the texture
//    sizeScale <x> <y>             0 to 1000 each (default 1 1)
//    colour <r> <g> <b> <a>        colour multipliers, 0 to 16 each (default 1 1 1 1)
//    particleColour <r> <g> <b> <a>  the colour particles are born with, 0 to 16 (default 1 1 1 1)
//    size <size>                   particle size, 0 to 1000 (default 1)
//    velocity <x> <y> <z>          kit axes (y up), each -10000 to 10000 (default 0 0 0)
//    offset <x> <y> <z>            from the effect's position, kit axes, -100000 to 100000
//    rotation <radians>            first rotation angle, -100 to 100 (default 0)
//    spin <radians per second>     -1000 to 1000 (default 0)
//    jitter <distance>             0 to 1000 (default 0)
//    frameRate <frames per second> 0 to 1000: frames advance with a particle's age (default 0)
//    scroll <du> <dv>              texture scroll per second of age, -100 to 100 each
//    frame <name> <umin> <vmin> <umax> <vmax>   a texture frame, at most 64; the rectangle lies
//                                  inside 0..1; names follow the texture rule
//    child <emitter name>          a child emitter, another section of this file (at most 16)
//    point <x> <y> <z>             a path point, at most 4096, each -100000 to 100000
//    end
//
// Without emitter sections the file is one emitter (a diamond) made of the top-level values with the
// textures as its frames. Lines starting with '#' and empty lines are skipped. A file is at most
// 1 MB and a line at most 256 bytes. Texture and effect names are relative: no leading '/' or '\',
// no ':' and no "..", printable characters only, at most 255 bytes. Children must name emitters of
// the file, form no cycle and expand to at most 4096 emitters. Anything else refuses the whole file
// with one message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PsbFrame
{
   std::string name;
   float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f}; ///< umin, vmin, umax, vmax
};

struct PsbEmitterData
{
   enum Flags : uint32_t
   {
      FaceX = 0x8,
      FaceZ = 0x10,
      FaceY = 0x20,
      EmitterAxes = 0x40,
      ChildOnly = 0x10000,
      Radial = 0x80000,
      TurnAboutX = 0x800000,
      TurnAboutZ = 0x1000000,
      TurnAboutY = 0x2000000,
      AlongVelocity = 0x4000000,
      SquareShape = 0x8000000,
      RibbonShape = 0x40000000,
   };
   static constexpr uint32_t ScrollsTexture = 0x200; ///< in flags2

   enum Shape
   {
      Diamond = 0,
      Square = 1,
      Ribbon = 2,
      Triangle = 3,
      Point = 4,
   };

   std::string name;
   uint32_t flags = 0;
   uint32_t flags2 = 0;
   unsigned shapeByte = 0;
   float sizeScale[2] = {1.0f, 1.0f};
   float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   float particleColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   float rate = 10.0f;
   float life = 1.0f;
   float duration = 0.0f;
   unsigned maxParticles = 256;
   float size = 1.0f;
   float velocity[3] = {0.0f, 0.0f, 0.0f};
   float offset[3] = {0.0f, 0.0f, 0.0f};
   float rotation = 0.0f;
   float spin = 0.0f;
   float jitter = 0.0f;
   float frameRate = 0.0f;
   float scroll[2] = {0.0f, 0.0f};
   std::vector<PsbFrame> frames;
   std::vector<std::string> childNames;
   /// The children as indices into the effect's emitters, resolved by name (first match).
   std::vector<size_t> children;
   std::vector<float> path; ///< three floats a point

   /// The drawn shape: square by flag or byte 1, ribbon by flag or byte 2, else the byte when it is
   /// a triangle or a point, else a diamond.
   Shape shape() const;
   bool scrollsTexture() const { return (flags2 & ScrollsTexture) != 0; }
};

struct PsbEffectData
{
   static constexpr size_t MaxFileBytes = 1024 * 1024;
   static constexpr size_t MaxLineBytes = 256;
   static constexpr size_t MaxTextures = 64;
   static constexpr size_t MaxNameBytes = 255;
   static constexpr size_t MaxEmitters = 256;
   static constexpr size_t MaxFrames = 64;
   static constexpr size_t MaxChildren = 16;
   static constexpr size_t MaxPathPoints = 4096;
   static constexpr size_t MaxReferences = 16;
   static constexpr size_t MaxExpandedEmitters = 4096;

   std::vector<std::string> textures;
   float rate = 10.0f;
   float life = 1.0f;
   float duration = 0.0f;
   unsigned maxParticles = 256;
   std::vector<std::string> references;
   /// In file order; never empty after a successful read.
   std::vector<PsbEmitterData> emitters;
};

/// Whether a texture, effect or emitter name is one the format accepts.
bool psbNameAcceptable(const std::string& name);

/// The text of an effect file that reads back as 'data' (its emitters as sections; the child-only
/// flag the reader sets is left out; textures only listed by frames are not written twice).
std::string writePsbEffect(const PsbEffectData& data);

/// Reads an effect file from its bytes. False with the reason in 'error' (and 'out' untouched) when
/// the bytes are not a valid effect.
bool readPsbEffect(const void* bytes, size_t size, PsbEffectData& out, std::string& error);
