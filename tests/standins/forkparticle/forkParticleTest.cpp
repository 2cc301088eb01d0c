// The particle kit stand-in on its own: effect files read or refused as a whole, textures listed in
// order, the three global systems, and an emitter's life from start through stop or kill to finished.

#include "forkParticle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace
{
// The byte count goes along with the text, so a zero byte inside it reaches the reader instead of
// ending the text early. The result is null on refusal, and a non-null result counts as a user of
// the effect for as long as the caller keeps it.
std::shared_ptr<const FrkEffect> load(const std::string& name, const std::string& text,
                                      std::string* error = nullptr)
{
   std::string reason;
   auto effect = FrkDataServer::instance().loadEffect(name, text.data(), text.size(), reason);
   if (error)
      *error = reason;
   return effect;
}

// Start transforms are row-major with the position in elements 3, 7 and 11, so this one places an
// emitter at the origin, unturned.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kUnitScale[3] = {1, 1, 1};

// The systems and the data server are process-wide, so whatever one test leaves in them would be
// seen by the next. Emptying both after each test lets tests reuse effect names and count
// instances from zero.
class ForkParticleTest : public testing::Test
{
protected:
   void TearDown() override
   {
      // Instances hold on to their effects, so they go before the server's cache is emptied. Raw
      // instance pointers a test still has are dead from here on.
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }
};
} // namespace

TEST_F(ForkParticleTest, AFileGivesItsValuesAndItsTexturesInOrder)
{
   // The text mixes a comment, a blank line before the header, a carriage return, a double space
   // and a trailing space. None of these may end up in a value or a file name.
   auto effect = load("spark", "# a spark\n\npsb 1\ntexture art/spark.png\r\ntexture  art/glow.png \n"
                               "rate 20\nlife 0.5\nduration 2\nmaxParticles 8\n");
   ASSERT_NE(effect, nullptr);
   EXPECT_EQ(effect->textureCount(), 2u);
   EXPECT_EQ(effect->textureFileName(0), "art/spark.png");
   EXPECT_EQ(effect->textureFileName(1), "art/glow.png");
   // An index one past the last texture gives an empty name rather than a failure.
   EXPECT_EQ(effect->textureFileName(2), "");
   EXPECT_FLOAT_EQ(effect->data().rate, 20.0f);
   EXPECT_FLOAT_EQ(effect->data().life, 0.5f);
   EXPECT_FLOAT_EQ(effect->data().duration, 2.0f);
   EXPECT_EQ(effect->data().maxParticles, 8u);
   EXPECT_EQ(FrkDataServer::instance().findEffect("spark"), effect);

   // The defaults, and no texture at all.
   auto plain = load("plain", "psb 1");
   // The header alone is a complete file, even without a line break at its end.
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->textureCount(), 0u);
   EXPECT_FLOAT_EQ(plain->data().rate, 10.0f);
   EXPECT_EQ(plain->data().maxParticles, 256u);
}

