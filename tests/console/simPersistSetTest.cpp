/*
 * Checks how a SimObject gets, shows and gives up its persistent identity, and how a SimPersistSet
 * maps UUIDs to members and back. Objects receive an ID through assignPersistentId or the
 * persistentId field, and both lead to the SimPersistID that SimPersistSet later matches. UUIDs
 * with no object yet stay pending in the set until it is resolved or written. The write tests
 * compare the script text exactly, and one evaluates it again to rebuild the set.
 */
#include "console/simPersistSet.h"

#include "console/scriptTestSupport.h"
#include "console/simPersistID.h"

#include <string>

using ScriptRunTest::ScriptFixture;

namespace
{
const char* const kUuidA = "6f1c2a40-1d2b-11ee-8000-0a1b2c3d4e5f";
const char* const kUuidB = "6f1c2a41-1d2b-11ee-8000-0a1b2c3d4e5f";

Korvex::UUID uuidOf(const char* text)
{
   // Nothing here checks that the text parsed, so pass only well-formed UUID text.
   Korvex::UUID uuid;
   uuid.fromString(text);
   return uuid;
}

// The object must already have a persistent ID, because the pointer is dereferenced without a
// check.
std::string uuidTextOf(SimObject* object)
{
   return object->getPersistentId()->getUUID().toString().chars();
}
} // namespace

TEST_F(ScriptFixture, AnObjectKeepsTheIdentityItIsGivenAndDropsItWhenDeleted)
{
   SimObject* object = SimTest::make<SimObject>();
   EXPECT_EQ(SimTest::callMethod(object, {"getFieldValue", "persistentId"}), "");
   SimTest::callMethod(object, {"assignPersistentId"});
   SimPersistID* identity = object->getPersistentId();
   ASSERT_NE(identity, nullptr);
   // The UUID is copied by value so that it can still be looked up after the object is deleted.
   const Korvex::UUID uuid = identity->getUUID();
   EXPECT_EQ(SimPersistID::find(uuid), identity);
   EXPECT_EQ(identity->getObject(), object);
   // A second assignment must keep the same identity rather than replace it.
   SimTest::callMethod(object, {"assignPersistentId"});
   EXPECT_EQ(object->getPersistentId(), identity);

   object->deleteObject();
   EXPECT_EQ(SimPersistID::find(uuid), nullptr);
}

TEST_F(ScriptFixture, ThePersistentIdFieldBindsAWaitingIdentityAndRefusesSecondUses)
{
   SimPersistID* waiting = SimPersistID::findOrCreate(uuidOf(kUuidA));
   // This reference keeps the identity alive after the object goes, so line-by-line checks on it
   // stay valid until decRefCount gives it up and find returns null.
   waiting->incRefCount();
   SimObject* object = SimTest::make<SimObject>();
   object->storeFieldValue(ConsoleTest::intern("persistentId"), nullptr, kUuidA);
   EXPECT_EQ(object->getPersistentId(), waiting);
   EXPECT_EQ(waiting->getObject(), object);
   EXPECT_EQ(SimTest::callMethod(object, {"getFieldValue", "persistentId"}), kUuidA);

   // Two different refusals follow: this object already holds kUuidA and may not change it, while
   // the second object has no ID but asks for one in use.
   object->storeFieldValue(ConsoleTest::intern("persistentId"), nullptr, kUuidB);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "SimObject::_setPersistentID - cannot set a persistent ID on "
                            "an object that already has a persistent ID assigned."));
   SimObject* other = SimTest::make<SimObject>("PidOther");
   other->storeFieldValue(ConsoleTest::intern("persistentId"), nullptr, kUuidA);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError,
                    std::string("SimObject::_setPersistentID - UUID is already used by another object: '") +
                        kUuidA + "' -> " + object->getIdString() + ":SimObject ()"));
   EXPECT_EQ(other->getPersistentId(), nullptr);

   object->deleteObject();
   EXPECT_EQ(waiting->getObject(), nullptr);
   waiting->decRefCount();
   EXPECT_EQ(SimPersistID::find(uuidOf(kUuidA)), nullptr);
}

TEST_F(ScriptFixture, APersistSetPicksUpObjectsLoadedAfterIt)
{
   // Arguments are counted from zero after the name, so the bad text is index 1. It is reported
   // and dropped, while the good UUID before it is kept as the one pending entry.
   eval(("new SimPersistSet(PsLate, \"" + std::string(kUuidA) + "\", \"not-a-uuid\");").c_str());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "SimPersistSet::processArguments - could not read UUID at index 1: not-a-uuid"));
   SimPersistSet* set = Sim::lookupObjectOf<SimPersistSet>("PsLate");
   ASSERT_NE(set, nullptr);
   EXPECT_EQ(set->size(), 0u);
   EXPECT_EQ(set->pendingCount(), 1u);

   // Creating the matching object does not fill the set by itself; the set stays empty until
   // resolvePersistentIds runs.
   eval(("new ScriptObject(PsLoaded) { persistentId = \"" + std::string(kUuidA) + "\"; };").c_str());
   EXPECT_EQ(set->size(), 0u);
   eval("PsLate.resolvePersistentIds();");
   EXPECT_EQ(set->size(), 1u);
   EXPECT_EQ(set->pendingCount(), 0u);
   EXPECT_EQ(set->at(0), Sim::lookupObject("PsLoaded"));

   // PsLoaded already exists here, so the UUID resolves during construction, and naming it twice
   // still yields one member.
   eval(("new SimPersistSet(PsTwice, \"" + std::string(kUuidA) + "\", \"" + kUuidA + "\");").c_str());
   EXPECT_EQ(Sim::lookupObjectOf<SimSet>("PsTwice")->size(), 1u);
}

