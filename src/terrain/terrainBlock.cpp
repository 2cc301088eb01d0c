/*
 * Runs a terrain as a networked scene object: it loads a height file, answers height, normal and
 * material queries, and carries field changes from server to client. Setters mark dirty bits,
 * packUpdate writes the parts those bits select, and unpackUpdate reads them in the same order and
 * rebuilds the render cells when heights or square size changed. Position queries go through
 * squareAtPosition, which turns a point in the block's own space into a grid square and its corner
 * heights. Height edits change only the shared file until refreshGrid brings bounds, cells and
 * listeners up to date.
 */
#include "terrain/terrainBlock.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/nativeDialogs/msgBox.h"
#include "platform/platformFilePaths.h"
#include "sim/netConnection.h"
#include "terrain/terrCell.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrainConvex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CO_NETOBJECT_V1(TerrainBlock);
DefineSimCreateExport(TerrainBlock);
SIM_REF_TYPE(TerrainBlock);
ConsoleDocClass(TerrainBlock, "@brief Represent a terrain object in a Korvex 3D level\n\n");

namespace
{
// One hook serves all blocks. It stays null until setRemovalHook is called, and the destructor
// tests for that.
TerrainBlock::RemovalHook gRemovalHook = nullptr;
bool gDebugRender = false;
// Both scales are bound by address to console preferences in initPersistFields, so a script's
// change shows in the next lodScale or detailScale call, for all blocks at once.
F32 gLodScale = 1.0f;
F32 gDetailScale = 1.0f;

// Rounds up to a power of two: 300 gives 512, and 256 stays 256. Zero is a special case and gives
// 4.
U32 nextPowerOfTwo(U32 value)
{
   if (value == 0)
      return 4;
   U32 raised = 1;
   // The second test stops the shift at the top bit. Without it a value above 0x80000000 would
   // shift raised to 0 and the loop would never end.
   while (raised < value && raised < 0x80000000u)
      raised <<= 1;
   return raised;
}

using BitMath::isPowerOfTwo;

/// The file name levels give a terrain made for them: their mission file under art/terrains.
String terrainNameForMission()
{
   String name(Con::readVariable("$Client::MissionFile"));
   // The longer prefix has to go first. "levels/" also matches inside "tools/levels/a.mis", and
   // replacing it first would leave "tools/art/terrains/a.mis" instead of "art/terrains/a.mis".
   name.replaceEvery("tools/levels/", "art/terrains/");
   name.replaceEvery("levels/", "art/terrains/");
   return name;
}

/// Whether a file name from a server stays inside the game folder (any name when the game folder
/// is not known).
bool insideGameFolder(const String& name)
{
   StringTableEntry main = Platform::mainScriptDirectory();
   if (!main || !*main)
      return true;
   // The folder gets a closing slash before a relative name is joined to it, so "/game" and
   // "art/a.ter" give "/game/art/a.ter" and not "/gameart/a.ter".
   String folder(main);
   if (main[std::strlen(main) - 1] != '/')
      folder += '/';
   // A relative name (as levels write them, "art/terrains/...") is read from the game folder.
   const char* text = name.chars();
   // A leading slash or a colon anywhere, as in "C:/a.ter", marks a name that is already complete;
   // it is checked as it stands, without the game folder in front. An empty name is not relative
   // either.
   const bool relative = text[0] && text[0] != '/' && !std::strchr(text, ':');
   const String full = relative ? folder + name : name;
   return Korvex::FS::resolvesWithin(Korvex::Path(full), Korvex::FS::pathForNativeName(folder.chars()));
}
} // namespace

TerrainBlock::UpdateSignal& TerrainBlock::updateSignal()
{
   // Built on the first call, so code running during static initialisation can already connect.
   // All blocks raise this one signal and pass themselves along, so a listener tells them apart by
   // that argument.
   static UpdateSignal signal;
   return signal;
}

void TerrainBlock::setRemovalHook(RemovalHook hook)
{
   gRemovalHook = hook;
}

TerrainBlock::TerrainBlock()
{
   // ScopeAlways keeps the terrain ghosted to clients wherever their camera is, since it is the
   // ground for the whole level.
   mTypeMask = StaticObjectType | TerrainObjectType | StaticShapeObjectType;
   addNetFlags(Ghostable | ScopeAlways);
}

TerrainBlock::~TerrainBlock()
{
   // onRemove tears rendering down as well, so tearDownRendering must bear being called a second
   // time on the same block.
   tearDownRendering();
   // Pieces of this block leave every working list with the block.
   Convex& ring = TerrainConvex::sharedRing();
   for (Convex* piece = ring.ringNext(); piece != &ring;)
   {
      // The next piece is fetched before the delete, because a deleted piece can no longer be
      // asked for its neighbour. Pieces of other blocks stay in the ring.
      Convex* next = piece->ringNext();
      if (piece->mObject == this)
         delete piece;
      piece = next;
   }
   // The hook runs while the block's members still exist, but derived parts and later use are
   // gone: it should drop its references and not keep the pointer.
   if (gRemovalHook)
      gRemovalHook(this);
   delete mLightMap;
}