TEST_F(ForkParticleTest, AnyFaultRefusesTheWholeFileWithItsReason)
{
   // One texture more than the 64 allowed. The names all differ, so the count cannot shrink by
   // merging equal ones.
   std::string sixtyFive = "psb 1\n";
   for (int i = 0; i < 65; i++)
      sixtyFive += "texture t" + std::to_string(i) + ".png\n";
   // Each row breaks one rule. The header must come first, even before a valid rate; a number must
   // use up its whole word, so 1x fails; and the line limit covers comments too. The last row is
   // also one overlong line, yet it must report the file size, so that check comes before any line
   // is looked at.
   const struct
   {
      // A std::string rather than a char pointer, because one row holds a zero byte. Its length of
      // 14 is given by hand: 6 for the header line, 6 for the rate, then the zero and the line
      // break.
      std::string text;
      // Only a part of the expected message, searched for within the full error text.
      const char* reason;
   } cases[] = {
       {"", "not a version 1 effect file"},
       {"rate 3\npsb 1\n", "not a version 1 effect file"},
       {"psb 2\n", "not a version 1 effect file"},
       {"psb 1\ncolour red\n", "unknown keyword"},
       {"psb 1\ntexture ../../secret.png\n", "texture name refused"},
       {"psb 1\ntexture /etc/passwd\n", "texture name refused"},
       {"psb 1\ntexture game:/x.png\n", "texture name refused"},
       {"psb 1\ntexture \n", "texture name refused"},
       {std::string("psb 1\ntexture a\x01.png\n"), "texture name refused"},
       {sixtyFive, "more than 64 textures"},
       {"psb 1\nrate 10001\n", "out of range"},
       {"psb 1\nrate nan\n", "out of range"},
       {"psb 1\nlife -1\n", "out of range"},
       {"psb 1\nlife 1x\n", "out of range"},
       {"psb 1\nduration inf\n", "out of range"},
       {"psb 1\nmaxParticles 0\n", "out of range"},
       {"psb 1\nmaxParticles 2.5\n", "out of range"},
       {"psb 1\nrate 1\nrate 2\n", "given twice"},
       {"psb 1\n" + std::string(300, '#') + "\n", "longer than 256 bytes"},
       {std::string("psb 1\nrate 1\0\n", 14), "zero byte"},
       {std::string(1024 * 1024 + 1, '#'), "larger than 1 MB"},
   };
   for (const auto& c : cases)
   {
      std::string error;
      EXPECT_EQ(load("bad", c.text, &error), nullptr) << c.reason;
      EXPECT_NE(error.find(c.reason), std::string::npos) << "got '" << error << "' for " << c.reason;
   }
   // Every row used the same name, so a single entry left behind by any refused file would show up
   // here.
   EXPECT_EQ(FrkDataServer::instance().findEffect("bad"), nullptr);
}

TEST_F(ForkParticleTest, ThereAreThreeSystemsEachUpdatingOnlyItsOwnInstances)
{
   EXPECT_EQ(FrkParticleSystem::global(-1), nullptr);
   EXPECT_EQ(FrkParticleSystem::global(3), nullptr);
   auto effect = load("fire", "psb 1\nrate 10\nlife 10\n");
   ASSERT_NE(effect, nullptr);
   FrkEmitterInstance* instances[3] = {};
   for (int i = 0; i < 3; i++)
   {
      // The system owns the instance and the test only borrows the pointer, which stays good until
      // destroyInstance, or clear in TearDown.
      instances[i] = FrkParticleSystem::global(i)->createInstance(effect);
      ASSERT_NE(instances[i], nullptr);
      EXPECT_EQ(instances[i]->systemIndex(), i);
      ASSERT_TRUE(instances[i]->start(kIdentity, kUnitScale));
   }
   EXPECT_EQ(FrkParticleSystem::global(0)->createInstance(nullptr), nullptr);
   // Rate 10 over half a second gives 5 particles in system 1. All three instances are started, so
   // the zero counts in the others can only come from their not being updated.
   FrkParticleSystem::global(1)->update(0.5f);
   EXPECT_EQ(instances[0]->particleCount(), 0u);
   EXPECT_EQ(instances[1]->particleCount(), 5u);
   EXPECT_EQ(instances[2]->particleCount(), 0u);
   // The pointer in instances[2] must not be used after this call.
   FrkParticleSystem::global(2)->destroyInstance(instances[2]);
   EXPECT_EQ(FrkParticleSystem::global(2)->instanceCount(), 0u);
}

