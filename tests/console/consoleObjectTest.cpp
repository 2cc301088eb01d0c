#include "console/consoleObject.h"

#include "console/consoleTypes.h"
#include "consoleTestSupport.h"
#include "core/strings/stringFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace
{
class ConsoleTestRangeValidator : public TypeValidator
{
public:
   void checkValue(SimObject*, void*) override {}
};
ConsoleTestRangeValidator gValidator;
ConsoleTestRangeValidator gOnceValidator;
ConsoleTestRangeValidator gPieceValidator;
} // namespace

namespace
{
/// The class's field names, blank-separated.
std::string fieldNames(const AbstractClassRep* rep)
{
   std::string text;
   for (const ConsoleField& field : rep->fieldList())
      text += (text.empty() ? "" : " ") + std::string(field.name);
   return text;
}
} // namespace

class ConsoleTestWidget : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestWidget);
   static void initPersistFields()
   {
      beginFieldGroup("Render Options", "How the widget draws.");
      registerField("size", TypeS32, Offset(mSize, ConsoleTestWidget), "Size in pixels.");
      registerFieldElements("corners", TypeF32, Offset(mCorners, ConsoleTestWidget), 4);
      endFieldGroup("Render Options");
      registerFieldWithValidator("level", TypeS32, Offset(mLevel, ConsoleTestWidget), &gValidator);
      registerDeprecatedField("oldSetting");
      registerField("removed", TypeBool, Offset(mRemoved, ConsoleTestWidget));
   }

   S32 mSize = 0;
   F32 mCorners[4] = {};
   S32 mLevel = 0;
   bool mRemoved = false;
};
IMPLEMENT_CONOBJECT_FULL(ConsoleTestWidget, 0, AbstractClassRep::NetClassTypeNone, 0, "Game",
                         "A test widget.");

class ConsoleTestGadget : public ConsoleTestWidget
{
   typedef ConsoleTestWidget Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestGadget);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      unregisterField("REMOVED");
      registerField("extra", TypeString, Offset(mExtra, ConsoleTestGadget));
   }
   StringTableEntry mExtra = nullptr;
};
IMPLEMENT_CONOBJECT_FULL(ConsoleTestGadget, 0, AbstractClassRep::NetClassTypeNone, 0, "Game AI", "");

// A class with enough fields to be searched through its field index; "f3" is declared twice.
class ConsoleTestWideWidget : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestWideWidget);
   static void initPersistFields()
   {
      static const char* const names[] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f3"};
      for (U32 i = 0; i < sizeof(names) / sizeof(names[0]); i++)
         registerField(names[i], TypeS32, U32(Offset(mValues, ConsoleTestWideWidget) + i * sizeof(S32)));
   }
   S32 mValues[11] = {};
};
IMPLEMENT_CONOBJECT_FULL(ConsoleTestWideWidget, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

// Classes registering their fields once: the middle class removes "a" after its parent's fields,
// the leaf registers its own "a" before calling the middle class, whose removal then takes the
// leaf's "a"; the twig registers its field after the middle class's.
class ConsoleTestOnceBase : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestOnceBase);
   static void initPersistFields();
   S32 mValues[4] = {};
};
IMPLEMENT_CONOBJECT(ConsoleTestOnceBase);

void ConsoleTestOnceBase::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ConsoleTestOnceBase);
   registerField("a", TypeS32, Offset(mValues, ConsoleTestOnceBase));
   registerFieldWithValidator("b", TypeS32, Offset(mValues, ConsoleTestOnceBase) + 4, &gOnceValidator);
}

class ConsoleTestOnceMiddle : public ConsoleTestOnceBase
{
   typedef ConsoleTestOnceBase Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestOnceMiddle);
   static void initPersistFields();
};
IMPLEMENT_CONOBJECT(ConsoleTestOnceMiddle);

void ConsoleTestOnceMiddle::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ConsoleTestOnceMiddle);
   registerField("m", TypeS32, Offset(mValues, ConsoleTestOnceMiddle) + 8);
   Parent::initPersistFields();
   unregisterField("a");
}

class ConsoleTestOnceLeaf : public ConsoleTestOnceMiddle
{
   typedef ConsoleTestOnceMiddle Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestOnceLeaf);
   static void initPersistFields();
};
IMPLEMENT_CONOBJECT(ConsoleTestOnceLeaf);

void ConsoleTestOnceLeaf::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ConsoleTestOnceLeaf);
   registerField("a", TypeF32, Offset(mValues, ConsoleTestOnceLeaf) + 12);
   Parent::initPersistFields();
}

class ConsoleTestOnceTwig : public ConsoleTestOnceMiddle
{
   typedef ConsoleTestOnceMiddle Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestOnceTwig);
   static void initPersistFields();
};
IMPLEMENT_CONOBJECT(ConsoleTestOnceTwig);

