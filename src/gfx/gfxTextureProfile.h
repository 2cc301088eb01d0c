#pragma once

// GFXTexProfile: what a texture is for. Every texture request names a profile; the texture manager
// and the back-ends take their decisions (reduction, levels, compression, pooling, kept copies,
// target kinds) from its word. Profiles are process-wide objects made by static initialisation,
// linked newest first into one list, and count the textures made with them.

#include "core/util/str.h"
#include "gfx/gfxFormat.h"

class GFXTextureObject;

class GFXTexProfile
{
public:
   enum Types
   {
      DiffuseMap = 0,
      NormalMap = 1,
   };

   enum Flags
   {
      /// Never reduced by "$pref::Video::textureReductionLevel".
      NoDownscale = 0x1,
      /// One level only.
      NoMipmap = 0x2,
      /// Made in system memory: a copy target, not sampled.
      SystemMemory = 0x4,
      RenderTarget = 0x8,
      /// Rewritten often; recreated after a reset.
      Dynamic = 0x10,
      /// Loaded once.
      Static = 0x20,
      /// Carried by two GUI profiles; nothing in the graphics layer reads it.
      NoPadding = 0x40,
      /// The texture keeps a copy of its source bitmap or DDS file.
      KeepBitmap = 0x80,
      /// A depth-stencil target.
      ZTarget = 0x100,
      /// Anonymous textures of the profile are kept in the manager's pool and reused.
      Pooled = 0x200,
      /// The depth target's contents survive between frames.
      NoDiscard = 0x400,
   };

   /// NONE, or DXT1 to DXT5.
   enum Compression
   {
      NONE = 0,
      DXT1 = 1,
      DXT2 = 2,
      DXT3 = 3,
      DXT4 = 4,
      DXT5 = 5,
   };

   /// Packs the word, zeroes the counters and puts the profile at the head of the global list.
   GFXTexProfile(const String& name, Types type, U32 flags, Compression compression = NONE);
   GFXTexProfile(const GFXTexProfile&) = delete;
   GFXTexProfile& operator=(const GFXTexProfile&) = delete;

   const String& getName() const { return mName; }
   /// Kind in bits 0-1, flags in bits 2-12, compression in bits 13-16.
   U32 getProfileWord() const { return mProfile; }

   Types getType() const { return Types(mProfile & 3); }
   bool testFlag(U32 flag) const { return (mProfile & (flag << 2)) != 0; }
   Compression getCompression() const { return Compression((mProfile >> 13) & 0xF); }
   bool isCompressed() const { return (mProfile & 0x1E000) != 0; }
   /// GFXFormatDXT1 + compression - 1; only meaningful for a compressed profile.
   GFXFormat compressedFormat() const { return GFXFormat(U32(GFXFormatDXT1) + U32(getCompression()) - 1); }

   bool doStoreBitmap() const { return testFlag(KeepBitmap); }
   bool canDownscale() const { return !testFlag(NoDownscale); }
   bool noMip() const { return testFlag(NoMipmap); }
   bool isPooled() const { return testFlag(Pooled); }
   bool isRenderTarget() const { return testFlag(RenderTarget); }
   bool isZTarget() const { return testFlag(ZTarget); }
   bool isDynamic() const { return testFlag(Dynamic); }
   bool isSystemMemory() const { return testFlag(SystemMemory); }
   bool isNormalMap() const { return getType() == NormalMap; }

   /// Adds a texture made with the profile to the live and the all-time counts.
   void countTexture(const GFXTextureObject* texture);
   /// Takes a texture that dies out of the live counts.
   void uncountTexture(const GFXTextureObject* texture);

   S32 activeCount() const { return mActiveCount; }
   S32 activeTexels() const { return mActiveTexels; }
   S32 activeBytes() const { return mActiveBytes; }
   S32 allocationCount() const { return mAllocationCount; }
   S32 allocationTexels() const { return mAllocationTexels; }
   S32 allocationBytes() const { return mAllocationBytes; }

   GFXTexProfile* getNext() const { return mNext; }
   /// The newest profile; the list runs from it to the oldest.
   static GFXTexProfile* getHead() { return smHead; }
   static U32 getProfileCount() { return smProfileCount; }

   /// One line per profile, newest first: "<name> <live textures> <live MB>".
   static String profileStats();

private:
   String mName;
   U32 mProfile;
   S32 mActiveCount = 0;
   S32 mActiveTexels = 0;
   S32 mActiveBytes = 0;
   S32 mAllocationCount = 0;
   S32 mAllocationTexels = 0;
   S32 mAllocationBytes = 0;
   GFXTexProfile* mNext;

   static GFXTexProfile* smHead;
   static U32 smProfileCount;
};

/// Declares a process-wide profile defined elsewhere with GFX_ImplementTextureProfile.
#define GFX_DeclareTextureProfile(name) extern GFXTexProfile name
#define GFX_ImplementTextureProfile(name, type, flags, compression)                                          \
   GFXTexProfile name(#name, type, flags, compression)

GFX_DeclareTextureProfile(GFXDefaultPersistentProfile);
GFX_DeclareTextureProfile(GFXDefaultRenderTargetProfile);
GFX_DeclareTextureProfile(GFXDefaultStaticDXT5nmProfile);
GFX_DeclareTextureProfile(GFXDefaultStaticDiffuseProfile);
GFX_DeclareTextureProfile(GFXDefaultStaticNormalMapProfile);
GFX_DeclareTextureProfile(GFXDefaultZTargetProfile);
GFX_DeclareTextureProfile(GFXPlayerTextureProfile);
GFX_DeclareTextureProfile(GFXPreserveAtlasStaticDiffuseProfile);
GFX_DeclareTextureProfile(GFXSystemMemProfile);