// --- fields --------------------------------------------------------------------------------------

void TerrainBlock::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TerrainBlock);
   beginFieldGroup("Media");
   registerFieldWithAccessors("terrainFile", TypeStringFilename, Offset(mTerrainFileName, TerrainBlock),
                              setTerrainFileField, nullptr, "The source terrain data file.");
   endFieldGroup("Media");

   beginFieldGroup("Misc");
   // castShadows and screenError are plain fields written straight into their members, with no
   // setter to mark dirty bits; inspectPostApply does that after an inspector edit. The fields
   // with accessors go through methods that check the value and mark the bits themselves.
   registerField("castShadows", TypeBool, Offset(mCastShadows, TerrainBlock),
                 "Allows the terrain to cast shadows onto itself and other objects.");
   registerFieldWithAccessors("squareSize", TypeF32, Offset(mSquareSize, TerrainBlock), setSquareSizeField,
                              nullptr,
                              "Indicates the spacing between points on the XY plane on the terrain.");
   registerFieldWithAccessors("baseTexSize", TypeS32, Offset(mBaseTexSize, TerrainBlock), setBaseTexSizeField,
                              nullptr, "Size of base texture size per meter.");
   registerFieldWithAccessors("lightMapSize", TypeS32, Offset(mLightMapSize, TerrainBlock),
                              setLightMapSizeField, nullptr, "Light map dimensions in pixels.");
   registerField("screenError", TypeS32, Offset(mScreenError, TerrainBlock), "Not yet implemented.");
   endFieldGroup("Misc");

   // Must come before the unregisterField call, which takes away a field that the parent registers
   // here.
   Parent::initPersistFields();
   // A terrain is never scaled.
   unregisterField("scale");

   Con::bindTypedVariable("$TerrainBlock::debugRender", TypeBool, &gDebugRender,
                          "Triggers debug rendering of terrain cells\n@ingroup Terrain");
   Con::bindTypedVariable(
       "$pref::Terrain::lodScale", TypeF32, &gLodScale,
       "A global LOD scale used to tweak the default terrain screen error value.\n@ingroup Terrain");
   Con::bindTypedVariable(
       "$pref::Terrain::detailScale", TypeF32, &gDetailScale,
       "A global detail scale used to tweak the material detail distances.\n@ingroup Terrain");
}

F32 TerrainBlock::lodScale()
{
   return gLodScale;
}

F32 TerrainBlock::detailScale()
{
   return gDetailScale;
}

bool TerrainBlock::setTerrainFileField(void* object, void*, const char*, const char* value)
{
   // The name is stored only when the file loads, through attachFile. A name that cannot be loaded
   // leaves the previous file and name in place.
   static_cast<TerrainBlock*>(object)->loadFile(Korvex::Path(value ? value : ""));
   return false;
}

bool TerrainBlock::setSquareSizeField(void* object, void*, const char*, const char* value)
{
   static_cast<TerrainBlock*>(object)->setSquareSize(F32(std::atof(value ? value : "0")));
   return false;
}

bool TerrainBlock::setBaseTexSizeField(void* object, void*, const char*, const char* value)
{
   static_cast<TerrainBlock*>(object)->setBaseTexSize(S32(std::strtol(value ? value : "0", nullptr, 10)));
   return false;
}

bool TerrainBlock::setLightMapSizeField(void* object, void*, const char*, const char* value)
{
   static_cast<TerrainBlock*>(object)->setLightMapSize(S32(std::strtol(value ? value : "0", nullptr, 10)));
   return false;
}

void TerrainBlock::setSquareSize(F32 size)
{
   // Written as a negated comparison so that a NaN size is dropped too: each comparison with NaN
   // is false, which the negation turns into a return. Differences under 1e-6 count as no change.
   if (!(std::fabs(size - mSquareSize) >= 1e-6f))
      return;
   mSquareSize = size;
   // Only an added server object renews its bounds here. A client does it in unpackUpdate,
   // together with the rebuild of its cells.
   if (!isClientObject() && isProperlyAdded())
      updateBounds();
   markDirtyBits(SizeMask | HeightMapChangeMask);
}

void TerrainBlock::setBaseTexSize(S32 size)
{
   // Clamped while still signed, so -5 becomes 0; converted to unsigned first, it would turn into
   // a huge number and end up as 2048.
   const U32 clamped = U32(std::clamp(size, 0, 2048));
   if (clamped == mBaseTexSize)
      return;
   mBaseTexSize = clamped;
   markDirtyBits(MaterialMask);
}