void ConsoleTestOnceTwig::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ConsoleTestOnceTwig);
   Parent::initPersistFields();
   registerField("t", TypeS32, Offset(mValues, ConsoleTestOnceTwig) + 12);
}

// Two children with the twig's fields and none of their own: one inherits its registration, the
// other's runs the parent's and adds nothing.
class ConsoleTestOnceSprig : public ConsoleTestOnceTwig
{
   typedef ConsoleTestOnceTwig Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestOnceSprig);
};
IMPLEMENT_CONOBJECT(ConsoleTestOnceSprig);

class ConsoleTestOnceEcho : public ConsoleTestOnceTwig
{
   typedef ConsoleTestOnceTwig Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestOnceEcho);
   static void initPersistFields();
};
IMPLEMENT_CONOBJECT(ConsoleTestOnceEcho);

void ConsoleTestOnceEcho::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ConsoleTestOnceEcho);
   Parent::initPersistFields();
}

// A class whose fields come before and after its parent's, and a child of it adding its own.
class ConsoleTestPieceBase : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestPieceBase);
   static void initPersistFields()
   {
      REGISTER_FIELDS_ONCE(ConsoleTestPieceBase);
      registerField("x", TypeS32, Offset(mValues, ConsoleTestPieceBase));
      registerFieldWithValidator("y", TypeS32, Offset(mValues, ConsoleTestPieceBase) + 4, &gPieceValidator);
   }
   S32 mValues[4] = {};
};
IMPLEMENT_CONOBJECT(ConsoleTestPieceBase);

class ConsoleTestPieceMiddle : public ConsoleTestPieceBase
{
   typedef ConsoleTestPieceBase Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestPieceMiddle);
   static void initPersistFields()
   {
      REGISTER_FIELDS_ONCE(ConsoleTestPieceMiddle);
      registerField("before", TypeS32, Offset(mValues, ConsoleTestPieceMiddle) + 8);
      Parent::initPersistFields();
      registerField("after", TypeS32, Offset(mValues, ConsoleTestPieceMiddle) + 12);
   }
};
IMPLEMENT_CONOBJECT(ConsoleTestPieceMiddle);

class ConsoleTestPieceLeaf : public ConsoleTestPieceMiddle
{
   typedef ConsoleTestPieceMiddle Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestPieceLeaf);
   static void initPersistFields()
   {
      REGISTER_FIELDS_ONCE(ConsoleTestPieceLeaf);
      Parent::initPersistFields();
      registerField("leaf", TypeS32, Offset(mValues, ConsoleTestPieceLeaf));
   }
};
IMPLEMENT_CONOBJECT(ConsoleTestPieceLeaf);

// A class registering a field of its own before its parent's body, which the class's start-up
// records: the run of the two classes' fields is parted where the parent's body began.
class ConsoleTestPieceSprout : public ConsoleTestPieceMiddle
{
   typedef ConsoleTestPieceMiddle Parent;

public:
   DECLARE_CONOBJECT(ConsoleTestPieceSprout);
   static void initPersistFields()
   {
      registerField("sprout", TypeS32, Offset(mValues, ConsoleTestPieceSprout) + 4);
      Parent::initPersistFields();
   }
};
IMPLEMENT_CONOBJECT(ConsoleTestPieceSprout);

// Classes of the net class tables: one datablock, three objects and four events.
#define CONSOLE_TEST_NET_CLASS(name, mask, type)                                                             \
   class name : public ConsoleObject                                                                         \
   {                                                                                                         \
      typedef ConsoleObject Parent;                                                                          \
                                                                                                             \
   public:                                                                                                   \
      DECLARE_CONOBJECT(name);                                                                               \
   };                                                                                                        \
   IMPLEMENT_CONOBJECT_FULL(name, mask, type, 0, "GameX", "")

CONSOLE_TEST_NET_CLASS(ConsoleTestBlock, 4, AbstractClassRep::NetClassTypeDataBlock);
CONSOLE_TEST_NET_CLASS(ConsoleTestNet10, 8, AbstractClassRep::NetClassTypeObject);
CONSOLE_TEST_NET_CLASS(ConsoleTestNet2, 8, AbstractClassRep::NetClassTypeObject);
CONSOLE_TEST_NET_CLASS(ConsoleTestNet1, 8, AbstractClassRep::NetClassTypeObject);
CONSOLE_TEST_NET_CLASS(ConsoleTestEventD, 4, AbstractClassRep::NetClassTypeEvent);
CONSOLE_TEST_NET_CLASS(ConsoleTestEventB, 4, AbstractClassRep::NetClassTypeEvent);
CONSOLE_TEST_NET_CLASS(ConsoleTestEventC, 4, AbstractClassRep::NetClassTypeEvent);
CONSOLE_TEST_NET_CLASS(ConsoleTestEventA, 4, AbstractClassRep::NetClassTypeEvent);

