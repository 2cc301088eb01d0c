// The engine-API exports of the particle, precipitation, splash, explosion and debris classes: each
// is there with its prototype, and each that runs a method or a function only reports, before the
// engine is initialised, that it was called too early, changing nothing.

#include "console/dynamicTypes.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/particleEmitterNode.h"
#include "gameObjects/effects/precipitation.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "math/mathTypes.h"

#include <gtest/gtest.h>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Looks exports up by binding name, calls them through their raw addresses and reads the console
// capture to see whether each was refused. A test spells out the function pointer type itself, so
// that type must match the export's return value and argument record exactly; the cast from the
// address checks nothing.
class EffectsExportsTest : public ShapeFixture
{
protected:
   // Builds the whole error line for the call and clears the capture whether or not the line was
   // there. Each refusal is therefore matched once, and a line left by one export cannot satisfy
   // the check of the next. Calling it twice for one call gives false the second time.
   bool reported(const char* call)
   {
      const std::string line = std::string("EngineAPI: Engine not initialized when calling ") + call;
      const bool found = mCapture.has(ConsoleLogLevelError, line);
      mCapture.clear();
      return found;
   }
   // An unknown name gives a null pointer. The table in the first test includes the names that the
   // second test calls through without a check of their own.
   template<class F> static F exported(const char* name)
   {
      const EngineFunctionInfo* info = ConsoleTest::findExport(name);
      return info ? F(info->address()) : nullptr;
   }
};

TEST_F(EffectsExportsTest, EveryExportIsThereWithItsPrototype)
{
   struct Row
   {
      const char* binding;
      const char* prototype;
   };
   // A method's binding is "fn", the class, an underscore and the method, and its prototype starts
   // with "virtual" and leaves out the object. A global function has just "fn" before its name, as
   // in the last row. Renaming or retyping an exported parameter changes the prototype text and
   // needs its row changed too.
   const Row rows[] = {
       {"fnParticleData_reload", "virtual void reload()"},
       {"fnParticleData_create", "ParticleData* create()"},
       {"fnParticleData_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnParticleEmitterData_reload", "virtual void reload()"},
       {"fnParticleEmitterData_create", "ParticleEmitterData* create()"},
       {"fnParticleEmitterData_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnParticleEmitter_create", "ParticleEmitter* create()"},
       {"fnParticleEmitter_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnParticleEmitterNode_setActive", "virtual void setActive(bool active)"},
       {"fnParticleEmitterNode_setEmitterDataBlock",
        "virtual void setEmitterDataBlock(ParticleEmitterData* emitterDatablock)"},
       {"fnParticleEmitterNode_create", "ParticleEmitterNode* create()"},
       {"fnParticleEmitterNode_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnParticleEmitterNodeData_create", "ParticleEmitterNodeData* create()"},
       {"fnParticleEmitterNodeData_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnPrecipitation_modifyStorm", "virtual void modifyStorm(F32 percentage, F32 seconds)"},
       {"fnPrecipitation_setPercentage", "virtual void setPercentage(F32 percentage)"},
       {"fnPrecipitation_setTurbulence", "virtual void setTurbulence(F32 max, F32 speed, F32 seconds)"},
       {"fnPrecipitation_create", "Precipitation* create()"},
       {"fnPrecipitation_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnPrecipitationData_create", "PrecipitationData* create()"},
       {"fnPrecipitationData_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnSplash_create", "Splash* create()"},
       {"fnSplash_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnSplashData_create", "SplashData* create()"},
       {"fnSplashData_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnExplosionData_create", "ExplosionData* create()"},
       {"fnExplosionData_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnExplosion_create", "Explosion* create()"},
       {"fnExplosion_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnDebrisData_create", "DebrisData* create()"},
       {"fnDebrisData_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnDebris_create", "Debris* create()"},
       {"fnDebris_staticGetType", "const EngineTypeInfo* staticGetType()"},
       {"fnDebris_init", "virtual bool init(const char* inputPosition, const char* inputVelocity)"},
       {"fncalcExplosionCoverage", "F32 calcExplosionCoverage(Point3F pos, S32 id, U32 covMask)"},
   };
   // A wrong row does not stop the loop, so one run shows every mismatch. The binding is printed
   // because many rows share the same prototype text.
   for (const Row& row : rows)
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.binding), row.prototype) << row.binding;
   // The class records answer before the engine is initialised.
   typedef const EngineTypeInfo* (*StaticGetType)();
   // This export takes no argument record and is called with no engine scope open, unlike the
   // method exports in the next test.
   auto explosionType = exported<StaticGetType>("fnExplosion_staticGetType");
   ASSERT_NE(explosionType, nullptr);
   EXPECT_EQ(explosionType(), Explosion::staticGetType());
   // Each of the four classes has two console types, one for the object and one ending in Ref, and
   // both are looked up by their text names.
   for (const char* name : {"TypeExplosion", "TypeExplosionRef", "TypeExplosionData", "TypeExplosionDataRef",
                            "TypeDebris", "TypeDebrisRef", "TypeDebrisData", "TypeDebrisDataRef"})
      EXPECT_NE(ConsoleBaseType::lookupByName(name), nullptr) << name;
}