// Settles the size in three steps: the decrement case, rounding up to a power of two, then the
// card's limit. With a current size of 512, a request of 511 gives 256, 300 gives 512, and 5000
// rounds to 8192 and is cut to the limit, 1024 when no card can be asked.
void TerrainBlock::setLightMapSize(S32 size)
{
   // The inspector's decrement halves the size.
   U32 value = size == S32(mLightMapSize) - 1 ? mLightMapSize / 2 : U32(std::max(size, 0));
   if (!isPowerOfTwo(value))
      value = nextPowerOfTwo(value);
   U32 limit = 1024;
   if (GFXDevice::devicePresent() && GFXDevice::get()->cardProfiler())
      limit = GFXDevice::get()->cardProfiler()->queryOrDefault("maxTextureSize", 1024);
   value = std::min(value, limit);
   // Compared after all adjustments, so a request that rounds back to the current size marks
   // nothing dirty.
   if (value == mLightMapSize)
      return;
   mLightMapSize = value;
   markDirtyBits(MaterialMask);
}

// --- life cycle ----------------------------------------------------------------------------------

bool TerrainBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;

   if (mTerrainFileName.hasNoChars())
   {
      // Only the server makes a new file for a block that names none: a client's block takes
      // its file from the server, and one sent without a name is refused as missing.
      if (isClientObject())
      {
         NetConnection::recordPacketError("You are missing a file needed to play this mission: %s", "");
         return false;
      }
      // The name is passed to createFile by pointer and read back afterwards, so mTerrainFileName
      // takes whatever the call leaves in it.
      String name = terrainNameForMission();
      Vector<String> materials;
      materials.push_back(TerrainMaterial::WarningName);
      TerrainFile::createFile(&name, 256, materials);
      mTerrainFileName = name;
   }

   Resource<TerrainFile> file;
   // A name that unpackUpdate found outside the game folder is never given to the resource
   // manager; the resource stays null and takes the same failure path as a file that is not there.
   if (!mFileOutsideGame)
      file = ResourceManager::instance().loadResource(Korvex::Path(mTerrainFileName));
   if (file.isNull())
   {
      if (isClientObject())
         NetConnection::recordPacketError("You are missing a file needed to play this mission: %s",
                                          mTerrainFileName.chars());
      return false;
   }
   attachFile(file);

   // The question is put only while the file carries the flag. Clearing it after the save keeps a
   // second block that shares the file from asking again.
   if (file->needsResaving())
   {
      if (Platform::messageBox("Update Terrain File",
                               "You appear to have a Terrain file in an older format. Do you want Korvex to "
                               "update it?",
                               MBOkCancel, MIQuestion) == MROk)
      {
         file->save(file->getFilePath().fullPathString().chars());
         file->setNeedsResaving(false);
      }
   }
   // A declined question leaves needsResaving set, so the banner is printed then as well as for a
   // file of another version.
   if (file->getFileVersion() != TerrainFile::FileVersion || file->needsResaving())
   {
      for (U32 i = 0; i < 3; i++)
         Con::errorPrintf(" *********************************************************");
      Con::errorPrintf(" PLEASE RESAVE THE TERRAIN FILE FOR THIS MISSION!  THANKS!");
      for (U32 i = 0; i < 3; i++)
         Con::errorPrintf(" *********************************************************");
   }

   // updateBounds returns early when the object box has not changed, so the world box is computed
   // explicitly as well. Both must be right before attachToScene places the block by them.
   updateBounds();
   updateWorldBounds();
   applyRenderTransform(mObjToWorld);

   if (!isClientObject())
   {
      // The server records the checksum of the file it loaded, and packUpdate sends it beside the
      // name. A client already holds the server's value at this point and compares it with its own
      // file below.
      mFileChecksum = ResourceBase::getChecksum(mFile.header());
      attachToScene();
      return true;
   }

   if (mFileChecksum != ResourceBase::getChecksum(mFile.header()))
   {
      NetConnection::recordPacketError(
          "Your terrain file doesn't match the version that is running on the server.");
      return false;
   }
   // The client prepares its light map and render cells before it joins the scene, so the block is
   // not in the scene without them.
   resetLightMap();
   mTerrainZoningDirty = true;
   setUpRendering();
   attachToScene();
   return true;
}

void TerrainBlock::onRemove()
{
   // Undoes onAdd in reverse: rendering goes first, then the scene link, then the parent's
   // registration.
   tearDownRendering();
   detachFromScene();
   Parent::onRemove();
}

void TerrainBlock::inspectPostApply()
{
   Parent::inspectPostApply();
   // The inspector may have written screenError or castShadows directly. MiscMask gets an update
   // sent; it selects screenError, while castShadows travels in each update whatever the mask.
   markDirtyBits(MiscMask);
}