namespace
{
ConsoleObject* gLookupResult = nullptr;
ConsoleObject* lookupForTest(const char*)
{
   return gLookupResult;
}

using ConsoleTest::call;
using ConsoleTest::intern;

/// The smallest number of bits that can send every id of a table of 'count' classes and one more.
U32 bitsForCount(U32 count)
{
   U32 bits = 0;
   while ((1u << bits) < count + 1)
      bits++;
   return bits;
}
} // namespace

class ConsoleClasses : public testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
};

TEST_F(ConsoleClasses, FieldListsWithGroupsArraysAndValidators)
{
   const AbstractClassRep::FieldList& fields = ConsoleTestWidget::getStaticClassRep()->fieldList();
   ASSERT_EQ(7u, fields.size());
   EXPECT_STREQ("Render_Options_begingroup", fields[0].name);
   EXPECT_STREQ("Render Options", fields[0].groupName);
   EXPECT_EQ(AbstractClassRep::StartGroupFieldType, fields[0].type);
   EXPECT_STREQ("Render_Options_endgroup", fields[3].name);
   EXPECT_EQ(AbstractClassRep::EndGroupFieldType, fields[3].type);
   EXPECT_EQ(4, fields[2].elementCount);
   EXPECT_EQ(4, gValidator.fieldIndex);
   EXPECT_EQ(AbstractClassRep::DeprecatedFieldType, fields[5].type);

   const ConsoleField* size = ConsoleTestWidget::getStaticClassRep()->findField(intern("SIZE"));
   ASSERT_NE(nullptr, size);
   EXPECT_EQ(TypeS32, size->type);
   EXPECT_EQ(U32(offsetof(ConsoleTestWidget, mSize)), size->offset);
   EXPECT_TRUE(size->setDataFn(nullptr, nullptr, nullptr, "1"));

   // The gadget inherits the widget's fields, less the one it removed.
   const AbstractClassRep* gadget = ConsoleTestGadget::getStaticClassRep();
   EXPECT_NE(nullptr, gadget->findField(intern("size")));
   EXPECT_EQ(nullptr, gadget->findField(intern("removed")));
   EXPECT_NE(nullptr, gadget->findField(intern("extra")));
}

