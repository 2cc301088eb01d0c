// The image-slot exports of ShapeBase: before the engine starts each one prints its
// not-initialised line and changes nothing; once it has started they mount and answer.

#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/shapeImageData.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Calls the image-slot exports by address, the way a caller outside the engine does, and strings
// their answers together in results. The one test runs the same sweep twice on the shape and gun
// that SetUp makes: before start-up it looks for an error line from each export, and afterwards it
// compares the whole string. The sweep mounts first and unmounts last, so the calls between them
// have an image to answer for and the slot ends up empty.
class ShapeBaseImageConsoleTest : public ShapeBaseTestSupport::ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // Has to run before the lookup below, since the script defines RelayGun.
      execFixture("image.cs");
      shape = makeShape();
      gun = Sim::lookupObjectOf<ShapeBaseImageData>("RelayGun");
   }
   // Returns a bare address, so the caller has to cast it to the export's exact return type and
   // argument record; nothing checks the match. An unknown name fails the test and gives null.
   static void* find(const char* name)
   {
      const EngineFunctionInfo* info = ConsoleTest::findExport(name);
      EXPECT_NE(info, nullptr) << name;
      return info ? info->address() : nullptr;
   }
   /// Calls every image-slot export on 'shape' slot 0 (trigger 0 for the generic ones).
   void callEveryExport()
   {
      typedef bool (*Mount)(EngineArgRecord<ShapeBase*, ShapeBaseImageData*, S32, bool, const UTF16*>);
      typedef bool (*SlotBool)(EngineArgRecord<ShapeBase*, S32>);
      typedef S32 (*SlotInt)(EngineArgRecord<ShapeBase*, S32>);
      typedef const UTF16* (*SlotText)(EngineArgRecord<ShapeBase*, S32>);
      typedef Point3F (*SlotPoint)(EngineArgRecord<ShapeBase*, S32>);
      typedef S32 (*ImageInt)(EngineArgRecord<ShapeBase*, ShapeBaseImageData*>);
      typedef bool (*ImageBool)(EngineArgRecord<ShapeBase*, ShapeBaseImageData*>);
      typedef bool (*SetBool)(EngineArgRecord<ShapeBase*, S32, bool>);
      typedef bool (*GenericGet)(EngineArgRecord<ShapeBase*, S32, S32>);
      // Returns a number instead of a bool, which lets a refused trigger answer -1.
      typedef S32 (*GenericSet)(EngineArgRecord<ShapeBase*, S32, S32, bool>);
      typedef bool (*HasState)(EngineArgRecord<ShapeBase*, S32, const UTF16*>);
      typedef void (*SetPrefix)(EngineArgRecord<ShapeBase*, S32, const UTF16*>);
      // Named strings, because the argument records carry only pointers into them.
      const std::u16string empty = u"";
      const std::u16string fire = u"fire";

      // The sweep runs twice; without this the second string would begin with the answers of the
      // first.
      results.clear();
      // Bools print as 0 or 1. After start-up the mount gives 1 and the six queries that follow
      // give 000010, where the 1 is "loaded".
      results += std::to_string(Mount(find("fnShapeBase_mountImage"))({shape, gun, 0, true, empty.c_str()}));
      for (const char* name :
           {"fnShapeBase_isImageFiring", "fnShapeBase_getImageTrigger", "fnShapeBase_getImageAltTrigger",
            "fnShapeBase_getImageAmmo", "fnShapeBase_getImageLoaded", "fnShapeBase_getImageTarget"})
         results += std::to_string(SlotBool(find(name))({shape, 0}));
      // Ids differ between runs, so only whether there is one goes into the string.
      for (const char* name :
           {"fnShapeBase_getMountedImage", "fnShapeBase_getPendingImage", "fnShapeBase_getImageSkinTag"})
         results += " " + std::to_string(SlotInt(find(name))({shape, 0}) != 0);
      // The script prefix is empty at this point, so it adds just its space; that is why the
      // expected text has two spaces after "Ready".
      for (const char* name : {"fnShapeBase_getImageState", "fnShapeBase_getImageScriptAnimPrefix"})
         results += std::string(" ") + String(SlotText(find(name))({shape, 0})).chars();
      for (const char* name : {"fnShapeBase_getMuzzlePoint", "fnShapeBase_getMuzzleVector"})
      {
         // The casts cut towards zero, so the vector along y prints as 010 only if its y really
         // reaches 1.
         const Point3F point = SlotPoint(find(name))({shape, 0});
         results +=
             " " + std::to_string(S32(point.x)) + std::to_string(S32(point.y)) + std::to_string(S32(point.z));
      }
      results += " " + std::to_string(ImageInt(find("fnShapeBase_getMountSlot"))({shape, gun}));
      results += std::to_string(ImageBool(find("fnShapeBase_isImageMounted"))({shape, gun}));
      results += " " + std::to_string(HasState(find("fnShapeBase_hasImageState"))({shape, 0, fire.c_str()}));
      results += std::to_string(GenericGet(find("fnShapeBase_getImageGenericTrigger"))({shape, 0, 0}));
      // Trigger 4 is refused with -1, which puts the minus sign in the middle of the expected
      // string.
      results += std::to_string(GenericSet(find("fnShapeBase_setImageGenericTrigger"))({shape, 0, 4, true}));
      // Returns nothing and so leaves no mark in the string; only its error line before start-up
      // is checked.
      SetPrefix(find("fnShapeBase_setImageScriptAnimPrefix"))({shape, 0, empty.c_str()});
      // The setters run after the getters, so the answers above show the state the mount left.
      // After start-up these five and the unmount add the six closing ones.
      for (const char* name :
           {"fnShapeBase_setImageAmmo", "fnShapeBase_setImageLoaded", "fnShapeBase_setImageTarget",
            "fnShapeBase_setImageAltTrigger", "fnShapeBase_setImageTrigger"})
         results += std::to_string(SetBool(find(name))({shape, 0, true}));
      results += std::to_string(SlotBool(find("fnShapeBase_unmountImage"))({shape, 0}));
   }

   ShapeBase* shape = nullptr;
   ShapeBaseImageData* gun = nullptr;
   std::string results;
};