void TerrainBlock::setTransform(const MatrixF& matrix)
{
   // The parent stores the new matrix first, so the render transform and the cells' oriented boxes
   // that follow are renewed under the new placement.
   Parent::setTransform(matrix);
   mTerrainZoningDirty = true;
   applyRenderTransform(matrix);
   if (TerrCell* root = rootCell())
      root->refreshOrientedBoxes();
   markDirtyBits(TransformMask);
}

void TerrainBlock::setScale(const Point3F&)
{
   // The argument is ignored and the scale stays at one, whoever calls.
   Parent::setScale(Point3F(1.0f, 1.0f, 1.0f));
}

// --- networking ----------------------------------------------------------------------------------

U32 TerrainBlock::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 result = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag(mask & TransformMask))
   {
      for (U32 i = 0; i < 16; i++)
         stream->writeF32(mObjToWorld[i]);
   }
   if (stream->putFlag(mask & FileMask))
   {
      stream->writeStringObject(mTerrainFileName);
      stream->writeU32(mFileChecksum);
   }
   if (stream->putFlag(mask & SizeMask))
      stream->writeF32(mSquareSize);
   // A plain value with no mask bit in front: the bit is the setting itself, and the reader takes
   // it from each update.
   stream->putFlag(mCastShadows);
   if (stream->putFlag(mask & MaterialMask))
   {
      stream->writeU32(mBaseTexSize);
      stream->writeU32(mLightMapSize);
   }
   stream->putFlag(mask & HeightMapChangeMask);
   if (stream->putFlag(mask & MiscMask))
      stream->writeU32(U32(mScreenError));
   return result;
}

void TerrainBlock::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);

   if (stream->getFlag())
   {
      // All 16 values are read even after a bad one, because the stream has to stand at the next
      // part whatever happens to this matrix.
      MatrixF matrix;
      bool finite = true;
      for (U32 i = 0; i < 16; i++)
      {
         F32 value = 0.0f;
         stream->readF32(value);
         finite = finite && std::isfinite(value);
         matrix[i] = value;
      }
      if (finite)
         setTransform(matrix);
      else
         Con::errorPrintf("TerrainBlock::unpackUpdate - a transform that is not finite was ignored");
   }

   if (stream->getFlag())
   {
      String name;
      stream->readStringObject(&name);
      U32 checksum = 0;
      stream->readU32(checksum);
      mFileChecksum = checksum;
      // A name leaving the game folder is taken as a file the client does not have.
      mFileOutsideGame = !insideGameFolder(name);
      if (mFileOutsideGame)
         Con::errorPrintf("TerrainBlock::unpackUpdate - '%s' is outside the game folder", name.chars());
      else if (isProperlyAdded())
         loadFile(Korvex::Path(name));
      // Before the block is added, the name is only kept and onAdd loads it. An added block gets
      // its name from attachFile instead: storing it ahead of loadFile would make that call see an
      // unchanged name and skip the load. A refused name is stored so that error messages can show
      // it.
      if (!isProperlyAdded() || mFileOutsideGame)
         mTerrainFileName = name;
   }

   bool rebuild = false;
   if (stream->getFlag())
   {
      F32 size = 0.0f;
      stream->readF32(size);
      if (std::isfinite(size) && size > 0.0f)
      {
         // The cells place their vertices by the square size.
         rebuild = size != mSquareSize;
         mSquareSize = size;
      }
      else
         Con::errorPrintf("TerrainBlock::unpackUpdate - square size %g was ignored", F64(size));
   }

   mCastShadows = stream->getFlag();

   if (stream->getFlag())
   {
      U32 baseTexSize = 0, lightMapSize = 0;
      stream->readU32(baseTexSize);
      stream->readU32(lightMapSize);
      const U32 oldBase = mBaseTexSize;
      // The stream holds unsigned values and the setters take signed ones. Capping at INT_MAX
      // keeps a large value from turning negative, so 0xFFFFFFFF ends as 2048 here and not as 0.
      setBaseTexSize(S32(std::min<U32>(baseTexSize, INT_MAX)));
      // Painted again at once; the cache keeps what onAdd wrote.
      if (mBaseTexSize != oldBase && isProperlyAdded())
         regenerateBaseTexture(false);
      const U32 oldLightMap = mLightMapSize;
      setLightMapSize(S32(std::min<U32>(lightMapSize, INT_MAX)));
      if (mLightMapSize != oldLightMap && isProperlyAdded())
      {
         // resetLightMap allocates only when there is no bitmap, so the old one is deleted and its
         // pointer cleared to get one of the new size.
         delete mLightMap;
         mLightMap = nullptr;
         resetLightMap();
      }
   }

   // New heights in the shared file (an import, a new file) reach the cells only by a rebuild.
   if (stream->getFlag())
      rebuild = true;
   // Square size and height changes share a single rebuild at the end. A block not yet added skips
   // it, since onAdd computes bounds and sets up rendering anyway.
   if (rebuild && isProperlyAdded())
   {
      updateBounds();
      rebuildCells();
      markMaterialsDirty();
   }

   if (stream->getFlag())
   {
      U32 error = 0;
      stream->readU32(error);
      mScreenError = S32(std::min<U32>(error, INT_MAX));
   }
}