TEST_F(ConsoleClasses, FieldsRegisteredOnceComeOutAsIfEveryBodyRan)
{
   struct Case
   {
      AbstractClassRep* rep;
      const char* names;
   } cases[] = {
       {ConsoleTestOnceBase::getStaticClassRep(), "a b"},
       {ConsoleTestOnceMiddle::getStaticClassRep(), "m b"},
       // The middle class's removal takes the leaf's own "a", the first of that name.
       {ConsoleTestOnceLeaf::getStaticClassRep(), "m a b"},
       {ConsoleTestOnceTwig::getStaticClassRep(), "m b t"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.names, fieldNames(c.rep)) << c.rep->getClassName();
   const AbstractClassRep::FieldList& leaf = ConsoleTestOnceLeaf::getStaticClassRep()->fieldList();
   EXPECT_EQ(TypeS32, leaf[1].type);
   EXPECT_EQ(U32(offsetof(ConsoleTestOnceBase, mValues)), leaf[1].offset);
   EXPECT_EQ(&gOnceValidator, leaf[2].validator);

   // Outside the start-up the body runs each time.
   ConsoleObject::fieldListUnderConstruction().clear();
   ConsoleTestOnceTwig::initPersistFields();
   ConsoleTestOnceTwig::initPersistFields();
   EXPECT_EQ(6u, ConsoleObject::fieldListUnderConstruction().size());
   ConsoleObject::fieldListUnderConstruction().clear();
}

TEST_F(ConsoleClasses, AClassWithItsParentsFieldsReadsTheParentsListUntilOneOfThemChanges)
{
   AbstractClassRep* twig = ConsoleTestOnceTwig::getStaticClassRep();
   AbstractClassRep* sprig = ConsoleTestOnceSprig::getStaticClassRep();
   AbstractClassRep* echo = ConsoleTestOnceEcho::getStaticClassRep();
   EXPECT_EQ(&twig->fieldList(), &sprig->fieldList());
   EXPECT_EQ(&twig->fieldList(), &echo->fieldList());
   EXPECT_EQ(twig->findField(intern("t")), &twig->fieldList()[2]);
   EXPECT_EQ(sprig->findField(intern("t")), &twig->fieldList()[2]);

   // A field the twig gains is its own: the children keep the list they had.
   ConsoleField late;
   late.name = intern("late");
   late.type = TypeS32;
   twig->ownFieldList().push_back(late);
   EXPECT_EQ("m b t late", fieldNames(twig));
   EXPECT_EQ("m b t", fieldNames(sprig));
   EXPECT_EQ("m b t", fieldNames(echo));
   EXPECT_NE(nullptr, twig->findField(intern("late")));
   EXPECT_EQ(nullptr, sprig->findField(intern("late")));
   twig->ownFieldList().setSize(3);

   // And one a child gains is the child's alone.
   sprig->ownFieldList().push_back(late);
   EXPECT_EQ("m b t late", fieldNames(sprig));
   EXPECT_EQ("m b t", fieldNames(twig));
   EXPECT_EQ("m b t", fieldNames(echo));
   sprig->ownFieldList().setSize(3);
   EXPECT_EQ("m b t", fieldNames(sprig));
}

TEST_F(ConsoleClasses, ManyFieldsAreFoundByNameAlsoAfterTheClassGainsFields)
{
   AbstractClassRep* rep = ConsoleTestWideWidget::getStaticClassRep();
   const U32 declared = rep->fieldList().size();
   ASSERT_EQ(11u, declared);
   struct Case
   {
      const char* name;
      /// The field's place in the declaration order; -1 when there is no such field.
      S32 place;
   };
   const Case cases[] = {{"f0", 0}, {"F9", 9}, {"f3", 3}, {"f10", -1}, {"size", -1}, {"", -1}};
   const U32 base = U32(Offset(mValues, ConsoleTestWideWidget));
   auto check = [&](const Case& c)
   {
      const ConsoleField* field = rep->findField(intern(c.name));
      if (c.place < 0)
         EXPECT_EQ(nullptr, field) << c.name;
      else
      {
         ASSERT_NE(nullptr, field) << c.name;
         EXPECT_EQ(base + U32(c.place) * sizeof(S32), field->offset) << c.name;
      }
   };
   for (const Case& c : cases)
      check(c);

   // Fields added after the first searches are found too; the earlier ones stay where they were.
   for (const char* name : {"late0", "late1", "late2", "late3", "late4", "late5", "late6", "late7", "late8"})
   {
      ConsoleField field;
      field.name = intern(name);
      field.type = TypeS32;
      field.offset = 1000;
      rep->ownFieldList().push_back(field);
      ASSERT_NE(nullptr, rep->findField(intern(name))) << name;
      EXPECT_EQ(1000u, rep->findField(intern(name))->offset);
   }
   for (const Case& c : cases)
      check(c);
   rep->ownFieldList().setSize(declared);
   EXPECT_EQ(nullptr, rep->findField(intern("late0")));
}

TEST_F(ConsoleClasses, FindsUnderAnUnchangedListLeaveTheIndexUncheckedUntilAListChanges)
{
   AbstractClassRep* rep = ConsoleTestWideWidget::getStaticClassRep();
   const U32 declared = rep->fieldList().size();
   const U32 base = U32(Offset(mValues, ConsoleTestWideWidget));
   struct Case
   {
      const char* name;
      /// The field's offset; 0 when there is no such field.
      U32 offset;
   };
   const Case cases[] = {{"f0", base}, {"F9", base + 9 * sizeof(S32)}, {"f10", 0}, {"size", 0}, {"late0", 0}};
   auto checkAll = [&](const char* when)
   {
      for (const Case& c : cases)
      {
         const ConsoleField* field = rep->findField(intern(c.name));
         EXPECT_EQ(c.offset, field ? field->offset : 0) << c.name << " " << when;
      }
   };
   checkAll("first");
   const U32 checks = AbstractClassRep::fieldIndexChecks();
   for (int round = 0; round < 3; round++)
      checkAll("again");
   EXPECT_EQ(checks, AbstractClassRep::fieldIndexChecks());

   // A field gained is found at once, the index checked once for it; and gone once it is dropped.
   ConsoleField late;
   late.name = intern("late0");
   late.type = TypeS32;
   late.offset = 1000;
   rep->ownFieldList().push_back(late);
   ASSERT_NE(nullptr, rep->findField(intern("late0")));
   EXPECT_EQ(1000u, rep->findField(intern("late0"))->offset);
   EXPECT_EQ(base, rep->findField(intern("f0"))->offset);
   EXPECT_EQ(checks + 1, AbstractClassRep::fieldIndexChecks());
   rep->ownFieldList().setSize(declared);
   checkAll("after the drop");
   EXPECT_EQ(checks + 2, AbstractClassRep::fieldIndexChecks());
}

TEST_F(ConsoleClasses, NamespacesFollowTheClassHierarchy)
{
   AbstractClassRep* widget = ConsoleTestWidget::getStaticClassRep();
   AbstractClassRep* gadget = ConsoleTestGadget::getStaticClassRep();
   EXPECT_EQ(widget, gadget->parentClass);
   ASSERT_NE(nullptr, gadget->mNamespace);
   EXPECT_EQ(widget->mNamespace, gadget->mNamespace->mParent);
   EXPECT_EQ(gadget, gadget->mNamespace->mClassRep);
   EXPECT_EQ(ConsoleTestGadget::staticGetType()->superType(), ConsoleTestWidget::staticGetType());
   EXPECT_STREQ("TypeConsoleTestWidget", widget->typeName());
}

TEST_F(ConsoleClasses, CreationByName)
{
   ConsoleObject* object = AbstractClassRep::createInstanceByName("consoletestgadget");
   ASSERT_NE(nullptr, object);
   EXPECT_STREQ("ConsoleTestGadget", object->getClassName());
   EXPECT_NE(nullptr, dynamic_cast<ConsoleTestGadget*>(object));
   EXPECT_EQ(ConsoleTestGadget::staticGetType(), object->getType());
   delete object;
   EXPECT_EQ(nullptr, AbstractClassRep::createInstanceByName("NoSuchConsoleClass"));
}

TEST_F(ConsoleClasses, FindsByNameInTurnAnswerEachForItsOwnText)
{
   // The last text found is kept: texts asked in turn, again and in other spellings, each get their
   // own class, and one too long to keep is found all the same. Interned names (as scripts' class
   // names are) are kept by their entry: they too answer for their own text whichever find came
   // between, interned or not.
   AbstractClassRep* gadget = ConsoleTestGadget::getStaticClassRep();
   AbstractClassRep* widget = ConsoleTestWidget::getStaticClassRep();
   const std::string longName(60, 'x');
   const char* gadgetEntry = intern("ConsoleTestGadget");
   const char* widgetEntry = intern("ConsoleTestWidget");
   const char* missingEntry = intern("NoSuchConsoleClass");
   const char* longEntry = intern(std::string(50, 'y').c_str());
   const struct
   {
      const char* text;
      AbstractClassRep* rep;
   } cases[] = {
       {"ConsoleTestGadget", gadget}, {"ConsoleTestGadget", gadget},   {"CONSOLETESTGADGET", gadget},
       {"ConsoleTestWidget", widget}, {"NoSuchConsoleClass", nullptr}, {"NoSuchConsoleClass", nullptr},
       {"ConsoleTestGadget", gadget}, {longName.c_str(), nullptr},     {"", nullptr},
       {"ConsoleTestWidget", widget}, {gadgetEntry, gadget},           {gadgetEntry, gadget},
       {"ConsoleTestWidget", widget}, {gadgetEntry, gadget},           {widgetEntry, widget},
       {gadgetEntry, gadget},         {missingEntry, nullptr},         {gadgetEntry, gadget},
       {longEntry, nullptr},          {gadgetEntry, gadget},           {"CONSOLETESTWIDGET", widget},
       {gadgetEntry, gadget}};
   for (const auto& c : cases)
      EXPECT_EQ(AbstractClassRep::findByName(c.text), c.rep) << c.text;
   // A null name finds nothing, whether the last find kept its text alone or its entry too.
   for (const char* before : {"ConsoleTestGadget", gadgetEntry})
   {
      ASSERT_EQ(AbstractClassRep::findByName(before), gadget);
      EXPECT_EQ(AbstractClassRep::findByName(nullptr), nullptr) << "after " << before;
   }
}

TEST_F(ConsoleClasses, FindsByInternedNameKeepTheirOwnLastFind)
{
   // A make names its class by the code's interned identifier: finds of other names, by text or
   // entry, between two such finds answer for themselves and leave the make's find standing, so
   // the table is searched once for each change of the interned name asked.
   AbstractClassRep* gadget = ConsoleTestGadget::getStaticClassRep();
   AbstractClassRep* widget = ConsoleTestWidget::getStaticClassRep();
   const char* gadgetEntry = intern("ConsoleTestGadget");
   const char* widgetEntry = intern("CONSOLETESTWIDGET");
   const char* missingEntry = intern("NoSuchConsoleClass");
   // The first find's search depends on the finds made before the test.
   const U32 any = ~0u;
   const struct
   {
      const char* text;
      bool interned;
      AbstractClassRep* rep;
      U32 searches;
   } cases[] = {
       {widgetEntry, true, widget, any},
       {gadgetEntry, true, gadget, 1},
       {gadgetEntry, true, gadget, 0},
       {"ConsoleTestWidget", false, widget, 0},
       {"ConsoleTestGadget", false, gadget, 0},
       {gadgetEntry, true, gadget, 0},
       {widgetEntry, false, widget, 0},
       {gadgetEntry, true, gadget, 0},
       {widgetEntry, true, widget, 1},
       {gadgetEntry, true, gadget, 1},
       {missingEntry, true, nullptr, 1},
       {missingEntry, true, nullptr, 0},
       {nullptr, true, nullptr, 0},
       {gadgetEntry, true, gadget, 1},
   };
   for (const auto& c : cases)
   {
      const U32 before = AbstractClassRep::internedClassSearches();
      EXPECT_EQ(c.interned ? AbstractClassRep::findByInternedName(c.text)
                           : AbstractClassRep::findByName(c.text),
                c.rep)
          << (c.text ? c.text : "(null)");
      if (c.searches != any)
      {
         EXPECT_EQ(AbstractClassRep::internedClassSearches() - before, c.searches)
             << (c.text ? c.text : "(null)");
      }
   }
}

TEST_F(ConsoleClasses, AClassKeepsItsLastAnswerForAnAncestorsName)
{
   // The answer for the class asked last is kept: asked again (in any spelling) the chain is not
   // walked; another class, or a name no class has (compared as text), walks it.
   AbstractClassRep* gadget = ConsoleTestGadget::getStaticClassRep();
   AbstractClassRep* widget = ConsoleTestWidget::getStaticClassRep();
   // The first questions' walks depend on the questions asked before the test.
   const U32 any = ~0u;
   const struct
   {
      AbstractClassRep* rep;
      const char* name;
      bool expected;
      U32 walks;
   } cases[] = {
       {gadget, "ConsoleTestGadget", true, any}, {widget, "ConsoleTestGadget", false, any},
       {gadget, "ConsoleTestWidget", true, 1},   {gadget, "consoletestwidget", true, 0},
       {widget, "ConsoleTestWidget", true, 1},   {gadget, "ConsoleTestWidget", true, 0},
       {gadget, "ConsoleTestGadget", true, 1},   {widget, "ConsoleTestGadget", false, 1},
       {widget, "CONSOLETESTGADGET", false, 0},  {gadget, "NoSuchConsoleClass", false, 1},
       {gadget, "NoSuchConsoleClass", false, 1}, {gadget, "ConsoleTestGadget", true, 0},
   };
   for (const auto& c : cases)
   {
      const U32 before = AbstractClassRep::kindOfNamedWalks();
      EXPECT_EQ(c.rep->isKindOfNamed(c.name), c.expected) << c.rep->getClassName() << " / " << c.name;
      if (c.walks != any)
      {
         EXPECT_EQ(AbstractClassRep::kindOfNamedWalks() - before, c.walks)
             << c.rep->getClassName() << " / " << c.name;
      }
   }
}

TEST_F(ConsoleClasses, NetClassIdsFollowNaturalNameOrder)
{
   EXPECT_EQ(0, ConsoleTestNet1::getStaticClassRep()->mClassId[3]);
   EXPECT_EQ(1, ConsoleTestNet2::getStaticClassRep()->mClassId[3]);
   EXPECT_EQ(2, ConsoleTestNet10::getStaticClassRep()->mClassId[3]);
   EXPECT_EQ(-1, ConsoleTestNet1::getStaticClassRep()->mClassId[0]);
   EXPECT_EQ(0, ConsoleTestBlock::getStaticClassRep()->mClassId[2]);
   EXPECT_EQ(3, ConsoleTestEventD::getStaticClassRep()->mClassId[2]);

   struct Table
   {
      U32 group;
      U32 type;
      U32 count;
      U32 bits;
   };
   const Table tables[] = {{2, AbstractClassRep::NetClassTypeDataBlock, 1, 1},
                           {3, AbstractClassRep::NetClassTypeObject, 3, 2},
                           {2, AbstractClassRep::NetClassTypeEvent, 4, 3}};
   for (const Table& t : tables)
   {
      EXPECT_EQ(t.count, AbstractClassRep::netClassCount(t.group, t.type));
      EXPECT_EQ(t.bits, AbstractClassRep::netClassBitSize(t.group, t.type));
      EXPECT_EQ(bitsForCount(AbstractClassRep::netClassCount(t.group, t.type)),
                AbstractClassRep::netClassBitSize(t.group, t.type));
   }

   EXPECT_EQ(ConsoleTestNet2::getStaticClassRep(), AbstractClassRep::classAt(3, 0, 1));
   // An id the bit size can carry but no class has.
   EXPECT_EQ(nullptr, AbstractClassRep::classAt(3, 0, 3));
   EXPECT_EQ(nullptr, AbstractClassRep::createByGroupTypeAndId(3, 0, 3));
   ConsoleObject* created =
       AbstractClassRep::createByGroupTypeAndId(2, AbstractClassRep::NetClassTypeDataBlock, 0);
   ASSERT_NE(nullptr, created);
   EXPECT_STREQ("ConsoleTestBlock", created->getClassName());
   delete created;
}

TEST_F(ConsoleClasses, ClassesAnswerForTheirAncestorsNamesInAnyLetterCase)
{
   // Asked in turn from two classes, in other spellings, with names no class has, with the same
   // name found between as a class to make (which the class test's find shares).
   AbstractClassRep* gadget = ConsoleTestGadget::getStaticClassRep();
   AbstractClassRep* widget = ConsoleTestWidget::getStaticClassRep();
   const std::string longName = std::string(45, 'c') + "ConsoleTestWidget";
   const struct
   {
      AbstractClassRep* rep;
      const char* name;
      bool expected;
   } cases[] = {
       {gadget, "ConsoleTestGadget", true},
       {gadget, "consoletestwidget", true},
       {widget, "ConsoleTestGadget", false},
       {widget, "CONSOLETESTWIDGET", true},
       {gadget, "consoleTESTwidget", true},
       {widget, "consoletestgadget", false},
       {gadget, "NoSuchConsoleClass", false},
       {widget, "NoSuchConsoleClass", false},
       {gadget, "ConsoleTestGadge", false},
       {gadget, "", false},
       {gadget, nullptr, false},
       {widget, "ConsoleTestWideWidget", false},
       {gadget, longName.c_str(), false},
       {gadget, intern("CONSOLETESTGADGET"), true},
       {widget, intern("ConsoleTestGadget"), false},
       {gadget, "consoleTestGadget", true},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(c.rep->isKindOfNamed(c.name), c.expected)
          << c.rep->getClassName() << " / " << (c.name ? c.name : "(null)");
      AbstractClassRep::findByName("ConsoleTestWideWidget");
   }
   EXPECT_STREQ("1", call({"isMemberOfClass", "consoletestgadget", "CONSOLETESTWIDGET"}));
   EXPECT_STREQ("0", call({"isMemberOfClass", "NoSuchConsoleClass", "ConsoleTestWidget"}));
   EXPECT_STREQ("0", call({"isMemberOfClass", "ConsoleTestGadget", "NoSuchConsoleClass"}));
}

TEST_F(ConsoleClasses, ScriptFunctionsAboutClasses)
{
   EXPECT_STREQ("32", call({"sizeof", "ConsoleObject"}));
   EXPECT_EQ(std::to_string(sizeof(ConsoleTestWidget)), call({"sizeof", "ConsoleTestWidget"}));
   EXPECT_STREQ("ConsoleTestGadget\tConsoleTestWidget",
                call({"enumerateConsoleClasses", "ConsoleTestWidget"}));
   EXPECT_STREQ("", call({"enumerateConsoleClasses", "NoSuchConsoleClass"}));
   std::string all = call({"enumerateConsoleClasses"});
   EXPECT_NE(std::string::npos, all.find("ConsoleTestNet10"));

   std::string game = call({"enumerateConsoleClassesByCategory", "game"});
   EXPECT_NE(std::string::npos, game.find("ConsoleTestGadget"));
   EXPECT_NE(std::string::npos, game.find("ConsoleTestWidget"));
   EXPECT_EQ(std::string::npos, game.find("ConsoleTestNet1"));

   EXPECT_STREQ("Game AI", call({"getCategoryOfClass", "ConsoleTestGadget"}));
   EXPECT_STREQ("A test widget.", call({"getDescriptionOfClass", "ConsoleTestWidget"}));
   EXPECT_STREQ("1", call({"isClass", "consoleTestWidget"}));
   EXPECT_STREQ("1", call({"isMemberOfClass", "ConsoleTestGadget", "ConsoleTestWidget"}));
   EXPECT_STREQ("0", call({"isMemberOfClass", "ConsoleTestWidget", "ConsoleTestGadget"}));

   ConsoleTest::LevelCapture capture;
   EXPECT_STREQ("", call({"getCategoryOfClass", "NoSuchConsoleClass"}));
   EXPECT_STREQ("", call({"getDescriptionOfClass", "NoSuchConsoleClass"}));
   EXPECT_STREQ("0", call({"sizeof", "NoSuchConsoleClass"}));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "getCategoryOfClass - no class called 'NoSuchConsoleClass'"));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "getDescriptionOfClass - no class called 'NoSuchConsoleClass'"));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelWarning, "could not find a class rep for that object or class name."));
}

