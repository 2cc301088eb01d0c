// MultipartShapeBuilder: parts listed once per file and reference, the merged shape of an update
// with its console report, clearing, dumping and the engine-API exports.

#include "game/display/multipartShapeBuilder.h"

#include "console/scriptObjectTestSupport.h"
#include "core/strings/internTable.h"
#include "support/testSupport.h"
#include "ts/tsMesh.h"
#include "ts/tsPartInstance.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace TSShapeTest;

// Checks the builder from two sides: script calls on an object named Holo, and direct calls
// through mObject, both changing one part list. SetUp writes a cube and an item box to disk first,
// because parts are given as file paths. Adding only lists a part; update builds the merged shape
// that instances, part views and dumps then draw on, and clear drops the parts and the shape
// together. Console lines gathered in mCapture are compared as whole lists in places, so it
// matters which calls ran since the capture was last cleared.
class MultipartShapeBuilderTest : public ConsoleTest::ScriptObjectFixture<MultipartShapeBuilder>
{
protected:
   MultipartShapeBuilderTest() : ScriptObjectFixture("Holo") {}
   void SetUp() override
   {
      ScriptObjectFixture::SetUp();
      cube = folder.file("cube.dts");
      item = folder.file("item.dts");
      // Both streams are temporaries, closed at the end of their statement, so the files are
      // complete before a test has the builder open them. Binary mode keeps the platform from
      // translating bytes that look like line ends.
      std::ofstream(cube, std::ios::binary) << writeShape(*makeCubeShape());
      std::ofstream(item, std::ios::binary) << writeShape(*makeItemBox());
   }
   // rfind with position 0 can match only at the very start, so a line holding the prefix further
   // in is passed over. Matches keep their captured order, which lets a caller compare the whole
   // vector and catch an extra line as well as a missing one.
   std::vector<std::string> linesStarting(const std::string& prefix)
   {
      std::vector<std::string> out;
      for (const auto& line : mCapture.all())
         if (line.text.rfind(prefix, 0) == 0)
            out.push_back(line.text);
      return out;
   }
   static StringTableEntry intern(const char* text)
   {
      // The global table has to exist before gInternTable is used, and a test may reach this
      // before anything else in it has interned a name.
      InternTable::createGlobal();
      return gInternTable->intern(text, false);
   }

   VL2Test::TempFolder folder;
   std::string cube, item;
};

TEST_F(MultipartShapeBuilderTest, PartsAreListedOncePerFileAndReference)
{
   struct Case
   {
      std::string call;
      const char* result;
      U32 parts;
   };
   // The rows run in order on one builder, so parts is a running total and a row cannot be moved
   // alone. Row three answers 1 because addShape listed the file under its own path as the
   // reference. References match in any case, as SECOND after second shows.
   const Case cases[] = {
       {"addShape(\"" + cube + "\")", "0", 1},
       {"addShape(\"" + cube + "\")", "1", 1},
       {"addShapeRef(\"" + cube + "\", \"" + cube + "\")", "1", 1},
       {"addShapeRef(\"" + cube + "\", \"second\")", "0", 2},
       {"addShapeRef(\"" + cube + "\", \"SECOND\")", "1", 2},
       {"addShape(\"" + folder.file("missing.dts") + "\")", "0", 2},
       {"addShape(\"\")", "0", 2},
       {"addShapeRef(\"" + item + "\")", "0", 3},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(eval(("return Holo." + c.call + ";").c_str()), c.result) << c.call;
      // The answer alone cannot tell a new part from a refused file, since both give 0; only the
      // count separates them. The missing file leaves it at 2, the item raises it to 3.
      EXPECT_EQ(mObject->getParts().size(), c.parts) << c.call;
   }
   // An omitted reference is the empty name, not the file.
   EXPECT_EQ(mObject->getParts()[2].refName, intern(""));
}

TEST_F(MultipartShapeBuilderTest, AnEmptyUpdateIsTheSkeleton)
{
   eval("Holo.update();");
   TSShape* shape = mObject->getShape();
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->nodes.size(), 1u);
   EXPECT_STREQ(shape->nodeName(0), "root");
   ASSERT_EQ(shape->objects.size(), 1u);
   EXPECT_STREQ(shape->objectName(0), "dummy");
   // The placeholder object hangs on no node, unlike the objects of real parts, which sit on node
   // 0.
   EXPECT_EQ(shape->objects[0].nodeIndex, -1);
   EXPECT_TRUE(shape->meshes.empty());
   ASSERT_EQ(shape->detailLevels.size(), 1u);
   EXPECT_EQ(shape->detailLevels[0].size, 2.0f);
   EXPECT_EQ(shape->smallestDetail, 0);
   // Comparing the full list also proves that the report came once.
   EXPECT_EQ(linesStarting("Added "), std::vector<std::string>{"Added 0 meshes"});
   EXPECT_EQ(linesStarting("Total VBO size "), std::vector<std::string>{"Total VBO size 0"});
}