TEST_F(ForkParticleTest, AnEmitterStopsOrIsKilledAndThenFinishes)
{
   auto effect = load("smoke", "psb 1\nrate 4\nlife 1\nmaxParticles 3\n");
   FrkParticleSystem* system = FrkParticleSystem::global(0);
   FrkEmitterInstance* emitter = system->createInstance(effect);
   // An instance that has never been started already counts as finished, so being finished does
   // not prove that it ever ran.
   EXPECT_TRUE(emitter->isFinished());

   // A start at a transform that is not finite, or a flat scale, fails.
   float bad[16];
   std::copy(kIdentity, kIdentity + 16, bad);
   // Element 3 is the x position, so a single bad number in the transform is enough to refuse the
   // start.
   bad[3] = std::numeric_limits<float>::quiet_NaN();
   EXPECT_FALSE(emitter->start(bad, kUnitScale));
   // Zero on one axis is enough to make the scale flat.
   const float flat[3] = {1, 0, 1};
   EXPECT_FALSE(emitter->start(kIdentity, flat));
   EXPECT_FALSE(emitter->isEmitting());

   float placed[16];
   std::copy(kIdentity, kIdentity + 16, placed);
   placed[3] = 5.0f;
   ASSERT_TRUE(emitter->start(placed, kUnitScale));
   EXPECT_FLOAT_EQ(emitter->position()[0], 5.0f);
   system->update(1.0f);
   // Four spawned in the second, capped at three alive.
   EXPECT_EQ(emitter->particleCount(), 3u);
   EXPECT_FALSE(emitter->isFinished());

   // Stopped: the particles live out their second, then it has finished.
   emitter->stopEmitting();
   // A particle does not age in the update that spawns it, so these three are now 0.5 old with a
   // life of 1. The next half second brings them to exactly 1, and reaching the life removes them.
   system->update(0.5f);
   EXPECT_FALSE(emitter->isFinished());
   system->update(0.5f);
   EXPECT_EQ(emitter->particleCount(), 0u);
   EXPECT_TRUE(emitter->isFinished());

   // Killed: finished at once.
   ASSERT_TRUE(emitter->start(kIdentity, kUnitScale));
   // The finished instance has been started again without being recreated. Rate 4 over half a
   // second spawns particles with half their life left, so only the kill can explain the finish
   // below.
   system->update(0.5f);
   EXPECT_GT(emitter->particleCount(), 0u);
   emitter->kill();
   EXPECT_TRUE(emitter->isFinished());
}

TEST_F(ForkParticleTest, AnEffectWithADurationStopsEmittingByItself)
{
   // With life 0.25 and duration 0.5, emission ends at 0.5 while the last particles are still new.
   // They need one more quarter second, so the effect finishes at 0.75 and not when emission
   // stops.
   auto effect = load("burst", "psb 1\nrate 10\nlife 0.25\nduration 0.5\n");
   FrkParticleSystem* system = FrkParticleSystem::global(2);
   FrkEmitterInstance* emitter = system->createInstance(effect);
   ASSERT_TRUE(emitter->start(kIdentity, kUnitScale));
   system->update(0.25f);
   EXPECT_TRUE(emitter->isEmitting());
   system->update(0.25f);
   EXPECT_FALSE(emitter->isEmitting());
   system->update(0.25f);
   EXPECT_TRUE(emitter->isFinished());
   // Reloading the effect under its name leaves running instances their own copy.
   auto reloaded = load("burst", "psb 1\nrate 1\n");
   // The name now leads to a new object, while the instance keeps the old one alive and goes on
   // using it.
   EXPECT_NE(reloaded, effect);
   EXPECT_EQ(emitter->effect(), effect.get());
   // Updates with times that make no sense change nothing.
   ASSERT_TRUE(emitter->start(kIdentity, kUnitScale));
   system->update(-1.0f);
   // Had this time been counted, it would have passed the duration of 0.5 and ended the emission,
   // so the check that it still emits covers the clock as well as the spawning.
   system->update(std::numeric_limits<float>::infinity());
   EXPECT_EQ(emitter->particleCount(), 0u);
   EXPECT_TRUE(emitter->isEmitting());
}

namespace
{
/// An emitter section with the given body lines.
std::string section(const std::string& name, const std::string& body)
{
   // The body must be empty or end in a line break, otherwise the closing word would run into its
   // last line.
   return "emitter " + name + "\n" + body + "end\n";
}
} // namespace

