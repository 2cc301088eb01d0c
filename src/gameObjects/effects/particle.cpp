// ParticleData: validation, the network form (checked again on receipt), preload of the texture and
// the animation tables, and the initial state of each new particle.

#include "gameObjects/effects/particle.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectText.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mRandom.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Carries the settings of a particle type from script to the client's emitters. validate is the
// common gate: onAdd fails when it refuses, and unpackData turns a refusal into a stream error.
// packData and unpackData must stay in step bit for bit, since nothing in the stream names a
// field. On the client, preload loads the texture and builds the frame and tile tables that
// frameCornerIndex reads. Emitters then call initializeParticle for each new particle, which keeps
// a plain pointer back to its datablock, so onRemove has those particles dropped before the
// datablock goes. The wind below is read by the emitters at each integration step.
Point3F sharedWindVelocity(0.0f, 0.0f, 0.0f);

namespace
{
using EffectText::nameOf;

bool finite(F32 value)
{
   return std::isfinite(value);
}

} // namespace

ParticleData::ParticleData()
{
   // The order of the corners matters: buildAnimationTables takes 0 to 1 as the left edge of the
   // sheet and 3 to 2 as the right edge.
   textureCoords[0].set(0.0f, 0.0f);
   textureCoords[1].set(0.0f, 1.0f);
   textureCoords[2].set(1.0f, 1.0f);
   textureCoords[3].set(1.0f, 0.0f);
   for (S32 i = 0; i < KeyCount; i++)
   {
      // These defaults also matter on a client: unpackData fills just the keys that were sent and
      // leaves later ones as they are.
      colors[i] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      sizes[i] = 1.0f;
   }
   times[0] = 0.0f;
   times[1] = 0.33f;
   times[2] = 0.66f;
   times[3] = 1.0f;
}

ParticleData::~ParticleData()
{
   // The array comes from new[] in buildAnimationTables and belongs to this object alone.
   delete[] tileUVs;
   tileUVs = nullptr;
}

// Console setter for one key time. A missing index means key 0, an index outside 0..3 changes
// nothing, and the time is held to 0..1, so 1.5 is stored as 1. The result is false on every path,
// whether or not a value was stored.
bool ParticleData::setTimesField(void* object, void*, const char* index, const char* value)
{
   ParticleData* data = static_cast<ParticleData*>(object);
   const S32 i = index ? std::atoi(index) : 0;
   if (i < 0 || i >= KeyCount)
      return false;
   F32 time = F32(std::atof(value ? value : ""));
   // Written as a negated comparison so that a value that is not a number also becomes 0; a plain
   // test for less than 0 would let it through.
   if (!(time >= 0.0f))
      time = 0.0f;
   if (time > 1.0f)
      time = 1.0f;
   data->times[i] = time;
   return false;
}

