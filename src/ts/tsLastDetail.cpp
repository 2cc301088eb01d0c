/*
 * Renders a shape from many directions into a colour and a normal atlas, saves both as files and
 * later draws the shape as one render instance that uses them. update() is the centre: it drops
 * the old material, finds the shape file, has generateImages() rewrite stale pictures and then
 * lets setupMaterial() build the material and the atlas rectangles that render() needs. Both
 * halves rely on the same cell size from validateDim() and the same row-by-row cell order, so they
 * must change together. Live objects stand in one process-wide list, which updateImposterImages()
 * walks. TSShape::setupImposterDetails() checks the settings and creates the objects.
 */
#include "ts/tsLastDetail.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderImposterMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"
#include "ts/imposterCapture.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <memory>

#include <algorithm>
#include <cmath>

namespace
{
// The static is built on the first call, so a constructor can register its object whatever the
// order in which other static objects are initialised.
Vector<TSLastDetail*>& liveDetails()
{
   static Vector<TSLastDetail*> list;
   return list;
}
} // namespace

// Brings the settings into the range the arithmetic below needs: at least one equator step,
// because pictureRotation() divides by it, no negative polar steps, and a picture size of at least
// MinDimension. Radius and centre are copied here, so a later change to the shape's own values
// does not reach this object.
TSLastDetail::TSLastDetail(TSShape* shape, const String& cachePath, S32 equatorSteps, S32 polarSteps,
                           F32 polarAngle, bool includePoles, S32 dl, S32 dim)
    : mShape(shape), mCachePath(cachePath), mDl(dl), mRadius(shape ? shape->radius : 0.0f),
      mCenter(shape ? shape->center : Point3F()), mDim(dim < MinDimension ? MinDimension : dim),
      mEquatorSteps(equatorSteps < 2 ? 1 : equatorSteps), mPolarSteps(polarSteps < 0 ? 0 : polarSteps),
      mPolarAngle(polarAngle), mIncludePoles(includePoles)
{
   liveDetails().push_back(this);
}

TSLastDetail::~TSLastDetail()
{
   // The instance was made from the material, so it goes first.
   delete mMatInstance;
   if (Material* made = material())
      made->deleteObject();
   Vector<TSLastDetail*>& list = liveDetails();
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == this)
      {
         list.erase(i);
         break;
      }
}

// Looks the material up on each call, so the result is null once the object is gone or when no
// material was made (id 0). Callers must test it.
Material* TSLastDetail::material() const
{
   return mMaterialId ? dynamic_cast<Material*>(Sim::objectById(mMaterialId)) : nullptr;
}

const Vector<TSLastDetail*>& TSLastDetail::registry()
{
   return liveDetails();
}

// With 8 equator steps, 2 polar steps and poles this gives 5 * 8 + 2 = 42 pictures.
U32 TSLastDetail::pictureCount() const
{
   return U32(2 * mPolarSteps + 1) * U32(mEquatorSteps) + (mIncludePoles ? 2 : 0);
}

// For 42 pictures of 1024 pixels, a 2048 atlas holds 4, then 16 at 512, then 64 at 256, so mDim
// becomes 256. A second call changes nothing, which lets generateImages() and setupMaterial() both
// call it and agree on the cell size.
void TSLastDetail::validateDim()
{
   const U32 count = pictureCount();
   S32 size = mDim;
   while (size > 1 && U64(2048 / size) * U64(2048 / size) < count)
      size /= 2;
   if (size == mDim)
      return;
   Con::normalPrintf("TSLastDetail::_validateDim - '%s' detail dimensions too big! Reduced from %d to %d.",
                     mCachePath.chars(), mDim, size);
   mDim = size;
}