TEST_F(ForkParticleTest, EmitterSectionsGiveTheFieldsTheRendererReads)
{
   // The doubled backslashes in this source put two real backslashes into the file, and the
   // texture name must keep both. Flags are given in hexadecimal and sizes in decimal.
   auto effect = load("fire", "psb 1\n" +
                                  section("flame", "shape 3\nflags 0x80000\nflags2 0x200\nsizeScale 2 0.5\n"
                                                   "colour 1 0.5 0.25 1\nframe fx\\\\flame.png 0 0 0.5 0.5\n"
                                                   "frame art/flame2.png 0.5 0 1 0.5\nscroll 0.1 0\n"
                                                   "point 1 2 3\npoint 4 5 6\n") +
                                  section("smoke", "frame smoke.png 0 0 1 1\n"));
   ASSERT_NE(effect, nullptr);
   const PsbEffectData& data = effect->data();
   ASSERT_EQ(data.emitters.size(), 2u);
   const PsbEmitterData& flame = data.emitters[0];
   EXPECT_EQ(flame.name, "flame");
   // The flags value 0x80000 selects no shape, so the shape byte 3 decides.
   EXPECT_EQ(flame.shape(), PsbEmitterData::Triangle);
   EXPECT_EQ(flame.flags, 0x80000u);
   EXPECT_TRUE(flame.scrollsTexture());
   EXPECT_FLOAT_EQ(flame.sizeScale[0], 2.0f);
   EXPECT_FLOAT_EQ(flame.colour[2], 0.25f);
   ASSERT_EQ(flame.frames.size(), 2u);
   EXPECT_FLOAT_EQ(flame.frames[1].rect[0], 0.5f);
   // The path is one flat list with three numbers to a point, so two points make six entries.
   EXPECT_EQ(flame.path.size(), 6u);
   // The frames' textures join the effect's list once each, in order.
   ASSERT_EQ(effect->textureCount(), 3u);
   EXPECT_EQ(effect->textureFileName(0), "fx\\\\flame.png");
   EXPECT_EQ(effect->textureFileName(2), "smoke.png");
}

TEST_F(ForkParticleTest, TheShapeComesFromTheFlagsBeforeTheShapeByte)
{
   // The rows fix an order of precedence. SquareShape beats RibbonShape and byte 4; RibbonShape
   // beats byte 3 but loses to byte 1, so the square tests, flag or byte, come before the ribbon
   // flag. Bytes 0, 5 and 255 fall back to Diamond.
   const struct
   {
      uint32_t flags;
      unsigned byte;
      PsbEmitterData::Shape shape;
   } rows[] = {
       {0, 0, PsbEmitterData::Diamond},
       {0, 1, PsbEmitterData::Square},
       {0, 2, PsbEmitterData::Ribbon},
       {0, 3, PsbEmitterData::Triangle},
       {0, 4, PsbEmitterData::Point},
       {0, 5, PsbEmitterData::Diamond},
       {0, 255, PsbEmitterData::Diamond},
       {PsbEmitterData::SquareShape, 4, PsbEmitterData::Square},
       {PsbEmitterData::RibbonShape, 3, PsbEmitterData::Ribbon},
       {PsbEmitterData::SquareShape | PsbEmitterData::RibbonShape, 0, PsbEmitterData::Square},
       {PsbEmitterData::RibbonShape, 1, PsbEmitterData::Square},
   };
   for (const auto& row : rows)
   {
      PsbEmitterData data;
      data.flags = row.flags;
      data.shapeByte = row.byte;
      // The message names the failing row, with both numbers in hexadecimal, so byte 255 prints as
      // ff.
      EXPECT_EQ(data.shape(), row.shape) << std::hex << row.flags << " " << row.byte;
   }
}

TEST_F(ForkParticleTest, ChildrenAreResolvedByNameAndRunBelowTheirParent)
{
   // The root names its children before their sections appear, so names can only be resolved once
   // the sections are read. The emitters keep file order: root 0, leafA 1, leafB 2, twig 3, other
   // 4.
   auto effect = load("tree", "psb 1\n" + section("root", "child leafA\nchild leafB\n") +
                                  section("leafA", "child twig\n") + section("leafB", "") + section("twig", "") +
                                  section("other", ""));
   ASSERT_NE(effect, nullptr);
   const auto& emitters = effect->data().emitters;
   // The file never sets ChildOnly itself; the reader marks each section that another one names as
   // a child.
   EXPECT_FALSE(emitters[0].flags & PsbEmitterData::ChildOnly);
   EXPECT_TRUE(emitters[1].flags & PsbEmitterData::ChildOnly);
   EXPECT_TRUE(emitters[3].flags & PsbEmitterData::ChildOnly);
   EXPECT_FALSE(emitters[4].flags & PsbEmitterData::ChildOnly);

   FrkEmitterInstance* instance = FrkParticleSystem::global(0)->createInstance(effect);
   // Only root and other are named by no parent, so they alone run at the top level.
   ASSERT_EQ(instance->topLevel().size(), 2u);
   const FrkEmitter* root = instance->topLevel()[0];
   EXPECT_EQ(root->data().name, "root");
   ASSERT_NE(root->firstChild(), nullptr);
   EXPECT_EQ(root->firstChild()->data().name, "leafA");
   EXPECT_EQ(root->firstChild()->firstChild()->data().name, "twig");
   // Siblings follow the order of the child lines in the parent's section.
   EXPECT_EQ(root->firstChild()->nextSibling()->data().name, "leafB");
   EXPECT_EQ(root->firstChild()->nextSibling()->nextSibling(), nullptr);
   EXPECT_EQ(instance->topLevel()[1]->data().name, "other");
   // Each section is used exactly once here, so five sections make five running emitters.
   EXPECT_EQ(instance->emitters().size(), 5u);
}