// Some values are corrected and the check goes on; others make it return false, in some cases
// after a correction. The order counts, because later tests use values that earlier ones have
// repaired. It runs on registration and again on receipt.
bool ParticleData::validate()
{
   const char* name = nameOf(this);
   if (!(dragCoefficient >= 0.0f))
   {
      Con::warnPrintf("ParticleData(%s) drag coeff less than 0", name);
      dragCoefficient = 0.0f;
   }
   if (lifetimeMS < 1)
   {
      Con::warnPrintf("ParticleData(%s) lifetime < 1 ms", name);
      lifetimeMS = 1;
   }
   // Must follow the lifetime repair: a lifetime of 0 and a variance of 5 become 1 and 0. Keeping
   // the variance below the lifetime means that initializeParticle cannot draw less than 1 ms:
   // 1000 with 999 gives 1 to 1999.
   if (lifetimeVarianceMS >= lifetimeMS)
   {
      Con::warnPrintf("ParticleData(%s) lifetimeVariance >= lifetime", name);
      lifetimeVarianceMS = lifetimeMS - 1;
   }
   // The negated range test also refuses a value that is not a number, for which both comparisons
   // are false.
   if (!(spinSpeed <= 10000.0f && spinSpeed >= -10000.0f))
   {
      Con::warnPrintf("ParticleData(%s) spinSpeed invalid", name);
      return false;
   }
   if (!(spinRandomMin <= 10000.0f && spinRandomMin >= -10000.0f))
   {
      Con::warnPrintf("ParticleData(%s) spinRandomMin invalid", name);
      spinRandomMin = -360.0f;
      return false;
   }
   if (spinRandomMin > spinRandomMax)
   {
      Con::warnPrintf("ParticleData(%s) spinRandomMin greater than spinRandomMax", name);
      spinRandomMin = spinRandomMax - (spinRandomMin - spinRandomMax);
      return false;
   }
   if (!(spinRandomMax <= 10000.0f && spinRandomMax >= -10000.0f))
   {
      Con::warnPrintf("ParticleData(%s) spinRandomMax invalid", name);
      spinRandomMax = 360.0f;
      return false;
   }
   // The cast catches negative rates too, since -1 becomes 4294967295. What passes is 0 to 255,
   // which fits the 8 bits that packData gives it.
   if (U32(framesPerSec) > 255)
   {
      Con::warnPrintf("ParticleData(%s) framesPerSec > 255, too high", name);
      framesPerSec = 255;
      return false;
   }
   // Makes the key times start at 0 and never fall, as the search in
   // ParticleEmitter::updateKeyData expects. Times of 0, 0.5, 0.3, 1 become 0, 0.5, 0.5, 1; equal
   // neighbours are allowed.
   times[0] = 0.0f;
   for (S32 i = 1; i < KeyCount; i++)
      if (times[i - 1] > times[i])
      {
         Con::warnPrintf("ParticleData(%s) times[%d] < times[%d]", name, i, i - 1);
         times[i] = times[i - 1];
      }
   if (animateTexture)
   {
      if (animTexTiling.x <= 0 || animTexTiling.y <= 0)
      {
         Con::warnPrintf("ParticleData(%s) bad value(s) for animTexTiling [%d or %d <= 0], invalid datablock",
                         name, animTexTiling.x, animTexTiling.y);
         return false;
      }
      // Multiplied in 64 bits, because 65536 by 65536 would overflow 32 bits. The limit of 256
      // tiles also keeps each tile number within the U8 entries of frameList.
      if (S64(animTexTiling.x) * S64(animTexTiling.y) > MaxTiles)
      {
         Con::warnPrintf("ParticleData(%s) bad values for animTexTiling [%d*%d > %d], invalid datablock",
                         name, animTexTiling.x, animTexTiling.y, MaxTiles);
         return false;
      }
      if (!animTexFrames || !animTexFrames[0])
      {
         Con::warnPrintf("ParticleData(%s) no animTexFrames, invalid datablock", name);
         return false;
      }
      if (std::strlen(animTexFrames) > MaxFramesTextLength)
      {
         Con::errorPrintf("ParticleData(%s) animTexFrames string too long [> 255 chars]", name);
         return false;
      }
   }
   return true;
}

bool ParticleData::onAdd()
{
   return Parent::onAdd() && validate();
}

void ParticleData::onRemove()
{
   // Comes first, while this object is still whole: live particles point to it, and their emitters
   // read it on each frame.
   ParticleEmitter::forgetParticleData(this);
   // The entries are walked backwards because an erase moves the later ones down. Repeated entries
   // are all removed. A list may end up empty, and emitters test for that before they emit.
   if (SimSet* datablocks = Sim::dataBlockGroup())
      for (U32 i = 0; i < datablocks->size(); i++)
         if (ParticleEmitterData* emitter = dynamic_cast<ParticleEmitterData*>(datablocks->at(i)))
            for (S32 j = S32(emitter->particleDataBlocks.size()) - 1; j >= 0; j--)
               if (emitter->particleDataBlocks[U32(j)] == this)
                  emitter->particleDataBlocks.erase(U32(j));
   Parent::onRemove();
}