TEST_F(ConsoleClasses, PointerTypeOfAClass)
{
   ConsoleTestGadget gadget;
   ConsoleTestNet1 other;
   Con::ObjectHooks hooks;
   hooks.lookup = lookupForTest;
   ConsoleTest::ObjectHooksOverride useTheseHooks(hooks);

   ConsoleTestWidget* pointer = nullptr;
   const char* name[] = {"gadget"};
   gLookupResult = &gadget;
   Con::parseTypedValue(ConsoleTestWidget::_smTypeId, &pointer, 0, 1, name, nullptr, 0);
   EXPECT_EQ(&gadget, pointer);
   gLookupResult = &other;
   Con::parseTypedValue(ConsoleTestWidget::_smTypeId, &pointer, 0, 1, name, nullptr, 0);
   EXPECT_EQ(nullptr, pointer);

   ConsoleTest::LevelCapture capture;
   const char* two[] = {"a", "b"};
   Con::parseTypedValue(ConsoleTestWidget::_smTypeId, &pointer, 0, 2, two, nullptr, 0);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "Cannot set multiple args to a single ConsoleObject*."));
}

TEST_F(ConsoleClasses, ErrorsCarryTheClassName)
{
   ConsoleTestWidget widget;
   ConsoleTest::LevelCapture capture;
   widget.printError("bad value %d", 3);
   widget.printWarning("odd");
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "ConsoleTestWidget - bad value 3"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, "ConsoleTestWidget - odd"));
}

