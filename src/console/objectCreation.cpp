#include "console/objectCreation.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/opcodes.h"
#include "console/scriptObjects.h"
#include "console/simClassRunCast.h"
#include "console/simDataBlock.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool isMessage(SimObject* object)
{
   // Classes are registered once for the process: the find is kept once it succeeds.
   static AbstractClassRep* messageClass = nullptr;
   if (!messageClass)
      messageClass = AbstractClassRep::findByName("Message");
   // Statements make objects of few classes in runs: the last class's answer is kept.
   static const AbstractClassRep* lastClass = nullptr;
   static bool lastIsMessage = false;
   AbstractClassRep* rep = object->getOwnClassRep();
   if (rep != lastClass || !rep)
   {
      lastIsMessage = messageClass && rep && rep->isSubclassOf(messageClass);
      lastClass = messageClass ? rep : nullptr;
   }
   return lastIsMessage;
}

/// The arguments of the statement's argument frame, copied: deleting an object may run scripts.
/// A statement's few short texts fit in the record itself; longer ones take one block of the heap.
class StatementArguments
{
public:
   StatementArguments(U32 argc, const char* const* argv)
   {
      // The lengths of the first few texts are measured once, for the copy and for the name.
      size_t bytes = 0;
      for (U32 i = 0; i < argc; i++)
      {
         const U32 length = U32(std::strlen(argv[i] ? argv[i] : ""));
         if (i < InlineTexts)
            mInlineLengths[i] = length;
         bytes += length + 1;
      }
      char* write =
          bytes <= sizeof(mInlineBytes) ? mInlineBytes : (mHeapBytes = std::make_unique<char[]>(bytes)).get();
      if (argc > InlineTexts)
      {
         mHeapTexts = std::make_unique<const char*[]>(argc);
         mTexts = mHeapTexts.get();
      }
      for (U32 i = 0; i < argc; i++)
      {
         const char* text = argv[i] ? argv[i] : "";
         const size_t length = i < InlineTexts ? mInlineLengths[i] : std::strlen(text);
         std::memcpy(write, text, length + 1);
         mTexts[i] = write;
         write += length + 1;
      }
      mCount = argc;
   }
   StatementArguments(const StatementArguments&) = delete;
   StatementArguments& operator=(const StatementArguments&) = delete;

   const char* className() const { return mCount > 1 ? mTexts[1] : ""; }
   const char* objectName() const { return mCount > 2 ? mTexts[2] : ""; }
   /// objectName as a string of its own.
   std::string objectNameCopy() const
   {
      return mCount > 2 ? std::string(mTexts[2], mInlineLengths[2]) : std::string();
   }
   /// The texts after the class and the object's name.
   U32 constructorArgumentCount() const { return mCount > 3 ? mCount - 3 : 0; }
   const char** constructorArguments() const { return mTexts + (mCount > 3 ? 3 : mCount); }

private:
   enum
   {
      InlineTexts = 8,
   };
   char mInlineBytes[192];
   const char* mInlineTexts[InlineTexts];
   U32 mInlineLengths[InlineTexts];
   std::unique_ptr<char[]> mHeapBytes;
   std::unique_ptr<const char*[]> mHeapTexts;
   const char** mTexts = mInlineTexts;
   U32 mCount = 0;
};

/// The name an object re-declared under a taken name gets, as $Con::redefineBehavior says; false
/// (after the error line) when the statement fails.
enum class Redefinition
{
   Fail,
   CreateNew,
   UpdateExisting,
};

/// "file (line)" of the statement, written when a message first needs it: most statements print
/// none.
class StatementLocation
{
public:
   StatementLocation(const CodeBlock* block, U32 ip) : mBlock(block), mIp(ip) {}
   const char* text()
   {
      if (!mMade)
      {
         mText = mBlock->describeLocation(mIp);
         mMade = true;
      }
      return mText.c_str();
   }

private:
   const CodeBlock* mBlock;
   U32 mIp;
   bool mMade = false;
   std::string mText;
};