// Expects dim to be at least 1 and the pictures to fit 2048 x 2048, as they do after
// validateDim(). Pictures of 256 pixels fit 16 to a 1024 square, so 30 of them take 2048 x 1024 (4
// rows of 8) and 42 take 2048 x 2048.
void TSLastDetail::atlasSize(S32 dim, U32 count, U32& width, U32& height)
{
   const U64 perRow1024 = U64(1024 / dim);
   if (perRow1024 * perRow1024 < count)
   {
      width = 2048;
      height = perRow1024 * U64(2048 / dim) >= count ? 1024 : 2048;
      return;
   }
   // Shrinks the square while half its side still holds all pictures, then tries half the height.
   // For 30 pictures of 64 pixels, 512 holds 64 and 256 only 16, so the width stays 512; 4 rows of
   // 8 are enough, so the height is 256.
   U32 size = 1024;
   while (size > U32(dim) && U64((size / 2) / dim) * U64((size / 2) / dim) >= count)
      size /= 2;
   width = size;
   height = U64((size / 2) / dim) * U64(size / dim) >= count ? size / 2 : size;
}

// With a polar angle of 30 degrees and 2 polar steps the rings lie at 60, 30, 0, -30 and -60
// degrees. With 8 equator steps, index 11 is ring 1, k 3: 30 degrees about x and -90 + 3 * 45 = 45
// about z. Without polar steps there is one ring at 0 and the polar angle plays no part.
MatrixF TSLastDetail::pictureRotation(U32 index) const
{
   const F32 polarStart = mPolarSteps > 0 ? (90.0f - mPolarAngle) * F32(M_PI) / 180.0f : 0.0f;
   const F32 polarStep = mPolarSteps > 0 ? -(polarStart / F32(mPolarSteps)) : 0.0f;
   const U32 ringPictures = U32(2 * mPolarSteps + 1) * U32(mEquatorSteps);
   MatrixF rotation;
   if (index >= ringPictures)
   {
      const F32 angle = index == ringPictures ? -F32(M_PI) / 2.0f : F32(M_PI) / 2.0f;
      rotation.set(EulerAnglesF(angle, 0.0f, 0.0f));
      return rotation;
   }
   const U32 ring = index / U32(mEquatorSteps);
   const U32 k = index % U32(mEquatorSteps);
   F32 polar = polarStart;
   for (U32 r = 0; r < ring; r++)
      polar += polarStep;
   const F32 equator = -F32(M_PI) / 2.0f + F32(k) * 2.0f * F32(M_PI) / F32(mEquatorSteps);
   MatrixF rx(EulerAnglesF(polar, 0.0f, 0.0f));
   MatrixF rz(EulerAnglesF(0.0f, 0.0f, equator));
   rotation.mul(rx, rz);
   return rotation;
}

// --- images, material and drawing ------------------------------------------------------------------------

void TSLastDetail::deleteImages()
{
   // Only the files go; a material that is already set up keeps its place until the next update().
   for (const String& path : {colorImagePath(), normalImagePath()})
      if (Korvex::FS::fileExists(Korvex::Path(path)))
         Korvex::FS::removePath(Korvex::Path(path));
}

// Tears the old state down first, so every early return below leaves no material instance and
// render() then draws nothing.
void TSLastDetail::update(bool force)
{
   delete mMatInstance;
   mMatInstance = nullptr;
   if (Material* made = material())
      made->deleteObject();
   mMaterialId = 0;
   GFXDevice* device = GFXDevice::get();
   if (device && device->getTextureManager())
      device->getTextureManager()->cleanupCache(0);

   // The source shape may be absent while its cached form is present. The pictures are then timed
   // against the cached file.
   String shapeFile = mCachePath;
   if (!Korvex::FS::fileExists(Korvex::Path(shapeFile)))
   {
      Korvex::Path cached(mCachePath);
      cached.setExtensionPart("cached.dts");
      shapeFile = cached.fullPathString();
      if (!Korvex::FS::fileExists(Korvex::Path(shapeFile)))
      {
         Con::errorPrintf("TSLastDetail::update - '%s' could not be found!", mCachePath.chars());
         return;
      }
   }
   const String colorPath = colorImagePath();
   // A missing picture file counts as older than the shape.
   auto pictureIsOlder = [&](bool orSame)
   {
      const S32 order = Korvex::FS::compareModifiedTimes(Korvex::Path(colorPath), Korvex::Path(shapeFile));
      return !Korvex::FS::fileExists(Korvex::Path(colorPath)) || order < 0 || (orSame && order == 0);
   };
   // Equal times count as stale here but as good in the check that follows. A picture written
   // within the same clock tick as the shape is therefore made again on the next update, yet is
   // not reported as a failure right after it was written.
   if (force || pictureIsOlder(true))
      generateImages();
   // generateImages() returns no result, so the file's presence and time are the only sign of
   // success. Under a null device nothing is written, but pictures that are already up to date
   // still pass.
   if (pictureIsOlder(false))
   {
      Con::errorPrintf("TSLastDetail::update - Failed to create imposters for '%s'!", mCachePath.chars());
      return;
   }
   setupMaterial();
}

