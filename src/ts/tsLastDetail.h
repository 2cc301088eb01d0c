#pragma once

// TSLastDetail: the runtime of an imposter detail level. It renders pictures of the shape from many
// directions into a colour and a normal atlas, keeps them beside the shape file (".imposter.dds",
// ".imposter_normals.dds"), sets up the imposter material and, at draw time, hands one render
// instance to the imposter bin, which picks the picture matching the view and fades it.
//
// Pictures lie in rows of square cells in capture order: ring by ring (rotations about x from
// 90° − polarAngle down to −(90° − polarAngle)), each ring starting at −90° about z and stepping by
// 360° / equatorSteps; then, with poles, the pictures rotated −90° and +90° about x.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "math/mMatrix.h"

class GFXDevice;
class Material;
class MatInstance;
class TSShape;
struct TSRenderOptions;

class TSLastDetail
{
public:
   /// The settings a file or a script may give an imposter level (outside them it gets no
   /// TSLastDetail).
   static constexpr S32 MaxEquatorSteps = 127;
   static constexpr S32 MaxPolarSteps = 63;
   static constexpr S32 MinDimension = 32;
   static constexpr S32 MaxDimension = 1024;

   TSLastDetail(TSShape* shape, const String& cachePath, S32 equatorSteps, S32 polarSteps, F32 polarAngle,
                bool includePoles, S32 dl, S32 dim);
   ~TSLastDetail();
   TSLastDetail(const TSLastDetail&) = delete;
   TSLastDetail& operator=(const TSLastDetail&) = delete;

   /// Makes sure the images exist (regenerating them when forced or stale) and sets up the
   /// material and its UV list.
   void update(bool force = false);
   /// One imposter render instance at the device's world matrix; nothing below alpha 0.01.
   void render(const TSRenderOptions& options, F32 alpha);
   /// Deletes the two ".dds" files.
   void deleteImages();

   /// (2 × polarSteps + 1) × equatorSteps, plus 2 with poles.
   U32 pictureCount() const;
   /// Halves the picture size until the pictures fit a 2048 × 2048 atlas (never below 1).
   void validateDim();
   /// The atlas size for pictures of 'dim' pixels.
   static void atlasSize(S32 dim, U32 count, U32& width, U32& height);
   /// The rotation of picture 'index' in capture order.
   MatrixF pictureRotation(U32 index) const;

   const String& cachePath() const { return mCachePath; }
   String colorImagePath() const { return mCachePath + ".imposter.dds"; }
   String normalImagePath() const { return mCachePath + ".imposter_normals.dds"; }
   S32 detailLevel() const { return mDl; }
   S32 dimension() const { return mDim; }
   S32 equatorSteps() const { return mEquatorSteps; }
   S32 polarSteps() const { return mPolarSteps; }
   F32 polarAngle() const { return mPolarAngle; }
   bool includesPoles() const { return mIncludePoles; }
   MatInstance* matInstance() const { return mMatInstance; }
   Material* material() const;

   /// Every live imposter detail, in creation order.
   static const Vector<TSLastDetail*>& registry();
   /// update() of every registered detail inside a scene; nothing without a real device.
   static void updateImposterImages(bool force);

private:
   static GFXDevice* device();
   void generateImages();
   void setupMaterial();

   TSShape* mShape;
   String mCachePath;
   S32 mDl;
   F32 mRadius;
   Point3F mCenter;
   S32 mDim;
   S32 mEquatorSteps;
   S32 mPolarSteps;
   F32 mPolarAngle;
   bool mIncludePoles;
   /// Registered by id: the material is a sim object another owner may delete.
   U32 mMaterialId = 0;
   MatInstance* mMatInstance = nullptr;
};