Redefinition redefine(StatementLocation& location, SimObject* existing, std::string* name)
{
   const char* behavior = Con::readVariable("$Con::redefineBehavior");
   if (compareTextNoCase(behavior, "replaceExisting") == 0)
   {
      Con::errorPrintf("%s: replacing existing object [%s].", location.text(), name->c_str());
      existing->deleteObject();
      return Redefinition::CreateNew;
   }
   if (compareTextNoCase(behavior, "renameNew") == 0)
   {
      for (U32 i = 1;; i++)
      {
         std::string candidate = *name + std::to_string(i);
         if (!Sim::lookupObject(candidate.c_str()))
         {
            *name = candidate;
            return Redefinition::CreateNew;
         }
      }
   }
   if (compareTextNoCase(behavior, "unnameNew") == 0)
   {
      name->clear();
      return Redefinition::CreateNew;
   }
   if (compareTextNoCase(behavior, "postfixNew") == 0)
   {
      std::string candidate = *name + Con::readVariable("$Con::redefineBehaviorPostfix");
      if (Sim::lookupObject(candidate.c_str()))
      {
         Con::errorPrintf("%s: Cannot re-declare object with postfix [%s].", location.text(),
                          candidate.c_str());
         return Redefinition::Fail;
      }
      *name = candidate;
      return Redefinition::CreateNew;
   }
   if (compareTextNoCase(behavior, "updateExisting") == 0)
      return Redefinition::UpdateExisting;
   Con::errorPrintf("%s: Cannot re-declare object [%s].", location.text(), name->c_str());
   return Redefinition::Fail;
}

/// Takes the fields of the named parent when it exists.
void copyFromParent(SimObject* object, StringTableEntry parentName)
{
   if (!parentName || !*parentName)
      return;
   if (SimObject* parent = Sim::lookupObject(parentName))
   {
      object->setCopySource(parent);
      object->assignFieldsFrom(parent);
   }
}

void deleteUnregistered(ConsoleObject* object)
{
   if (SimObject* simObject = dynamic_cast<SimObject*>(object))
      simObject->deleteObject();
   else
      delete object;
}

/// The texts a new object is made from: its class and the arguments for processArguments.
struct ClassAndArguments
{
   const char* className;
   U32 argumentCount;
   const char** arguments;
   /// The class's text is an interned name (the code's identifier), found by its pointer.
   bool classInterned = false;
};

/// Creates the statement's new object; null (after the error line) when the statement fails. Kept
/// inline: a plain make's frame then holds its work.
[[gnu::always_inline]] inline SimObject*
createObject(StatementLocation& location, const ClassAndArguments& madeFrom, const std::string& name,
             CodeBlock* block, StringTableEntry parentName, bool isDatablock, bool isInternal, U32 line)
{
   const char* className = madeFrom.className;
   AbstractClassRep* rep = madeFrom.classInterned ? AbstractClassRep::findByInternedName(className)
                                                  : AbstractClassRep::findByName(className);
   ConsoleObject* made = rep ? rep->create() : nullptr;
   if (!made)
   {
      Con::errorPrintf("%s: Unable to instantiate non-conobject class %s.", location.text(), className);
      return nullptr;
   }
   if (isDatablock)
   {
      SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(made);
      if (!dataBlock || !dataBlock->assignDataBlockId())
      {
         if (!dataBlock)
            Con::errorPrintf("%s: Unable to instantiate non-datablock class %s.", location.text(), className);
         deleteUnregistered(made);
         return nullptr;
      }
   }
   // Statements make objects of few classes in runs: the class's answer is remembered.
   static SimClassRunCast<SimObject, ConsoleObject> asSimObject;
   SimObject* object = asSimObject(made);
   if (!object)
   {
      Con::errorPrintf("%s: Unable to instantiate non-SimObject class %s.", location.text(), className);
      delete made;
      return nullptr;
   }

   object->setDeclarationLine(S32(line));
   object->setInternedFileName(block->name);
   if (parentName && *parentName)
   {
      SimObject* parent = Sim::lookupObject(parentName);
      if (!parent)
      {
         if (Con::objectCopyFailures == -1)
            Con::errorPrintf("%s: Unable to find parent object %s for %s.", location.text(), parentName,
                             className);
         else
            Con::objectCopyFailures++;
         object->deleteObject();
         return nullptr;
      }
      object->setCopySource(parent);
      object->assignFieldsFrom(parent);
   }
   if (!name.empty())
   {
      if (isInternal)
         object->assignInternalName(name.c_str());
      else
         object->assignName(name.c_str());
      object->setOriginalName(name.c_str());
   }

   if (!object->processArguments(S32(madeFrom.argumentCount), madeFrom.arguments))
   {
      object->deleteObject();
      return nullptr;
   }
   if (!isDatablock)
   {
      object->setFlag(SimObject::staticFieldAccess, true);
      object->setFlag(SimObject::dynamicFieldAccess, true);
   }
   return object;
}

bool registerMessage(SimObject* object)
{
   const SimObjectId id = Sim::freeMessageObjectId();
   return id != Sim::InvalidObjectId && object->registerWithSimAsId(id);
}

/// The statement holds its object from its start to its registration: the field values between
/// may run scripts that delete an object the statement took over.
[[gnu::always_inline]] inline SimObject* heldForStatement(ObjectCreationStack& stack, SimObject* object)
{
   if (object)
   {
      object->acquireHold();
      stack.held.push_back(object);
   }
   return object;
}