void TSLastDetail::setupMaterial()
{
   MaterialManager* manager = MaterialManager::get();
   if (!manager)
      return;
   Material* made = manager->allocateMaterial(String(), String());
   if (!made)
      return;
   // Storing the id at once lets update() and the destructor find and delete the material even if
   // a later step here returns early.
   mMaterialId = made->getId();
   made->setAutoGenerated(true);
   made->mDiffuseMapFilename[0] = colorImagePath();
   made->mNormalMapFilename[0] = normalImagePath();
   // Holds ring count, pictures per ring, polar angle in degrees and 1 or 0 for poles, the same
   // values that fix the capture order in pictureRotation().
   made->mImposterLimits =
       Point4F(F32(2 * mPolarSteps + 1), F32(mEquatorSteps), mPolarAngle, mIncludePoles ? 1.0f : 0.0f);
   made->mTranslucent = true;
   made->mTranslucentBlendOp = Material::None;
   made->mTranslucentZWrite = true;
   made->mDoubleSided = true;
   made->mAlphaTest = true;
   made->mAlphaRef = 84;

   // A local copy of the defaults takes the extra feature, so the manager's own set stays as it
   // was.
   ShaderFeatureSet features;
   features.assignFrom(manager->defaultFeatures());
   features.insert(MFT_ImposterVert);
   mMatInstance = made->newMatInstance();
   if (mMatInstance && !mMatInstance->initFeatures(features, ImposterVertex::format()))
   {
      delete mMatInstance;
      mMatInstance = nullptr;
   }

   // The picture rectangles of the atlas, as the texture that was loaded sees it.
   GFXTexHandle texture;
   // Emptied before the texture is loaded: when that fails, render() finds no rectangles and draws
   // nothing.
   made->mImposterUVs.clear();
   if (!device() ||
       !texture.assignFromFile(colorImagePath(), &GFXDefaultStaticDiffuseProfile,
                               String::formatted("%s() - (line %d)", "TSLastDetail::update", __LINE__)))
      return;
   // Pictures taken from disk without a new capture were laid out with the reduced size, so mDim
   // must be reduced here as well.
   validateDim();
   const U32 width = texture->getWidth();
   const U32 height = texture->getHeight();
   // A texture loaded at reduced size has smaller cells. With mDim 256 and a power of 1 the cell
   // is 128 pixels, and a 2048 atlas loaded at 1024 still has 8 cells a row.
   const U32 cell = U32(mDim) >> GFXTextureManager::downscalePower(&GFXDefaultStaticDiffuseProfile);
   // A cell of 0 would keep the loops below from ever advancing.
   if (!cell)
      return;
   // Runs along x first, as generateImages() places the pictures, so the entry number equals the
   // picture number. In a 2048 atlas with cells of 256, entry 9 starts at (0.125, 0.125). Unused
   // cells get entries too, so the list may be longer than pictureCount().
   for (U32 y = 0; y + cell <= height; y += cell)
      for (U32 x = 0; x + cell <= width; x += cell)
         made->mImposterUVs.push_back(Point4F(F32(x) / F32(width), F32(y) / F32(height),
                                              F32(cell) / F32(width), F32(cell) / F32(height)));
}

GFXDevice* TSLastDetail::device()
{
   return GFXDevice::get();
}