// Sets up live objects, calls each export with arguments that would change them if it ran, and
// checks the report and, where there is a getter, the unchanged state. Two of the calls are then
// repeated with the engine started.
TEST_F(EffectsExportsTest, MethodsCalledBeforeTheEngineStartsOnlySaySo)
{
   // EarlySpark comes first because EarlySparks refers to it by name.
   eval("datablock ParticleData(EarlySpark) {};"
        "datablock ParticleEmitterData(EarlySparks) { particles = \"EarlySpark\"; };"
        "datablock ParticleEmitterNodeData(EarlyNodeData) {};"
        "datablock PrecipitationData(EarlyRain) {};"
        "datablock DebrisData(EarlyChunk) {};");
   auto* spark = Sim::lookupObjectOf<ParticleData>("EarlySpark");
   auto* sparks = Sim::lookupObjectOf<ParticleEmitterData>("EarlySparks");
   ParticleEmitterNode* node = new ParticleEmitterNode();
   // The datablock is assigned before registration, so it is already in place when the object is
   // added.
   node->assignDataBlock(Sim::lookupObjectOf<GameBaseData>("EarlyNodeData"));
   ASSERT_TRUE(node->registerWithSim());
   Precipitation* storm = new Precipitation();
   storm->assignDataBlock(Sim::lookupObjectOf<GameBaseData>("EarlyRain"));
   ASSERT_TRUE(storm->registerWithSim());
   // The debris is not registered with the simulation, which is why it ends with a plain delete
   // below while the node and the storm go through deleteObject.
   Debris* piece = new Debris();
   // Drops whatever the setup printed, so the checks below see lines from the export calls alone.
   mCapture.clear();

   // An export takes one record holding its arguments in order, the object first; the braces at
   // the call build that record.
   typedef void (*Reload)(EngineArgRecord<ParticleData*>);
   exported<Reload>("fnParticleData_reload")({spark});
   EXPECT_TRUE(reported("ParticleData::reload"));
   typedef void (*EmitterReload)(EngineArgRecord<ParticleEmitterData*>);
   exported<EmitterReload>("fnParticleEmitterData_reload")({sparks});
   EXPECT_TRUE(reported("ParticleEmitterData::reload"));
   typedef void (*SetActive)(EngineArgRecord<ParticleEmitterNode*, bool>);
   exported<SetActive>("fnParticleEmitterNode_setActive")({node, false});
   EXPECT_TRUE(reported("ParticleEmitterNode::setActive"));
   // A new node is active, so a call with false that got through would show here.
   EXPECT_TRUE(node->isActive());
   typedef void (*SetEmitter)(EngineArgRecord<ParticleEmitterNode*, ParticleEmitterData*>);
   exported<SetEmitter>("fnParticleEmitterNode_setEmitterDataBlock")({node, sparks});
   EXPECT_TRUE(reported("ParticleEmitterNode::setEmitterDataBlock"));
   EXPECT_EQ(node->emitterDataBlock(), nullptr);
   typedef void (*ModifyStorm)(EngineArgRecord<Precipitation*, F32, F32>);
   exported<ModifyStorm>("fnPrecipitation_modifyStorm")({storm, 0.25f, 0.0f});
   EXPECT_TRUE(reported("Precipitation::modifyStorm"));
   typedef void (*SetPercentage)(EngineArgRecord<Precipitation*, F32>);
   exported<SetPercentage>("fnPrecipitation_setPercentage")({storm, 0.25f});
   EXPECT_TRUE(reported("Precipitation::setPercentage"));
   // One check serves both storm calls: each asked for 0.25 and the storm still stands at 1.
   EXPECT_EQ(storm->percentage(), 1.0f);
   typedef void (*SetTurbulence)(EngineArgRecord<Precipitation*, F32, F32, F32>);
   exported<SetTurbulence>("fnPrecipitation_setTurbulence")({storm, 2.0f, 3.0f, 0.0f});
   EXPECT_TRUE(reported("Precipitation::setTurbulence"));
   // Texts cross the interface as UTF-16.
   typedef bool (*Init)(EngineArgRecord<Debris*, const UTF16*, const UTF16*>);
   // A refused call still has to return something: false here, and 0 for the coverage function
   // below.
   EXPECT_FALSE(exported<Init>("fnDebris_init")({piece, u"4 5 6", u"1 2 3"}));
   EXPECT_TRUE(reported("Debris::init"));
   EXPECT_EQ(piece->transformPosition(), Point3F(0, 0, 0));
   // A global function has no object, so its record starts with the first real argument.
   typedef F32 (*Coverage)(EngineArgRecord<Point3F, S32, U32>);
   EXPECT_EQ(exported<Coverage>("fncalcExplosionCoverage")({Point3F(0, 0, 0), 0, 0}), 0.0f);
   EXPECT_TRUE(reported("calcExplosionCoverage"));

   // Once started, the same calls run.
   {
      // The engine counts as initialised while this object lives; the braces end that before the
      // objects are deleted.
      ConsoleTest::EngineInitializedScope started;
      // The arguments are the same as in the refused call, so the engine's state is the one thing
      // that differs. The first text becomes the position, "4 5 6" giving the point (4, 5, 6).
      EXPECT_TRUE(exported<Init>("fnDebris_init")({piece, u"4 5 6", u"1 2 3"}));
      EXPECT_EQ(piece->transformPosition(), Point3F(4, 5, 6));
      exported<SetActive>("fnParticleEmitterNode_setActive")({node, false});
      EXPECT_FALSE(node->isActive());
   }
   delete piece;
   storm->deleteObject();
   node->deleteObject();
}
} // namespace