/// Takes the statement's hold on its object over from the stack; false when the stack holds no such
/// object (damaged code registering twice).
bool takeHold(ObjectCreationStack& stack, SimObject* object)
{
   for (U32 i = stack.held.size(); i-- > 0;)
      if (stack.held[i] == object)
      {
         stack.held.eraseAt(i);
         return true;
      }
   return false;
}

SimGroup* placementGroup()
{
   SimGroup* instantGroup = nullptr;
   if (Con::instantGroup.byteLength())
      instantGroup = Sim::lookupObjectOf<SimGroup>(Con::instantGroup.chars());
   return instantGroup ? instantGroup : Sim::rootGroup();
}

void placeObject(SimObject* object, bool message, bool atRoot, SimObjectId enclosingId)
{
   SimGroup* root = Sim::rootGroup();
   if (atRoot && object->getGroup())
      return;
   SimSet* set = nullptr;
   if (message)
      root->addObject(object);
   else if (!atRoot)
   {
      SimObject* enclosing = Sim::objectById(enclosingId);
      if (SimGroup* group = dynamic_cast<SimGroup*>(enclosing))
         group->addObject(object);
      else
      {
         set = dynamic_cast<SimSet*>(enclosing);
         root->addObject(object);
      }
   }
   else
      placementGroup()->addObject(object);
   if (!object->getGroup())
      root->addObject(object);
   if (set)
      set->addObject(object);
}
} // namespace

bool plainScriptObjectsMakeQuietly()
{
   // A class of group of its own may do more as an object is added (a control's group wakes it).
   SimGroup* group = placementGroup();
   return ScriptObject::addsQuietly() && SimSet::changesQuietly(group);
}

void ObjectCreationStack::unwind()
{
   records.clear();
   while (!held.empty())
   {
      SimObject* object = held.back();
      held.pop_back();
      // Memory goes once the hold is released.
      if (!object->isProperlyAdded() && !object->isDeleted())
         object->deleteObject();
      object->releaseHold();
   }
}

bool ObjectCreationStack::pop(SimObject** newObject, U32* failIp)
{
   if (records.empty())
      return false;
   *newObject = records.back().newObject;
   *failIp = records.back().failIp;
   records.pop_back();
   return true;
}

namespace
{
/// The statement's record opened: the enclosing statement's object and fail target are kept, and
/// the statement's own target is the one to fail to.
U32 openStatement(ObjectCreationStack& stack, const U32* code, U32 ip, SimObject** newObject, U32* failIp)
{
   const U32 failTarget = code[ip + 6];
   stack.push(*newObject, *failIp);
   *failIp = failTarget;
   *newObject = nullptr;
   return failTarget;
}

/// The object of a statement that names no object, parent or data block and passes no arguments:
/// nothing runs a script before the object is made, so the class's text needs to last only until then.
/// 'classInterned' tells that the text is the code's interned identifier.
U32 makePlainObject(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip,
                    const char* className, bool classInterned, SimObject** newObject, U32 failTarget)
{
   StatementLocation location(block, ip - 1);
   static const std::string noName;
   const char* noArguments[1] = {""};
   *newObject = heldForStatement(
       stack, createObject(location, ClassAndArguments{className, 0, noArguments, classInterned}, noName,
                           block, nullptr, false, code[ip + 3] != 0, code[ip + 5]));
   return *newObject ? ip + 7 : failTarget;
}
} // namespace

U32 beginPlainObjectCreation(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip,
                             bool noCalls, SimObject** newObject, U32* failIp)
{
   gStringStack.popFrame();
   const char* className = ScriptMachine::identifierAt(code, ip);
   // From here on as NEW_OBJECT, its operands 7 words on.
   ip += 7;
   const U32 failTarget = openStatement(stack, code, ip, newObject, failIp);
   if (noCalls)
      return failTarget;
   return makePlainObject(stack, block, code, ip, className, true, newObject, failTarget);
}