void ParticleData::packData(BitStream* stream)
{
   Parent::packData(stream);
   // Scaled to fit a unit float: a drag of 2.5 travels as 0.5, and unpackData multiplies it by 5
   // again.
   stream->writeUnitFloat(dragCoefficient / 5.0f, 10);
   // A value at its default costs a single clear bit. The default tested here has to be the one
   // that unpackData restores when the flag is clear.
   if (stream->putFlag(windCoefficient != 0.0f))
      stream->writeF32(windCoefficient);
   if (stream->putFlag(gravityCoefficient != 0.0f))
      stream->writeSignedFloat(gravityCoefficient / 10.0f, 12);
   stream->writeUnitFloat(inheritedVelFactor, 9);
   if (stream->putFlag(constantAcceleration != 0.0f))
      stream->writeF32(constantAcceleration);
   stream->writeU32(lifetimeMS);
   stream->writeU32(lifetimeVarianceMS);
   if (stream->putFlag(spinSpeed != 1.0f))
      stream->writeF32(spinSpeed);
   if (stream->putFlag(spinRandomMin != 0.0f || spinRandomMax != 0.0f))
   {
      // The offset makes negative angles positive for the unsigned field: -360 travels as 640, and
      // the reader subtracts 1000 again. The conversion to an integer drops the fraction.
      stream->writeIntBits(U32(S32(spinRandomMin + 1000.0f)), 11);
      stream->writeIntBits(U32(S32(spinRandomMax + 1000.0f)), 11);
   }
   stream->putFlag(useInvAlpha);

   // Finds the last key worth sending, the first whose time reaches 1, since a particle's life
   // ends there. Times of 0, 0.33, 1, 1 give 2, so keys 0 to 2 are sent; if none of the first
   // three reaches 1, all four are.
   S32 count = 3;
   for (S32 i = 0; i < 3; i++)
      if (times[i] >= 1.0f)
      {
         count = i;
         break;
      }
   stream->writeIntBits(U32(count), 2);
   for (S32 i = 0; i <= count; i++)
   {
      stream->writeUnitFloat(colors[i].red, 7);
      stream->writeUnitFloat(colors[i].green, 7);
      stream->writeUnitFloat(colors[i].blue, 7);
      stream->writeUnitFloat(colors[i].alpha, 7);
      stream->writeUnitFloat(sizes[i] / 50.0f, 14);
      stream->writeUnitFloat(times[i], 8);
   }
   if (stream->putFlag(textureName && textureName[0]))
      stream->writeShortString(textureName);
   for (const Point2F& corner : textureCoords)
   {
      stream->writeF32(corner.x);
      stream->writeF32(corner.y);
   }
   if (stream->putFlag(animateTexture))
   {
      if (stream->putFlag(animTexFrames && animTexFrames[0]))
         stream->writeShortString(animTexFrames);
      stream->writeU32(animTexTiling.x);
      stream->writeU32(animTexTiling.y);
      stream->writeIntBits(U32(framesPerSec), 8);
   }
}

