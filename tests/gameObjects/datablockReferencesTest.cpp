// Datablocks naming other datablocks: a named datablock that is deleted leaves the field empty, on
// the server's datablock and on a client's copy that received the reference as an id, and the
// holder is still used (sent) without touching freed memory.

#include "console/simDataBlock.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/shapeBaseTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

/// A datablock class, a field of it naming another datablock, and that datablock's class.
struct Reference
{
   // The class name serves twice: in the script that declares the holder, and in clientCopy, which
   // creates an empty datablock of the same class by this name.
   const char* holderClass;
   // Script text placed before the reference inside the holder's braces, so each assignment in it
   // ends with its own semicolon. The shape classes use it to name their shape file.
   const char* holderFields;
   const char* field;
   // Null for a field that is not an array. With "1" the script assigns emitter[1], with null
   // plain explosion, and read passes the same index on to the lookup.
   const char* index;
   const char* namedClass;
   // Script text for the body of both named datablocks, FirstNamed and SecondNamed.
   const char* namedFields;
   /// False for a field the datablock's stream does not carry.
   bool sent;
};

// Lets a unique_ptr end a registered datablock through deleteObject instead of a plain delete, so
// a copy also goes away when an ASSERT leaves check early.
struct DeleteObject
{
   void operator()(SimObject* object) const { object->deleteObject(); }
};
using Copy = std::unique_ptr<SimDataBlock, DeleteObject>;

class DatablockReferencesTest : public ShapeFixture
{
protected:
   // The shape file is written for every test of the fixture, but only the rows that set shapeFile
   // use it. It has to exist before their copies are preloaded as on a client.
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
   }

   // Reads the reference as script would, so a set field gives the other datablock's name and an
   // emptied one gives "". That lets one comparison serve every class, whatever type the member
   // has.
   static std::string read(SimObject* object, const Reference& row)
   {
      return object->lookupFieldValue(gInternTable->intern(row.field), row.index);
   }

   /// The holder's datablock as a client's copy of it: written to a stream, read into a new
   /// datablock of the class, registered and preloaded as on a client.
   static Copy clientCopy(SimDataBlock* holder, const Reference& row)
   {
      // Writer and reader are two streams over the same bytes, each starting at the first bit. The
      // buffer must hold the largest packet of all the classes in the rows.
      std::vector<U8> buffer(16384);
      BitStream out(buffer.data(), S32(buffer.size()));
      holder->packData(&out);
      SimDataBlock* made =
          dynamic_cast<SimDataBlock*>(AbstractClassRep::createInstanceByName(row.holderClass));
      // The ASSERT macros return without a value and cannot be used in a function that returns
      // one. The failure is recorded here, and the empty Copy then stops check at its own
      // ASSERT_NE.
      EXPECT_NE(made, nullptr) << row.holderClass;
      if (!made)
         return Copy();
      BitStream in(buffer.data(), S32(buffer.size()));
      // Unpacking comes before registration because the packet brings references as ids, and
      // registering is the step that turns ids into datablocks.
      made->unpackData(&in);
      EXPECT_TRUE(made->registerWithSim()) << row.holderClass;
      Copy copy(made);
      String error;
      // The first argument false asks for the client's side of preload. A failure is reported with
      // its message, but the copy is still returned so that its field can be checked.
      EXPECT_TRUE(copy->preload(false, error)) << row.holderClass << ": " << error.chars();
      return copy;
   }

   /// The holder is declared naming FirstNamed, then made to name SecondNamed; each is deleted in
   /// turn while the holder and its client's copy name the other, then none.
   void check(const Reference& row)
   {
      // Labels every failure with class and field, such as "SplashData.emitter", since all rows
      // run through the same lines.
      const std::string where = std::string(row.holderClass) + "." + row.field;
      const std::string field =
          std::string(row.field) + (row.index ? std::string("[") + row.index + "]" : std::string());
      // For the first SplashData row this declares two ParticleEmitterData, FirstNamed and
      // SecondNamed, and then a SplashData Holder with emitter[1] = FirstNamed. The named
      // datablocks come first so that the name is known when Holder refers to it.
      eval((std::string("datablock ") + row.namedClass + "(FirstNamed) { " + row.namedFields + " };" +
            "datablock " + row.namedClass + "(SecondNamed) { " + row.namedFields + " };" + "datablock " +
            row.holderClass + "(Holder) { " + row.holderFields + " " + field + " = FirstNamed; };")
               .c_str());
      SimDataBlock* holder = Sim::lookupObjectOf<SimDataBlock>("Holder");
      ASSERT_NE(holder, nullptr) << where;
      // The starting state must hold before anything is deleted; otherwise an empty field later on
      // would prove nothing. A failed ASSERT ends this row only, and the caller's loop goes on.
      ASSERT_EQ(read(holder, row), "FirstNamed") << where;

      // The field is moved to SecondNamed before FirstNamed is deleted. A holder still tied to its
      // earlier target would lose the new reference here.
      eval(("Holder." + field + " = SecondNamed; FirstNamed.delete();").c_str());
      EXPECT_EQ(read(holder, row), "SecondNamed") << where;
      Copy copy = clientCopy(holder, row);
      ASSERT_NE(copy, nullptr) << where;
      // A field the stream leaves out reads empty on the copy even while the server's holder has
      // it set.
      EXPECT_EQ(read(copy.get(), row), row.sent ? "SecondNamed" : "") << where;

      // Holder and copy both exist at this point, so one deletion has to empty the field in two
      // separate datablocks.
      eval("SecondNamed.delete();");
      EXPECT_EQ(read(holder, row), "") << where;
      EXPECT_EQ(read(copy.get(), row), "") << where;
      // Sent again without the deleted datablock.
      Copy later = clientCopy(holder, row);
      // Packing the holder again would follow a stale pointer if the field had only looked empty.
      // The new copy must arrive with no reference at all.
      ASSERT_NE(later, nullptr) << where;
      EXPECT_EQ(read(later.get(), row), "") << where;
      // Frees the name Holder for the next row; FirstNamed and SecondNamed are already gone. The
      // two copies are deleted when check returns.
      holder->deleteObject();
   }
};