TEST_F(ForkParticleTest, BadSectionsRefuseTheWholeFile)
{
   // The tree text needs only 13 sections, but each of l0 to l11 names the next one twice. That
   // makes 4096 copies of l12 and 8191 emitters in all, so the limit has to apply to the expanded
   // tree and not to the section count.
   std::string manyFrames, manyEmitters = "psb 1\n", deep = "psb 1\n", manyPoints;
   for (int i = 0; i < 65; i++)
      manyFrames += "frame f" + std::to_string(i) + ".png 0 0 1 1\n";
   for (int i = 0; i < 257; i++)
      manyEmitters += section("e" + std::to_string(i), "");
   // Twelve levels of two children each expand past 4096 emitters.
   for (int i = 0; i < 13; i++)
      deep += section("l" + std::to_string(i),
                      i < 12 ? "child l" + std::to_string(i + 1) + "\nchild l" + std::to_string(i + 1) + "\n" : "");
   // One point more than the limit of 4096.
   for (int i = 0; i < 4097; i++)
      manyPoints += "point 0 0 0\n";
   // Several rows sit just past a limit: shape 256 does not fit a byte and 0x100000000 does not
   // fit 32 bits. A frame with too few numbers is reported as out of range, and a section naming
   // itself is the shortest cycle.
   const struct
   {
      std::string text;
      const char* reason;
   } cases[] = {
       {"psb 1\nemitter a\nrate 1\n", "has no end"},
       {"psb 1\n" + section("a", "child b\n"), "child emitter 'b' not found"},
       {"psb 1\n" + section("a", "child a\n"), "cycle"},
       {"psb 1\n" + section("a", "child b\n") + section("b", "child a\n"), "cycle"},
       {deep, "expand past 4096"},
       {"psb 1\n" + section("a", manyFrames), "more than 64 frames"},
       {manyEmitters, "more than 256 emitters"},
       {"psb 1\n" + section("a", manyPoints), "more than 4096 path points"},
       {"psb 1\n" + section("a", "frame f.png 0 0 1.5 1\n"), "'frame' out of range"},
       {"psb 1\n" + section("a", "frame f.png -0.1 0 1 1\n"), "'frame' out of range"},
       {"psb 1\n" + section("a", "frame f.png 0 0 1\n"), "'frame' out of range"},
       {"psb 1\n" + section("a", "frame ../f.png 0 0 1 1\n"), "frame name refused"},
       {"psb 1\n" + section("a", "colour 1 1 nan 1\n"), "'colour' out of range"},
       {"psb 1\n" + section("a", "velocity 1 inf 0\n"), "'velocity' out of range"},
       {"psb 1\n" + section("a", "shape 256\n"), "'shape' out of range"},
       {"psb 1\n" + section("a", "shape 1.5\n"), "'shape' out of range"},
       {"psb 1\n" + section("a", "flags 0x100000000\n"), "'flags' out of range"},
       {"psb 1\n" + section("a", "flags -1\n"), "'flags' out of range"},
       {"psb 1\n" + section("a", "size 1\nsize 2\n"), "given twice"},
       {"psb 1\n" + section("a", "colour red\n"), "out of range"},
       {"psb 1\n" + section("a", "wobble 3\n"), "unknown keyword"},
       {"psb 1\nemitter ../x\nend\n", "emitter name refused"},
       {"psb 1\nreference /etc/x\n", "reference name refused"},
   };
   for (const auto& c : cases)
   {
      std::string error;
      EXPECT_EQ(load("bad", c.text, &error), nullptr) << c.reason;
      EXPECT_NE(error.find(c.reason), std::string::npos) << "got '" << error << "' for " << c.reason;
   }
   EXPECT_EQ(FrkDataServer::instance().findEffect("bad"), nullptr);
}

