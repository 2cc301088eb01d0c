#pragma once

// CubemapData: the script-visible description of a cube texture, either six face image files or a
// dynamic cube rendered at run time (with a depth buffer and a render target). Materials, the sky
// and water ask it for the device cubemap through createMap and read the built cubemap from it.

#include "console/simObject.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"

class CubemapData : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(CubemapData);
   static void initPersistFields();

   CubemapData();
   ~CubemapData() override;

   /// Builds the cubemap once; later calls do nothing.
   void createMap();
   /// Loads the faces again and replaces the cubemap by a static one built from them; a face that
   /// fails to load keeps the cubemap there was.
   void updateFaces();

   GFXCubemap* getCubemap() const { return mCubemap; }
   const GFXTexHandle& getFace(U32 index) const { return mCubeFace[index]; }
   const GFXTexHandle& getDepthBuffer() const { return mDepthBuff; }
   GFXTextureTarget* getRenderTarget() const { return mRenderTarget; }

   /// Face files in the order -X, +X, -Z, +Z, -Y, +Y.
   String mCubeFaceFile[GFXCubemap::FaceCount];
   bool mDynamic = false;
   S32 mDynamicSize = 512;
   F32 mDynamicNearDist = 0.1f;
   F32 mDynamicFarDist = 100.0f;
   S32 mDynamicObjectTypeMask = 0;

private:
   /// Loads every named face; false when one failed (each failure reported).
   bool loadFaces(const char* function, U32 line);
   /// A new static cubemap from the six face handles.
   void buildStatic();

   GFXCubemapRef mCubemap;
   GFXTexHandle mCubeFace[GFXCubemap::FaceCount];
   GFXTexHandle mDepthBuff;
   GFXTextureTargetRef mRenderTarget;
};

DefineConsoleType(TypeCubemapData, CubemapData*);
extern S32 TypeCubemapDataRef;
