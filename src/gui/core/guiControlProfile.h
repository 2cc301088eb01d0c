#pragma once

// GuiControlProfile: the shared look and behaviour record of controls: tab stop, key focus and
// modal flags, fill and border colours and border style, font and text colours, alignment and text
// options, a bitmap that may be cut into an array of cells, nine-part images, button sounds and a
// profile for child controls. Many controls use one profile. It loads its font and bitmap when its
// first awake user wakes and releases the texture when the last one sleeps; the font and the cells
// stay. Profiles live in "GuiDataGroup".
//
// The bitmap array comes from the texture atlas of profile bitmaps ("art/gui/profileBitmaps.tai")
// when "$Gui::enableTextureAtlas" is set and the atlas lists the bitmap, else from the bitmap itself,
// cut along rows and columns of the separator colour, the colour of its top-left pixel.

#include "console/simObject.h"
#include "console/simObjectRef.h"
#include "core/resource.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GBitmap;
class GFont;
class GFXTexProfile;
class NinePart;
class SFXTrack;
class TextureAtlas;
struct TextureAtlasEntry;
struct TextureAtlasImage;

/// The texture profiles of GUI pictures: control bitmaps, profile bitmaps (kept in memory, so that
/// the bitmap array can be cut from them) and cursors.
extern GFXTexProfile GFXDefaultGUIProfile;
extern GFXTexProfile GFXAtlasGUIProfile;
extern GFXTexProfile GFXGuiCursorProfile;