namespace
{
/// A class's field list as text, one field a line, every member that can differ between two builds
/// of the list of one process.
std::string fieldListText(const AbstractClassRep::FieldList& fields, bool withAddresses = true)
{
   std::string text;
   char line[256];
   const auto address = [withAddresses](const void* pointer)
   { return withAddresses ? pointer : (pointer ? reinterpret_cast<const void*>(1) : nullptr); };
   for (const ConsoleField& field : fields)
   {
      std::snprintf(
          line, sizeof(line),
          " type %d offset %u count %d flags %u table %p validator %p set %p get %p write %p", field.type,
          field.offset, field.elementCount, field.flags, address(field.table), address(field.validator),
          field.setDataFn == defaultFieldSetFn ? nullptr
                                               : address(reinterpret_cast<const void*>(field.setDataFn)),
          field.getDataFn == defaultFieldGetFn ? nullptr
                                               : address(reinterpret_cast<const void*>(field.getDataFn)),
          address(reinterpret_cast<const void*>(field.writeDataFn)));
      text += std::string(field.name ? field.name : "(null)") + " [" +
              (field.groupName ? field.groupName : "") + "]" + line + " docs " +
              (field.docs ? field.docs : "(none)") + "\n";
   }
   return text;
}
} // namespace

TEST_F(ConsoleClasses, EveryClassHasTheListItsBodiesGiveWhenEachRunsInFull)
{
   // Outside the start-up every initPersistFields runs its whole body, its parents' with it: the
   // list each class had from the start-up, read for the first time here, is that one.
   U32 classes = 0;
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass, classes++)
   {
      const std::string kept = fieldListText(rep->fieldList());
      EXPECT_EQ(rep->fieldList().size(), rep->fieldCount()) << rep->getClassName();
      ConsoleObject::fieldListUnderConstruction().clear();
      rep->registerFields();
      EXPECT_EQ(fieldListText(ConsoleObject::fieldListUnderConstruction()), kept) << rep->getClassName();
   }
   ConsoleObject::fieldListUnderConstruction().clear();
   EXPECT_GT(classes, 400u);
}