TEST_F(MultipartShapeBuilderTest, TwoReferencesMergeAsTwoObjects)
{
   // False means the part was not listed before. The same file under two references stays two
   // parts.
   EXPECT_FALSE(mObject->addShapeRef(cube.c_str(), "first"));
   EXPECT_FALSE(mObject->addShapeRef(cube.c_str(), "second"));
   EXPECT_FALSE(mObject->addShapeRef(item.c_str(), "item"));
   struct Counter
   {
      U32 calls = 0;
      void onChange(MultipartShapeBuilder*) { calls++; }
   } counter;
   U32& announced = counter.calls;
   // Connected after the parts are added, so the count covers only the updates and the clear that
   // follow.
   mObject->shapeChangeSignal().insertByOrder(&counter, &Counter::onChange, 0.5f);
   mCapture.clear();
   mObject->update();
   EXPECT_EQ(announced, 1u);
   TSShape* shape = mObject->getShape();
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->objects.size(), 4u);
   // The dummy keeps index 0, so part p becomes object p + 1: the item, part 2, is object 3 and is
   // called BUILDMESH3_. The same names are expected again from the dumped file.
   const char* names[] = {"dummy", "BUILDMESH1_", "BUILDMESH2_", "BUILDMESH3_"};
   for (U32 o = 0; o < 4; o++)
      EXPECT_STREQ(shape->objectName(S32(o)), names[o]);
   for (U32 p = 0; p < 3; p++)
   {
      EXPECT_EQ(mObject->getParts()[p].objectIndex, S32(p + 1));
      EXPECT_EQ(shape->objects[p + 1].nodeIndex, 0);
   }
   EXPECT_EQ(shape->meshes.size(), 3u);
   // The report gives each mesh's place in the shared vertex data, back to back.
   const std::vector<std::string> lines = linesStarting("Mesh[");
   ASSERT_EQ(lines.size(), 3u);
   U32 total = 0;
   for (U32 i = 0; i < 3; i++)
   {
      const TSMesh* mesh = shape->meshes[i];
      EXPECT_EQ(lines[i], "Mesh[" + std::to_string(i) + "] offset " + std::to_string(mesh->vertexOffset) +
                              " size " + std::to_string(mesh->vertexCount * mesh->vertexSize));
      total += mesh->vertexCount * mesh->vertexSize;
   }
   EXPECT_EQ(linesStarting("Total VBO size "),
             std::vector<std::string>{"Total VBO size " + std::to_string(shape->vertexArray.size())});
   // Only a lower bound: the array must hold at least the bytes of every mesh, while its exact
   // size is matched against the reported total above.
   EXPECT_GE(shape->vertexArray.size(), total);
   // The cube is reported once per reference, hence two lines; the path in the prefix keeps a line
   // for the item out of the count.
   EXPECT_EQ(linesStarting("Shape " + cube + " meshes 1 first mesh verts ").size(), 2u);
   EXPECT_EQ(linesStarting("Added "), std::vector<std::string>{"Added 3 meshes"});

   // Instances and part views of the merged shape.
   std::unique_ptr<TSShapeInstance> instance(mObject->createInstance());
   ASSERT_NE(instance, nullptr);
   // The part was added as "second", so the lookup ignores case. The view is declared after the
   // instance it was made with and is therefore destroyed before it.
   std::unique_ptr<TSShapePart> view(mObject->createPartView(intern("SECOND"), instance.get()));
   EXPECT_NE(view, nullptr);
   EXPECT_EQ(mObject->createPartView(intern("nobody"), instance.get()), nullptr);

   // The dump reads back as the merged shape.
   const std::string dumped = folder.file("merged.dts");
   eval(("Holo.dumpShape(\"" + dumped + "\");").c_str());
   std::ifstream in(dumped, std::ios::binary);
   std::stringstream bytes;
   bytes << in.rdbuf();
   auto back = readShape(bytes.str());
   ASSERT_NE(back, nullptr);
   ASSERT_EQ(back->objects.size(), 4u);
   for (U32 o = 0; o < 4; o++)
      EXPECT_STREQ(back->objectName(S32(o)), names[o]);
   EXPECT_EQ(back->meshes.size(), 3u);
   EXPECT_STREQ(back->nodeName(0), "root");

   // A second update announces itself and numbers the parts again.
   mObject->update();
   EXPECT_EQ(announced, 2u);
   eval("Holo.clear();");
   // Clearing counts as a change of shape too, so listeners hear of it without another update.
   EXPECT_EQ(announced, 3u);
   // The counter lives on this function's stack while the builder lasts until the fixture is torn
   // down; left connected, a later signal would call into a dead object.
   mObject->shapeChangeSignal().removeDelegate(&counter, &Counter::onChange);
   EXPECT_EQ(mObject->createInstance(), nullptr);
   EXPECT_EQ(mObject->createPartView(intern("second"), instance.get()), nullptr);
   EXPECT_TRUE(mObject->getParts().empty());
}