TEST_F(ScriptFixture, APersistSetIsWrittenAsTheUUIDsOfItsMembers)
{
   SimPersistSet* set = SimTest::make<SimPersistSet>();
   SimObject* first = SimTest::make<SimObject>();
   SimObject* second = SimTest::make<SimObject>();
   SimObject* anonymous = SimTest::make<SimObject>();
   set->addObject(first);
   set->addObject(second);
   // The qualified call goes straight to SimSet's version. A member added this way appears in the
   // text neither as a UUID nor as a nested object.
   set->SimSet::addObject(anonymous);
   const std::string text = SimTest::written([&](Stream& stream) { set->write(stream, 1); });
   // Indent 1 gives three leading spaces, and an unnamed set leaves nothing before the first
   // comma.
   EXPECT_EQ(text.substr(0, text.find('\n') + 1),
             "   new SimPersistSet(,\"" + uuidTextOf(first) + "\",\"" + uuidTextOf(second) + "\") {\r\n");
   EXPECT_EQ(text.find("new SimObject"), std::string::npos);
   // Seven characters are three spaces, the closing brace and semicolon, and the CR LF pair.
   EXPECT_EQ(text.substr(text.size() - 7), "   };\r\n");

   set->assignName("PsNamed");
   EXPECT_EQ(
       SimTest::written([&](Stream& stream) { set->write(stream, 0); }).find("new SimPersistSet(PsNamed,\""),
       0u);
}

TEST_F(ScriptFixture, ATransientPersistSetIsWrittenWithItsMembersAndAnError)
{
   SimPersistSet* set = SimTest::make<SimPersistSet>("PsTransient");
   // Saving is turned off before the member is added, so adding it assigns no persistent ID. With
   // no UUID to write, the member itself goes into the body and an error is logged.
   set->allowSaving(false);
   SimObject* member = SimTest::make<SimObject>();
   set->addObject(member);
   EXPECT_EQ(member->getPersistentId(), nullptr);
   std::string text = SimTest::written([&](Stream& stream) { set->write(stream, 0); });
   EXPECT_NE(text.find("new SimObject()"), std::string::npos);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, std::string("SimPersistSet::write - transient set being saved: ") +
                                              set->getIdString() + ":SimPersistSet (PsTransient)"));
}

TEST_F(ScriptFixture, ASavedPersistSetReadsBackWithItsMembers)
{
   eval("new ScriptObject(PsMember); new SimPersistSet(PsSaved); PsSaved.add(PsMember);");
   SimObject* member = Sim::lookupObject("PsMember");
   std::string text =
       SimTest::written([&](Stream& stream) { Sim::lookupObject("PsSaved")->write(stream, 0); });
   // Only the set is deleted. The member must stay alive so that the UUID in the saved text finds
   // it again.
   eval("PsSaved.delete();");
   eval(text.c_str());
   SimSet* set = Sim::lookupObjectOf<SimSet>("PsSaved");
   ASSERT_NE(set, nullptr);
   EXPECT_TRUE(set->isMember(member));
}

TEST_F(ScriptFixture, WritingAPersistSetResolvesPendingIdsAndHonoursSelectedOnly)
{
   eval(("new SimPersistSet(PsPending, \"" + std::string(kUuidA) + "\");").c_str());
   eval(("new ScriptObject(PsArrived) { persistentId = \"" + std::string(kUuidA) + "\"; };").c_str());
   SimPersistSet* set = Sim::lookupObjectOf<SimPersistSet>("PsPending");
   ASSERT_NE(set, nullptr);
   ASSERT_EQ(set->pendingCount(), 1u);

   // The set is not selected yet, so this write gives no text and must leave the pending UUID
   // unresolved.
   EXPECT_EQ(SimTest::written([&](Stream& stream) { set->write(stream, 0, SimObject::SelectedOnly); }), "");
   EXPECT_EQ(set->pendingCount(), 1u) << "an unselected set is not visited at all";

   // A full write resolves first, so PsArrived becomes a member without any call to
   // resolvePersistentIds.
   const std::string text = SimTest::written([&](Stream& stream) { set->write(stream, 0); });
   EXPECT_EQ(set->pendingCount(), 0u);
   EXPECT_TRUE(set->isMember(Sim::lookupObject("PsArrived")));
   EXPECT_EQ(text.substr(0, text.find('\n') + 1),
             "new SimPersistSet(PsPending,\"" + std::string(kUuidA) + "\") {\r\n");

   set->markSelected(true);
   EXPECT_EQ(SimTest::written([&](Stream& stream) { set->write(stream, 0, SimObject::SelectedOnly); }), text);
}
