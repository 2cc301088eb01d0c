/*
 * Holds the look and behaviour that controls share, and loads the font, texture and bitmap cells
 * behind it on demand. A new profile starts as a copy of GuiDefaultProfile, then takes its script
 * fields. Users are counted: the first incLoadCount loads, the last decLoadCount drops the
 * texture. The cells come from a shared packed atlas if it is enabled and has entries for the
 * bitmap, otherwise they are cut from the bitmap's own image; mAtlasAttached tells which of the
 * two images mTextureObject holds. A profile for children is found by name, when needed, and
 * watched for deletion.
 */
#include "gui/core/guiControlProfile.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/util/path.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gFont.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiBitmapArray.h"
#include "gui/core/guiTypes.h"
#include "gui/utility/ninePart.h"
#include "gui/utility/textureAtlas.h"
#include "gui/utility/textureAtlasCache.h"
#include "math/mathTypes.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

GFX_ImplementTextureProfile(GFXDefaultGUIProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::Static | GFXTexProfile::NoPadding,
                            GFXTexProfile::NONE);
// KeepBitmap matters here: cutBitmapArray reads the pixels back through getBitmap() after the
// texture has been made.
GFX_ImplementTextureProfile(GFXAtlasGUIProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::NoMipmap | GFXTexProfile::Static |
                                GFXTexProfile::NoPadding | GFXTexProfile::KeepBitmap,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(GFXGuiCursorProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::Static, GFXTexProfile::NONE);

IMPLEMENT_CONOBJECT(GuiControlProfile);
DefineSimCreateExport(GuiControlProfile);
SIM_REF_TYPE(GuiControlProfile);

ConsoleDocClass(GuiControlProfile,
                "@brief A collection of properties that determine control behavior and rendering.\n"
                "@ingroup GuiCore\n");

const char* const GuiControlProfile::kAtlasIndexPath = "art/gui/profileBitmaps.tai";
// Loaded in place of the profile's own bitmap while it is attached to the atlas. The rectangles of
// the atlas index only fit this image.
const char* const GuiControlProfile::kAtlasImagePath = "art/gui/profileBitmaps";

namespace
{
// A colour that neither GuiDefaultProfile nor a script sets stays magenta.
const ColorI kMagenta(255, 0, 255, 255);

// This name, in upper or lower case, stands for no file. The loaders skip it, and decLoadCount
// keeps the texture of a profile that uses it.
bool isTexHandleName(const char* name)
{
   return name && strcasecmp(name, "texhandle") == 0;
}

bool isEmpty(const char* text)
{
   return !text || !*text;
}
} // namespace

GuiControlProfile::GuiControlProfile()
    : mFillColor(kMagenta), mFillColorHL(kMagenta), mFillColorNA(kMagenta), mFillColorSEL(kMagenta),
      mBorderColor(kMagenta), mBorderColorHL(kMagenta), mBorderColorNA(kMagenta), mBevelColorHL(kMagenta),
      mBevelColorLL(kMagenta), mCursorColor(kMagenta)
{
   mFontType = gInternTable->intern("Arial");
   for (ColorI& color : mFontColors)
      color = kMagenta;
   // Finds nothing while GuiDefaultProfile does not exist yet, as when that profile itself is
   // being built; the magenta colours and Arial then remain.
   if (GuiControlProfile* source = Sim::lookupObjectOf<GuiControlProfile>("GuiDefaultProfile"))
      copyFromDefault(source);
}

GuiControlProfile::~GuiControlProfile() = default;

// Takes the values as they are now; later changes to the source do not follow. The loaded font,
// the texture, the cells and the load count are not taken over, so the new profile loads its own.
void GuiControlProfile::copyFromDefault(GuiControlProfile* source)
{
   mTabable = source->mTabable;
   for (U32 i = 0; i < 2; i++)
   {
      mWipeEnabled[i] = source->mWipeEnabled[i];
      mWipeFieldNames[i] = source->mWipeFieldNames[i];
   }
   mCanKeyFocus = source->mCanKeyFocus;
   mOpaque = source->mOpaque;
   mFillColor = source->mFillColor;
   mFillColorHL = source->mFillColorHL;
   mFillColorNA = source->mFillColorNA;
   mFillColorSEL = source->mFillColorSEL;
   mBorder = source->mBorder;
   mBorderThickness = source->mBorderThickness;
   mBorderColor = source->mBorderColor;
   mBorderColorHL = source->mBorderColorHL;
   mBorderColorNA = source->mBorderColorNA;
   mBevelColorHL = source->mBevelColorHL;
   mBevelColorLL = source->mBevelColorLL;
   mFontType = source->mFontType;
   mFontSize = source->mFontSize;
   mFontCharset = source->mFontCharset;
   for (U32 i = 0; i < FontColorCount; i++)
      mFontColors[i] = source->mFontColors[i];
   // Assigned directly and not through setBitmapName: nothing is loaded before the first
   // incLoadCount.
   mBitmapName = source->mBitmapName;
   mUseBitmapArray = source->mUseBitmapArray;
   mTextOffset = source->mTextOffset;
   mSoundButtonDown.assign(source->mSoundButtonDown);
   mSoundButtonOver.assign(source->mSoundButtonOver);
   mModal = source->mModal;
   mAlignment = source->mAlignment;
   mAutoSizeWidth = source->mAutoSizeWidth;
   mAutoSizeHeight = source->mAutoSizeHeight;
   mReturnTab = source->mReturnTab;
   mNumbersOnly = source->mNumbersOnly;
   mCursorColor = source->mCursorColor;
   for (U32 i = 0; i < NinePartCount; i++)
      mNinePartImageNames[i] = source->mNinePartImageNames[i];
   mWindowOverlayImage = source->mWindowOverlayImage;
   mProfileForChildrenName = source->mProfileForChildrenName;
   // Through watchChildrenProfile and not by plain assignment, because this profile needs a
   // deletion watch of its own on the shared object.
   if (source->mProfileForChildren)
      watchChildrenProfile(source->mProfileForChildren);
}

// --- fields ----------------------------------------------------------------------------------------------

bool GuiControlProfile::setBitmapField(void* object, void*, const char*, const char* value)
{
   // Goes through setBitmapName so that a profile in use swaps its texture and cells at once,
   // instead of only changing the name.
   static_cast<GuiControlProfile*>(object)->setBitmapName(value);
   return false;
}

// Serves both sound fields. The address handed in is that of the registered text member, and it is
// used only to tell which of the two slots is meant.
bool GuiControlProfile::setSoundField(void* object, void* address, const char*, const char* value)
{
   GuiControlProfile* profile = static_cast<GuiControlProfile*>(object);
   SimObjectRefSlot<SFXTrack>& slot =
       address == &profile->mSoundDownText ? profile->mSoundButtonDown : profile->mSoundButtonOver;
   // An empty value clears the slot. A name that finds no track leaves the slot as it was.
   if (isEmpty(value))
      slot.assign(nullptr);
   else if (SFXTrack* track = Sim::lookupObjectOf<SFXTrack>(value))
      slot.assign(track);
   return false;
}

const char* GuiControlProfile::getSoundField(void* object, void* address, const char*)
{
   GuiControlProfile* profile = static_cast<GuiControlProfile*>(object);
   SFXTrack* track = address == &profile->mSoundDownText ? profile->mSoundButtonDown.get()
                                                         : profile->mSoundButtonOver.get();
   if (!track)
      return "";
   // A track without a name is given by its id, copied to the console's return buffer.
   return track->getName() ? track->getName() : Con::cstringToReturnBuffer(track->getIdString());
}

void GuiControlProfile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiControlProfile);
   beginFieldGroup("Behavior");
   registerField("tab", TypeBool, Offset(mTabable, GuiControlProfile));
   registerField("canKeyFocus", TypeBool, Offset(mCanKeyFocus, GuiControlProfile),
                 "Whether the control can have the keyboard focus.");
   registerField("mouseOverSelected", TypeBool, Offset(mMouseOverSelected, GuiControlProfile));
   registerField("modal", TypeBool, Offset(mModal, GuiControlProfile));
   endFieldGroup("Behavior");

   beginFieldGroup("Appearance");
   registerField("opaque", TypeBool, Offset(mOpaque, GuiControlProfile));
   registerField("fillColor", TypeColorI, Offset(mFillColor, GuiControlProfile));
   registerField("fillColorHL", TypeColorI, Offset(mFillColorHL, GuiControlProfile));
   registerField("fillColorNA", TypeColorI, Offset(mFillColorNA, GuiControlProfile));
   registerField("fillColorSEL", TypeColorI, Offset(mFillColorSEL, GuiControlProfile));
   registerField("border", TypeS32, Offset(mBorder, GuiControlProfile), "Border type (0=no border).");
   registerField("borderThickness", TypeS32, Offset(mBorderThickness, GuiControlProfile),
                 "Thickness of border in pixels.");
   registerField("borderColor", TypeColorI, Offset(mBorderColor, GuiControlProfile));
   registerField("borderColorHL", TypeColorI, Offset(mBorderColorHL, GuiControlProfile));
   registerField("borderColorNA", TypeColorI, Offset(mBorderColorNA, GuiControlProfile));
   registerField("bevelColorHL", TypeColorI, Offset(mBevelColorHL, GuiControlProfile));
   registerField("bevelColorLL", TypeColorI, Offset(mBevelColorLL, GuiControlProfile));
   endFieldGroup("Appearance");

   beginFieldGroup("Text");
   registerField("fontType", TypeString, Offset(mFontType, GuiControlProfile));
   registerField("fontSize", TypeS32, Offset(mFontSize, GuiControlProfile));
   registerField("fontCharset", TypeGuiFontCharset, Offset(mFontCharset, GuiControlProfile));
   // The array and the six single names below cover the same memory, so fontColors[1] and
   // fontColorHL are one colour.
   registerFieldElements("fontColors", TypeColorI, Offset(mFontColors, GuiControlProfile), FontColorCount);
   static const char* const kColorNames[] = {"fontColor",    "fontColorHL",   "fontColorNA",
                                             "fontColorSEL", "fontColorLink", "fontColorLinkHL"};
   // Each name gets the offset of its element: fontColorNA, at index 2, lies two ColorI sizes into
   // the array. The order of the names must therefore match the order of the array.
   for (U32 i = 0; i < 6; i++)
      registerField(kColorNames[i], TypeColorI,
                    Offset(mFontColors, GuiControlProfile) + U32(i * sizeof(ColorI)));
   registerField("justify", TypeGuiAlignmentType, Offset(mAlignment, GuiControlProfile),
                 "Horizontal alignment for text.");
   registerField("textOffset", TypePoint2I, Offset(mTextOffset, GuiControlProfile));
   registerField("autoSizeWidth", TypeBool, Offset(mAutoSizeWidth, GuiControlProfile));
   registerField("autoSizeHeight", TypeBool, Offset(mAutoSizeHeight, GuiControlProfile));
   registerField("returnTab", TypeBool, Offset(mReturnTab, GuiControlProfile));
   registerField("numbersOnly", TypeBool, Offset(mNumbersOnly, GuiControlProfile));
   registerField("cursorColor", TypeColorI, Offset(mCursorColor, GuiControlProfile));
   endFieldGroup("Text");

   beginFieldGroup("Misc");
   // Writing goes through setBitmapField, while reading takes the stored name as it is.
   registerFieldWithAccessors("bitmap", TypeFilename, Offset(mBitmapName, GuiControlProfile), setBitmapField,
                              defaultFieldGetFn);
   registerField("hasBitmapArray", TypeBool, Offset(mUseBitmapArray, GuiControlProfile),
                 "If true, 'bitmap' is an array of images.");
   static const char* const kImageNames[] = {"ninePart1Image", "ninePart2Image", "ninePart3Image",
                                             "ninePart4Image"};
   static const char* const kOffsetNames[] = {"ninePart1Offset", "ninePart2Offset", "ninePart3Offset",
                                              "ninePart4Offset"};
   // ninePart1Image is element 0, and so on. NinePartCount must not exceed the number of names in
   // the two tables above.
   for (U32 i = 0; i < NinePartCount; i++)
      registerField(kImageNames[i], TypeFilename,
                    Offset(mNinePartImageNames, GuiControlProfile) + U32(i * sizeof(StringTableEntry)));
   for (U32 i = 0; i < NinePartCount; i++)
      registerField(kOffsetNames[i], TypePoint2I,
                    Offset(mNinePartOffsets, GuiControlProfile) + U32(i * sizeof(Point2I)));
   registerField("stretchBG", TypeBool, Offset(mStretchBG, GuiControlProfile));
   registerField("windowOverlayImage", TypeFilename, Offset(mWindowOverlayImage, GuiControlProfile));
   // The text member is registered for its address, by which the accessors pick the slot; the
   // track itself is held in mSoundButtonDown.
   registerFieldWithAccessors("soundButtonDown", TypeString, Offset(mSoundDownText, GuiControlProfile),
                              setSoundField, getSoundField);
   registerFieldWithAccessors("soundButtonOver", TypeString, Offset(mSoundOverText, GuiControlProfile),
                              setSoundField, getSoundField);
   // Only the name is stored here. The object is looked up by getChildrenProfile.
   registerField("profileForChildren", TypeString, Offset(mProfileForChildrenName, GuiControlProfile));
   endFieldGroup("Misc");

   registerField("category", TypeRealString, Offset(mCategory, GuiControlProfile),
                 "Category under which the profile will appear in the editor.");
   Parent::initPersistFields();
}