// --- file ----------------------------------------------------------------------------------------

bool TerrainBlock::loadFile(const Korvex::Path& path)
{
   // An unchanged name loads nothing and marks nothing dirty; the result then tells whether a file
   // is attached.
   if (path.fullPathString() == mTerrainFileName)
      return !mFile.isNull();
   Resource<TerrainFile> file = ResourceManager::instance().loadResource(path);
   if (file.isNull())
      return false;
   attachFile(file);
   markDirtyBits(FileMask | HeightMapChangeMask);
   if (isClientObject() && isProperlyAdded())
      setUpRendering();
   return true;
}

void TerrainBlock::attachFile(const Resource<TerrainFile>& file)
{
   mFile = file;
   // The name is taken from the loaded resource and not from the request, and it is this form that
   // loadFile compares a later path with.
   mTerrainFileName = file.path().fullPathString();
}

bool TerrainBlock::save(const char* fileName)
{
   String name(fileName ? fileName : "");
   // Adds the extension unless the last one is already .ter in any letter case: "a.TER" stays, "a"
   // becomes "a.ter" and "a.mis" becomes "a.mis.ter".
   const char* dot = std::strrchr(name.chars(), '.');
   if (!dot || strcasecmp(dot, ".ter") != 0)
      name += ".ter";
   return file() && file()->save(name.chars());
}

void TerrainBlock::updateBounds()
{
   if (!file())
      return;
   // The box starts at the block's origin and spans the full extent in x and y, with the file's
   // lowest and highest heights in z.
   F32 lowest = 0.0f, highest = 0.0f;
   heightRange(&lowest, &highest);
   const F32 extent = worldBlockSize();
   const Box3F bounds(Point3F(0.0f, 0.0f, lowest), Point3F(extent, extent, highest));
   if (bounds.minExtents == mObjBox.minExtents && bounds.maxExtents == mObjBox.maxExtents)
      return;
   mObjBox = bounds;
   updateWorldBounds();
}

// --- queries -------------------------------------------------------------------------------------

bool TerrainBlock::squareAtPosition(const Point2F& pos, S32* i, S32* j, F32* fx, F32* fy, F32 corners[4],
                                    const GridSquare** square) const
{
   // The outputs are written only when the result is true, so callers must test it before using
   // them. With a square size of 2, the point (5, 3) gives grid place (2.5, 1.5): square i = 2, j
   // = 1, with fx and fy both 0.5. The range test also turns NaN coordinates away.
   const TerrainFile* data = file();
   if (!data)
      return false;
   const F32 gx = pos.x / mSquareSize, gy = pos.y / mSquareSize;
   const S32 n = S32(data->getSize());
   // Truncation toward zero: points just below 0 fall into square 0.
   if (!(gx > -1.0f && gy > -1.0f && gx < F32(n) && gy < F32(n)))
      return false;
   *i = S32(gx);
   *j = S32(gy);
   *fx = gx - F32(*i);
   *fy = gy - F32(*j);
   // Heights are stored in fixed point with 32 steps to a unit, so a sample of 80 is 2.5. The
   // corner order is (0,0), (1,0), (0,1), (1,1), and the helpers below unpack the array by it.
   corners[0] = data->getHeight(*i, *j) / 32.0f;
   corners[1] = data->getHeight(*i + 1, *j) / 32.0f;
   corners[2] = data->getHeight(*i, *j + 1) / 32.0f;
   corners[3] = data->getHeight(*i + 1, *j + 1) / 32.0f;
   *square = data->findSquare(0, *i, *j);
   return true;
}

namespace
{
// A square is two flat triangles, and the split flag picks the diagonal between them: from (0,0)
// to (1,1) when set, from (1,0) to (0,1) when clear. The place within the square then picks the
// triangle.
F32 interpolateHeight(bool split, F32 fx, F32 fy, const F32 h[4])
{
   const F32 h00 = h[0], h10 = h[1], h01 = h[2], h11 = h[3];
   // With corners 0, 4, 8, 20 at fx 0.75 and fy 0.25, a split square gives 0 + 0.75 * 4 + 0.25 *
   // 16 = 7. The other diagonal gives 4 + 0.25 * (8 - 20) + 0.25 * 16 = 5.
   if (split)
      return fy < fx ? h00 + fx * (h10 - h00) + fy * (h11 - h10) : h00 + fy * (h01 - h00) + fx * (h11 - h01);
   return fy < 1.0f - fx ? h10 + (1.0f - fx) * (h00 - h10) + fy * (h01 - h00)
                         : h10 + (1.0f - fx) * (h01 - h11) + fy * (h11 - h10);
}

// Must choose triangles by the same tests as interpolateHeight, or normals would not match the
// heights. The x and y parts are height drops across one square, so z is the square size and the
// result is not of unit length: corners 0, 4, 8, 20, split, fy below fx and size 2 give (-4, -16,
// 2).
Point3F faceNormal(bool split, F32 fx, F32 fy, const F32 h[4], F32 squareSize)
{
   const F32 h00 = h[0], h10 = h[1], h01 = h[2], h11 = h[3];
   if (split)
      return fy < fx ? Point3F(h00 - h10, h10 - h11, squareSize) : Point3F(h01 - h11, h00 - h01, squareSize);
   return fy < 1.0f - fx ? Point3F(h00 - h10, h00 - h01, squareSize)
                         : Point3F(h01 - h11, h10 - h11, squareSize);
}
} // namespace