TEST_F(ConsoleClasses, ListsHoldingOtherClassesListsKeepThemWhenTheyChange)
{
   AbstractClassRep* base = ConsoleTestPieceBase::getStaticClassRep();
   AbstractClassRep* middle = ConsoleTestPieceMiddle::getStaticClassRep();
   AbstractClassRep* leaf = ConsoleTestPieceLeaf::getStaticClassRep();
   EXPECT_EQ(4u, middle->fieldCount());
   EXPECT_EQ(5u, leaf->fieldCount());
   EXPECT_EQ("x y", fieldNames(base));
   EXPECT_EQ("before x y after", fieldNames(middle));
   EXPECT_EQ("before x y after leaf", fieldNames(leaf));
   EXPECT_EQ("sprout before x y after", fieldNames(ConsoleTestPieceSprout::getStaticClassRep()));
   EXPECT_EQ(&leaf->fieldList()[3], leaf->findField(intern("after")));

   // A field the base gains is its own; the middle class changing keeps the leaf's list as it was.
   ConsoleField late;
   late.name = intern("late");
   late.type = TypeS32;
   base->ownFieldList().push_back(late);
   middle->ownFieldList().push_back(late);
   EXPECT_EQ("x y late", fieldNames(base));
   EXPECT_EQ("before x y after late", fieldNames(middle));
   EXPECT_EQ("before x y after leaf", fieldNames(leaf));
   EXPECT_EQ(nullptr, leaf->findField(intern("late")));
   base->ownFieldList().setSize(2);
   middle->ownFieldList().setSize(4);
   EXPECT_EQ("before x y after", fieldNames(middle));
}

TEST_F(ConsoleClasses, AValidatorsIndexIsItsPlaceInTheLastListRegisteringIt)
{
   // The classes register in the order of the class list, each as if its bodies ran in full: a
   // validator ends at its last field's place in the last class's list that holds it.
   std::unordered_map<const TypeValidator*, S32> expected;
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
   {
      const AbstractClassRep::FieldList& fields = rep->fieldList();
      for (U32 i = 0; i < fields.size(); i++)
         if (fields[i].validator)
            expected[fields[i].validator] = S32(i);
   }
   EXPECT_NE(expected.end(), expected.find(&gPieceValidator));
   for (const auto& [validator, index] : expected)
      EXPECT_EQ(index, validator->fieldIndex);
}
