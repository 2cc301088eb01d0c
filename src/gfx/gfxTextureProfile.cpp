/*
 * Defines the built-in texture profiles and keeps the process-wide list and usage counts behind
 * them. Constructing a profile packs its kind, flags and compression into one word and pushes it
 * onto the head of the list. Textures are then added to and taken off its live totals by the count
 * pair, and the statistics walk the list to print those totals for the console function.
 */
#include "gfx/gfxTextureProfile.h"

#include "console/engineAPI.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxTextureObject.h"

// Null and 0 are constant initialisers, in place before any constructor runs, so profiles defined
// in other files can link themselves in whatever order the files initialise.
GFXTexProfile* GFXTexProfile::smHead = nullptr;
U32 GFXTexProfile::smProfileCount = 0;

GFX_ImplementTextureProfile(GFXDefaultPersistentProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::Static | GFXTexProfile::KeepBitmap,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXDefaultRenderTargetProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::NoMipmap |
                                GFXTexProfile::RenderTarget,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXDefaultStaticDXT5nmProfile, GFXTexProfile::NormalMap, GFXTexProfile::Static,
                            GFXTexProfile::DXT5);
GFX_ImplementTextureProfile(GFXDefaultStaticDiffuseProfile, GFXTexProfile::DiffuseMap, GFXTexProfile::Static,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXDefaultStaticNormalMapProfile, GFXTexProfile::NormalMap, GFXTexProfile::Static,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXDefaultZTargetProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::NoMipmap | GFXTexProfile::ZTarget |
                                GFXTexProfile::NoDiscard,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXPlayerTextureProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::Static, GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXPreserveAtlasStaticDiffuseProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::Static, GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXSystemMemProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::NoMipmap |
                                GFXTexProfile::SystemMemory,
                            GFXTexProfile::NONE);

GFXTexProfile::GFXTexProfile(const String& name, Types type, U32 flags, Compression compression)
    : mName(name), mNext(smHead)
{
   // For GFXDefaultStaticDXT5nmProfile, 5 << 13 is 0xA000, Static 0x20 << 2 is 0x80 and NormalMap
   // is 1, giving 0xA081. The getters in the header undo the same shifts, so both must change
   // together.
   mProfile = ((U32(compression) & 0xF) << 13) | ((flags & 0xFFF) << 2) | (U32(type) & 7);
   smHead = this;
   smProfileCount++;
}

// The active totals fall again in uncountTexture, while the allocation totals only grow. Texels
// are width times height alone, without depth.
void GFXTexProfile::countTexture(const GFXTextureObject* texture)
{
   const S32 texels = S32(texture->getWidth() * texture->getHeight());
   const S32 bytes = S32(texture->estimatedSize());
   mActiveCount++;
   mAllocationCount++;
   mActiveTexels += texels;
   mAllocationTexels += texels;
   mActiveBytes += bytes;
   mAllocationBytes += bytes;
}

// Subtracts the size the texture has now, so it must still be the size that was counted, and each
// counted texture must be taken off once, or the live totals drift.
void GFXTexProfile::uncountTexture(const GFXTextureObject* texture)
{
   mActiveCount--;
   mActiveTexels -= S32(texture->getWidth() * texture->getHeight());
   mActiveBytes -= S32(texture->estimatedSize());
}

String GFXTexProfile::profileStats()
{
   String result;
   // One MB is 1048576 bytes: 3 live textures of 1572864 bytes together print as "<name> 3 1.50".
   // Profiles without textures are listed too.
   for (GFXTexProfile* profile = smHead; profile; profile = profile->mNext)
      result += String::formatted("%s %d %0.2f\n", profile->mName.chars(), profile->mActiveCount,
                                  F32(profile->mActiveBytes) / 1048576.0f);
   return result;
}

// clang-format off
DefineEngineFunction(getTextureProfileStats, String, (), ,
   "Returns a list of texture profiles in the format: ProfileName TextureCount TextureMB\n@ingroup GFX\n")
{
   return GFXTexProfile::profileStats();
}
// clang-format on