bool TerrainBlock::heightAtPosition(const Point2F& pos, F32* height) const
{
   S32 i, j;
   F32 fx, fy, h[4];
   const GridSquare* square;
   // The order of the tests matters: square is set only once squareAtPosition has succeeded. A
   // hole counts as having no height.
   if (!squareAtPosition(pos, &i, &j, &fx, &fy, h, &square) || (square->flags & SquareEmpty))
      return false;
   *height = interpolateHeight(square->flags & SquareSplit, fx, fy, h);
   return true;
}

bool TerrainBlock::normalAtPosition(const Point2F& pos, Point3F* normal, bool normalize, bool skipHoles) const
{
   S32 i, j;
   F32 fx, fy, h[4];
   const GridSquare* square;
   // Unlike the height queries, this one answers over a hole too unless skipHoles asks otherwise.
   if (!squareAtPosition(pos, &i, &j, &fx, &fy, h, &square) || (skipHoles && (square->flags & SquareEmpty)))
      return false;
   *normal = faceNormal(square->flags & SquareSplit, fx, fy, h, mSquareSize);
   if (normalize)
      normal->normalize();
   return true;
}

bool TerrainBlock::normalAndHeightAt(const Point2F& pos, Point3F* normal, F32* height, bool normalize) const
{
   S32 i, j;
   F32 fx, fy, h[4];
   const GridSquare* square;
   if (!squareAtPosition(pos, &i, &j, &fx, &fy, h, &square) || (square->flags & SquareEmpty))
      return false;
   *height = interpolateHeight(square->flags & SquareSplit, fx, fy, h);
   *normal = faceNormal(square->flags & SquareSplit, fx, fy, h, mSquareSize);
   if (normalize)
      normal->normalize();
   return true;
}

bool TerrainBlock::normalHeightMaterialAt(const Point2F& pos, Point3F* normal, F32* height,
                                          StringTableEntry& material) const
{
   Point3F n;
   F32 h;
   if (!normalAndHeightAt(pos, &n, &h, true))
      return false;
   *normal = n;
   *height = h;
   // The material belongs to the nearest grid point, not to the square's first corner. With a
   // square size of 2, x = 5 rounds to point 3 although it lies in square 2. The file needs no
   // null test, because the query above succeeds only with one.
   const S32 x = S32(std::floor(pos.x / mSquareSize + 0.5f)), y = S32(std::floor(pos.y / mSquareSize + 0.5f));
   material = file()->layerMaterialNameAt(U32(x), U32(y));
   return true;
}

bool TerrainBlock::smoothNormalAt(const Point2F& pos, Point3F* normal, bool normalize, bool skipHoles) const
{
   S32 i, j;
   F32 fx, fy, h[4];
   const GridSquare* square;
   if (!squareAtPosition(pos, &i, &j, &fx, &fy, h, &square) || (skipHoles && (square->flags & SquareEmpty)))
      return false;
   // Takes the slope from the neighbours on both sides of grid point (i, j). They lie two squares
   // apart, hence the doubled square size in z. The result is the same across the whole square; fx
   // and fy are not used.
   const TerrainFile* data = file();
   *normal =
       Point3F((F32(data->getHeight(i - 1, j)) - F32(data->getHeight(i + 1, j))) / 32.0f,
               (F32(data->getHeight(i, j - 1)) - F32(data->getHeight(i, j + 1))) / 32.0f, 2.0f * mSquareSize);
   if (normalize)
      normal->normalize();
   return true;
}

F32 TerrainBlock::heightAtGridPoint(const Point2I& point) const
{
   return file() ? file()->getHeight(U32(point.x), U32(point.y)) / 32.0f : 0.0f;
}

Point2I TerrainBlock::nearestGridPoint(const Point3F& world) const
{
   const Point3F local = getWorldTransform().mulP(world);
   // Adding half a square before the floor rounds to the nearest point, and floor keeps that right
   // below zero as well, where a plain cast would round toward zero.
   return Point2I(S32(std::floor((local.x + mSquareSize / 2.0f) / mSquareSize)),
                  S32(std::floor((local.y + mSquareSize / 2.0f) / mSquareSize)));
}