TEST_F(MultipartShapeBuilderTest, APartThatDoesNotLoadKeepsNoObject)
{
   // The file exists, so it is accepted into the list, unlike a missing one; its bad content only
   // shows when update loads it.
   const std::string broken = folder.file("broken.dts");
   std::ofstream(broken, std::ios::binary) << "not a shape";
   mObject->addShapeRef(broken.c_str(), "broken");
   mObject->addShapeRef(cube.c_str(), "cube");
   mObject->update();
   EXPECT_EQ(mObject->getParts()[0].objectIndex, -1);
   // Objects are numbered by the parts that load, not by their place in the list: the cube is
   // second in the list but gets object 1.
   EXPECT_EQ(mObject->getParts()[1].objectIndex, 1);
   EXPECT_STREQ(mObject->getShape()->objectName(1), "BUILDMESH1_");
   // Nothing is written without a merged shape.
   mObject->clear();
   const std::string dumped = folder.file("none.dts");
   mObject->dumpShape(dumped.c_str());
   EXPECT_FALSE(std::ifstream(dumped).good());
}

TEST_F(MultipartShapeBuilderTest, ExportsBeforeStartUp)
{
   typedef void (*UpdateExport)(EngineArgRecord<MultipartShapeBuilder*>);
   const char* methods[] = {"addShape", "addShapeRef", "clear", "dumpShape", "update"};
   for (const char* method : methods)
      EXPECT_NE(ConsoleTest::findExport((std::string("fnMultipartShapeBuilder_") + method).c_str()), nullptr)
          << method;
   ConsoleTest::expectExportPrototypes({
       {"fnMultipartShapeBuilder_addShape", "virtual bool addShape( const char* shapeFile )"},
       {"fnMultipartShapeBuilder_addShapeRef",
        "virtual bool addShapeRef( const char* shapeFile, const char* ref )"},
       {"fnMultipartShapeBuilder_clear", "virtual void clear()"},
       {"fnMultipartShapeBuilder_dumpShape", "virtual void dumpShape(const char *path)"},
       {"fnMultipartShapeBuilder_update", "virtual void update()"},
       {"fnMultipartShapeBuilder_create", "MultipartShapeBuilder* create()"},
       {"fnMultipartShapeBuilder_staticGetType", "const EngineTypeInfo* staticGetType()"},
   });
   EXPECT_NE(ConsoleTest::findExport("fnMultipartShapeBuilder_create"), nullptr);
   EXPECT_NE(ConsoleTest::findExport("fnMultipartShapeBuilder_staticGetType"), nullptr);
   // The address is cast without any check by the compiler, so the typedef must match the export's
   // real signature.
   auto update = UpdateExport(ConsoleTest::findExport("fnMultipartShapeBuilder_update")->address());
   const bool was = EngineAPI::isInitialized();
   EngineAPI::setInitialized(false);
   mCapture.clear();
   update({mObject});
   EngineAPI::setInitialized(was);
   // An update with no parts still builds a skeleton shape, so a null shape proves that the call
   // never reached the builder.
   EXPECT_EQ(mObject->getShape(), nullptr);
   bool printed = false;
   for (const auto& line : mCapture.all())
      printed |= line.text == "EngineAPI: Engine not initialized when calling MultipartShapeBuilder::update";
   EXPECT_TRUE(printed);
}

// Fields and arguments name a builder by its name or id; other objects do not take its place.
TEST_F(MultipartShapeBuilderTest, ConsoleTypesReferToBuildersByNameOrId)
{
   ConsoleBaseType* pointerType = ConsoleBaseType::lookupByName("TypeMultipartShapeBuilder");
   ConsoleBaseType* refType = ConsoleBaseType::lookupByName("TypeMultipartShapeBuilderRef");
   ASSERT_NE(pointerType, nullptr);
   ASSERT_NE(refType, nullptr);
   SimObject* other = SimTest::make<SimObject>();
   const char* byId[] = {mObject->getIdString()};
   const char* byOther[] = {other->getIdString()};
   MultipartShapeBuilder* held = nullptr;
   pointerType->parseInto(&held, 1, byId, nullptr, 0);
   EXPECT_EQ(held, mObject);
   // held still points to the builder here, so null shows that a wrong object clears the old value
   // instead of leaving it.
   pointerType->parseInto(&held, 1, byOther, nullptr, 0);
   EXPECT_EQ(held, nullptr);

   const char* byName[] = {"Holo"};
   void* ref = refType->newValue();
   refType->parseInto(ref, 1, byName, nullptr, 0);
   EXPECT_EQ(VL2Test::lowerCase(refType->formatFrom(ref, nullptr, 0)), "holo");
   refType->parseInto(ref, 1, byOther, nullptr, 0);
   EXPECT_STREQ(refType->formatFrom(ref, nullptr, 0), "");
   // newValue hands out an untyped pointer, so the value has to go back through the type that made
   // it.
   refType->deleteValue(ref);
   other->deleteObject();
}
} // namespace