void ParticleData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   dragCoefficient = stream->readUnitFloat(10) * 5.0f;
   // The default is stored before the flag is read because a clear flag means the default, not the
   // value the object already had. The other optional numbers follow the same rule.
   windCoefficient = 0.0f;
   if (stream->getFlag())
      stream->readF32(windCoefficient);
   gravityCoefficient = stream->getFlag() ? stream->readSignedFloat(12) * 10.0f : 0.0f;
   inheritedVelFactor = stream->readUnitFloat(9);
   constantAcceleration = 0.0f;
   if (stream->getFlag())
      stream->readF32(constantAcceleration);
   stream->readU32(lifetimeMS);
   stream->readU32(lifetimeVarianceMS);
   spinSpeed = 1.0f;
   if (stream->getFlag())
      stream->readF32(spinSpeed);
   spinRandomMin = spinRandomMax = 0.0f;
   if (stream->getFlag())
   {
      spinRandomMin = F32(S32(stream->readIntBits(11)) - 1000);
      spinRandomMax = F32(S32(stream->readIntBits(11)) - 1000);
   }
   useInvAlpha = stream->getFlag();

   // Two bits hold at most 3, so the loop below cannot run past the four keys whatever the stream
   // contains.
   const S32 count = S32(stream->readIntBits(2));
   for (S32 i = 0; i <= count; i++)
   {
      colors[i].red = stream->readUnitFloat(7);
      colors[i].green = stream->readUnitFloat(7);
      colors[i].blue = stream->readUnitFloat(7);
      colors[i].alpha = stream->readUnitFloat(7);
      sizes[i] = stream->readUnitFloat(14) * 50.0f;
      times[i] = stream->readUnitFloat(8);
   }
   textureName = stream->getFlag() ? stream->readInternedString() : gInternTable->intern("");
   for (Point2F& corner : textureCoords)
   {
      stream->readF32(corner.x);
      stream->readF32(corner.y);
   }
   animateTexture = stream->getFlag();
   if (animateTexture)
   {
      animTexFrames = stream->getFlag() ? stream->readInternedString() : gInternTable->intern("");
      stream->readU32(animTexTiling.x);
      stream->readU32(animTexTiling.y);
      framesPerSec = S32(stream->readIntBits(8));
   }
   // After a read error the fields may hold anything, so they are not judged; the stream already
   // carries the failure.
   if (stream->hasError())
      return;

   // What a server sends is checked with the rules it should have applied itself: a datablock that
   // would have been refused there is refused here, and floats the particles integrate with must
   // be numbers.
   bool usable = finite(windCoefficient) && finite(constantAcceleration) && finite(spinSpeed);
   // validate does not look at the corners, so this is the place where they are tested.
   for (const Point2F& corner : textureCoords)
      usable = usable && finite(corner.x) && finite(corner.y);
   if (!usable)
      Con::errorPrintf("ParticleData(%s) received a value that is not a number, invalid datablock",
                       nameOf(this));
   // validate may also correct fields here, just as at registration. A refusal is reported through
   // the stream, the one channel this method has, as it returns nothing.
   if (!usable || !validate())
      stream->setError();
}

bool ParticleData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // The server needs neither the texture nor the tables, which serve drawing.
   if (server)
      return true;
   // A missing texture is remembered and the animation tables are still built. If the frames fail
   // as well, their message replaces the one about the texture.
   bool loaded = true;
   if (textureName && textureName[0])
   {
      textureHandle =
          GFXTexHandle(textureName, &GFXDefaultStaticDiffuseProfile,
                       String::formatted("%s() - textureHandle (line %d)", "ParticleData::preload", 452));
      if (!textureHandle)
      {
         errorText = String::formatted("Missing particle texture: %s", textureName);
         loaded = false;
      }
   }
   if (animateTexture)
   {
      buildAnimationTables();
      // validate asks just that the frame text is not empty. Whether it yields any frame is known
      // only after the tables are built.
      if (frameCount < 1)
      {
         errorText = String::formatted("ParticleData(%s) no animTexFrames, invalid datablock", nameOf(this));
         return false;
      }
   }
   return loaded;
}