// Names FootDust, so each test declares that ParticleData before its first row.
const char* const kEmitter = "particles = \"FootDust\";";
const char* const kSound = "fileName = \"\";";

TEST_F(DatablockReferencesTest, ADeletedDatablockLeavesTheEffectDatablocksNamingItWithoutIt)
{
   // Declared once and never deleted by check, so it serves all the rows that use kEmitter.
   eval("datablock ParticleData(FootDust) {};");
   const Reference rows[] = {
       {"SplashData", "", "emitter", "1", "ParticleEmitterData", kEmitter, true},
       {"SplashData", "", "explosion", nullptr, "ExplosionData", "", true},
       {"SplashData", "", "soundProfile", nullptr, "SFXProfile", kSound, false},
       {"LightningData", "", "strikeSound", nullptr, "SFXProfile", kSound, true},
       {"LightningData", "", "thunderSounds", "0", "SFXProfile", kSound, true},
       {"PrecipitationData", "", "soundProfile", nullptr, "SFXProfile", kSound, true},
       {"ProjectileData", "", "particleEmitter", nullptr, "ParticleEmitterData", kEmitter, true},
       {"ProjectileData", "", "particleWaterEmitter", nullptr, "ParticleEmitterData", kEmitter, true},
       {"ProjectileData", "", "explosion", nullptr, "ExplosionData", "", true},
       {"ProjectileData", "", "waterExplosion", nullptr, "ExplosionData", "", true},
       {"ProjectileData", "", "splash", nullptr, "SplashData", "", true},
       {"ProjectileData", "", "decal", nullptr, "DecalData", "", true},
       {"ProjectileData", "", "lightDesc", nullptr, "LightDescription", "", true},
       {"ProjectileData", "", "sound", nullptr, "SFXProfile", kSound, true},
       {"ExplosionData", "", "particleEmitter", nullptr, "ParticleEmitterData", kEmitter, true},
       {"ExplosionData", "", "emitter", "2", "ParticleEmitterData", kEmitter, true},
       {"ExplosionData", "", "debris", nullptr, "DebrisData", "", true},
       {"ExplosionData", "", "subExplosion", "1", "ExplosionData", "", true},
       {"ExplosionData", "", "soundProfile", nullptr, "SFXProfile", kSound, true},
       {"DebrisData", "", "emitters", "1", "ParticleEmitterData", kEmitter, true},
       {"DebrisData", "", "explosion", nullptr, "ExplosionData", "", true},
       {"LightDescription", "", "animationType", nullptr, "LightAnimData", "", true},
       {"LightDescription", "", "flareType", nullptr, "LightFlareData", "", true},
   };
   // The rows can share the same three object names because check removes them before the next row
   // starts.
   for (const Reference& row : rows)
      check(row);
}