class GuiControlProfile : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GuiControlProfile);

   enum
   {
      FontColorCount = 10,
      NinePartCount = 4,
      /// Atlas cells numbered above this are skipped: an index names at most this many cells.
      MaxAtlasCell = 4095,
   };

   /// Texts of the packed atlas that profiles read.
   static const char* const kAtlasIndexPath;
   static const char* const kAtlasImagePath;

   GuiControlProfile();
   ~GuiControlProfile() override;

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void onRemove() override;
   void onStaticFieldModified(const char* fieldName, const char* value) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   // --- users -------------------------------------------------------------------------------------------
   void incUseCount() { mUseCount++; }
   void decUseCount()
   {
      if (mUseCount > 0)
         mUseCount--;
   }
   /// The first awake user loads the font, the texture and the bitmap array.
   void incLoadCount();
   /// The last awake user releases the texture (not a "texhandle" one); font and cells stay.
   void decLoadCount();
   S32 useCount() const { return mUseCount; }
   S32 loadCount() const { return mLoadCount; }

   // --- resources ---------------------------------------------------------------------------------------
   bool loadFont();
   GFont* font() const;
   const Resource<GFont>& fontResource() const { return mFont; }
   /// The number of cells, building the array once.
   S32 constructBitmapArray();
   /// The cell of that number; (0, 0, 0, 0) past the end.
   RectI bitmapArrayRect(U32 index);
   U32 bitmapArrayCount() const { return mBitmapArrayRects.size(); }
   const Vector<RectI>& bitmapArrayRects() const { return mBitmapArrayRects; }
   GFXTextureObject* texture() const { return mTextureObject; }
   void loadNinePartImages();
   /// Plays the profile's button sounds once, when the profile has one and sound runs.
   void playButtonDownSound() const;
   void playButtonOverSound() const;
   NinePart* ninePart(U32 index) const { return index < NinePartCount ? mNineParts[index] : nullptr; }
   GuiControlProfile* getChildrenProfile();
   /// The text's width in the profile's font (its whole UTF-8 length); 0 without a font.
   U32 getStringWidth(const char* text) const;
   /// Replaces the bitmap: while in use the texture and the cells follow at once.
   void setBitmapName(const char* name);
   StringTableEntry bitmapName() const { return mBitmapName; }
   bool isTexHandleBitmap() const;
   /// Whether the bitmap array came from the atlas.
   bool usesAtlas() const { return mAtlasAttached; }

   /// The profile's cells for the atlas packer: cut from its own bitmap (never from the atlas), each
   /// cell a piece named "<bitmap>/<n>"; single-colour cells shrink to solid-size squares. Cells of a
   /// bitmap already collected are skipped, and the nine-part images add theirs.
   void collectAtlasPieces(Vector<TextureAtlasImage*>& pieces, Vector<GBitmap*>& bitmaps, S32 solidSize);

   /// The cells an atlas gives a bitmap: entries "<bitmap>/<n>" (the name compared without letter
   /// case over the bitmap's length), cell n taking the entry's rectangle clipped to the packed
   /// image's 'extent'. Numbers above MaxAtlasCell are skipped with a warning; cells the index skips
   /// stay empty. False when no entry names the bitmap.
   static bool atlasCells(const TextureAtlas& atlas, const char* bitmapName, const Point2I& extent,
                          Vector<RectI>& cells);
   /// For each cell number of the bitmap the index of the atlas entry "<bitmap>/<n>" that holds it
   /// (the name compared without letter case over the bitmap's length), -1 where the index skips a
   /// number; numbers above MaxAtlasCell are skipped with a warning. False when no entry names it.
   static bool atlasEntryIndices(const TextureAtlas& atlas, const char* bitmapName, Vector<S32>& indices);
   /// An entry's rectangle clipped to the packed image's 'extent'.
   static RectI atlasEntryRect(const TextureAtlasEntry& entry, const Point2I& extent);
   /// The packed image's size the index states, kept within 0..65535.
   static Point2I atlasExtent(const TextureAtlas& atlas);

   // --- fields -----------------------------------------------------------------------------------------
   bool mTabable = false;
   bool mCanKeyFocus = false;
   bool mMouseOverSelected = false;
   bool mModal = false;
   bool mOpaque = false;
   ColorI mFillColor;
   ColorI mFillColorHL;
   ColorI mFillColorNA;
   ColorI mFillColorSEL;
   S32 mBorder = 1;
   S32 mBorderThickness = 1;
   ColorI mBorderColor;
   ColorI mBorderColorHL;
   ColorI mBorderColorNA;
   ColorI mBevelColorHL;
   ColorI mBevelColorLL;
   StringTableEntry mFontType = nullptr;
   S32 mFontSize = 10;
   S32 mFontCharset = 0;
   ColorI mFontColors[FontColorCount];
   S32 mAlignment = 0;
   Point2I mTextOffset;
   bool mAutoSizeWidth = false;
   bool mAutoSizeHeight = false;
   bool mReturnTab = false;
   bool mNumbersOnly = false;
   ColorI mCursorColor;
   bool mUseBitmapArray = false;
   StringTableEntry mNinePartImageNames[NinePartCount] = {};
   Point2I mNinePartOffsets[NinePartCount];
   bool mStretchBG = true;
   StringTableEntry mWindowOverlayImage = nullptr;
   /// A window's two wipe settings (the wipe, then the fade): whether each is on and the name of the
   /// match manager's ticked float field it follows. No script field sets them.
   bool mWipeEnabled[2] = {false, false};
   StringTableEntry mWipeFieldNames[2] = {nullptr, nullptr};
   SimObjectRefSlot<SFXTrack> mSoundButtonDown;
   SimObjectRefSlot<SFXTrack> mSoundButtonOver;
   StringTableEntry mProfileForChildrenName = nullptr;
   String mCategory;

   const ColorI& fontColor() const { return mFontColors[0]; }

private:
   void copyFromDefault(GuiControlProfile* source);
   void watchChildrenProfile(GuiControlProfile* profile);
   /// Loads the texture from the bitmap unless it is empty or "texhandle"; logs a failure.
   void loadBitmapTexture();
   bool lookUpAtlas();
   void detachAtlas();
   void cutBitmapArray();

   static bool setBitmapField(void* object, void* address, const char* index, const char* value);
   static bool setSoundField(void* object, void* address, const char* index, const char* value);
   static const char* getSoundField(void* object, void* address, const char* value);

   StringTableEntry mBitmapName = nullptr;
   GuiControlProfile* mProfileForChildren = nullptr;
   S32 mUseCount = 0;
   S32 mLoadCount = 0;
   Resource<GFont> mFont;
   String mFontCacheDirectory;
   GFXTexHandle mTextureObject;
   Vector<RectI> mBitmapArrayRects;
   bool mAtlasAttached = false;
   NinePart* mNineParts[NinePartCount] = {};
   /// What the sound fields' console type formats before their getters answer with the track.
   StringTableEntry mSoundDownText = nullptr;
   StringTableEntry mSoundOverText = nullptr;
};

ENGINE_EXPORT_FULL_DOCS(GuiControlProfile);