void TSLastDetail::render(const TSRenderOptions& options, F32 alpha)
{
   Material* made = material();
   if (alpha < 0.01f || !mMatInstance || !made || made->mImposterUVs.empty() || !options.sceneState)
      return;
   SceneRenderState* state = options.sceneState;
   RenderPassManager* pass = state->getRenderPass();
   GFXDevice* gfx = device();
   if (!pass || !gfx)
      return;
   MatInstance* resolved = state->resolveMaterial(mMatInstance);
   if (!resolved)
      return;
   ImposterRenderInst* inst = pass->allocInst<ImposterRenderInst>();
   inst->type = RenderInstType("Imposter").key();
   inst->materialInstance = resolved;
   // Imposters of one material sort together: the first key is constant, the second the hash of the
   // material's pass state.
   inst->sortKey = 1;
   inst->sortKey2 = resolved->passStateKey(0).text.caseHash();
   const MatrixF& world = gfx->worldMatrix();
   // The centre is moved into world space, while the half size stays the shape's own radius. The
   // two axis vectors are passed on as the world matrix holds them.
   inst->center = world.mulP(mCenter);
   inst->halfSize = mRadius;
   inst->alpha = alpha;
   inst->upVec = world.getColumn(2);
   inst->rightVec = world.getColumn(0);
   pass->addInstance(inst);
}

void TSLastDetail::generateImages()
{
   GFXDevice* gfx = device();
   if (!gfx || gfx->adapterKind() == NullDevice)
      return;
   // True only when this call began the scene. Under updateImposterImages() a scene is already
   // open, and closing it here would end it for the details still to come.
   const bool openedScene = !gfx->isInScene() && gfx->beginScene();
   validateDim();
   {
      // The inner block destroys the shape instance and both atlases before the scene is closed.
      TSShapeInstance instance(mShape, true);
      instance.setCurrentDetail(mDl, 1.0f);
      instance.refreshDetail(mDl);

      const U32 count = pictureCount();
      U32 width = 0, height = 0;
      atlasSize(mDim, count, width, height);
      GBitmap colorAtlas(width, height, true, GFXFormatR8G8B8A8);
      GBitmap normalAtlas(width, height, true, GFXFormatR8G8B8A8);
      // Each mip level is captured anew at its own size rather than filtered from the level above,
      // so neighbouring cells do not bleed into one another. At level 3 a 256 cell is 32 pixels
      // and a 2048 atlas 256, still 8 columns.
      for (U32 level = 0; level < colorAtlas.getNumMipLevels(); level++)
      {
         const U32 size = std::max<U32>(1, U32(mDim) >> level);
         const U32 levelWidth = std::max<U32>(1, width >> level);
         const U32 levelHeight = std::max<U32>(1, height >> level);
         std::memset(colorAtlas.getAddress(0, 0, level), 0, size_t(levelWidth) * levelHeight * 4);
         std::memset(normalAtlas.getAddress(0, 0, level), 0, size_t(levelWidth) * levelHeight * 4);
         ImposterCapture capture;
         if (!capture.begin(&instance, mDl, size, mRadius, mCenter))
            break;
         const U32 columns = levelWidth / size;
         const U32 rows = levelHeight / size;
         for (U32 picture = 0; picture < count; picture++)
         {
            GBitmap* color = nullptr;
            GBitmap* normal = nullptr;
            capture.capture(pictureRotation(picture), &color, &normal);
            // Once cells have reached one pixel, further levels lose columns. A 512 x 512 atlas of
            // 32 pixel cells has 8 x 8 texels at level 6, so pictures from 64 on have no place
            // there.
            if (columns && picture < columns * rows)
            {
               const Point2I at(S32((picture % columns) * size), S32((picture / columns) * size));
               const RectI whole(0, 0, S32(size), S32(size));
               colorAtlas.copyRegion(color, whole, at, 0, level);
               normalAtlas.copyRegion(normal, whole, at, 0, level);
            }
            // Both bitmaps belong to this loop after capture(), whether or not they were copied.
            delete color;
            delete normal;
         }
         capture.end();
      }

      if (Con::readBoolVariable("$TSLastDetail::dumpImposters", false))
      {
         const String pngs[2] = {mCachePath + ".imposter.png", mCachePath + ".imposter_normals.png"};
         GBitmap* atlases[2] = {&colorAtlas, &normalAtlas};
         for (U32 i = 0; i < 2; i++)
         {
            FileStream stream;
            if (stream.openPath(pngs[i].chars(), Korvex::FS::File::Write))
               atlases[i]->writeBitmap("png", stream);
         }
      }
      const String paths[2] = {colorImagePath(), normalImagePath()};
      GBitmap* atlases[2] = {&colorAtlas, &normalAtlas};
      // Both formats keep alpha, which the alpha test set up in setupMaterial() needs from the
      // colour picture: DXT3 stores it explicitly, DXT5 interpolates it.
      const GFXFormat formats[2] = {GFXFormatDXT3, GFXFormatDXT5};
      for (U32 i = 0; i < 2; i++)
      {
         std::unique_ptr<DDSFile> dds(DDSFile::createFromBitmap(atlases[i]));
         if (!dds || !dds->compressToDXT(formats[i]))
            continue;
         FileStream stream;
         if (stream.openPath(paths[i].chars(), Korvex::FS::File::Write))
            dds->write(stream);
      }
   }
   if (openedScene)
      gfx->closeScene();
}