void ParticleData::buildAnimationTables()
{
   // Old results go first, so that a repeated call neither appends to the previous frames nor
   // leaks the previous corners.
   frameList.clear();
   delete[] tileUVs;
   tileUVs = nullptr;
   tileTiling.set(0, 0);
   const S32 x = animTexTiling.x;
   const S32 y = animTexTiling.y;
   // Tested again because the tiling can be edited after validate. With 0 tiles the remainders
   // below would divide by 0. On this path there are no frames, no corners and a tiling of 0 by 0.
   if (x <= 0 || y <= 0 || S64(x) * S64(y) > MaxTiles)
   {
      frameCount = 0;
      return;
   }
   const S32 tiles = x * y;
   Vector<String> tokens;
   EffectText::forEachWord(animTexFrames, [&](const String& word) { tokens.push_back(word); });
   for (const String& token : tokens)
   {
      const char* text = token.chars();
      const char* dash = std::strchr(text, '-');
      if (!dash)
      {
         // Frame numbers wrap around the sheet: on 4 by 2 tiles, frame 9 becomes tile 1.
         frameList.push_back(U8(U32(std::strtol(text, nullptr, 10)) % U32(tiles)));
         continue;
      }
      const S64 first = std::strtol(text, nullptr, 10);
      const S64 last = std::strtol(dash + 1, nullptr, 10);
      // Ranges run either way and include both ends: 3-5 gives 3, 4, 5 and 5-3 gives 5, 4, 3. The
      // 64-bit counter cannot overflow while it steps, and MaxFrames ends a very long range.
      const S64 step = last < first ? -1 : 1;
      for (S64 frame = first; frameList.size() < MaxFrames; frame += step)
      {
         frameList.push_back(U8(U32(frame) % U32(tiles)));
         if (frame == last)
            break;
      }
   }
   frameCount = S32(frameList.size());

   // There is one more corner than tiles in each direction: 4 by 2 tiles need 5 by 3, so 15
   // corners.
   tileUVs = new Point2F[size_t(x + 1) * size_t(y + 1)];
   tileTiling.set(x, y);
   const Point2F& c0 = textureCoords[0];
   const Point2F& c1 = textureCoords[1];
   const Point2F& c2 = textureCoords[2];
   const Point2F& c3 = textureCoords[3];
   // The rows are found by walking down both side edges at once and dividing the line between
   // them, so the sheet may also be mirrored or turned by its four corners.
   const Point2F leftStep = (c1 - c0) * (1.0f / F32(y));
   const Point2F rightStep = (c2 - c3) * (1.0f / F32(y));
   Point2F left = c0;
   Point2F right = c3;
   for (S32 j = 0; j <= y; j++)
   {
      const Point2F across = (right - left) * (1.0f / F32(x));
      Point2F corner = left;
      for (S32 i = 0; i <= x; i++)
      {
         tileUVs[j * (x + 1) + i] = corner;
         corner += across;
      }
      left += leftStep;
      right += rightStep;
   }
}

// Each row has one more corner than tiles, so a tile's corner index is its number plus one for
// each full row above it. With 4 columns, tile 5 gives 5 + 1 = 6, the second corner of the second
// row. The tables must have been built and the frame must be below frameCount; otherwise the
// columns may be 0.
U32 ParticleData::frameCornerIndex(U32 frame) const
{
   const U32 columns = U32(tileTiling.x);
   const U32 tile = frameList[frame];
   return tile + tile / columns;
}

// Having no texture name counts as success. The handle is replaced even when loading fails, and
// the animation tables are left as they are.
bool ParticleData::reload(String& errorText)
{
   if (!textureName || !textureName[0])
      return true;
   textureHandle =
       GFXTexHandle(textureName, &GFXDefaultStaticDiffuseProfile,
                    String::formatted("%s() - textureHandle (line %d)", "ParticleData::reload", 577));
   if (!textureHandle)
   {
      errorText = String::formatted("Missing particle texture: %s", textureName);
      return false;
   }
   return true;
}

// Adds to the velocity the caller has already set, so ParticleEmitter::addParticle must store its
// ejection velocity before this call.
void ParticleData::initializeParticle(Particle* particle, const Point3F& inheritedVelocity)
{
   particle->dataBlock = this;
   particle->velocity += inheritedVelocity * inheritedVelFactor;
   // Uses the velocity with the inherited part already in it, so swapping these two lines would
   // change the particle's path.
   particle->acceleration = particle->velocity * constantAcceleration;
   particle->totalLifetime = U32(lifetimeMS);
   if (lifetimeVarianceMS != 0)
   {
      const U32 variance = U32(lifetimeVarianceMS);
      // The unsigned subtraction may wrap, but the sum wraps back. With a lifetime of 1000 and a
      // variance of 200, a remainder of 0 gives 800 and one of 400 gives 1200.
      particle->totalLifetime += EffectRandom::display().next31() % (2u * variance + 1u) - variance;
   }
   const F32 u = EffectRandom::display().randomUnit();
   particle->spinSpeed = (u * (spinRandomMax - spinRandomMin) + spinRandomMin) * spinSpeed;
}