TEST_F(DatablockReferencesTest, ADeletedDatablockLeavesTheShapeDatablocksNamingItWithoutIt)
{
   eval("datablock ParticleData(FootDust) {};");
   // The file that SetUp writes. Every class in this table gets it, since the client's preload in
   // clientCopy runs for each of them.
   const char* const box = "shapeFile = \"shapes/itemBox.dts\";";
   const Reference rows[] = {
       {"RigidShapeData", box, "dustEmitter", nullptr, "ParticleEmitterData", kEmitter, true},
       {"RigidShapeData", box, "dustTrailEmitter", nullptr, "ParticleEmitterData", kEmitter, true},
       {"RigidShapeData", box, "splashEmitter", "1", "ParticleEmitterData", kEmitter, true},
       {"RigidShapeData", box, "softImpactSound", nullptr, "SFXProfile", kSound, true},
       {"RigidShapeData", box, "waterWakeSound", nullptr, "SFXProfile", kSound, true},
       {"PlayerData", box, "footPuffEmitter", nullptr, "ParticleEmitterData", kEmitter, true},
       {"PlayerData", box, "dustEmitter", nullptr, "ParticleEmitterData", kEmitter, true},
       {"PlayerData", box, "splashEmitter", "2", "ParticleEmitterData", kEmitter, true},
       {"PlayerData", box, "decalData", nullptr, "DecalData", "", true},
       {"PlayerData", box, "splash", nullptr, "SplashData", "", true},
       {"PlayerData", box, "FootSoftSound", nullptr, "SFXProfile", kSound, true},
       {"PlayerData", box, "exitingWater", nullptr, "SFXProfile", kSound, true},
       {"ProximityMineData", box, "armingSound", nullptr, "SFXProfile", kSound, true},
       {"ProximityMineData", box, "triggerSound", nullptr, "SFXProfile", kSound, true},
       {"ShapeBaseData", box, "explosion", nullptr, "ExplosionData", "", true},
       {"ShapeBaseData", box, "underwaterExplosion", nullptr, "ExplosionData", "", true},
       {"ShapeBaseData", box, "debris", nullptr, "DebrisData", "", true},
       // A client's image keeps its states' emitters and sounds in its states alone.
       {"ShapeBaseImageData", box, "projectile", nullptr, "ProjectileData", "", true},
       {"ShapeBaseImageData", box, "casing", nullptr, "DebrisData", "", true},
       {"ShapeBaseImageData", box, "stateEmitter", "1", "ParticleEmitterData", kEmitter, false},
       {"ShapeBaseImageData", box, "stateSound", "1", "SFXProfile", kSound, false},
   };
   for (const Reference& row : rows)
      check(row);
}
} // namespace