void TerrainBlock::heightRange(F32* min, F32* max) const
{
   const TerrainFile* data = file();
   if (!data)
   {
      *min = *max = 0.0f;
      return;
   }
   // The single square at the top level carries the lowest and highest height of the whole
   // terrain, so no samples are scanned. Its values are in the same 32-step fixed point.
   const GridSquare* top = data->squareAt(data->levelCount(), 0, 0);
   *min = top->minHeight / 32.0f;
   *max = top->maxHeight / 32.0f;
}

bool TerrainBlock::heightAndNormal(const Point2F& position, F32* height, Point3F* normal) const
{
   return normalAndHeightAt(position, normal, height, true);
}

U32 TerrainBlock::terrainFileCrc() const
{
   return mFile.isNull() ? 0 : ResourceBase::getChecksum(mFile.header());
}

TerrainMaterial* TerrainBlock::materialAt(U32 index) const
{
   return file() ? file()->materialAt(index) : nullptr;
}

StringTableEntry TerrainBlock::materialNameAt(U32 index) const
{
   return file() ? file()->materialNameAt(index) : nullptr;
}

GFXTexHandle TerrainBlock::getLightMapTex()
{
   // Built on demand from the bitmap and then kept. Code that changes the bitmap has to clear
   // mLightMapTex, as resetLightMap and replaceLightMap do, or the old texture stays in use.
   // Without a bitmap or device the handle comes back empty.
   if (!mLightMapTex && mLightMap && GFXDevice::devicePresent())
      mLightMapTex = GFXTexHandle::fromBitmap(mLightMap, &GFXDefaultStaticDiffuseProfile, false,
                                              "TerrainBlock::getLightMapTex()");
   return mLightMapTex;
}

// --- edits ---------------------------------------------------------------------------------------

void TerrainBlock::setGridHeight(const Point2I& point, F32 height)
{
   // Writes one sample and nothing else. After a batch of these, call refreshGrid once over the
   // changed area so that squares, bounds and cells follow.
   if (file())
      file()->setHeight(U32(point.x), U32(point.y), TerrainFile::fixedHeight(height));
}

void TerrainBlock::refreshGrid(const Point2I& min, const Point2I& max, bool alsoClient)
{
   if (!file())
      return;
   if (!isClientObject())
   {
      // The squares are refreshed before the bounds, because updateBounds reads its height range
      // from them.
      file()->refreshSquares(min, max);
      updateBounds();
      updateSignal().raise(HeightmapUpdate, this, min, max);
      if (alsoClient)
      {
         // On a remote client's server there is no twin and the cast gives null. The twin is
         // called after the shared file is refreshed, and raises the signal again with itself as
         // the block.
         if (TerrainBlock* twin = dynamic_cast<TerrainBlock*>(clientObject()))
            twin->refreshGrid(min, max, false);
      }
      return;
   }
   // The server object already refreshed the shared file.
   updateBounds();
   if (TerrCell* root = rootCell())
      root->refreshRegion(RectI(min, max - min), false);
   mTerrainZoningDirty = true;
   updateSignal().raise(HeightmapUpdate, this, min, max);
}

void TerrainBlock::refreshGridLayers(const Point2I& min, const Point2I& max)
{
   mLayerTextureDirty = true;
   if (TerrCell* root = rootCell())
      root->refreshRegion(RectI(min, max - min), true);
   // Unlike refreshGrid, nothing is passed on to a twin; only the object called marks its layer
   // texture and refreshes its cells.
   updateSignal().raise(LayersUpdate, this, min, max);
}

void TerrainBlock::markMaterialsDirty()
{
   // Only sets flags, so several material edits in a row cost no more than one.
   mDetailsDirty = true;
   mLayerTextureDirty = true;
}

void TerrainBlock::appendMaterial(const String& name)
{
   if (!file())
      return;
   file()->appendMaterial(TerrainMaterial::lookupOrCreate(name.chars()));
   file()->rebuildMaterialMapping();
   markMaterialsDirty();
}

void TerrainBlock::removeMaterialAt(U32 index)
{
   TerrainFile* data = file();
   // The last material cannot be removed, so the layer map always has an entry to point to.
   if (!data || data->materialCount() <= 1 || index >= data->materialCount())
      return;
   data->removeMaterialAt(index);
   // The layer map holds indexes into the material list, so entries from the removed index upward
   // move down by one. Removing index 2 turns 2 into 1 and 3 into 2; removing index 0 leaves 0
   // alone and turns 1 into 0.
   data->rebuildMaterialMapping();
   // The removed layer's points fall to the layer before it; holes stay holes.
   for (U8& layer : data->layerMap())
      if (layer >= index && layer != 0 && layer != TerrainFile::HoleValue)
         layer--;
   markMaterialsDirty();
}