U32 beginObjectCreation(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip, bool noCalls,
                        SimObject** newObject, U32* failIp)
{
   StringTableEntry parentName = ScriptMachine::identifierAt(code, ip);
   const bool isDatablock = code[ip + 2] != 0;
   const bool isInternal = code[ip + 3] != 0;
   const bool isSingleton = code[ip + 4] != 0;
   const U32 line = code[ip + 5];
   if (gStringStack.frameCount() == 0)
      return ObjectCreationDamaged;
   const U32 failTarget = openStatement(stack, code, ip, newObject, failIp);

   U32 argc = 0;
   const char** argv = nullptr;
   gStringStack.argumentVector("", &argc, &argv, true);
   if (noCalls)
      return failTarget;

   // Most statements make an object of a class, unnamed, without a parent, a data block or
   // arguments: only the class's text is kept (the frame's texts may be overwritten once it is
   // gone).
   if (!isDatablock && (!parentName || !*parentName) && argc <= 3 && (argc < 3 || !argv[2] || !*argv[2]))
   {
      char classText[64];
      const char* text = argc > 1 && argv[1] ? argv[1] : "";
      const size_t length = std::strlen(text);
      if (length < sizeof(classText))
      {
         std::memcpy(classText, text, length + 1);
         return makePlainObject(stack, block, code, ip, classText, false, newObject, failTarget);
      }
   }
   StatementLocation location(block, ip - 1);

   const StatementArguments arguments(argc, argv);
   const char* className = arguments.className();
   std::string name = arguments.objectNameCopy();

   if (isDatablock)
   {
      SimGroup* dataBlocks = Sim::dataBlockGroup();
      SimObject* existing = (dataBlocks && !name.empty())
                                ? dataBlocks->findObjectByName(gInternTable->intern(name.c_str()))
                                : nullptr;
      if (existing)
      {
         if (compareTextNoCase(existing->getClassName(), className) != 0)
         {
            Con::errorPrintf("%s: Cannot re-declare data block %s with a different class.", location.text(),
                             name.c_str());
            return failTarget;
         }
         *newObject = heldForStatement(stack, existing);
         return ip + 7;
      }
   }
   else if (!isInternal && !name.empty())
   {
      if (SimObject* existing = Sim::lookupObject(name.c_str()))
      {
         Redefinition redefinition = Redefinition::UpdateExisting;
         if (isSingleton)
         {
            if (compareTextNoCase(existing->getClassName(), className) != 0)
            {
               Con::errorPrintf("%s: Cannot re-declare object [%s] with a different class [%s] - was [%s].",
                                location.text(), name.c_str(), className, existing->getClassName());
               return failTarget;
            }
         }
         else
            redefinition = redefine(location, existing, &name);
         if (redefinition == Redefinition::Fail)
            return failTarget;
         if (redefinition == Redefinition::UpdateExisting)
         {
            copyFromParent(existing, parentName);
            *newObject = heldForStatement(stack, existing);
            return ip + 7;
         }
      }
   }

   const ClassAndArguments madeFrom{className, arguments.constructorArgumentCount(),
                                    arguments.constructorArguments()};
   *newObject = heldForStatement(
       stack, createObject(location, madeFrom, name, block, parentName, isDatablock, isInternal, line));
   return *newObject ? ip + 7 : failTarget;
}

U32 registerNewObject(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip,
                      SimObject** newObject, U32 failIp)
{
   const bool atRoot = code[ip] != 0;
   SimObject* object = *newObject;
   // Well-formed code reaches this only once after a creation that made or took an object.
   if (!object || !takeHold(stack, object))
      return ObjectCreationDamaged;
   StatementLocation location(block, ip - 1);
   // Registration and placement run onAdd and the groups' callbacks, which may delete the object.
   // This hold takes over from the one the statement took when it began.
   SimObjectHold hold(object);
   object->releaseHold();
   if (object->isDeleted())
   {
      Con::warnPrintf("%s: object %s was deleted while its declaration ran.", location.text(),
                      object->getIdString());
      *newObject = nullptr;
      return failIp;
   }

   const bool message = isMessage(object);
   if (!object->isProperlyAdded())
   {
      bool registered = false;
      if (message)
      {
         registered = registerMessage(object);
         if (!registered)
            Con::errorPrintf("%s: No more object IDs available for messages", location.text());
      }
      else
         registered = object->registerWithSim();
      if (!registered)
      {
         Con::warnPrintf("%s: Register object failed for object %s of class %s.", location.text(),
                         object->getName() ? object->getName() : "", object->getClassName());
         object->deleteObject();
         *newObject = nullptr;
         return failIp;
      }
   }

   static SimClassRunCast<SimDataBlock> asDataBlock;
   if (SimDataBlock* dataBlock = asDataBlock(object))
   {
      String errorText;
      if (!dataBlock->preload(true, errorText))
      {
         Con::errorPrintf("%s: preload failed for %s: %s.", location.text(),
                          object->getName() ? object->getName() : "", errorText.chars());
         object->deleteObject();
         *newObject = nullptr;
         return failIp;
      }
   }

   placeObject(object, message, atRoot, SimObjectId(U32(gIntStack[gIntStackTop])));
   if (atRoot)
      gIntStack[gIntStackTop] = S64(object->getId());
   else
      gIntStack[++gIntStackTop] = S64(object->getId());
   return ip + 1;
}