TEST_F(ForkParticleTest, TheWriterMakesFilesThatReadBackTheSame)
{
   PsbEffectData data;
   data.references.push_back("sparks");
   PsbEmitterData first;
   first.name = "first";
   first.flags = PsbEmitterData::Radial;
   first.flags2 = PsbEmitterData::ScrollsTexture;
   first.shapeByte = 2;
   // Values such as 0.1 and 0.3 have no exact binary form, so the writer must print enough digits
   // for the same float to come back.
   first.sizeScale[0] = 0.1f;
   first.colour[1] = 0.3f;
   first.velocity[2] = -7.25f;
   first.frames.push_back(PsbFrame{"a.png", {0.1f, 0.2f, 0.3f, 0.4f}});
   // Children are given by name only; the reader works out the indices, which are checked below.
   first.childNames.push_back("second");
   first.path = {1.0f, 2.0f, 3.0f};
   PsbEmitterData second;
   second.name = "second";
   second.maxParticles = 7;
   data.emitters = {first, second};
   const std::string text = writePsbEffect(data);
   PsbEffectData back;
   std::string error;
   ASSERT_TRUE(readPsbEffect(text.data(), text.size(), back, error)) << error;
   // Comparing the two texts covers every field the writer puts out, but would miss one it left
   // out. The checks that follow look at single fields for that reason.
   EXPECT_EQ(writePsbEffect(back), text);
   ASSERT_EQ(back.emitters.size(), 2u);
   EXPECT_EQ(back.references, data.references);
   EXPECT_EQ(back.emitters[0].shape(), PsbEmitterData::Ribbon);
   EXPECT_FLOAT_EQ(back.emitters[0].sizeScale[0], 0.1f);
   EXPECT_FLOAT_EQ(back.emitters[0].velocity[2], -7.25f);
   EXPECT_FLOAT_EQ(back.emitters[0].frames[0].rect[3], 0.4f);
   EXPECT_EQ(back.emitters[0].children, std::vector<size_t>{1});
   EXPECT_EQ(back.emitters[1].maxParticles, 7u);
   // This mark was not set above. The reader adds it because first names second as a child.
   EXPECT_TRUE(back.emitters[1].flags & PsbEmitterData::ChildOnly);
}

TEST_F(ForkParticleTest, EffectFileNamesAndTheCacheOf256)
{
   // The ending is added unless the name already has it, and the comparison heeds case: smoke.PSB
   // gets a second ending. A folder within the name is kept.
   const struct
   {
      const char* name;
      const char* file;
   } rows[] = {{"smoke", "core/art/ForkResourcesUni64/smoke.psb"},
               {"smoke.psb", "core/art/ForkResourcesUni64/smoke.psb"},
               {"smoke.PSB", "core/art/ForkResourcesUni64/smoke.PSB.psb"},
               {"fx/a", "core/art/ForkResourcesUni64/fx/a.psb"}};
   for (const auto& row : rows)
      EXPECT_EQ(FrkDataServer::effectFileName(row.name), row.file);

   // 256 effects in use fill the cache.
   std::vector<std::shared_ptr<const FrkEffect>> held;
   for (int i = 0; i < 256; i++)
   {
      // Keeping the returned pointer is what makes an effect count as in use, so none of these 256
      // may be dropped to make room.
      held.push_back(load("e" + std::to_string(i), "psb 1\n"));
      ASSERT_NE(held.back(), nullptr) << i;
   }
   std::string error;
   EXPECT_EQ(load("one-more", "psb 1\n", &error), nullptr);
   EXPECT_NE(error.find("256"), std::string::npos) << error;
   // A name already held is replaced, not refused.
   held[3] = load("e3", "psb 1\nrate 2\n");
   EXPECT_NE(held[3], nullptr);
   // An effect nobody uses any more gives its place up to a new one.
   held[7] = nullptr;
   held[7] = load("one-more", "psb 1\n");
   EXPECT_NE(held[7], nullptr);
   EXPECT_EQ(FrkDataServer::instance().findEffect("e7"), nullptr);
   EXPECT_EQ(FrkDataServer::instance().effectCount(), 256u);
   // All 256 places are in use once more, so the load fails as it did before.
   EXPECT_EQ(load("two-more", "psb 1\n", &error), nullptr);
   // The effects lose their users but remain cached, which is why e5 can still be found below.
   held.clear();

   // Users: each instance counts one.
   auto effect = FrkDataServer::instance().findEffect("e5");
   EXPECT_EQ(FrkDataServer::instance().users("e5"), 1); // 'effect' here
   FrkEmitterInstance* a = FrkParticleSystem::global(0)->createInstance(effect);
   FrkParticleSystem::global(1)->createInstance(effect);
   // The local pointer and the two instances make three. The cache's own hold on the effect is not
   // counted.
   EXPECT_EQ(FrkDataServer::instance().users("e5"), 3);
   FrkParticleSystem::global(0)->destroyInstance(a);
   EXPECT_EQ(FrkDataServer::instance().users("e5"), 2);
}

