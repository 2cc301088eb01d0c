#pragma once

// Reflectors: a reflective object's view of the scene, which the reflection manager ranks every
// frame. ReflectorDesc holds a reflection's quality and cost settings; ReflectorBase scores how
// stale a visible reflection is; PlaneReflector adds how far the camera moved and turned since its
// last render; a cube reflector's faces weigh the cube's score by how much they face away from the
// camera.

#include "console/simDataBlock.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "platform/types.h"

class GFXOcclusionQuery;
class SceneObject;
class ViewFrustum;

class ReflectorDesc : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(ReflectorDesc);
   static void initPersistFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   S32 texSize = 256;
   F32 nearDist = 0.1f;
   F32 farDist = 1000.0f;
   S32 objectTypeMask = -1;
   F32 detailAdjust = 1.0f;
   F32 priority = 1.0f;
   S32 maxRateMs = 15;
   bool useOcclusionQuery = true;
};

/// What the manager hands every reflector in one update.
struct ReflectParams
{
   /// The view camera's transform (forward in column 1, position in column 3).
   const MatrixF* cameraMatrix = nullptr;
   /// The culling frustum of the view; its near rectangle and distances shape reflection renders.
   const ViewFrustum* culler = nullptr;
   Point2I viewportExtent = Point2I(0, 0);
   /// The update's start on the virtual millisecond clock.
   U32 startTime = 0;
   bool minimap = false;
};

class ReflectorBase
{
public:
   ReflectorBase();
   virtual ~ReflectorBase();
   ReflectorBase(const ReflectorBase&) = delete;
   ReflectorBase& operator=(const ReflectorBase&) = delete;

   /// Stores the object and description and registers with the manager, unless already enabled.
   void registerReflector(SceneObject* object, ReflectorDesc* desc);
   virtual void unregisterReflector();
   /// How much a new render is worth; 1000 means always render.
   virtual F32 calcScore(const ReflectParams& params);
   virtual void updateReflection(const ReflectParams&) {}

   /// The square texture (or cube face) side for a description's size on a viewport: at least 32,
   /// at most either side of the viewport.
   static U32 textureSizeFor(S32 texSize, const Point2I& viewport);

   bool isEnabled() const { return mEnabled; }
   bool isRendering() const { return mIsRendering; }
   bool isOccluded() const { return mOccluded; }

   /// Set by the owner (the one that issues it); read without waiting when scoring.
   GFXOcclusionQuery* occlusionQuery = nullptr;
   SceneObject* object = nullptr;
   ReflectorDesc* desc = nullptr;
   F32 score = 0.0f;
   U32 lastUpdateMs = 0;

protected:
   bool mQueryPending = false;
   bool mEnabled = false;
   bool mIsRendering = false;
   bool mOccluded = false;
};

class PlaneReflector : public ReflectorBase
{
   typedef ReflectorBase Parent;

public:
   /// Stores both, registers, and makes the next score infinitely stale.
   void attachToObject(SceneObject* object, ReflectorDesc* desc);
   F32 calcScore(const ReflectParams& params) override;
   /// Renders the scene as mirrored in the plane into the reflection texture, clipped at the plane.
   void updateReflection(const ReflectParams& params) override;

   /// The transform mirrored in a plane: every direction column c becomes c - 2 (n . c) n and the
   /// position p becomes p - 2 (n . p + d) n.
   static MatrixF mirrorTransform(const MatrixF& transform, const PlaneF& plane);
   /// A projection whose near clipping plane is 'plane' (given in world space) for a camera placed by
   /// 'camera'; 'glDepth' for a device whose clip depth runs from -w to w.
   static MatrixF obliqueProjection(const MatrixF& projection, const MatrixF& camera, const PlaneF& plane,
                                    bool glDepth);

   PlaneF refplane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
   bool objectSpace = false;
   Point3F lastCamPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F lastCamDir = Point3F(0.0f, 0.0f, 0.0f);
   U32 texSize = 0;
   GFXTexHandle reflectTex;

private:
   /// The plane in world space.
   PlaneF worldPlane() const;

   GFXTextureTargetRef mTarget;
};

/// What an object whose material asks for a planar reflection keeps: its plane reflector, made only
/// while no reflector at all is registered, described by the datablock "PlanarReflectorDesc" or,
/// without one, by a description of defaults of its own.
class PlanarReflectionOwner
{
public:
   PlanarReflectionOwner() = default;
   ~PlanarReflectionOwner();
   PlanarReflectionOwner(const PlanarReflectionOwner&) = delete;
   PlanarReflectionOwner& operator=(const PlanarReflectionOwner&) = delete;

   /// Makes and registers the reflector and flags the object; false when another reflector is
   /// registered (or this one already is).
   bool attach(SceneObject* owner);
   /// Unregisters and drops the reflector and clears the object's flag.
   void detach();
   PlaneReflector* reflector() const { return mReflector; }

private:
   SceneObject* mOwner = nullptr;
   PlaneReflector* mReflector = nullptr;
   ReflectorDesc* mDefaultDesc = nullptr;
};

/// A dynamic cube map around an object: six 90-degree views from the object's position, rendered
/// all at once when the manager picks the cube.
class CubeReflector : public ReflectorBase
{
   typedef ReflectorBase Parent;

public:
   /// One face: the cube's score weighed by the face's direction against the camera's forward.
   class CubeFaceReflector : public ReflectorBase
   {
   public:
      F32 calcScore(const ReflectParams& params) override;

      U32 faceIndex = 0;
      CubeReflector* cube = nullptr;
   };

   CubeReflector();
   /// Renders the six faces (+x, -x, +y, -y, +z, -z) into the cube map, remade when the face size or
   /// the manager's reflect format changed.
   void updateReflection(const ReflectParams& params) override;

   /// The camera of a face (right = up x forward, forward, up) placed at 'position'.
   static MatrixF faceTransform(U32 face, const Point3F& position);

   GFXCubemap* getCubemap() const { return mCubemap; }

   CubeFaceReflector faces[6];
   /// The face size of the last render; 0 before it.
   U32 faceSize = 0;

private:
   void updateFace(const ReflectParams& params, U32 face, U32 size);

   GFXCubemapRef mCubemap;
   GFXTextureTargetRef mTarget;
};