void GuiControlProfile::consoleInit()
{
   // Read when cells are built, so a change does not touch profiles that already have theirs.
   Con::bindTypedVariable("$Gui::enableTextureAtlas", TypeBool, &TextureAtlasCache::smEnabled);
}

// --- registration ----------------------------------------------------------------------------------------

bool GuiControlProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Sim::getGuiDataGroup()->addObject(this);
   // A first try that may fail, because the named profile may be created later; incLoadCount tries
   // again.
   getChildrenProfile();
   return true;
}

void GuiControlProfile::onRemove()
{
   // The watch has to go before the pointer is cleared, as the pointer is what names the watched
   // object.
   if (mProfileForChildren)
      removeDeletionWatch(this, mProfileForChildren);
   mProfileForChildren = nullptr;
   Parent::onRemove();
}

void GuiControlProfile::onWatchedObjectDeleted(SimObject* object)
{
   // The name is kept, so getChildrenProfile can later find a new object that bears it.
   if (object == mProfileForChildren)
      mProfileForChildren = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

// A font field changed on a profile in use replaces the font at once. Without users nothing is
// loaded here.
void GuiControlProfile::onStaticFieldModified(const char* fieldName, const char* value)
{
   Parent::onStaticFieldModified(fieldName, value);
   const bool fontField = strcasecmp(fieldName, "fontType") == 0 ||
                          strcasecmp(fieldName, "fontCharset") == 0 || strcasecmp(fieldName, "fontSize") == 0;
   if (!fontField || mLoadCount <= 0)
      return;
   // The cache directory is already set at this point: a load count above zero means that
   // incLoadCount has run.
   mFont = GFont::acquire(mFontType, U32(mFontSize), mFontCacheDirectory.chars(), U32(mFontCharset));
   if (!mFont.getPointer())
      Con::errorPrintf("Failed to load/create profile font (%s/%d)", mFontType, mFontSize);
}

// Keeps at most one watch, always on the object in mProfileForChildren. The old watch is removed
// before the new one is added, and the same profile given twice does not add a second. Null only
// lets go of the old one.
void GuiControlProfile::watchChildrenProfile(GuiControlProfile* profile)
{
   if (mProfileForChildren == profile)
      return;
   if (mProfileForChildren)
      removeDeletionWatch(this, mProfileForChildren);
   mProfileForChildren = profile;
   if (profile)
      addDeletionWatch(this, profile);
}

// The object found is remembered, so the lookup by name is repeated only while nothing has been
// found or after the object was deleted.
GuiControlProfile* GuiControlProfile::getChildrenProfile()
{
   if (mProfileForChildren)
      return mProfileForChildren;
   if (isEmpty(mProfileForChildrenName))
      return nullptr;
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>(mProfileForChildrenName);
   // A profile that names itself is refused, and the result is then null.
   if (profile && profile != this)
      watchChildrenProfile(profile);
   return mProfileForChildren;
}

// --- loading ---------------------------------------------------------------------------------------------

void GuiControlProfile::incLoadCount()
{
   // Only the first user loads; later ones just raise the count. Each call needs its decLoadCount.
   if (mLoadCount == 0)
   {
      // Must come before loadFont, which passes this directory on.
      mFontCacheDirectory = GFont::cacheDirectory();
      if (!mFont.getPointer())
         loadFont();
      // A profile attached to the atlas during an earlier use still has cells that refer to the
      // packed image, so it must get that image back and not its own bitmap.
      if (!mAtlasAttached)
      {
         if (!mTextureObject && !isEmpty(mBitmapName) && !isTexHandleName(mBitmapName))
         {
            loadBitmapTexture();
            if (!mTextureObject)
               Con::errorPrintf("Failed to load profile bitmap (%s)", mBitmapName);
         }
      }
      else if (!mTextureObject)
         mTextureObject.assignFromFile(kAtlasImagePath, &GFXAtlasGUIProfile, "GuiControlProfile atlas");
      // After the texture, so that cutting finds it in place. Cells left from an earlier use are
      // kept, and otherwise the atlas may still replace the texture just loaded.
      constructBitmapArray();
   }
   mLoadCount++;
   if (!mProfileForChildren && !isEmpty(mProfileForChildrenName))
      getChildrenProfile();
}

void GuiControlProfile::decLoadCount()
{
   // A surplus call is ignored, since the count would otherwise go below zero.
   if (mLoadCount == 0)
      return;
   // The last user releases the texture only; the font and the cells stay for the next load. A
   // texhandle texture is left alone because it could not be loaded again from a file name.
   if (--mLoadCount == 0 && !isTexHandleBitmap())
      mTextureObject = nullptr;
}

bool GuiControlProfile::loadFont()
{
   // On failure mFont is left null, and getStringWidth then answers 0.
   mFont = GFont::acquire(mFontType, U32(mFontSize), mFontCacheDirectory.chars(), U32(mFontCharset));
   if (mFont.getPointer())
      return true;
   Con::errorPrintf("GuiControlProfile::loadFont - Failed to load/create profile font (%s/%d)", mFontType,
                    mFontSize);
   return false;
}

GFont* GuiControlProfile::font() const
{
   return mFont.getPointer();
}

U32 GuiControlProfile::getStringWidth(const char* text) const
{
   GFont* loaded = font();
   // Without a font or a text the width is 0, so callers may ask before the profile is loaded.
   return loaded && text ? loaded->textWidth(text) : 0;
}

bool GuiControlProfile::isTexHandleBitmap() const
{
   return isTexHandleName(mBitmapName);
}

void GuiControlProfile::loadBitmapTexture()
{
   if (isEmpty(mBitmapName) || isTexHandleName(mBitmapName))
      return;
   mTextureObject.assignFromFile(mBitmapName, &GFXAtlasGUIProfile, "GuiControlProfile bitmap");
}

void GuiControlProfile::setBitmapName(const char* name)
{
   // An empty name is stored as null, and others are interned so that the pointer stays valid
   // after the caller's text is gone.
   mBitmapName = isEmpty(name) ? nullptr : gInternTable->intern(name);
   // Without users only the name changes; the next incLoadCount loads by it.
   if (!isProperlyAdded() || mLoadCount <= 0)
      return;
   // Has to be emptied first: constructBitmapArray returns early when cells are present and would
   // keep those of the old bitmap.
   mBitmapArrayRects.clear();
   // The new name may have no entries in the atlas, so the attachment is dropped and looked up
   // afresh below.
   detachAtlas();
   if (!isTexHandleBitmap())
      mTextureObject = nullptr;
   if (!isEmpty(mBitmapName) && !isTexHandleBitmap())
   {
      loadBitmapTexture();
      if (!mTextureObject)
         Con::errorPrintf("Failed to load profile bitmap (%s)", mBitmapName);
   }
   // Runs for an empty name as well, which leaves the profile without cells.
   constructBitmapArray();
}

// --- the bitmap array ------------------------------------------------------------------------------------

S32 GuiControlProfile::constructBitmapArray()
{
   // Cells are built once and then kept until setBitmapName clears them.
   if (!mBitmapArrayRects.empty())
      return S32(mBitmapArrayRects.size());
   // The atlas has priority; if it is off, absent or has no entries for this bitmap, the image
   // itself is cut. When both fail the result is 0, and the next call tries again.
   if (TextureAtlasCache::smEnabled && !isEmpty(mBitmapName) && lookUpAtlas())
      return S32(mBitmapArrayRects.size());
   cutBitmapArray();
   return S32(mBitmapArrayRects.size());
}

// Attaches before it knows whether the atlas has the bitmap, because the size of the packed image
// is needed to clip the cells. If nothing is found the attachment is undone.
bool GuiControlProfile::lookUpAtlas()
{
   const TextureAtlas* atlas = TextureAtlasCache::profileAtlas();
   if (!atlas)
      return false;
   mAtlasAttached = true;
   mTextureObject.assignFromFile(kAtlasImagePath, &GFXAtlasGUIProfile, "GuiControlProfile atlas");
   // The size of the loaded image is preferred; the size stated in the index stands in when the
   // image did not load.
   const Point2I extent = mTextureObject ? Point2I(S32(mTextureObject->getBitmapSize().x),
                                                   S32(mTextureObject->getBitmapSize().y))
                                         : GuiControlProfile::atlasExtent(*atlas);
   Vector<RectI> cells;
   if (atlasCells(*atlas, mBitmapName, extent, cells))
   {
      mBitmapArrayRects = cells;
      return true;
   }
   // Also drops the packed image, so that cutBitmapArray sees no texture and loads the profile's
   // own bitmap.
   detachAtlas();
   return false;
}

void GuiControlProfile::detachAtlas()
{
   // The test protects the profile's own texture: only the atlas image may be released here.
   if (!mAtlasAttached)
      return;
   mAtlasAttached = false;
   mTextureObject = nullptr;
}

void GuiControlProfile::cutBitmapArray()
{
   // Needed after lookUpAtlas has let go of the texture, or when cells are asked for before the
   // first incLoadCount.
   if (!mTextureObject)
      loadBitmapTexture();
   if (!mTextureObject)
      return;
   GBitmap* bitmap = mTextureObject.getBitmap();
   if (!bitmap || !GuiBitmapArray::cut(*bitmap, mBitmapArrayRects))
      Con::errorPrintf(
          "Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
          mBitmapName, getName() ? getName() : getIdString());
}

// Builds the cells on first use. An index beyond them gives an empty rectangle, not an error.
RectI GuiControlProfile::bitmapArrayRect(U32 index)
{
   if (mBitmapArrayRects.empty())
      constructBitmapArray();
   return index < mBitmapArrayRects.size() ? mBitmapArrayRects[index] : RectI();
}

Point2I GuiControlProfile::atlasExtent(const TextureAtlas& atlas)
{
   // Brings a size into 0 to 65535 before the cast, since casting a float that S32 cannot hold is
   // undefined: 70000 becomes 65535, and negative values and NaN become 0.
   auto side = [](F32 value) { return value > 0.0f ? S32(std::min(value, 65535.0f)) : 0; };
   return Point2I(side(atlas.width), side(atlas.height));
}

// Fills indices so that place n holds the atlas entry of cell n, or -1 if there is none. For the
// name art/button, with art/button/0 as entry 4 and art/button/2 as entry 7, the result is 4, -1,
// 7. Entries may come in any order; if two name the same cell, the later one wins. False comes
// with an empty list.
bool GuiControlProfile::atlasEntryIndices(const TextureAtlas& atlas, const char* bitmapName,
                                          Vector<S32>& indices)
{
   indices.clear();
   if (isEmpty(bitmapName))
      return false;
   const size_t length = std::strlen(bitmapName);
   bool found = false;
   for (U32 i = 0; i < atlas.entries.size(); i++)
   {
      const char* name = atlas.entries[i].name;
      // The slash must follow directly, or art/button would also match art/button2/0. Reading
      // name[length] stays within the text, because the comparison before it has matched that many
      // characters.
      if (!name || strncasecmp(name, bitmapName, length) != 0 || name[length] != '/')
         continue;
      const char* number = name + length + 1;
      char* end = nullptr;
      // strtoull would accept leading blanks and a sign, and turn -1 into a huge number; asking
      // for a digit first rules that out.
      if (*number < '0' || *number > '9')
         continue;
      const unsigned long long cell = std::strtoull(number, &end, 10);
      // Something follows the digits, as in 3a, so this is not a cell of the bitmap.
      if (*end)
         continue;
      // Tested before the value is narrowed to U32. A number too long for strtoull comes back as
      // its largest value and is caught here too. The limit also bounds how far the list below can
      // grow.
      if (cell > MaxAtlasCell)
      {
         Con::warnPrintf("GuiControlProfile - atlas entry %s names cell %llu, above %d: skipped", name, cell,
                         S32(MaxAtlasCell));
         continue;
      }
      // Fills the gap up to this cell with -1, so entries that are not in order still land in
      // their own places.
      while (indices.size() <= U32(cell))
         indices.push_back(-1);
      indices[U32(cell)] = S32(i);
      found = true;
   }
   if (!found)
      indices.clear();
   return found;
}

RectI GuiControlProfile::atlasEntryRect(const TextureAtlasEntry& entry, const Point2I& extent)
{
   // The rectangle is kept inside the packed image.
   const S32 left = std::min<S32>(entry.x, extent.x);
   const S32 top = std::min<S32>(entry.y, extent.y);
   // With an image 256 wide, an entry at 250 with width 20 is cut to width 6. One at 300 starts at
   // 256 and has width 0.
   const S32 right = std::min<S32>(S32(entry.x) + S32(entry.width), extent.x);
   const S32 bottom = std::min<S32>(S32(entry.y) + S32(entry.height), extent.y);
   return RectI(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

bool GuiControlProfile::atlasCells(const TextureAtlas& atlas, const char* bitmapName, const Point2I& extent,
                                   Vector<RectI>& cells)
{
   cells.clear();
   Vector<S32> indices;
   if (!atlasEntryIndices(atlas, bitmapName, indices))
      return false;
   cells.setSize(indices.size());
   // A missing cell becomes an empty rectangle instead of being left out, so the later cells keep
   // their numbers.
   for (U32 i = 0; i < indices.size(); i++)
      cells[i] = indices[i] < 0 ? RectI() : atlasEntryRect(atlas.entries[U32(indices[i])], extent);
   return true;
}

// --- nine-part images and the atlas packer ---------------------------------------------------------------

namespace
{
// No track or no sound system means silence, not an error, so the callers need no tests.
void playOnce(SFXTrack* track)
{
   if (!track)
      return;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->playOneShot(track);
}
} // namespace

void GuiControlProfile::playButtonDownSound() const
{
   playOnce(mSoundButtonDown.get());
}

void GuiControlProfile::playButtonOverSound() const
{
   playOnce(mSoundButtonOver.get());
}

void GuiControlProfile::loadNinePartImages()
{
   // Slots already filled are not looked up again; one that is still null is tried at each call.
   for (U32 i = 0; i < NinePartCount; i++)
      if (!mNineParts[i] && !isEmpty(mNinePartImageNames[i]))
         mNineParts[i] = NinePart::find(mNinePartImageNames[i]);
}

// Adds this profile's images to the lists from which an atlas is packed, the bitmap's cells first
// and then the nine-part images. Both lists are only appended to, so several profiles can fill the
// same ones.
void GuiControlProfile::collectAtlasPieces(Vector<TextureAtlasImage*>& pieces, Vector<GBitmap*>& bitmaps,
                                           S32 solidSize)
{
   // Has to come first: the loop at the end passes over slots that are still null.
   loadNinePartImages();
   // The cells are cut from the bitmap itself, never taken from an atlas packed before.
   if (!isEmpty(mBitmapName) && !isTexHandleBitmap())
      GuiBitmapArray::collectPieces(mBitmapName, pieces, bitmaps, solidSize);
   for (NinePart* part : mNineParts)
      if (part)
         part->collectAtlasPieces(pieces, bitmaps, solidSize);
}

// --- script face -----------------------------------------------------------------------------------------

DefineSimConsoleMethod(GuiControlProfile, getStringWidth, S32, (const char* string), , 3, 3, "")
{
   return S32(object->getStringWidth(string));
}