void TSLastDetail::updateImposterImages(bool force)
{
   GFXDevice* gfx = GFXDevice::get();
   if (!gfx || gfx->adapterKind() == NullDevice)
      return;
   // One scene spans all updates, so generateImages() neither opens nor closes its own for each
   // detail.
   const bool openedScene = !gfx->isInScene() && gfx->beginScene();
   // A copy: an update may not change the list, but nothing here relies on that.
   const Vector<TSLastDetail*> details = liveDetails();
   for (TSLastDetail* detail : details)
      detail->update(force);
   if (openedScene)
      gfx->closeScene();
}

// --- the shape's imposter levels ---------------------------------------------------------------------------

void TSShape::setupImposterDetails(const String& path)
{
   if (!imposterDetails.empty())
      return;
   for (U32 i = 0; i < detailLevels.size(); i++)
   {
      const Detail& level = detailLevels[i];
      if (level.subShape >= 0)
         continue;
      // The list is indexed by detail level, with null for levels that are not imposters. With
      // levels 0 and 1 real and 2 an imposter it holds null, null, detail. It ends at the last
      // imposter level, so it can be shorter than detailLevels.
      while (imposterDetails.size() <= i)
         imposterDetails.push_back(nullptr);
      // Settings from a file or a script are checked before anything is sized by them.
      const bool pictured = level.imposterDetail >= 0 && U32(level.imposterDetail) < detailLevels.size() &&
                            detailLevels[level.imposterDetail].subShape >= 0;
      if (level.equatorSteps < 1 || level.equatorSteps > TSLastDetail::MaxEquatorSteps ||
          level.polarSteps < 0 || level.polarSteps > TSLastDetail::MaxPolarSteps ||
          level.imposterDimension < TSLastDetail::MinDimension ||
          level.imposterDimension > TSLastDetail::MaxDimension || !pictured ||
          !std::isfinite(level.polarAngle))
      {
         Con::errorPrintf(
             "TSShape::setupImposterDetails - detail %u of '%s' has imposter settings out of range "
             "(equator %d, polar %d, size %d, detail %d); it is not drawn",
             i, path.chars(), level.equatorSteps, level.polarSteps, level.imposterDimension,
             level.imposterDetail);
         continue;
      }
      TSLastDetail* detail =
          new TSLastDetail(this, path, level.equatorSteps, level.polarSteps, level.polarAngle,
                           level.includePoles != 0, level.imposterDetail, level.imposterDimension);
      // Stored before the update, because the detail stays in its slot even when its pictures
      // cannot be made.
      imposterDetails[i] = detail;
      detail->update(false);
   }
}