TEST_F(ForkParticleTest, ParticlesMoveTurnAndAgeAtTheEmittersPlace)
{
   auto effect = load("jet", "psb 1\n" + section("jet", "rate 2\nlife 10\nvelocity 0 1 0\nspin 0.5\nsize 3\n"
                                                        "offset 1 0 0\nparticleColour 1 0.5 0 1\n"
                                                        "frame f.png 0 0 1 1\nframe g.png 0 0 1 1\n"
                                                        "frameRate 1\n"));
   FrkParticleSystem* system = FrkParticleSystem::global(0);
   FrkEmitterInstance* instance = system->createInstance(effect);
   // Engine position (2, 3, 4) is kit (2, 4, -3); the node's scale 2 doubles the size.
   float placed[16];
   std::copy(kIdentity, kIdentity + 16, placed);
   // Engine (x, y, z) becomes kit (x, z, -y).
   placed[3] = 2, placed[7] = 3, placed[11] = 4;
   const float scale[3] = {2, 2, 2};
   ASSERT_TRUE(instance->start(placed, scale));
   system->update(0.5f);
   const FrkEmitter& jet = *instance->topLevel()[0];
   ASSERT_EQ(jet.particles().size(), 1u);
   const FrkParticle& p = jet.particles()[0];
   // The emitter's x of 2 plus the offset of 1. The node's scale of 2 doubles the size below but
   // leaves the offset alone, or this would be 4.
   EXPECT_FLOAT_EQ(p.position[0], 3.0f);
   // Still the starting height: the velocity does not act in the update that spawns the particle.
   EXPECT_FLOAT_EQ(p.position[1], 4.0f);
   EXPECT_FLOAT_EQ(p.position[2], -3.0f);
   EXPECT_FLOAT_EQ(p.size, 6.0f);
   EXPECT_FLOAT_EQ(p.colour[1], 0.5f);
   system->update(1.0f);
   // Rate 2 over one more second adds two particles to the first.
   ASSERT_EQ(jet.particles().size(), 3u);
   // Fetched anew, since the update has added particles to the list and may have moved its
   // contents. After one second of age this one has risen from 4 to 5, turned by 0.5 and reached
   // frame 1, while the newly spawned ones are still on frame 0.
   const FrkParticle& older = jet.particles()[0];
   EXPECT_FLOAT_EQ(older.position[1], 5.0f);
   EXPECT_FLOAT_EQ(older.rotation, 0.5f);
   EXPECT_EQ(older.frame, 1);
   EXPECT_EQ(jet.particles()[1].frame, 0);
   EXPECT_FLOAT_EQ(jet.runningTime(), 1.5f);
}