TEST_F(ShapeBaseImageConsoleTest, ExportsPrintTheirLineBeforeStartUpAndWorkAfter)
{
   mCapture.clear();
   callEveryExport();
   // The exports were called with a valid shape and image, so an empty slot shows that the mount
   // call stopped at the start-up check.
   EXPECT_EQ(shape->mountedImage(0), nullptr);
   // One name for each export the sweep calls; an export added to callEveryExport needs its name
   // here as well.
   for (const char* method : {"mountImage",
                              "unmountImage",
                              "getMountedImage",
                              "getPendingImage",
                              "getMountSlot",
                              "isImageMounted",
                              "isImageFiring",
                              "getImageState",
                              "hasImageState",
                              "getImageSkinTag",
                              "getImageScriptAnimPrefix",
                              "setImageScriptAnimPrefix",
                              "getMuzzlePoint",
                              "getMuzzleVector",
                              "getImageTrigger",
                              "setImageTrigger",
                              "getImageAltTrigger",
                              "setImageAltTrigger",
                              "getImageGenericTrigger",
                              "setImageGenericTrigger",
                              "getImageAmmo",
                              "setImageAmmo",
                              "getImageLoaded",
                              "setImageLoaded",
                              "getImageTarget",
                              "setImageTarget"})
      EXPECT_TRUE(mCapture.has(
          ConsoleLogLevelError,
          (std::string("EngineAPI: Engine not initialized when calling ShapeBase::") + method).c_str()))
          << method;

   // The engine counts as started for as long as this object lives, here until the end of the
   // test.
   ConsoleTest::EngineInitializedScope started;
   // Without this the errors of the first sweep would still be there and fail the last check.
   mCapture.clear();
   callEveryExport();
   // Mounted, loaded, in Ready; an image, none pending, no tag; the muzzle of the box at the
   // origin looks along y; slot 0 holds it; it has a "Fire" state; the generic trigger 4 is
   // refused; the setters answer true; the unmount succeeds.
   EXPECT_EQ(results, "1000010 1 0 0 Ready  000 010 01 10-1111111");
   // Empty again because the sweep ends with an unmount; the string above shows that the mount
   // before it succeeded.
   EXPECT_EQ(shape->mountedImage(0), nullptr);
   EXPECT_FALSE(mCapture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling "
                                                   "ShapeBase::mountImage"));
}
} // namespace