void TerrainBlock::replaceMaterialAt(U32 index, const String& name)
{
   TerrainFile* data = file();
   if (!data || index >= data->materialCount())
      return;
   // The index stays the same, so the layer map needs no change and its points simply take the new
   // material.
   data->replaceMaterialAt(index, TerrainMaterial::lookupOrCreate(name.chars()));
   data->rebuildMaterialMapping();
   markMaterialsDirty();
}

void TerrainBlock::resetLightMap()
{
   if (!mLightMap)
      mLightMap = new GBitmap(mLightMapSize, mLightMapSize, false, GFXFormatR8G8B8);
   // Filling each byte with 255 makes the map white. An existing bitmap is reused at its present
   // size.
   if (U8* bits = mLightMap->getBits())
      std::memset(bits, 255, mLightMap->getByteSize());
   mLightMapTex = nullptr;
}

void TerrainBlock::replaceLightMap(GBitmap* map)
{
   // The block takes ownership of the map and deletes it later, so it must come from new and not
   // be freed by the caller. Null is accepted and leaves the block without a light map.
   delete mLightMap;
   mLightMap = map;
   mLightMapTex = nullptr;
}

// --- script face ---------------------------------------------------------------------------------

DefineSimMethod(
    TerrainBlock, save, bool, (const char* fileName), , 3, 3,
    "@brief Saves the terrain block's terrain file to the specified file name.\n\n@param fileName Name "
    "and path of file to save terrain data to.\n\n@return True if file save was successful, false "
    "otherwise")
{
   return object->save(fileName);
}

namespace
{
/// Reads "x y [z]" from one argument or two or three; false for any other count.
bool readPoint(S32 argc, const char** argv, U32 components, Point3F* point)
{
   *point = Point3F(0.0f, 0.0f, 5000.0f);
   // argv[0] is the function's name, so a count of 2 means one string with all coordinates.
   // Numbers missing from that string keep their defaults: 0 for x and y, 5000 for z.
   if (argc == 2)
   {
      const S32 got = components == 2 ? std::sscanf(argv[1], "%f %f", &point->x, &point->y)
                                      : std::sscanf(argv[1], "%f %f %f", &point->x, &point->y, &point->z);
      (void)got;
      return true;
   }
   if (argc == S32(components) + 1)
   {
      point->x = F32(std::atof(argv[1]));
      point->y = F32(std::atof(argv[2]));
      if (components == 3)
         point->z = F32(std::atof(argv[3]));
      return true;
   }
   return false;
}

/// The height below a world point over the server block found there; 0 without one. A local
/// client's copy of a block shares the server's terrain file, so the two always tie and the search
/// among server blocks alone keeps the copy, visited first, from hiding the height.
F32 heightBelow(const Point3F& point)
{
   TerrainBlock* block = TerrainBlock::findTerrainBelow(point, true);
   if (!block)
      return 0.0f;
   // heightAtPosition expects block space, so the block's position is taken off first. Over a hole
   // it fails and the 0 set beforehand is returned.
   const Point3F origin = block->transformRef().getPosition();
   F32 height = 0.0f;
   block->heightAtPosition(Point2F(point.x - origin.x, point.y - origin.y), &height);
   return height;
}
} // namespace

ConsoleFunction(getTerrainHeight, F32, 2, 3, "")
{
   Point3F point;
   // The result needs no test: the function is declared for counts 2 and 3, and readPoint accepts
   // both for two components.
   readPoint(argc, argv, 2, &point);
   point.z = 5000.0f;
   return heightBelow(point);
}

ConsoleFunction(getTerrainHeightBelowPosition, F32, 2, 4, "")
{
   Point3F point;
   // The declared range also lets a count of 3 through, that is x and y as separate arguments
   // without z. readPoint refuses it, and the caller gets the message and 0.
   if (!readPoint(argc, argv, 3, &point))
   {
      Con::errorPrintf("getTerrainHeightBelowPosition(Point3F): Invalid argument count! Valid arguments are "
                       "either \"x y z\" or x,y,z\n");
      return 0.0f;
   }
   return heightBelow(point);
}

ConsoleFunction(getTerrainUnderWorldPoint, S32, 2, 4, "")
{
   Point3F point;
   if (!readPoint(argc, argv, 3, &point))
   {
      Con::errorPrintf(
          "getTerrainUnderWorldPoint(Point3F): Invalid argument count! Valid arguments are either "
          "\"x y z\" or x,y,z\n");
      return 0;
   }
   // Calls the search without the server-only argument that heightBelow passes. The result is an
   // object id, with 0 for no terrain.
   TerrainBlock* block = TerrainBlock::findTerrainBelow(point);
   return block ? S32(block->getId()) : 0;
}