TEST_F(ForkParticleTest, ATimeLimitExpiresEmittersAndRestartNeedsAnUnfinishedEffect)
{
   auto effect = load("limit", "psb 1\nrate 10\nlife 0.5\n");
   FrkParticleSystem* system = FrkParticleSystem::global(1);
   FrkEmitterInstance* instance = system->createInstance(effect);
   EXPECT_FALSE(instance->restart()); // never started: finished
   ASSERT_TRUE(instance->start(kIdentity, kUnitScale));
   instance->emitters()[0].setTimeLimit(0.3f);
   // The first step ends at 0.2, short of the limit of 0.3, and the second at 0.4, beyond it.
   system->update(0.2f);
   EXPECT_TRUE(instance->isEmitting());
   system->update(0.2f);
   EXPECT_FALSE(instance->isEmitting());
   EXPECT_TRUE(instance->emitters()[0].isExpired());
   // Particles still live: a restart emits again.
   EXPECT_TRUE(instance->restart());
   EXPECT_TRUE(instance->isEmitting());
   EXPECT_FALSE(instance->emitters()[0].isExpired());
   instance->kill();
   // The kill removed the particles as well, so only a full start could bring the instance back.
   EXPECT_FALSE(instance->restart());
}

TEST_F(ForkParticleTest, SystemsCountTheirParticlesUpToTheirCapacity)
{
   // Each instance wants 10000 particles in a second and is held to 4096. Five of them would make
   // 20480, but the system takes 16384, exactly four full instances. The life of 60 keeps
   // particles from dying of age during the test.
   auto effect = load("flood", "psb 1\nrate 10000\nlife 60\nmaxParticles 4096\n");
   FrkParticleSystem* system = FrkParticleSystem::global(2);
   EXPECT_STREQ(system->name(), "PlanParticleSystem");
   EXPECT_STREQ(FrkParticleSystem::global(0)->name(), "GlobalParticleSystem");
   EXPECT_STREQ(FrkParticleSystem::global(1)->name(), "OutcomeParticleSystem");
   std::vector<FrkEmitterInstance*> instances;
   for (int i = 0; i < 5; i++)
   {
      instances.push_back(system->createInstance(effect));
      ASSERT_TRUE(instances.back()->start(kIdentity, kUnitScale));
   }
   system->update(1.0f);
   FrkParticleSystem::Metrics metrics = system->metrics();
   EXPECT_EQ(metrics.particles, FrkParticleSystem::Capacity);
   EXPECT_EQ(metrics.capacity, 16384u);
   EXPECT_EQ(metrics.effects, 5u);
   EXPECT_EQ(metrics.emitters, 5u);
   // Instances are served in the order they were created, so the last one finds nothing left. It
   // is still counted among the effects and emitters above.
   EXPECT_EQ(instances[4]->particleCount(), 0u);
   // Killing one frees its share for the others.
   instances[0]->kill();
   EXPECT_EQ(system->metrics().particles, FrkParticleSystem::Capacity - 4096);
   // The pointer in instances[1] is dead after this, while the killed instances[0] still belongs
   // to the system.
   system->destroyInstance(instances[1]);
   EXPECT_EQ(system->metrics().particles, FrkParticleSystem::Capacity - 2 * 4096);
   // The killed instance no longer emits; the starved one takes what is free.
   system->update(0.5f);
   // Rate 10000 over half a second asks for 5000, so the fifth instance fills to its own limit of
   // 4096. The total goes from 8192 to 12288.
   EXPECT_EQ(system->metrics().particles, FrkParticleSystem::Capacity - 4096);
   EXPECT_EQ(instances[4]->particleCount(), 4096u);
}

TEST_F(ForkParticleTest, TheKitMatrixRemapsAxesAndDropsScale)
{
   // A quarter turn about the engine's z axis, scaled by 3, at (1, 2, 3).
   const float rows[16] = {0, -3, 0, 1, 3, 0, 0, 2, 0, 0, 3, 3, 0, 0, 0, 1};
   float kit[16];
   // The input holds its axes in columns and the position in elements 3, 7 and 11; the result
   // holds axes in rows and the position in elements 12 to 14. Position (1, 2, 3) therefore comes
   // out as (1, 3, -2), and each axis of length 3 comes out with length 1.
   frkKitMatrix(rows, kit);
   // Kit x is engine x turned onto engine y: kit (0, 0, -1).
   const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 3, -2, 1};
   // A small tolerance, because taking out the scale can round.
   for (int i = 0; i < 16; i++)
      EXPECT_NEAR(kit[i], expected[i], 1e-6f) << i;
}
