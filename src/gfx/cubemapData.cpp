/*
 * Owns the device cubemap behind a script object, built from six image files or set up as an empty
 * cube to render into. Script fields fill the public members, then createMap does the one-time
 * build and updateFaces rebuilds from the files. Both load textures into mCubeFace through
 * loadFaces, and buildStatic hands those six handles to the device. Without a graphics device
 * mCubemap stays null.
 */
#include "gfx/cubemapData.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"

IMPLEMENT_CONOBJECT(CubemapData);
DefineSimCreateExport(CubemapData);
SIM_REF_TYPE(CubemapData);

ConsoleDocClass(CubemapData,
                "@brief A cube texture for materials, water and other objects: static, from the six "
                "images named by cubeFace, or dynamic, an empty cube that is rendered into.\n\n"
                "@note The dynamic form is deprecated; reflections use ReflectorDesc instead.\n"
                "@see ReflectorDesc\n@ingroup GFX\n");

ConsoleType(CubemapData, TypeCubemapData, CubemapData*, CubemapData::staticGetType());
ConsoleGetType(TypeCubemapData)
{
   CubemapData* object = *static_cast<CubemapData**>(dptr);
   char* text = Con::reserveReturnBuffer(128);
   formatText(text, 128, "%s", object && object->getName() ? object->getName() : "");
   return text;
}
ConsoleSetType(TypeCubemapData)
{
   // The cast turns an unknown name, or the name of an object of another class, into a null
   // pointer, so a bad value clears the field.
   if (argc == 1)
      *static_cast<CubemapData**>(dptr) = dynamic_cast<CubemapData*>(Sim::lookupObject(argv[0]));
   else
      Con::normalPrintf("(TypeCubemapData) Cannot set multiple args to a single S32.");
}

CubemapData::CubemapData() = default;

CubemapData::~CubemapData()
{
   mCubemap = nullptr;
   mRenderTarget = nullptr;
   mDepthBuff.free();
   for (GFXTexHandle& face : mCubeFace)
      face.free();
}

void CubemapData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CubemapData);
   Parent::initPersistFields();

   // The six names share one field, indexed 0 to 5. Setting it loads nothing by itself: the files
   // are read by createMap or updateFaces.
   registerFieldElements(
       "cubeFace", TypeStringFilename, Offset(mCubeFaceFile, CubemapData), GFXCubemap::FaceCount,
       "@brief The 6 cubemap face textures for a static cubemap.\n\nThey are in the following "
       "order:\n  - cubeFace[0] is -X\n  - cubeFace[1] is +X\n  - cubeFace[2] is -Z\n  - "
       "cubeFace[3] is +Z\n  - cubeFace[4] is -Y\n  - cubeFace[5] is +Y\n");
   registerField("dynamic", TypeBool, Offset(mDynamic, CubemapData),
                 "Set to true if this is a dynamic cubemap.  The default is false.");
   registerField("dynamicSize", TypeS32, Offset(mDynamicSize, CubemapData),
                 "The size of each dynamic cubemap face in pixels.");
   registerField("dynamicNearDist", TypeF32, Offset(mDynamicNearDist, CubemapData),
                 "The near clip distance used when rendering to the dynamic cubemap.");
   registerField("dynamicFarDist", TypeF32, Offset(mDynamicFarDist, CubemapData),
                 "The far clip distance used when rendering to the dynamic cubemap.");
   registerField("dynamicObjectTypeMask", TypeS32, Offset(mDynamicObjectTypeMask, CubemapData),
                 "The typemask used to filter the objects rendered to the dynamic cubemap.");
}

bool CubemapData::loadFaces(const char* function, U32 line)
{
   bool failed = false;
   for (U32 i = 0; i < GFXCubemap::FaceCount; i++)
   {
      // An unnamed face is no failure and its handle stays as it was, so an object without any
      // names still gets true.
      if (mCubeFaceFile[i].hasNoChars())
         continue;
      const String description = String::formatted("%s() - mCubeFace[%d] (line %d)", function, i, line);
      if (!mCubeFace[i].assignFromFile(mCubeFaceFile[i], &GFXDefaultStaticDiffuseProfile, description))
      {
         // The loop goes on after a failure, so one pass reports every file that cannot be loaded.
         Con::errorPrintf("CubemapData::createMap - Failed to load texture '%s'", mCubeFaceFile[i].chars());
         failed = true;
      }
   }
   return !failed;
}

void CubemapData::buildStatic()
{
   GFXDevice* device = GFXDevice::get();
   mCubemap = device ? device->newCubemap() : nullptr;
   if (mCubemap)
      mCubemap->initStaticFromFaces(mCubeFace);
}

void CubemapData::createMap()
{
   // Only an existing cubemap stops the build. After a failed face or with no device mCubemap is
   // still null, and the next call tries again.
   if (mCubemap)
      return;

   if (!mDynamic)
   {
      if (loadFaces("CubemapData::createMap", 120))
         buildStatic();
      return;
   }

   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // A dynamic cube ignores the face files: it gets empty faces, one depth buffer of the same side
   // length, and the target that joins them for rendering.
   mCubemap = device->newCubemap();
   if (mCubemap)
      mCubemap->initDynamic(U32(mDynamicSize), GFXFormatR8G8B8A8);
   mDepthBuff.assignNew(U32(mDynamicSize), U32(mDynamicSize), GFXFormatD24S8, &GFXDefaultZTargetProfile,
                        String::formatted("%s() - mDepthBuff (line %d)", "CubemapData::createMap", 109), 1,
                        0);
   mRenderTarget = device->newTextureTarget();
}

void CubemapData::updateFaces()
{
   // Returning before mCubemap is touched keeps the old cube in use, although faces that did load
   // have already replaced their handles.
   if (!loadFaces("CubemapData::updateFaces", 242))
      return;
   // From here the old cube is given up, even if the device cannot supply another. mDynamic is not
   // consulted.
   mCubemap = nullptr;
   buildStatic();
}

// clang-format off
DefineEngineMethod(CubemapData, getFilename, const char*, (), ,
   "Returns the script filename of where the CubemapData object was defined.  This is used by the material "
   "editor.")
{
   return object->getFileName();
}

DefineEngineMethod(CubemapData, updateFaces, void, (), , "Update the assigned cubemaps faces.")
{
   object->updateFaces();
}
// clang-format on
