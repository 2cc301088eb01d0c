// The whole functions of the compiled form (see compiledForm.h; compiledForm.cpp translates
// them): the resolution of the functions a run reaches, their frames and calls, a loop region's
// calls of such functions (bound straight from the region's variables), and the one evaluator that
// runs the instructions of functions and loop regions alike. Every instruction does what the
// interpreter's handlers do with the same words; values handed between functions are made and read
// as the interpreter makes and reads their texts, with the text itself made only where it is not a
// whole number.

#include "console/compiledForm.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/globalArrays.h"
#include "console/joinedNames.h"
#include "console/nativeCalls.h"
#include "console/numberText.h"
#include "console/objectCreation.h"
#include "console/opcodes.h"
#include "console/rememberedField.h"
#include "console/scriptFieldAccess.h"
#include "console/scriptObjects.h"
#include "console/simFieldDictionary.h"
#include "console/simIdFinds.h"
#include "console/simObject.h"
#include "console/stringStack.h"
#include "console/telnetDebugger.h"
#include "console/variableStores.h"
#include "core/strings/internTableSerial.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ScriptMachine
{
U32 sWholeRuns = 0;
U32 sHandOvers = 0;
U32 sLocalArrayStores = 0;
U32 sResolutions = 0;
U32 sFoundMethodPicks = 0;
U32 sJoinedTextRowsNamed = 0;
U32 sKindSetsChecked = 0;
bool sWholeFunctions = true;
bool sReportRefusals = false;
Known sKnown[KnownSlots];

namespace
{
/// The callees of one method call, each found for the namespace of the object it was called on,
/// under one change count (a namespace's method is the same until the count changes).
struct CalleesByNamespace
{
   enum
   {
      Most = 8,
   };
   struct Callee
   {
      Namespace* nameSpace = nullptr;
      /// A call by name's method or function name (Site::byName), met with the namespace.
      StringTableEntry name = nullptr;
      Translated* callee = nullptr;
      const NamespaceEntry* native = nullptr;
      decltype(Instruction::openFrame) openFrame = nullptr;
      /// Of a function called by name: the parameters whose objects its callee finds
      /// (Instruction::objectsToFind).
      U32 objectsToFind = 0;

      bool sameCall(const Callee& other) const
      {
         return callee == other.callee && native == other.native && openFrame == other.openFrame;
      }
   };
   U32 at = 0;
   U32 count = 0;
   Callee callees[Most];
};

enum
{
   /// Kinds of objects remembered as usable for runs from one function (pairs of objects of a few
   /// classes).
   MaxUsableKinds = 16,
   /// Kinds of objects remembered as refused for runs from one function.
   MaxRefusedKinds = 16,
};

/// What a run's verdict depends on of an object: where its methods are found, its class's fields
/// (static ones are refused) and its flags.
struct ObjectKind
{
   U32 slot = 0;
   Namespace* nameSpace = nullptr;
   const AbstractClassRep* classRep = nullptr;
   U32 fieldCount = 0;
   U32 flags = 0;
   /// The object's namespace does not matter (a usable verdict that calls no method on it): named
   /// objects, each with a namespace of its own, share the verdict.
   bool anyNamespace = false;
   /// AbstractClassRep::fieldListsChanged() when 'classRep' was last found to have 'fieldCount'
   /// fields: while it stays, no list has changed and the count holds without being taken again.
   mutable U32 fieldsCountedAt = 0;

   /// The kind of 'object', or of no object (null): a run refused for want of it stays refused while
   /// there is none.
   static ObjectKind of(U32 slot, const SimObject* object)
   {
      if (!object)
         return ObjectKind{slot, nullptr, nullptr, 0, ~0u, false};
      const U32 relevant =
          SimObject::staticFieldAccess | SimObject::dynamicFieldAccess | SimObject::logChanges;
      const U32 counted = AbstractClassRep::fieldListsChanged();
      const AbstractClassRep* rep = object->getOwnClassRep();
      return ObjectKind{slot,
                        methodsNamespaceOf(object),
                        rep,
                        rep ? U32(rep->fieldList().size()) : 0,
                        object->getFlags() & relevant,
                        false,
                        counted};
   }
   bool operator==(const ObjectKind& other) const
   {
      return slot == other.slot && nameSpace == other.nameSpace && anyNamespace == other.anyNamespace &&
             classRep == other.classRep && fieldCount == other.fieldCount && flags == other.flags;
   }
   /// Whether 'object' is of this kind: of(slot, object) == *this, compared member by member as each
   /// is read (a kind made on the stack and read back whole waits on its own stores).
   [[gnu::always_inline]] bool describes(const SimObject* object) const
   {
      if (!object)
         return nameSpace == nullptr && classRep == nullptr && fieldCount == 0 && flags == ~0u;
      const U32 relevant =
          SimObject::staticFieldAccess | SimObject::dynamicFieldAccess | SimObject::logChanges;
      if ((!anyNamespace && methodsNamespaceOf(object) != nameSpace) ||
          (object->getFlags() & relevant) != flags)
         return false;
      const AbstractClassRep* rep = object->getOwnClassRep();
      if (rep != classRep)
         return false;
      if (!rep)
         return fieldCount == 0;
      const U32 changes = AbstractClassRep::fieldListsChanged();
      if (changes == fieldsCountedAt)
         return true;
      if (U32(rep->fieldList().size()) != fieldCount)
         return false;
      fieldsCountedAt = changes;
      return true;
   }
};

/// The object a parameter holds during a resolution, with the parameter of the run's first call
/// it came from (-1 for none: the parameter is not an object passed down).
struct Bound
{
   SimObject* object = nullptr;
   S32 rootSlot = -1;
   /// The parameter's place beside the frame (see frameObjects) holds its object or null, which a
   /// field instruction finds then: the first call's parameters, and those the call nulls
   /// (Instruction::objectsToFind) or hands on from such a place.
   bool placed = true;

   bool operator==(const Bound& other) const
   {
      return object == other.object && rootSlot == other.rootSlot && placed == other.placed;
   }
};

/// Sets of object kinds (one per parameter a verdict depends on) for which a verdict was reached
/// under one change count, namespace and callee stamp. Sets that tell their objects apart by the
/// same parameters' namespaces (objects of several classes in turn) are found by those namespaces
/// in an index; the others are walked one by one.
struct KindsKept
{
   enum
   {
      /// Places of the index: a power of two, at least twice the sets kept.
      IndexSize = 32,
      /// The index is looked at from this many sets on: fewer are as quickly walked.
      IndexedFrom = 3,
   };
   std::vector<std::vector<ObjectKind>> sets;
   U32 at = 0;
   Namespace* nameSpace = nullptr;
   U32 calleeStamp = 0;
   /// The parameters whose objects' namespaces key the index: those of the first set kept whose
   /// kinds depend on the namespace. A set keyed by other parameters is only walked.
   U64 keyedSlots = 0;
   /// By place (the key's, or the next free one after it): the key and the index of the set kept
   /// under it, plus one (0: a free place).
   uintptr_t keys[IndexSize] = {};
   U8 setAt[IndexSize] = {};

   /// The key of the namespaces, in the order of the keyed parameters.
   template<class NamespaceOf> static uintptr_t keyOf(U64 slots, NamespaceOf namespaceOf)
   {
      uintptr_t key = 1;
      for (; slots; slots &= slots - 1)
         key = (key ^ reinterpret_cast<uintptr_t>(namespaceOf(U32(__builtin_ctzll(slots))))) *
               0x9E3779B97F4A7C15u;
      return key;
   }
   static U32 placeOf(uintptr_t key) { return U32(key >> 40 ^ key >> 53) & (IndexSize - 1); }

   /// The parameters of 'kinds' whose namespaces matter.
   static U64 slotsOf(const std::vector<ObjectKind>& kinds)
   {
      U64 slots = 0;
      for (const ObjectKind& kind : kinds)
         if (!kind.anyNamespace)
            slots |= U64(1) << kind.slot;
      return slots;
   }

   /// Adds 'kinds', reached under those three; the sets kept under others are dropped first.
   void keep(const std::vector<ObjectKind>& kinds, U32 changeCount, Namespace* ns, U32 stamp, size_t most)
   {
      static_assert(IndexSize >= 2 * MaxUsableKinds && IndexSize >= 2 * MaxRefusedKinds);
      if (at != changeCount || nameSpace != ns || calleeStamp != stamp)
      {
         sets.clear();
         at = changeCount;
         nameSpace = ns;
         calleeStamp = stamp;
         keyedSlots = 0;
         std::fill(std::begin(setAt), std::end(setAt), U8(0));
      }
      if (sets.size() >= most)
         return;
      sets.push_back(kinds);
      const U64 slots = slotsOf(kinds);
      if (!keyedSlots)
         keyedSlots = slots;
      if (!slots || slots != keyedSlots)
         return;
      const uintptr_t key =
          keyOf(slots,
                [&kinds](U32 slot)
                {
                   return std::find_if(kinds.begin(), kinds.end(),
                                       [slot](const ObjectKind& kind) { return kind.slot == slot; })
                       ->nameSpace;
                });
      U32 place = placeOf(key);
      while (setAt[place])
         place = (place + 1) & (IndexSize - 1);
      keys[place] = key;
      setAt[place] = U8(sets.size());
   }
};

/// A translated function and the verdict on runs from it.
struct Function : Translated
{
   /// The verdict on runs from here, valid under 'closureAt' while the objects named by the
   /// parameters in 'objectSlots' are of the kinds in 'objectKinds' (see ObjectKind), the
   /// function's namespace is 'closureNamespace' and no resolution has given a call another callee
   /// since ('closureCalleeStamp': a method's callee depends on its object, so a run on objects of
   /// another kind may have changed one).
   bool closureKnown = false;
   bool closureUsable = false;
   U32 closureAt = 0;
   Namespace* closureNamespace = nullptr;
   U32 closureCalleeStamp = 0;
   U64 objectSlots = 0;
   std::vector<ObjectKind> objectKinds;
   /// The verdict is a refusal depending on one object at most ('refusedOnObject': the one of
   /// 'refusedKind'): a repeat is a few compares (see refusedAgain).
   bool quickRefusal = false;
   bool refusedOnObject = false;
   ObjectKind refusedKind;
   /// Methods called on the objects of those parameters: none may be routed to components.
   std::vector<std::pair<U32, StringTableEntry>> methodsCalled;
   /// The verdict depends on objects of parameters past the first, or methods are called on them.
   bool objectsPastFirst = false;
   /// Other kinds of objects runs from here were found usable with (a parent method called in
   /// turn for objects of two classes). Under one callee stamp every call reaches the callee it
   /// had: a method's depends on its object's namespace, which is of the kind, so nothing the run
   /// needs depends on the objects but the kinds and the routing of the methods called.
   KindsKept usableKinds;
   /// Kinds of objects runs from here were refused on (objects of several classes in turn): a
   /// repeat is refused without a new resolution. A refusal only sends the call to the
   /// interpreter, so one kept too long costs speed, never a result.
   KindsKept refusedKinds;
   /// What the functions a run from here reaches need: the words at their line starts (where a
   /// breakpoint is armed), locals, stack depths, and whether one loops.
   std::vector<const U32*> closureLineStarts;
   /// The functions whose line starts are there: every resolution under the namespaces of the
   /// kept kinds adds those it reaches, as it raises the locals and depths below, so that what
   /// they tell holds for each kind's closure (a method's callee may differ between kinds).
   std::vector<const Function*> closureFunctions;
   /// CodeBlock::breakpointArmings when those words were last found free of breakpoints (0: not
   /// since the last resolution).
   U32 closureFreeAt = 0;
   /// The same for a closure that reads a local before setting it (closureReadsUnset), whose runs
   /// also wait while Con::warnUndefinedVariables is on.
   U32 closureScannedAt = 0;
   U32 closureLocals = 0;
   U32 closureIntDepth = 0;
   U32 closureFloatDepth = 0;
   bool closureLoops = false;
   /// Some function the run reaches reads a local before setting it (Translated::readsUnset).
   bool closureReadsUnset = false;
   /// Some function the run reaches uses fields of objects no parameter of the first call named,
   /// found as the run goes. A run that meets such an object missing or not plain stops and leaves
   /// the call to the interpreter, which makes it from its start, when every function it reaches
   /// leaves no effect (Translated::effectFree); else it hands its frames over to the interpreter
   /// there (handsOverWhereItFinds).
   bool closureFindsObjects = false;
   /// Every closure kept under the namespaces of the last verdict leaves no effect.
   bool closureLeavesNoEffect = true;
   /// The runs that stopped so in a row, and the calls still left to the interpreter after the last
   /// (more after each stop in a row), so that data that stops every run costs little.
   U32 stopsInARow = 0;
   U32 callsLeft = 0;
   /// The kind of object (anyNamespace) found plain last for every field each parameter's object is
   /// read by, per parameter slot, while the run finds objects.
   std::vector<ObjectKind> plainKinds;
   /// During a resolution: the namespace the function was found in and the objects its
   /// parameters were seen holding.
   U32 visit = 0;
   Namespace* nameSpace = nullptr;
   std::vector<std::vector<Bound>> seen;
   /// By site: the callees by namespace of a method call here (see Instruction::picksCallee), made
   /// as a resolution first meets the call.
   std::vector<std::unique_ptr<CalleesByNamespace>> calleeMemories;
   /// Where the declaration's operands are in the block.
   U32 offset = 0;
   /// The refusals of runs from here named in the console already (see sReportRefusals).
   std::vector<std::string> reportedRefusals;
};

/// Why a resolution refused a run: the check that failed, the function or method called that it
/// concerns (or null), and the function reached and the word of its instruction where it shows.
struct RunRefusal
{
   const char* why = nullptr;
   StringTableEntry name = nullptr;
   const Function* in = nullptr;
   /// ~0u: no instruction shows it.
   U32 ip = ~0u;
};

/// The handler addresses of the running loop, in the order handlerOf numbers them.
const void* const* sHandlers = nullptr;
/// Where a function's field read goes first when the resolution found its object may be one no
/// parameter of the first call named: the object is found, then the read's own handler runs. The
/// second is where one goes that takes a local whose text names its object (textObjectLocals):
/// that object is found at every run of the instruction.
const void* const* sFindObject = nullptr;
} // namespace

struct WholeTable
{
   /// By declaration offset: the function, or null where it does not qualify.
   std::unordered_map<U32, std::unique_ptr<Function>> functions;
   /// By declaration offset, of the functions that do not qualify: why (see wholeRefusal).
   std::unordered_map<U32, std::string> refusals;
};

namespace
{
void publishHandlers();
void openFrame(const Instruction& call, Dictionary::Entry* frame, Dictionary::Entry* calleeFrame,
               const S64* ints, const F64* floats, char* emptyText);
void openFloatFrame(const Instruction& call, Dictionary::Entry* frame, Dictionary::Entry* calleeFrame,
                    const S64* ints, const F64* floats, char* emptyText);
void openFrameFindingObjects(const Instruction& call, Dictionary::Entry* frame,
                             Dictionary::Entry* calleeFrame, const S64* ints, const F64* floats,
                             char* emptyText);

__attribute__((noinline)) Function* findFunction(CodeBlock* block, U32 offset)
{
   if (!sHandlers)
      publishHandlers();
   WholeTable*& table = block->compiled.functions;
   if (!table)
      table = new WholeTable;
   auto found = table->functions.find(offset);
   if (found == table->functions.end())
   {
      auto function = std::make_unique<Function>();
      std::string refusal;
      if (translateWhole(block, offset, function.get(), &refusal))
      {
         function->offset = offset;
         for (Instruction& instruction : function->code)
            instruction.address = sHandlers[instruction.handler];
      }
      else
      {
         function.reset();
         if (sReportRefusals)
            reportFunctionRefusal(block, offset, refusal);
         table->refusals.emplace(offset, std::move(refusal));
      }
      found = table->functions.emplace(offset, std::move(function)).first;
   }
   Function* function = found->second.get();
   knownSlot(block, offset) = Known{block, offset, function && function->quickRefusal, function, table};
   return found->second.get();
}

inline Function* functionAt(CodeBlock* block, U32 offset)
{
   const Known& known = knownSlot(block, offset);
   if (known.block == block && known.offset == offset)
      return static_cast<Function*>(known.function);
   return findFunction(block, offset);
}

/// Bumped whenever a resolution gives a call another callee than it had: the runs resolved before
/// are resolved again.
U32 sCalleeStamp = 0;
U32 sVisitStamp = 0;

/// The function the entry names when it qualifies for a call with 'argumentCount' arguments.
Function* qualifyingCallee(const NamespaceEntry* entry, size_t argumentCount)
{
   if (entry->mType != NamespaceEntry::ConsoleFunctionType || !entry->mFunctionOffset || !entry->mCode)
      return nullptr;
   Function* callee = functionAt(entry->mCode, entry->mFunctionOffset);
   // Parameters the call does not pass are missing variables in the callee.
   return callee && argumentCount >= callee->parameterCount ? callee : nullptr;
}

/// Whether a whole run may call the native function 'entry' with 'argc' texts where 'conversion'
/// takes its result: one registered as running no script and only reading its arguments, which the
/// interpreter would call (not tools-only, the count in its limits, a void function's result not
/// used, which warns).
/// Whether the interpreter would call the native 'entry' with 'argc' texts: not tools-only, the
/// count in its limits.
inline bool callableWith(const NamespaceEntry* entry, U32 argc)
{
   return !entry->mToolOnly && !(entry->mMinArgs && S32(argc) < entry->mMinArgs) &&
          !(entry->mMaxArgs && S32(argc) > entry->mMaxArgs);
}

bool runsInWholeRuns(const NamespaceEntry* entry, U32 argc, Conversion conversion)
{
   if (!entry->mReadsTextsOnly || !callableWith(entry, argc))
      return false;
   switch (entry->mType)
   {
   case NamespaceEntry::StringCallbackType:
   case NamespaceEntry::IntCallbackType:
   case NamespaceEntry::FloatCallbackType:
   case NamespaceEntry::BoolCallbackType:
      return true;
   case NamespaceEntry::VoidCallbackType:
      return conversion == ToNone;
   default:
      return false;
   }
}

/// The delete method's entry, once a resolution has met it: runs compare a native callee with it.
const NamespaceEntry* sObjectDeletion = nullptr;
/// The setFieldValue method's entry, once a resolution has met it.
const NamespaceEntry* sFieldValueStore = nullptr;

/// Whether runs check a call of the native 'entry' as it is made (readyForCheckedNative).
inline bool isCheckedNative(const NamespaceEntry* entry)
{
   return entry == sObjectDeletion || entry == sFieldValueStore || entry->mQuietChange;
}

/// Whether a whole run may make the native call 'call' of 'entry' with 'argc' texts: as
/// runsInWholeRuns, or a delete, a setFieldValue or a native that changes state quietly
/// (NamespaceEntry::mQuietChange) whose result is dropped, made where the run can hand over at
/// its statement's start (where the deletion would run script, see deleteInRun, the store would
/// not be plain or the change would not be quiet) and, for a delete, after which the frame takes
/// the object no more.

bool quietCallsBefore(const Function& function, const Instruction& instruction);

/// Whether a hand-over before the call 'call' of 'function' may go on at its statement's start.
inline bool startsItsStatementAgain(const Instruction& call, const Function& function)
{
   return call.startsAgain || (call.startsAgainAfterQuietCalls && quietCallsBefore(function, call));
}

/// Whether a run can hand the call 'call' of 'function' over before it is made: at its statement's
/// start, or at the call with its arguments made (Instruction::handsOverAtCall).
inline bool handsOverBeforeCall(const Instruction& call, const Function& function)
{
   return call.handsOverAtCall || startsItsStatementAgain(call, function);
}

bool takesNative(const NamespaceEntry* entry, U32 argc, const Instruction& call, const Function& function)
{
   if (entry == sObjectDeletion || isObjectDeletion(entry))
   {
      sObjectDeletion = entry;
      return argc == 2 && call.conversion == ToNone && call.startsAgain && call.lastUseOfObject;
   }
   // A field stored by its name, without an index, where the run can hand over at its statement's
   // start (where the store would not be plain), after reading calls of the statement too, or at
   // the call itself with its arguments made.
   if (entry == sFieldValueStore || isFieldValueStore(entry))
   {
      sFieldValueStore = entry;
      return argc == 4 && call.conversion == ToNone && handsOverBeforeCall(call, function);
   }
   // A change that would run script is the interpreter's from the statement's start (or its call).
   if (entry->mQuietChange)
      return callableWith(entry, argc) && call.conversion == ToNone && handsOverBeforeCall(call, function);
   return runsInWholeRuns(entry, argc, call.conversion);
}

/// A field the run stores (or reads and stores) on 'object' runs no native code that could run
/// script or print (isPlainField); one it only reads, 'reads', need only read plainly
/// (isPlainFieldRead), a static field too. Kept inline: the loops' field instructions check it on
/// every run.
[[gnu::always_inline]] inline bool fieldIsPlain(SimObject* object, StringTableEntry field, bool reads = false)
{
   return reads ? isPlainFieldRead(object, field) : isPlainField(object, field);
}

/// fieldIsPlain of the field of 'instruction' on 'object', as the instruction takes it. A field
/// plain to store is plain to read: the instruction's kind is asked only where it is not.
inline bool fieldIsPlain(SimObject* object, const Instruction& instruction)
{
   return fieldIsPlain(object, instruction.field) ||
          (readsFieldOnly(instruction) && fieldIsPlain(object, instruction.field, true));
}

/// The text of argv[i], written into 'buffer' (ScriptNumbers::TextSize bytes) when it is a whole
/// number of 'wholes' without its text.
inline const char* argumentText(const char** argv, U32 wholeMask, const S32* wholes, U32 i, char* buffer)
{
   if (!(wholeMask >> (i - 1) & 1))
      return argv[i];
   ScriptNumbers::formatInt(buffer, wholes[i]);
   return buffer;
}

/// The object an argument handed over as the whole number 'whole' (with 'text' null) or as 'text'
/// names, as the object selection of its parameter finds it.
SimObject* objectOfValue(S32 whole, const char* text)
{
   // Ids (a whole number's, or a text the selection reads as one) are found through the kept finds
   // of the regions' objects: a loop over many objects finds each again there.
   S32 id;
   if (text && text[0] != '-' && ScriptNumbers::parseShortInteger(text, &id))
      return methodObjectOfWhole(id);
   if (text)
      return objectOfText(text);
   // A whole number's text has no space and names the object of that id; a negative one is looked
   // up by its text.
   if (whole >= 0)
      return methodObjectOfWhole(whole);
   char written[ScriptNumbers::TextSize];
   ScriptNumbers::formatInt(written, whole);
   return objectOfText(written);
}

/// objectOfArgument of an argument other than a method call's own object.
__attribute__((noinline)) SimObject* objectOfOtherArgument(const WholeCall& call, U32 slot)
{
   if (call.wholeMask >> slot & 1)
   {
      if (slot == 0 && call.methodObject)
         return call.methodObject;
      return objectOfValue(call.wholes[slot + 1], nullptr);
   }
   const char* text = call.argv[slot + 1];
   if (slot == 0 && call.methodObject && !std::strchr(text, ' '))
      return call.methodObject;
   return objectOfText(text);
}

/// The object the argument for the parameter 'slot' names, as the object selection of the
/// parameter finds it. A method call's object (a whole number, or a text of one word) is the one
/// the interpreter found, which most calls ask for.
inline SimObject* objectOfArgument(const WholeCall& call, U32 slot)
{
   if (slot == 0 && call.methodObject && ((call.wholeMask & 1) || !std::strchr(call.argv[1], ' ')))
      return call.methodObject;
   return objectOfOtherArgument(call, slot);
}

/// A loop region's call whose arguments come straight from their sources in the region's run (see
/// argumentValue): the call 'at', the stacks' tops 'itop' and 'ftop', the frame's 'elements', and
/// a method call's object.
struct RegionArguments
{
   const Instruction& at;
   const S64* ints;
   const F64* floats;
   U32 itop;
   U32 ftop;
   Dictionary* elements;
   SimObject* methodObject;
};

/// The object the region's argument for the parameter 'slot' names, as objectOfArgument finds it
/// from the argument's text (a method call's own object is the one the region found by it); null
/// when the interpreter must make the call (which the binding then finds too).
__attribute__((noinline)) SimObject* objectOfRegionArgument(const RegionArguments& region, U32 slot)
{
   if (slot == 0 && region.methodObject)
      return region.methodObject;
   S32 whole = 0;
   const char* text = nullptr;
   const Dictionary::Entry* held = nullptr;
   char buffer[ScriptNumbers::TextSize];
   if (!argumentValue(region.at.callSite->arguments[slot], region.at.callState->entries[slot], region.ints,
                      region.floats, region.itop, region.ftop, region.elements, buffer, &whole, &text, &held))
      return nullptr;
   return objectOfValue(whole, text);
}

/// The objects the arguments of one call name, each found once however many verdicts are checked
/// against it (nothing runs between the checks that could change what a text names): from the
/// call's texts, or from the sources of a region's arguments ('region').
struct CallObjects
{
   const WholeCall& call;
   const RegionArguments* region = nullptr;
   SimObject* objects[MaxArguments];
   U64 found = 0;

   explicit CallObjects(const WholeCall& whole, const RegionArguments* from = nullptr)
       : call(whole), region(from)
   {
   }

   /// objectOfArgument of the parameter 'slot'.
   [[gnu::always_inline]] SimObject* of(U32 slot)
   {
      if (found >> slot & 1)
         return objects[slot];
      found |= U64(1) << slot;
      return objects[slot] = region ? objectOfRegionArgument(*region, slot) : objectOfArgument(call, slot);
   }

   /// The object of the parameter 'slot' of a region's call, bound as the whole number 'whole' (with
   /// 'text' null) or as 'text'.
   SimObject* bound(U32 slot, S32 whole, const char* text)
   {
      found |= U64(1) << slot;
      return objects[slot] =
                 slot == 0 && region->methodObject ? region->methodObject : objectOfValue(whole, text);
   }
};

/// Whether the last resolution of 'root' was made under these namespaces: the same change count, the
/// function found in the same namespace and no call given another callee since.
inline bool resolvedUnder(const Function* root, U32 changeCount, const Namespace* thisNamespace)
{
   return root->closureAt == changeCount && root->closureNamespace == thisNamespace &&
          root->closureCalleeStamp == sCalleeStamp;
}

/// Whether the call 'call' of 'function' reaches only natives that read (NamespaceEntry::
/// mReadsTextsOnly), as resolved so far: for one whose callee goes with its object, every callee kept
/// by namespace. Made again, it gives what it gave and changes nothing; with 'silently', it prints
/// nothing either (no native that may print, NamespaceEntry::mMayPrint).
bool makesOnlyReadingCalls(const Function& function, const Instruction& call, bool silently = false)
{
   const auto reads = [silently](const NamespaceEntry* native, const void* callee)
   {
      return !callee && native && native->mReadsTextsOnly && native != sObjectDeletion &&
             !(silently && native->mMayPrint);
   };
   const CalleesByNamespace* const memory =
       call.site < function.calleeMemories.size() ? function.calleeMemories[call.site].get() : nullptr;
   if ((call.findsMethod || call.picksCallee) && memory)
      for (U32 k = 0; k < memory->count; k++)
         if (!reads(memory->callees[k].native, memory->callees[k].callee))
            return false;
   return call.findsMethod || reads(call.native, call.callee);
}

/// Whether every call before 'instruction' of 'function' in its statement (Instruction::
/// statementFirst) reaches only natives that read and print nothing, as resolved so far (the
/// statement's calls are resolved in their order): made again from the statement's start, they
/// give what they gave and print no line a second time.
bool quietCallsBefore(const Function& function, const Instruction& instruction)
{
   for (const Instruction* call = &function.code[instruction.statementFirst]; call < &instruction; call++)
      if (call->kind == Invoke && !makesOnlyReadingCalls(function, *call, true))
         return false;
   return true;
}

/// Where a run that finds the object of the field instruction 'at' of 'function' missing or not
/// plain hands over: at its statement's start where the calls before it there only read. A call
/// finds the objects of the fields that index the element its result goes into before it is made:
/// it hands over where its statement starts again, the call not made.
U32 foundNoObjectIp(const Function& function, const Instruction& at)
{
   // On the object a call's result names: after that call, where it starts its statement (the
   // statement's words before it are not made again).
   if (at.onCalledObject)
   {
      const Instruction& call = (&at)[-1];
      return call.kind == Invoke && call.conversion == ToLocal && call.local == at.local ? handOverIp(call)
                                                                                         : 0;
   }
   if (at.kind == Invoke)
      return startsItsStatementAgain(at, function) ? at.statementIp : 0;
   if (!handOverIp(at) && at.startsAgainAfterQuietCalls && quietCallsBefore(function, at))
      return at.statementIp;
   return handOverIp(at);
}

/// Whether a run of 'root' with effects that finds objects as it goes can hand its frames over to
/// the interpreter wherever it meets one missing or not plain (see handOver): every field
/// instruction of the functions it reaches that finds its object has a line start to go on at (a
/// call that finds those of its element's index fields, one where it is made again), and every
/// call that may reach such an instruction (of a function that has one or makes such a call; any
/// method call whose callee goes with its object) goes on after it. Where it cannot, '*where' and
/// '*in' give the first such instruction and its function.
bool handsOverWhereItFinds(const Function& root, const Instruction** where, const Function** in)
{
   const std::vector<const Function*>& reached = root.closureFunctions;
   std::vector<bool> finds(reached.size(), false);
   const auto reachesFinds = [&](const Instruction& call)
   {
      if (call.kind != Invoke || (call.native && !call.picksCallee))
         return false;
      if (call.picksCallee)
         return true;
      const auto callee = std::find(reached.begin(), reached.end(), call.callee);
      return callee != reached.end() && finds[size_t(callee - reached.begin())];
   };
   const auto findsItself = [](const Instruction& instruction)
   { return instruction.address == sFindObject[0] || instruction.address == sFindObject[1]; };
   // A make hands over where it would not be quiet; a call after it where its callee does.
   const auto handsOverAfter = [&](const Instruction& instruction)
   { return instruction.kind == MakeObject || reachesFinds(instruction); };
   const auto handsOver = [&](const Instruction& instruction)
   { return findsItself(instruction) || handsOverAfter(instruction); };
   for (bool grew = true; grew;)
   {
      grew = false;
      for (size_t k = 0; k < reached.size(); k++)
         for (const Instruction& instruction : reached[k]->code)
            if (!finds[k] && handsOver(instruction))
               finds[k] = grew = true;
   }
   for (size_t k = 0; k < reached.size(); k++)
      for (const Instruction& instruction : reached[k]->code)
         // A found method call whose callees are natives that read hands over only before it is
         // made, at its statement's start (resolveFoundMethod).
         if (finds[k] &&
             ((findsItself(instruction) && !instruction.foundBefore &&
               !foundNoObjectIp(*reached[k], instruction)) ||
              (handsOverAfter(instruction) && !handOverIp(instruction))) &&
             !(instruction.findsMethod && makesOnlyReadingCalls(*reached[k], instruction)))
         {
            *where = &instruction;
            *in = reached[k];
            return false;
         }
   return true;
}

/// Resolves everything a run of 'root' for 'call' may reach: every call's function (as the
/// interpreter would find it: the namespace named, the object's namespace for a method, the
/// calling function's parents for Parent::) and every object a field instruction or a method call
/// uses (passed down from the parameters of the first call), and records the verdict on 'root'.
/// The objects of the first call's parameters are found in (and left in) 'objects'.
class Resolution
{
public:
   Resolution(Function* root, CallObjects& objects, U32 changeCount)
       : mRoot(root), mCall(objects.call), mChangeCount(changeCount), mObjects(objects)
   {
   }

   bool run()
   {
      const U32 stamp = ++sVisitStamp;
      // The sets of kinds kept under the last verdict's namespaces stay while this one is made
      // under them too: what the closure needs grows to cover theirs as well.
      if (!mRoot->closureKnown || !resolvedUnder(mRoot, mChangeCount, mCall.thisNamespace))
      {
         mRoot->closureLineStarts.clear();
         mRoot->closureFunctions.clear();
         mRoot->closureLocals = mRoot->closureIntDepth = mRoot->closureFloatDepth = 0;
         mRoot->closureLoops = false;
         mRoot->closureReadsUnset = false;
         mRoot->closureFindsObjects = false;
         mRoot->closureLeavesNoEffect = true;
      }
      mRoot->closureFreeAt = 0;
      mRoot->closureScannedAt = 0;
      std::vector<Bound> binding(mRoot->parameterCount);
      for (U32 slot = 0; slot < mRoot->parameterCount; slot++)
         if (!(mRoot->storedLocals >> slot & 1))
            binding[slot] = Bound{mObjects.of(slot), S32(slot)};
      std::vector<Visit> pending{Visit{mRoot, mCall.thisNamespace, binding}};
      bool usable = true;
      U32 visits = 0;
      while (!pending.empty() && usable)
      {
         Visit visit = std::move(pending.back());
         pending.pop_back();
         Function* function = visit.function;
         if (function->visit != stamp)
         {
            function->visit = stamp;
            function->nameSpace = visit.nameSpace;
            function->seen.clear();
            std::vector<const Function*>& reached = mRoot->closureFunctions;
            if (std::find(reached.begin(), reached.end(), function) == reached.end())
            {
               reached.push_back(function);
               for (const U32 ip : function->lineStarts)
                  mRoot->closureLineStarts.push_back(function->block->code + ip);
            }
            mRoot->closureLocals = std::max(mRoot->closureLocals, U32(function->locals.size()));
            mRoot->closureIntDepth = std::max(mRoot->closureIntDepth, function->intDepth);
            mRoot->closureFloatDepth = std::max(mRoot->closureFloatDepth, function->floatDepth);
            mRoot->closureLoops = mRoot->closureLoops || function->loops;
            mRoot->closureReadsUnset = mRoot->closureReadsUnset || function->readsUnset;
         }
         else if (function->nameSpace != visit.nameSpace)
            usable = refuse("a function reached under two namespaces", function);
         if (!usable ||
             std::find(function->seen.begin(), function->seen.end(), visit.binding) != function->seen.end())
            continue;
         // Objects passed around in circles could make the bindings many: such runs are refused.
         if (++visits > MaxVisits)
         {
            usable = refuse("objects passed on in too many ways", function);
            break;
         }
         function->seen.push_back(visit.binding);
         usable = resolveFunction(visit, stamp, &pending);
      }
      // Objects found as the run goes need a run that can stop anywhere (every closure kept beside
      // this one leaves no effect either: a stop makes the call again), or one that can hand its
      // frames over to the interpreter wherever it finds one.
      Function& root = *mRoot;
      const bool findsObjects = root.closureFindsObjects || mFindsObjects;
      const bool leavesNoEffect = root.closureLeavesNoEffect && mLeavesNoEffect;
      const Instruction* stuck = nullptr;
      const Function* stuckIn = nullptr;
      if (findsObjects && !leavesNoEffect && !handsOverWhereItFinds(root, &stuck, &stuckIn))
         usable = refuse("objects found as it runs where it could not hand over", stuckIn, stuck);
      // A refused resolution leaves the method calls it took as finding their objects as they were:
      // the verdicts of other runs through them hold.
      for (const FoundCall& kept : mFoundCalls)
         if (!usable)
         {
            kept.call->findsMethod = kept.findsMethod;
            kept.call->picksCallee = kept.picksCallee;
            kept.call->checked = kept.checked;
         }
      if (usable)
      {
         root.closureFindsObjects = findsObjects;
         root.closureLeavesNoEffect = leavesNoEffect;
      }
      root.closureUsable = usable;
      // A refusal holds as a verdict does, while the namespaces stay as they are: a function or
      // namespace made later (or a link or package that finds one) changes their count.
      root.closureKnown = true;
      root.closureAt = mChangeCount;
      root.closureNamespace = mCall.thisNamespace;
      root.closureCalleeStamp = sCalleeStamp;
      root.objectSlots = mObjectSlots;
      root.objectKinds.clear();
      for (U32 slot = 0; slot < root.parameterCount; slot++)
         if (mObjectSlots >> slot & 1)
         {
            root.objectKinds.push_back(ObjectKind::of(slot, binding[slot].object));
            // Only the methods called on the object read its namespace; a refused resolution may
            // have stopped before it met them.
            root.objectKinds.back().anyNamespace =
                usable && binding[slot].object &&
                std::none_of(mMethodsCalled.begin(), mMethodsCalled.end(),
                             [slot](const std::pair<U32, StringTableEntry>& method)
                             { return method.first == slot; });
         }
      root.objectsPastFirst =
          mObjectSlots > 1 ||
          std::any_of(mMethodsCalled.begin(), mMethodsCalled.end(),
                      [](const std::pair<U32, StringTableEntry>& method) { return method.first != 0; });
      root.methodsCalled = std::move(mMethodsCalled);
      root.quickRefusal = root.closureKnown && !usable && root.objectKinds.size() <= 1;
      root.refusedOnObject = !root.objectKinds.empty();
      if (root.refusedOnObject)
         root.refusedKind = root.objectKinds[0];
      return usable;
   }

   const RunRefusal& refusal() const { return mRefusal; }

private:
   enum
   {
      MaxVisits = 256,
   };

   /// Notes the first reason the run is refused, met in 'in' at 'at' about the function or method
   /// 'name' where it is one; false.
   bool refuse(const char* why, const Function* in, const Instruction* at = nullptr,
               StringTableEntry name = nullptr)
   {
      if (!mRefusal.why)
         mRefusal = RunRefusal{why, name, in, at ? at->ip : ~0u};
      return false;
   }

   struct Visit
   {
      Function* function;
      Namespace* nameSpace;
      std::vector<Bound> binding;
   };

   /// The object of the parameter 'slot' where 'visit' needs one; null when it has none.
   SimObject* objectOf(const Visit& visit, U32 slot)
   {
      // A made local's object is not known before the run.
      if (slot >= visit.binding.size())
         return nullptr;
      const Bound& bound = visit.binding[slot];
      // A parameter not passed down from the first call never names an object here.
      if (bound.rootSlot < 0)
         return nullptr;
      // The verdict depends on the object, or on there being none.
      mObjectSlots |= U64(1) << bound.rootSlot;
      return bound.object;
   }

   /// A field instruction of 'visit' that takes a local whose text names its object: every object it
   /// takes is found as it runs (a parameter's where its place beside the frame holds none), and a
   /// parameter's object known now must have the field plain. False where the run is refused.
   bool resolveTextObjectField(const Visit& visit, Instruction& instruction)
   {
      if (!findableAsItRuns(visit, instruction.local, instruction.field, readsFieldOnly(instruction)) ||
          (copiesField(instruction) &&
           !findableAsItRuns(visit, instruction.sourceLocal, instruction.sourceField, true)))
         return refuse("a field of an object neither found as it runs nor plain", visit.function,
                       &instruction);
      mFindsObjects = true;
      // One whose object an instruction before it found reads it from beside the frame.
      instruction.address = instruction.objectKept ? sHandlers[instruction.handler] : sFindObject[1];
      return true;
   }

   /// Whether an instruction of 'visit' that finds its objects as it runs (sFindObject[1]) can take
   /// the object of 'slot' for 'field': a local whose text names it, a parameter found as the run
   /// goes, or a parameter's object known now with the field plain.
   bool findableAsItRuns(const Visit& visit, U32 slot, StringTableEntry field, bool reads)
   {
      const Function& function = *visit.function;
      if (function.textObjectLocals >> slot & 1)
         return true;
      // A made local's object and a copy between objects stay apart (see the made local's case).
      if (slot >= function.parameterCount)
         return false;
      if (isFound(visit, U16(slot)))
         return true;
      SimObject* object = objectOf(visit, slot);
      return object && fieldIsPlain(object, field, reads);
   }

   /// The fields that index a global element (`$g[%u.x, %u.y]`, `$g[%p.f]`), read as field
   /// instructions read: of a local whose text names its object or a parameter found as the run
   /// goes, each found at the instruction (sFindObject[1]); otherwise of a parameter's object known
   /// now, whose fields must be plain. False where the run is refused.
   bool resolveJoinedFields(const Visit& visit, Instruction& instruction)
   {
      const JoinedElement& joined = *instruction.joinedElement;
      const JoinedIndex* const indices[] = {&joined.first, &joined.second};
      const bool again = std::any_of(std::begin(indices), std::end(indices),
                                     [&](const JoinedIndex* index)
                                     {
                                        return index->form == IndexField &&
                                               ((visit.function->textObjectLocals >> index->local & 1) ||
                                                isFound(visit, index->local));
                                     });
      for (const JoinedIndex* index : indices)
         if (index->form == IndexField && !findableAsItRuns(visit, index->local, index->field, true))
            return refuse("an index field of an object neither found as it runs nor plain", visit.function,
                          &instruction);
      if (again)
      {
         mFindsObjects = true;
         instruction.address = sFindObject[1];
      }
      return true;
   }

   /// The function the call 'site' of 'visit' reaches, null when it does not qualify; a plain or a
   /// method call of a native function the run may make ('call' makes it) gives its entry in
   /// 'native' instead.
   Function* calleeOf(const Visit& visit, const Site& site, const Instruction& call,
                      Namespace** calleeNamespace, const NamespaceEntry** native, Namespace** objectNamespace)
   {
      NamespaceEntry* entry = nullptr;
      if (site.kind == CallFunction)
      {
         Namespace* ns = site.nameSpace ? Namespace::findExisting(site.nameSpace) : Namespace::global();
         entry = ns ? ns->entryNamed(site.name) : nullptr;
      }
      else if (site.kind == CallParent)
         entry = visit.nameSpace ? visit.nameSpace->parentEntryNamed(site.name) : nullptr;
      else
      {
         SimObject* object = objectOf(visit, site.arguments[0].local);
         if (!object)
         {
            refuse(site.arguments[0].local >= visit.function->parameterCount
                       ? "a method called on an object the function finds itself"
                       : "a method called on a parameter that names no object",
                   visit.function, &call, site.name);
            return nullptr;
         }
         S32 routing = 0;
         if (object->handlesConsoleMethod(site.name, &routing) && routing == -2)
         {
            refuse("a method routed to the object's components", visit.function, &call, site.name);
            return nullptr;
         }
         mMethodsCalled.emplace_back(U32(visit.binding[site.arguments[0].local].rootSlot), site.name);
         *objectNamespace = methodsNamespaceOf(object);
         entry = *objectNamespace ? (*objectNamespace)->entryNamed(site.name) : nullptr;
      }
      if (!entry)
      {
         refuse("a call of a function not defined", visit.function, &call, site.name);
         return nullptr;
      }
      // A method's object is the parameter's, found as the verdict finds it.
      if (site.kind != CallParent && takesNative(entry, U32(site.arguments.size()) + 1, call, *visit.function))
      {
         *native = entry;
         return nullptr;
      }
      *calleeNamespace = entry->mNamespace;
      Function* const callee = qualifyingCallee(entry, site.arguments.size());
      if (!callee)
         refuseCallee(visit.function, call, entry, site.name);
      return callee;
   }

   /// Notes a field instruction's refusal: its object (of a parameter) is 'object', missing or with
   /// the field not plain.
   bool refuseField(const Function* function, const Instruction& instruction, const SimObject* object)
   {
      return refuse(object ? "a field that is not plain (static, or the object's fields are watched)"
                           : "a field of a parameter that names no object",
                    function, &instruction);
   }

   /// Notes the refusal of a call of 'entry', named 'name', that no run takes.
   bool refuseCallee(const Function* function, const Instruction& call, const NamespaceEntry* entry,
                     StringTableEntry name)
   {
      return refuse(entry->mType == NamespaceEntry::ConsoleFunctionType
                        ? "a call of a function that does not run whole"
                        : "a call of a native function no run makes",
                    function, &call, name);
   }

   bool resolveFunction(const Visit& visit, U32 stamp, std::vector<Visit>* pending)
   {
      Function* function = visit.function;
      mLeavesNoEffect = mLeavesNoEffect && function->effectFree;
      for (Instruction& instruction : function->code)
      {
         // A make hands over where it would not be quiet, as a find does where it fails. The
         // interpreter then makes the calls of its fields again, from the statement's start: they
         // must reach natives that read and print nothing (resolved before the make is reached).
         if (instruction.kind == MakeObject)
         {
            for (const Instruction* call = &instruction;
                 call-- > function->code.data() && call->ip > instruction.madeIp;)
               if (call->kind == Invoke && !makesOnlyReadingCalls(*function, *call, true))
                  return refuse("a make's field of a call that does more than read", function, call);
            mFindsObjects = true;
            continue;
         }
         if (isFieldKind(instruction.kind) && takesTextObject(*function, instruction))
         {
            if (!resolveTextObjectField(visit, instruction))
               return false;
            continue;
         }
         // A field of a made local: a ScriptObject's field that is no static one (see fieldOf).
         const bool madeLocal = instruction.local >= function->parameterCount;
         if (isFieldKind(instruction.kind) && madeLocal)
         {
            // A field's copy from another object stays with the interpreter.
            if (instruction.kind == FieldPut && instruction.valueForm == ValueField)
               return refuse("a field of a made local copied from another object", function, &instruction);
            continue;
         }
         if (isFieldKind(instruction.kind))
         {
            // A field's copy between objects of which one is found as the run goes: both found at
            // the instruction, as a local's whose text names its object.
            if (copiesField(instruction) &&
                (isFound(visit, instruction.local) || isFound(visit, instruction.sourceLocal)))
            {
               if (!resolveTextObjectField(visit, instruction))
                  return false;
               continue;
            }
            // A field of an object no parameter of the first call named: found as the run goes.
            const Bound& bound = visit.binding[instruction.local];
            if (bound.rootSlot < 0 && bound.placed)
            {
               mFindsObjects = true;
               // Kept when the function is resolved again: the check costs only a null test.
               instruction.address = *sFindObject;
               continue;
            }
            SimObject* object = objectOf(visit, instruction.local);
            if (!object || !fieldIsPlain(object, instruction))
               return refuseField(function, instruction, object);
            if (instruction.kind == FieldPut && instruction.valueForm == ValueField)
            {
               SimObject* source = objectOf(visit, instruction.sourceLocal);
               if (!source || !fieldIsPlain(source, instruction.sourceField, true))
                  return refuseField(function, instruction, source);
            }
            continue;
         }
         // The fields that index a global element of two indices, read as field instructions read.
         if (instruction.joinedElement && !resolveJoinedFields(visit, instruction))
            return false;
         if (instruction.kind != Invoke)
            continue;
         // A call's result stored into the field of a local whose text names its object: the call
         // could be made again by a hand-over where the object is missing.
         if (instruction.conversion == ToField && (function->textObjectLocals >> instruction.local & 1))
            return refuse("a call's result stored into a field of an object a text names", function,
                          &instruction);
         if (instruction.conversion == ToField && !madeLocal)
         {
            SimObject* object = objectOf(visit, instruction.local);
            if (!object || !fieldIsPlain(object, instruction.field))
               return refuseField(function, instruction, object);
         }
         const Site& site = function->sites[instruction.site];
         // A method call on a local not a parameter (one whose text names its object, or a made
         // one's delete) finds its object as a found parameter's does; a call by name finds its
         // callee by the name's text as the run goes.
         const bool byName = !site.byName.empty() && (site.kind == CallMethod || callsFunctionsByName(site));
         if (byName || (site.kind == CallMethod && (isFound(visit, site.arguments[0].local) ||
                                                    site.arguments[0].local >= function->parameterCount)))
         {
            if (!resolveFoundMethod(visit, instruction, pending))
               return false;
            continue;
         }
         // A `call` that a script function took the place of is a plain call of it.
         if (site.kind == CallFunction && !site.byName.empty())
         {
            instruction.findsMethod = instruction.picksCallee = instruction.resultIsText = false;
            if (instruction.conversion == PassOnText)
               instruction.conversion = PassOn;
         }
         Namespace* calleeNamespace = nullptr;
         Namespace* objectNamespace = nullptr;
         const NamespaceEntry* native = nullptr;
         Function* callee =
             calleeOf(visit, site, instruction, &calleeNamespace, &native, &objectNamespace);
         const bool another = instruction.callee != callee || instruction.native != native;
         if (!callee && !native)
            return false;
         if (instruction.resolvedIn == stamp && another)
            return refuse("a call reaching two functions in one run", function, &instruction, site.name);
         // A call resolved for the first time was in no closure found usable before: their
         // verdicts hold. A method's callee is kept by its object's namespace instead.
         if (site.kind != CallMethod && (instruction.callee || instruction.native) && another)
            sCalleeStamp++;
         instruction.callee = callee;
         instruction.native = native;
         instruction.checked = native && isCheckedNative(native);
         instruction.arguments = site.arguments.data();
         instruction.resolvedIn = stamp;
         if (!native)
         {
            // A method's callee goes with its object's class (keepCallee), so a method's call
            // hands it no object to find.
            instruction.objectsToFind =
                site.kind == CallMethod ? 0 : objectsToFind(function, site.arguments.data(), callee);
            instruction.openFrame = frameMaker(site.arguments.data(), callee, instruction.objectsToFind);
            instruction.callerFrameSize = U16(function->localCount);
         }
         if (site.kind == CallMethod)
            keepCallee(function, instruction, objectNamespace);
         if (native)
         {
            mLeavesNoEffect = false;
            continue;
         }
         visitCallee(visit, instruction, callee, calleeNamespace, pending);
      }
      return true;
   }

   /// Whether the function call 'site' by name is one of the native `call`.
   static bool callsFunctionsByName(const Site& site)
   {
      const NamespaceEntry* const entry = Namespace::global()->entryNamed(site.name);
      return entry && entry->callsFunctionByName();
   }

   /// The parameters of 'callee', called by 'function' with 'arguments', whose objects it finds
   /// (Instruction::objectsToFind): those it uses as objects that the call hands anything but a
   /// parameter the caller keeps.
   static U32 objectsToFind(const Function* function, const Argument* arguments, const Function* callee)
   {
      U32 toFind = 0;
      for (U32 i = 0; i < callee->parameterCount; i++)
         if ((callee->objectUses >> i & 1) && !handsOnParameter(function, arguments[i]))
            toFind |= 1u << i;
      return toFind;
   }

   /// The frame maker of a call of 'callee' with 'arguments' that finds the objects 'toFind'.
   static decltype(Instruction::openFrame) frameMaker(const Argument* arguments, const Function* callee,
                                                      U32 toFind)
   {
      return toFind                               ? openFrameFindingObjects
             : takesFloatsOnly(arguments, callee) ? openFloatFrame
                                                  : openFrame;
   }

   /// Whether every parameter of 'callee' takes a number off the float stack from the 'arguments'.
   static bool takesFloatsOnly(const Argument* arguments, const Function* callee)
   {
      for (U32 i = 0; i < callee->parameterCount; i++)
         if (arguments[i].form != Argument::Float)
            return false;
      return true;
   }

   /// Whether the local 'local' of 'visit' is a parameter whose object the run finds as it goes.
   static bool isFound(const Visit& visit, U16 local)
   {
      return local < visit.binding.size() && visit.binding[local].rootSlot < 0 && visit.binding[local].placed;
   }

   /// Visits 'callee', called by 'instruction' of 'visit' and found in 'calleeNamespace'. A parameter
   /// passed on unchanged hands its object on; the callee finds those the call leaves to it, and no
   /// other.
   void visitCallee(const Visit& visit, const Instruction& instruction, Function* callee,
                    Namespace* calleeNamespace, std::vector<Visit>* pending)
   {
      const Argument* const arguments = instruction.arguments;
      std::vector<Bound> binding(callee->parameterCount);
      for (U32 i = 0; i < callee->parameterCount; i++)
      {
         if (handsOnParameter(visit.function, arguments[i]))
            binding[i] = visit.binding[arguments[i].local];
         // A found method's object is placed beside the callee's frame by the call, which found it
         // and its fields plain (pickFoundCallee, openFrame).
         else if (!(instruction.objectsToFind >> i & 1) &&
                  !(i == 0 && instruction.findsMethod && !instruction.resultIsText))
            binding[i].placed = false;
      }
      pending->push_back(Visit{callee, calleeNamespace, std::move(binding)});
   }

   /// A method call of 'visit' on an object the run finds as it goes (Instruction::findsMethod), or a
   /// call by name (Site::byName) on any object: the callee for each namespace (and name) runs met
   /// it called on under this change count is resolved and visited, and kept by the namespace; a
   /// run hands over at the call for any other. False where it could not hand over there, or where
   /// a namespace met has no method a run takes.
   bool resolveFoundMethod(const Visit& visit, Instruction& instruction, std::vector<Visit>* pending)
   {
      // The interpreter makes a call the run does not from the start of its statement, or at the
      // call with its arguments made.
      if (!handsOverBeforeCall(instruction, *visit.function))
         return refuse("a method called on a found object where its statement cannot start again",
                       visit.function, &instruction, visit.function->sites[instruction.site].name);
      Function* const function = visit.function;
      const Site& site = function->sites[instruction.site];
      // A call by name takes the method its name argument names, given the arguments after it; a
      // function's by name gives the text its native gives.
      const bool byName = !site.byName.empty();
      const bool functionByName = byName && site.kind == CallFunction;
      instruction.resultIsText = functionByName;
      if (functionByName && instruction.conversion == PassOn)
         instruction.conversion = PassOnText;
      const std::vector<Argument>& arguments = byName ? site.byName : site.arguments;
      mFindsObjects = true;
      if (std::none_of(mFoundCalls.begin(), mFoundCalls.end(),
                       [&instruction](const FoundCall& kept) { return kept.call == &instruction; }))
         mFoundCalls.push_back(
             FoundCall{&instruction, instruction.findsMethod, instruction.picksCallee, instruction.checked});
      instruction.findsMethod = instruction.picksCallee = true;
      instruction.checked = false;
      instruction.arguments = arguments.data();
      instruction.objectsToFind = 0;
      instruction.callerFrameSize = U16(function->localCount);
      // The namespaces met by calls on a local not a parameter stay met under a later change count
      // (named objects made as the program goes change it): each is resolved again below.
      bool older = false;
      CalleesByNamespace& memory = calleeMemory(
          function, instruction.site, byName || site.arguments[0].local >= function->parameterCount, &older);
      // One met under an older count that has lost its method is dropped.
      if (older)
         memory.count =
             U32(std::remove_if(memory.callees, memory.callees + memory.count,
                                [&site, byName](const CalleesByNamespace::Callee& kept)
                                { return !kept.nameSpace->entryNamed(byName ? kept.name : site.name); }) -
                 memory.callees);
      // A function named by a constant is the one met first.
      if (functionByName && site.arguments[0].form == Argument::Text && !memory.count)
         memory.callees[memory.count++] = CalleesByNamespace::Callee{
             Namespace::global(), gInternTable->intern(site.arguments[0].text), nullptr, nullptr, nullptr};
      for (U32 k = 0; k < memory.count; k++)
      {
         CalleesByNamespace::Callee& kept = memory.callees[k];
         const StringTableEntry name = byName ? kept.name : site.name;
         const NamespaceEntry* const entry = kept.nameSpace->entryNamed(name);
         kept.callee = nullptr;
         kept.native = nullptr;
         kept.openFrame = nullptr;
         kept.objectsToFind = 0;
         // A class of its own `call` method takes the call as any other method: the interpreter's.
         const NamespaceEntry* const call =
             byName && !functionByName ? kept.nameSpace->entryNamed(site.name) : nullptr;
         if (byName && !functionByName && (!call || !call->callsByName()))
            return refuse("a call method that does not call by name", function, &instruction, site.name);
         // A name that names no function (the interpreter reports it) or a native is the
         // interpreter's call, as any call of them is.
         if (functionByName && !entry)
            return refuse("a call by name of a function not defined", function, &instruction, name);
         // A method missing (the interpreter reports it) or one no run takes would hand over on
         // every call on such an object: the run is refused, as one on a parameter's is.
         if (!entry)
            return refuse("a method missing from a class met", function, &instruction, name);
         if (!byName && takesNative(entry, U32(site.arguments.size()) + 1, instruction, *function))
         {
            instruction.checked = instruction.checked || isCheckedNative(entry);
            kept.native = entry;
            mLeavesNoEffect = false;
            continue;
         }
         Function* const callee = qualifyingCallee(entry, arguments.size());
         if (!callee)
            return refuseCallee(function, instruction, entry, name);
         kept.callee = callee;
         kept.objectsToFind = functionByName ? objectsToFind(function, arguments.data(), callee) : 0;
         kept.openFrame = frameMaker(arguments.data(), callee, kept.objectsToFind);
         instruction.objectsToFind = kept.objectsToFind;
         visitCallee(visit, instruction, callee, entry->mNamespace, pending);
      }
      // A run sets the objects to find with the callee it picks.
      instruction.objectsToFind = 0;
      return true;
   }

   /// Whether 'argument' of a call in 'function' is a parameter of its own that it keeps.
   static bool handsOnParameter(const Function* function, const Argument& argument)
   {
      return argument.form == Argument::Local && argument.local < function->parameterCount &&
             !(function->storedLocals >> argument.local & 1);
   }

   /// The callees by namespace of the call at 'site' of 'function', as kept under this change count;
   /// with 'carried', the namespaces met under an earlier count too ('older' set where there was one).
   CalleesByNamespace& calleeMemory(Function* function, U32 site, bool carried = false, bool* older = nullptr)
   {
      std::vector<std::unique_ptr<CalleesByNamespace>>& memories = function->calleeMemories;
      if (memories.size() <= site)
         memories.resize(function->sites.size());
      std::unique_ptr<CalleesByNamespace>& kept = memories[site];
      if (!kept)
         kept = std::make_unique<CalleesByNamespace>();
      if (kept->at != mChangeCount)
      {
         kept->at = mChangeCount;
         if (older)
            *older = true;
         if (!carried)
            kept->count = 0;
      }
      return *kept;
   }

   /// Keeps the callee just found for 'instruction', a method call on an object of 'objectNamespace',
   /// beside those found for other namespaces under this change count. Runs resolved before keep
   /// their verdicts: each takes its own object's callee as it makes the call. Another callee for a
   /// namespace kept, or one namespace too many, drops them (the callee stamp).
   void keepCallee(Function* function, Instruction& instruction, Namespace* objectNamespace)
   {
      CalleesByNamespace* const memory = &calleeMemory(function, instruction.site);
      const CalleesByNamespace::Callee found{objectNamespace, nullptr, instruction.callee, instruction.native,
                                             instruction.native ? nullptr : instruction.openFrame};
      CalleesByNamespace::Callee* const end = memory->callees + memory->count;
      CalleesByNamespace::Callee* const same =
          std::find_if(memory->callees, end,
                       [objectNamespace](const CalleesByNamespace::Callee& callee)
                       { return callee.nameSpace == objectNamespace; });
      if (same != end && same->sameCall(found))
         return;
      if (same != end || memory->count == CalleesByNamespace::Most)
      {
         sCalleeStamp++;
         memory->count = 0;
      }
      memory->callees[memory->count++] = found;
      instruction.picksCallee =
          instruction.findsMethod || std::any_of(memory->callees + 1, memory->callees + memory->count,
                                                 [memory](const CalleesByNamespace::Callee& callee)
                                                 { return !callee.sameCall(memory->callees[0]); });
   }

   Function* const mRoot;
   const WholeCall& mCall;
   const U32 mChangeCount;
   CallObjects& mObjects;
   bool mFindsObjects = false;
   /// The method calls this resolution took as finding their objects, with what they were before.
   struct FoundCall
   {
      Instruction* call;
      bool findsMethod, picksCallee, checked;
   };
   std::vector<FoundCall> mFoundCalls;
   bool mLeavesNoEffect = true;
   U64 mObjectSlots = 0;
   std::vector<std::pair<U32, StringTableEntry>> mMethodsCalled;
   RunRefusal mRefusal;
};

/// Whether one of the methods the closure of 'root' calls on the 'objects' of its parameters goes
/// to an object's components instead.
[[gnu::always_inline]] inline bool methodRouted(const Function* root, CallObjects& objects)
{
   for (const auto& method : root->methodsCalled)
   {
      S32 routing = 0;
      // An object missing there is refused too.
      SimObject* const object = objects.of(method.first);
      if (!object || (object->handlesConsoleMethod(method.second, &routing) && routing == -2))
         return true;
   }
   return false;
}

/// Whether the verdict of the last resolution holds for this call: the namespaces as they were and
/// the objects of the same kinds. Finds the objects of the call's parameters in 'objects'.
[[gnu::always_inline]] inline bool verdictHolds(const Function* root, U32 changeCount, CallObjects& objects)
{
   if (!root->closureKnown || !resolvedUnder(root, changeCount, objects.call.thisNamespace))
      return false;
   for (const ObjectKind& kind : root->objectKinds)
      if (!kind.describes(objects.of(kind.slot)))
         return false;
   return !methodRouted(root, objects);
}

/// Whether the objects of the call are of the kinds 'kinds' (out of line: a loop over many sets keeps
/// fewer values live around it).
__attribute__((noinline)) bool kindsDescribe(const std::vector<ObjectKind>& kinds, CallObjects& objects)
{
   sKindSetsChecked++;
   for (const ObjectKind& kind : kinds)
      if (!kind.describes(objects.of(kind.slot)))
         return false;
   return true;
}

/// Whether the objects of 'call' are of one of the sets of kinds 'kept' holds for this change count,
/// the call's namespace and the callee stamp, found in 'objects'.
bool keptKindsOf(const KindsKept& kept, U32 changeCount, CallObjects& objects)
{
   if (kept.sets.empty() || kept.at != changeCount || kept.nameSpace != objects.call.thisNamespace ||
       kept.calleeStamp != sCalleeStamp)
      return false;
   if (kept.sets.size() >= KindsKept::IndexedFrom && kept.keyedSlots)
   {
      const uintptr_t key = KindsKept::keyOf(kept.keyedSlots,
                                             [&objects](U32 slot)
                                             {
                                                const SimObject* object = objects.of(slot);
                                                return object ? methodsNamespaceOf(object) : nullptr;
                                             });
      for (U32 place = KindsKept::placeOf(key); kept.setAt[place];
           place = (place + 1) & (KindsKept::IndexSize - 1))
         if (kept.keys[place] == key && kindsDescribe(kept.sets[kept.setAt[place] - 1], objects))
            return true;
   }
   for (const std::vector<ObjectKind>& kinds : kept.sets)
      if (kindsDescribe(kinds, objects))
         return true;
   return false;
}

/// Whether the objects of this call are of kinds an earlier resolution found usable, while the
/// last verdict (whose closure every usable kind shares) is a usable one under the same namespaces.
/// Finds the objects as verdictHolds does.
bool usableBefore(const Function* root, U32 changeCount, CallObjects& objects)
{
   if (!root->closureKnown || !root->closureUsable ||
       !resolvedUnder(root, changeCount, objects.call.thisNamespace))
      return false;
   return keptKindsOf(root->usableKinds, changeCount, objects) && !methodRouted(root, objects);
}

/// Whether a run of 'root' may start for the objects of the call 'objects' without a resolution:
/// the last verdict holds and is a usable one, or the objects are of kinds found usable before.
inline bool usableWithoutResolution(const Function* root, U32 changeCount, CallObjects& objects)
{
   // Every usable verdict's kinds are kept, but for those past the most kept: the kept sets are
   // tried first (objects of several kinds in turn find theirs there).
   if (!root->closureUsable)
      return false;
   return usableBefore(root, changeCount, objects) || verdictHolds(root, changeCount, objects);
}

/// Keeps the kinds of a usable verdict beside the others of the same namespaces.
void rememberUsableKinds(Function* root)
{
   root->usableKinds.keep(root->objectKinds, root->closureAt, root->closureNamespace,
                          root->closureCalleeStamp, MaxUsableKinds);
}

/// Names in the console why runs of 'root' for 'call' are refused, once per reason: the check,
/// the function or method it concerns, and where it shows when that is not in 'root' itself.
__attribute__((noinline)) void reportRunRefusal(Function* root, const WholeCall& call,
                                                const RunRefusal& refusal)
{
   std::string why = refusal.why ? refusal.why : "a call or object not resolved";
   if (refusal.name)
      why += std::string(" (") + refusal.name + ")";
   if (refusal.in && refusal.in != root)
      why += std::string(" in ") + functionName(refusal.in->block, refusal.in->offset);
   if (refusal.in && refusal.ip != ~0u)
      why += wordPlace(refusal.in->block, refusal.ip);
   std::vector<std::string>& reported = root->reportedRefusals;
   if (std::find(reported.begin(), reported.end(), why) != reported.end())
      return;
   reported.push_back(why);
   reportFunctionRefusal(call.block, call.offset, why, false);
}

/// Resolves what a run from 'root' reaches; false when something does not qualify.
bool resolveClosure(Function* root, U32 changeCount, CallObjects& objects)
{
   if (verdictHolds(root, changeCount, objects))
      return root->closureUsable;
   if (usableBefore(root, changeCount, objects))
      return true;
   if (keptKindsOf(root->refusedKinds, changeCount, objects))
      return false;
   sResolutions++;
   Resolution resolution(root, objects, changeCount);
   const bool usable = resolution.run();
   const WholeCall& call = objects.call;
   if (!usable && sReportRefusals)
      reportRunRefusal(root, call, resolution.refusal());
   if (usable)
      rememberUsableKinds(root);
   else if (root->closureKnown && !root->objectKinds.empty())
      root->refusedKinds.keep(root->objectKinds, root->closureAt, root->closureNamespace,
                              root->closureCalleeStamp, MaxRefusedKinds);
   // run checks a repeat of a quick refusal before it resolves again.
   Known& known = knownSlot(call.block, call.offset);
   if (known.function == root)
      known.refused = root->quickRefusal;
   return usable;
}

/// Whether 'kept' is the callee of a call on an object of 'nameSpace', by the method name 'name'
/// for a call by name (null for any other call). A name spelt otherwise than the one kept is not it.
[[gnu::always_inline]] inline bool keptFor(const CalleesByNamespace::Callee& kept, const Namespace* nameSpace,
                                           const char* name)
{
   return kept.nameSpace == nameSpace &&
          (!name || kept.name == name || (kept.name && std::strcmp(kept.name, name) == 0));
}

/// Points the call 'call' at the callee kept for 'nameSpace', that of a method's object (every
/// resolution a run stands on kept its objects' namespaces), and for a call by name the method or
/// function 'name'. The instruction is its function's own: only the run that makes the call reads
/// what it is pointed at. False where none is kept.
[[gnu::always_inline]] inline bool pointAtKeptCallee(const Function* function, const Instruction& call,
                                                     const Namespace* nameSpace, const char* name = nullptr)
{
   const CalleesByNamespace& memory = *function->calleeMemories[call.site];
   for (U32 i = 0; i < memory.count; i++)
      if (keptFor(memory.callees[i], nameSpace, name))
      {
         Instruction& at = const_cast<Instruction&>(call);
         at.callee = memory.callees[i].callee;
         at.native = memory.callees[i].native;
         if (at.native == nullptr)
            at.openFrame = memory.callees[i].openFrame;
         at.objectsToFind = memory.callees[i].objectsToFind;
         return at.callee || at.native;
      }
   return false;
}

SimObject* findFrameObjectOf(Function* function, const Dictionary::Entry* frame, U16 local);
inline bool fieldsArePlain(Function* function, U32 slot, SimObject* object);

/// Keeps 'nameSpace', that of a method's object met by the method call 'call' on an object found as
/// the run goes with no callee kept for it (or the global one of a function called by name), for
/// the next resolution to resolve: the verdicts made without it drop (the callee stamp). One met
/// already (its method not one a run takes) is left as it is.
void noteCalledNamespace(const Function* function, const Instruction& call, Namespace* nameSpace,
                         const char* name)
{
   CalleesByNamespace& memory = *function->calleeMemories[call.site];
   // A call by name keeps the method's name as the namespaces' tables find it.
   const StringTableEntry interned = name ? gInternTable->intern(name) : nullptr;
   for (U32 i = 0; i < memory.count; i++)
      if (keptFor(memory.callees[i], nameSpace, interned))
         return;
   if (memory.count == CalleesByNamespace::Most)
      return;
   memory.callees[memory.count++] =
       CalleesByNamespace::Callee{nameSpace, interned, nullptr, nullptr, nullptr};
   sCalleeStamp++;
}

const char* nameCalledBy(const Site& site, const Dictionary::Entry* frame, char* buffer);

/// pickCallee of a call that finds its method (Instruction::findsMethod): its object is found first
/// where there is none yet (kept beside the frame) and must take the method from its namespace. A
/// function called by name takes the global function its name's text names.
__attribute__((noinline)) bool pickFoundCallee(Function* function, const Dictionary::Entry* frame,
                                               SimObject* object, const Instruction& call)
{
   sFoundMethodPicks++;
   const Site& site = function->sites[call.site];
   char buffer[ScriptNumbers::TextSize];
   if (call.resultIsText)
   {
      const char* const name = nameCalledBy(site, frame, buffer);
      if (pointAtKeptCallee(function, call, Namespace::global(), name))
         return true;
      noteCalledNamespace(function, call, Namespace::global(), name);
      return false;
   }
   const U16 local = site.arguments[0].local;
   // A local whose text names the object may name another now.
   if (function->textObjectLocals >> local & 1)
      object = nullptr;
   if (!object && !(object = findFrameObjectOf(function, frame, local)))
      return false;
   S32 routing = 0;
   if (object->handlesConsoleMethod(site.name, &routing) && routing == -2)
      return false;
   const char* const name = site.byName.empty() ? nullptr : nameCalledBy(site, frame, buffer);
   // A call by name goes to the object's components as the method named would.
   if (name && (object->handlesConsoleMethod(name, &routing) && routing == -2))
      return false;
   Namespace* const methods = methodsNamespaceOf(object);
   if (pointAtKeptCallee(function, call, methods, name))
   {
      // The callee takes the object as found here: its own fields of it must be plain too.
      return call.native || fieldsArePlain(static_cast<Function*>(call.callee), 0, object);
   }
   noteCalledNamespace(function, call, methods, name);
   return false;
}

/// pointAtKeptCallee for the call 'call' of 'function' in the frame at 'frame' ('objects' beside
/// it), a method's on the object beside its first argument. False where the interpreter must make
/// the call.
__attribute__((noinline)) bool pickCallee(Function* function, const Dictionary::Entry* frame,
                                          SimObject* const* objects, const Instruction& call)
{
   const Site& site = function->sites[call.site];
   SimObject* const object = site.kind == CallMethod ? objects[site.arguments[0].local] : nullptr;
   if (__builtin_expect(call.findsMethod, 0))
      return pickFoundCallee(function, frame, object, call);
   // The resolutions kept the namespace of every object such a call is made on.
   pointAtKeptCallee(function, call, methodsNamespaceOf(object));
   return true;
}

/// Whether runs of 'root' are kept out: a breakpoint is armed in what it reaches, or it reaches a
/// function that reads a local before setting it while the interpreter warns of such reads. A
/// closure without such functions is checked once per arming.
bool keptOut(Function* root)
{
   const U32 armings = CodeBlock::breakpointArmings();
   if (root->closureFreeAt == armings)
      return false;
   if (root->closureReadsUnset)
   {
      if (Con::warnUndefinedVariables)
         return true;
      if (root->closureScannedAt == armings)
         return false;
   }
   for (const U32* word : root->closureLineStarts)
      if (*word == OP_BREAKPOINT)
         return true;
   (root->closureReadsUnset ? root->closureScannedAt : root->closureFreeAt) = armings;
   return false;
}

/// The variable entries of the frames of a run, reused from run to run. An entry keeps a text too
/// long to hold itself until a later run takes the entry again (see resetLocal).
struct EntryPool
{
   std::unique_ptr<Dictionary::Entry[]> entries;
   /// Beside each entry of a parameter used as an object, that object.
   std::unique_ptr<SimObject*[]> objects;
   U32 size = 0;
   char* emptyText = nullptr;

   /// The texts the last runs left in the entries go with the pool.
   ~EntryPool() { freeTexts(); }

   void freeTexts()
   {
      for (U32 i = 0; i < size; i++)
         entries[i].freeText();
   }

   void reserve(U32 needed)
   {
      if (needed <= size)
         return;
      freeTexts();
      entries.reset(new Dictionary::Entry[needed]);
      objects.reset(new SimObject*[needed]());
      for (U32 i = 0; i < needed; i++)
      {
         entries[i].init(nullptr);
         // A case test reads the entry's own text a word at a time, past its end (lowerInlineKey).
         std::memset(entries[i].inlineText, 0, sizeof(entries[i].inlineText));
      }
      emptyText = entries[0].textBuffer;
      size = needed;
   }
};
EntryPool sPool;

/// Where a call goes back to.
struct Record
{
   const Instruction* call;
   Dictionary::Entry* frame;
   Function* function;
   U32 intTop;
   U32 floatTop;
};
std::vector<Record> sRecords;
bool sRunning = false;
/// The run under way stopped where the interpreter must make its first call (see Function's
/// closureFindsObjects).
bool sStopped = false;

/// A function's result, as the interpreter would have made its text.
struct Result
{
   enum Form : U8
   {
      /// A whole number the text writes as "%d".
      Whole,
      /// A number the text writes with 'precision' significant digits (not as a whole number).
      Number,
      Text,
   };
   Form form = Text;
   S32 whole = 0;
   /// Of a Number: its significant digits. Of a Whole, WrittenWhole marks a number the
   /// interpreter holds as its text (a returned constant's, a native function's): stored as the
   /// text where a number the interpreter holds would be stored as the number.
   U8 precision = 0;
   F64 number = 0;
   const char* text = "";

   static constexpr U8 WrittenWhole = 1;
   bool written() const { return form == Whole && precision == WrittenWhole; }

   static Result ofWhole(S32 value)
   {
      Result result;
      result.form = Whole;
      result.whole = value;
      return result;
   }

   /// ofWhole of a number the interpreter holds as its text (written()).
   static Result ofWrittenWhole(S32 value)
   {
      Result result = ofWhole(value);
      result.precision = WrittenWhole;
      return result;
   }
   // Inline: a return of a number from a whole run passes through here on every call.
   [[gnu::always_inline]] static Result ofNumber(F64 value, S32 precision)
   {
      S32 whole;
      if (ScriptNumbers::printsAsInteger(value, precision, &whole))
         return ofWhole(whole);
      Result result;
      result.form = Number;
      result.number = value;
      result.precision = U8(precision);
      return result;
   }
   /// The result as a native's text: a whole number held as its text (written()).
   Result asWritten() const
   {
      Result result = *this;
      if (form == Whole)
         result.precision = WrittenWhole;
      return result;
   }
   static Result ofText(const char* text)
   {
      Result result;
      result.text = text;
      return result;
   }
   /// Writes the text into 'buffer' (ScriptNumbers::TextSize bytes) when it is not held elsewhere.
   [[gnu::always_inline]] const char* textIn(char* buffer) const
   {
      switch (form)
      {
      case Whole:
         ScriptNumbers::formatInt(buffer, whole);
         return buffer;
      case Number:
         ScriptNumbers::formatFloat(buffer, number, precision);
         return buffer;
      default:
         return text;
      }
   }
};

/// A call's result kept as an argument of the call around it until that call starts: a text is
/// copied, as the frame that held it may be reused by then; one that stays where it is until the
/// call starts (a global element's, the call's last argument) is 'held' there.
struct CalledArgument
{
   Result result;
   std::string text;
   /// A text that stays where it is until the call starts, and the variable holding it.
   const char* held = nullptr;
   const Dictionary::Entry* heldBy = nullptr;

   /// The kept text (a number's written into 'buffer', ScriptNumbers::TextSize bytes).
   const char* textIn(char* buffer) const
   {
      return result.form != Result::Text ? result.textIn(buffer) : held ? held : text.c_str();
   }
};
/// The run's results kept for arguments; 'sCalledTop' are in use.
std::vector<CalledArgument> sCalled;
U32 sCalledTop = 0;
/// sCalled's size, kept beside its top for the call's quick keep of a number.
U32 sCalledSize = 0;

/// The text of a variable as LOAD_VAR_STRING reads it.
[[gnu::always_inline]] inline Result localResult(const Dictionary::Entry* local)
{
   if (local->type == Dictionary::Entry::TypeInternalInt)
      return Result::ofWhole(S32(local->ival));
   if (local->type == Dictionary::Entry::TypeInternalFloat)
      return Result::ofNumber(F64(local->fval), Dictionary::Entry::TextPrecision);
   if (local->holdsWholeText())
      return Result::ofWrittenWhole(S32(local->ival));
   return Result::ofText(local->textValue());
}

/// The local's text as LOAD_VAR_STRING writes it: a number's is written into 'buffer'
/// (ScriptNumbers::TextSize bytes).
[[gnu::always_inline]] inline const char* loadedText(const Dictionary::Entry* local, char* buffer)
{
   if (local->type == Dictionary::Entry::TypeInternalString)
      return local->textBuffer;
   if (local->type == Dictionary::Entry::TypeInternalInt)
   {
      ScriptNumbers::formatIntFromKeptTexts(buffer, S32(local->ival));
      return buffer;
   }
   if (local->type == Dictionary::Entry::TypeInternalFloat)
   {
      ScriptNumbers::formatFloat(buffer, F64(local->fval), Dictionary::Entry::TextPrecision);
      return buffer;
   }
   return local->textValue();
}

/// The method name a call by name (Site::byName) reads in the frame at 'frame': its constant, its
/// local's text or the text kept for it (a field's or an element's), a number's written into
/// 'buffer' (ScriptNumbers::TextSize bytes) as the interpreter writes it.
const char* nameCalledBy(const Site& site, const Dictionary::Entry* frame, char* buffer)
{
   const Argument& name = site.arguments[namedAt(site)];
   if (name.form == Argument::Local)
      return loadedText(frame + name.local, buffer);
   if (name.form == Argument::Called)
      return sCalled[sCalledTop - 1 - name.depth].textIn(buffer);
   return name.text;
}

/// Whether the local's text, as its load would write it, is 'text' but for the case of letters (the
/// comparison STRING_COMPARE makes). Out of the running loop, which keeps its registers.
__attribute__((noinline)) bool localTextIs(const Dictionary::Entry* local, const char* text)
{
   char buffer[ScriptNumbers::TextSize];
   return textsEqualNoCase(loadedText(local, buffer), text);
}

/// localTextIs of a global, which a function reads as empty when it is missing (the read warned).
inline bool variableTextIs(const Dictionary::Entry* variable, const char* text)
{
   return variable ? localTextIs(variable, text) : textsEqualNoCase("", text);
}

/// The text a text test compares with: its constant, or, where it has none, the text of its other
/// side's local 'other' as that local's load writes it (a number's into 'buffer',
/// ScriptNumbers::TextSize bytes).
inline const char* comparedText(const Instruction& at, const Dictionary::Entry* other, char* buffer)
{
   return at.text ? at.text : loadedText(other, buffer);
}

/// variableTextIs of the text test 'at' (`$g $= %w`), 'other' the local of its other side.
__attribute__((noinline)) bool variableMatches(const Dictionary::Entry* variable, const Instruction& at,
                                               const Dictionary::Entry* other)
{
   char buffer[ScriptNumbers::TextSize];
   return variableTextIs(variable, comparedText(at, other, buffer));
}

/// The eight bytes of 'word' with the letters among them lowered.
inline U64 lowerWord(U64 word)
{
   const U64 high = 0x8080808080808080ull;
   const U64 heptets = word & ~high;
   const U64 fromA = heptets + 0x3f3f3f3f3f3f3f3full; // a byte's top bit: at least 'A'
   const U64 pastZ = heptets + 0x2525252525252525ull; // past 'Z'
   return word | ((fromA & ~pastZ & ~word & high) >> 2);
}

/// lowerKey of a text held in the entry itself, a word at a time (the entry's bytes after the
/// text's end are dropped).
inline bool lowerInlineKey(const char* text, U64 key[2])
{
   const U64 ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
   U64 words[2];
   std::memcpy(words, text, sizeof(words));
   for (U32 i = 0; i < 2; i++)
   {
      // The lowest flagged byte is the first zero byte.
      const U64 zeros = (words[i] - ones) & ~words[i] & high;
      if (zeros)
      {
         key[i] = lowerWord(words[i]) & (((zeros & (0 - zeros)) >> 7) - 1);
         if (i == 0)
            key[1] = 0;
         return true;
      }
      key[i] = lowerWord(words[i]);
   }
   return false;
}

/// Where a TextSwitch or FieldTextSwitch goes for 'text': the first case whose constant it is but
/// for the case of letters, or the switch's target when none is.
U32 textCaseTarget(const char* text, const Instruction& at)
{
   U64 key[2];
   const bool keyed = lowerKey(text, key);
   for (U32 i = 0; i < at.caseCount; i++)
   {
      const TextCase& textCase = at.cases[i];
      if (textCase.keyed ? keyed && textCase.key[0] == key[0] && textCase.key[1] == key[1]
                         : !keyed && textsEqualNoCase(text, textCase.text))
         return textCase.onEqual;
   }
   return at.target;
}

/// textSwitchTarget where the local's text or some case's is 16 bytes or more, or the entry does not
/// hold the text itself: the text as its load writes it, compared with each case in turn.
__attribute__((noinline)) U32 textSwitchSlowly(const Dictionary::Entry* local, const Instruction& at)
{
   char buffer[ScriptNumbers::TextSize];
   return textCaseTarget(loadedText(local, buffer), at);
}

/// Where a TextSwitch on 'local' goes: the first case whose constant is the local's text as its load
/// writes it, but for the case of letters, or the switch's target when none is.
__attribute__((noinline)) U32 textSwitchTarget(const Dictionary::Entry* local, const Instruction& at)
{
   static_assert(Dictionary::Entry::InlineTextSize >= 16, "a word-wise read stays in the entry");
   U64 key[2];
   if (__builtin_expect(local->type != Dictionary::Entry::TypeInternalString ||
                            local->textBuffer != local->inlineText ||
                            !lowerInlineKey(local->inlineText, key) || !at.allKeyed,
                        0))
      return textSwitchSlowly(local, at);
   // Every case keyed and the text keyed: a match is two equal words.
   const TextCase* const end = at.cases + at.caseCount;
   for (const TextCase* textCase = at.cases; textCase != end; textCase++)
      if (textCase->key[0] == key[0] && textCase->key[1] == key[1])
         return textCase->onEqual;
   return at.target;
}

/// STRING_TO_FLOAT and STRING_TO_INT of a result that is not a whole number.
__attribute__((noinline)) F64 resultAsFloat(const Result& result)
{
   char buffer[ScriptNumbers::TextSize];
   return stringToFloat(result.textIn(buffer));
}

__attribute__((noinline)) S64 resultAsInt(const Result& result)
{
   char buffer[ScriptNumbers::TextSize];
   return stringToInt(result.textIn(buffer));
}

/// STRING_COMPARE of a result's text with 'text' (ToTextTest), or where that is null with the text
/// of the local 'other' as its load writes it (a function's test against a local).
__attribute__((noinline)) S64 resultTextIs(const Result& result, const char* text,
                                           const Dictionary::Entry* other = nullptr)
{
   char otherText[ScriptNumbers::TextSize];
   if (!text)
      text = loadedText(other, otherText);
   if (result.form == Result::Text)
      return textsEqualNoCase(result.text, text);
   // A number's text is never empty: the test against "" (the usual test for a field naming no
   // object) writes none.
   if (!*text)
      return 0;
   char buffer[ScriptNumbers::TextSize];
   return textsEqualNoCase(result.textIn(buffer), text);
}

/// A text argument: bound as a call binds it, out of the running loop's way. Parameters are bound
/// just after resetLocal made them plain variables without text (pool entries never carry a
/// signal or a constant's mark), so the test for a plain variable is left out.
__attribute__((noinline)) void bindText(Dictionary::Entry* entry, const char* text)
{
   bindFreshArgument(entry, text);
}

/// An argument made by FLOAT_TO_STRING or INT_TO_STRING that is not a short whole number.
__attribute__((noinline)) void bindFloatText(Dictionary::Entry* entry, F64 value)
{
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatFloat(text, value, 9);
   bindText(entry, text);
}

__attribute__((noinline)) void bindIntText(Dictionary::Entry* entry, S32 value)
{
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatInt(text, value);
   bindText(entry, text);
}

/// A local's text as an argument (LOAD_VAR_STRING, PUSH_ARG): a whole number's own text binds as
/// that integer, as the call binds the text; another short text it holds itself is copied whole.
__attribute__((noinline)) void bindLocalText(Dictionary::Entry* entry, const Dictionary::Entry* local)
{
   if (local->holdsWholeText())
   {
      storeWholePlain(entry, S32(local->ival));
      return;
   }
   if (entry->setFreshTextOf(*local))
      return;
   char text[ScriptNumbers::TextSize];
   bindText(entry, localResult(local).textIn(text));
}

/// Keeps a call's result as an argument of the call around it.
__attribute__((noinline)) void keepCalledArgument(const Result& result)
{
   if (sCalledTop == sCalled.size())
   {
      sCalled.emplace_back();
      sCalledSize = U32(sCalled.size());
   }
   CalledArgument& kept = sCalled[sCalledTop++];
   kept.result = result;
   kept.held = nullptr;
   kept.heldBy = nullptr;
   if (result.form == Result::Text)
      kept.text.assign(result.text);
}

/// keepCalledArgument of the text of 'variable', which stays where it is until the call starts.
inline void keepHeld(const Dictionary::Entry* variable)
{
   const char* const text = variable->textBuffer;
   if (__builtin_expect(sCalledTop == sCalledSize, 0))
   {
      keepCalledArgument(Result::ofText(text));
      return;
   }
   CalledArgument& kept = sCalled[sCalledTop++];
   kept.result = Result::ofText(text);
   kept.held = text;
   kept.heldBy = variable;
}

/// keepCalledArgument with a number's result put straight into a place kept before; only a text
/// (copied) or a new place goes out of line.
inline void keepCalled(const Result& result)
{
   if (__builtin_expect(result.form != Result::Text && sCalledTop < sCalledSize, 1))
      sCalled[sCalledTop++].result = result;
   else
      keepCalledArgument(result);
}

/// `%r = f(...);`: the result stored as the interpreter stores it (a whole number it takes without
/// its text as that number, a written one as its text). Without 'keepsWhole' (see
/// storeGlobalResult) every whole number is stored as its text.
__attribute__((noinline)) void storeResult(Dictionary::Entry* variable, const Result& result,
                                           bool keepsWhole = true)
{
   if (result.form == Result::Whole)
   {
      if (!keepsWhole || result.written() || !storeWholeQuickly(variable, result.whole))
         storeWholeText(variable, result.whole);
      return;
   }
   char text[ScriptNumbers::TextSize];
   variable->setStringValue(result.textIn(text));
}

/// `$g = f(...);`: a global takes the result's text, as the interpreter stores a call's result into
/// a global; what export writes of it (a text, quoted) is then the same either way. With
/// 'keepsWhole' (a plain global taking a script function's result) a whole number the interpreter
/// holds as a number is stored as that number, as its store of a held result leaves it.
inline void storeGlobalResult(Dictionary::Entry* global, const Result& result, bool keepsWhole = false)
{
   storeResult(global, result, keepsWhole);
}

/// `%b = %a;` of a variable's text into 'local', as the interpreter's load and store of the text
/// leave it: a text goes with the numbers its source read from it, which the store would read again
/// (a vector's words, a long text); a number is stored as storeResult stores its text.
[[gnu::always_inline]] inline void copyVariableText(Dictionary::Entry* local, const Dictionary::Entry* source)
{
   if (source->holdsWholeText() && source != local)
      storeWholeText(local, S32(source->ival));
   else if (source->type == Dictionary::Entry::TypeInternalString && source != local)
      local->setReadText(source->textBuffer, source->textLength(), source->fval, S32(source->ival));
   else if (source->type != Dictionary::Entry::TypeInternalString)
   {
      // The interpreter's load writes the number's text and its store keeps that text.
      char text[ScriptNumbers::TextSize];
      local->setStringValue(loadedText(source, text));
   }
   else
      storeResult(local, localResult(source));
}

/// copyVariableText out of the running loop's way.
__attribute__((noinline)) void copyVariableTextAside(Dictionary::Entry* local,
                                                     const Dictionary::Entry* source)
{
   copyVariableText(local, source);
}

/// `$t[%i, %j] = %v;`: copyVariableText into a global, which keeps a number's text as the
/// interpreter's store of it leaves a global (storeGlobalResult).
__attribute__((noinline)) void copyTextIntoGlobal(Dictionary::Entry* global, const Dictionary::Entry* source)
{
   if (source->type == Dictionary::Entry::TypeInternalString && source != global)
      copyVariableText(global, source);
   else
      storeGlobalResult(global, localResult(source));
}

/// The copy of the text of a frame's bare element (a number) into 'local', as storeResult stores
/// the text its load writes.
__attribute__((noinline)) void copyBareElement(Dictionary::Entry* local, const Dictionary::Element& element)
{
   storeResult(local,
               element.kind == Dictionary::Element::Integer
                   ? Result::ofWhole(S32(element.bits))
                   : Result::ofNumber(F64(elementFloat(element.bits)), Dictionary::Entry::TextPrecision));
}

/// A kept result as an argument: bound as its text binds (a short text a variable holds itself
/// copied whole).
__attribute__((noinline)) void bindCalled(Dictionary::Entry* entry, const CalledArgument& kept)
{
   if (kept.result.form == Result::Text && kept.heldBy && kept.held == kept.heldBy->textBuffer &&
       entry->setFreshTextOf(*kept.heldBy))
      return;
   char text[ScriptNumbers::TextSize];
   bindText(entry, kept.textIn(text));
}

/// A whole run's call of the native function of 'call' (its site 'site'; the function only reads its
/// arguments and runs no script): each argument's text as the interpreter hands it over, a number's
/// written as its text, any other the text itself. 'ints' and 'floats' point at the stack tops. A
/// method runs on 'object', the current object while it runs, as the interpreter makes it.
/// The text a native call made by a run takes for 'argument' (ints and floats at the stack tops),
/// written into 'buffer' (ScriptNumbers::TextSize bytes) when it is held nowhere else.
inline const char* nativeArgumentText(const Argument& argument, const Dictionary::Entry* frame, const S64* ints,
                                      const F64* floats, char* buffer)
{
   switch (argument.form)
   {
   case Argument::Float:
      ScriptNumbers::formatFloat(buffer, floats[-S32(argument.depth)], 9);
      return buffer;
   case Argument::Int:
      ScriptNumbers::formatIntFromKeptTexts(buffer, S32(ints[-S32(argument.depth)]));
      return buffer;
   case Argument::Local:
      return loadedText(frame + argument.local, buffer);
   case Argument::Whole:
      ScriptNumbers::formatIntFromKeptTexts(buffer, argument.whole);
      return buffer;
   case Argument::Called:
      return sCalled[sCalledTop - 1 - argument.depth].textIn(buffer);
   default:
      return argument.text;
   }
}

/// The texts a native call of 'site' is given, the name first, the numbers among them written
/// into 'numbers'; returns the count of arguments after the name.
inline U32 nativeArguments(const Site& site, const Dictionary::Entry* frame, const S64* ints,
                           const F64* floats, char (*numbers)[ScriptNumbers::TextSize], const char** argv)
{
   const U32 count = U32(site.arguments.size());
   argv[0] = site.name;
   for (U32 i = 0; i < count; i++)
      argv[i + 1] = nativeArgumentText(site.arguments[i], frame, ints, floats, numbers[i]);
   return count;
}

__attribute__((noinline)) NativeResult callWholeNative(const Instruction& call, const Site& site,
                                                       const Dictionary::Entry* frame, const S64* ints,
                                                       const F64* floats, SimObject* object)
{
   char numbers[MaxArguments][ScriptNumbers::TextSize];
   const char* argv[MaxArguments + 1];
   const U32 count = nativeArguments(site, frame, ints, floats, numbers, argv);
   if (!object)
      return callNative(*call.native, nullptr, S32(count + 1), argv);
   SimObject* const savedThis = gEvalState.thisObject;
   gEvalState.thisObject = object;
   const NativeResult made = callNative(*call.native, object, S32(count + 1), argv);
   gEvalState.thisObject = savedThis;
   return made;
}

/// A native function's result as a whole run's Result: its text as the interpreter writes it.
inline Result resultOfNative(const NativeResult& made)
{
   switch (made.kind)
   {
   case NativeResult::Integer:
      return Result::ofWrittenWhole(made.integer);
   case NativeResult::Float:
   {
      // A whole value is held as its text too, as the interpreter holds every native's result.
      Result result = Result::ofNumber(made.number, 9);
      if (result.form == Result::Whole)
         result.precision = Result::WrittenWhole;
      return result;
   }
   case NativeResult::Nothing:
      return Result::ofText("");
   default:
      return Result::ofText(made.text);
   }
}

/// A fresh frame's variable, as Dictionary::add makes it. A text it held in the last run that used
/// it is freed now: the interpreter has copied the result that may have been that text.
/// A parameter is made in two halves: the name and the empty text first, then either a whole
/// number (which sets the value itself) or clearValue and the binding of a text.
inline void resetName(Dictionary::Entry* entry, StringTableEntry name, char* emptyText)
{
   if (__builtin_expect(!entry->holdsNoAllocatedText(), 0))
      entry->freeText();
   entry->name = name;
   entry->textBuffer = emptyText;
   entry->bufferLen = 0;
}

inline void clearValue(Dictionary::Entry* entry)
{
   entry->type = Dictionary::Entry::TypeInternalString;
   entry->ival = 0;
   entry->fval = 0;
}

inline void resetLocal(Dictionary::Entry* entry, StringTableEntry name, char* emptyText)
{
   resetName(entry, name, emptyText);
   clearValue(entry);
}

/// A parameter, reset by resetName, bound to a number off the float stack.
inline void bindFloat(Dictionary::Entry* parameter, F64 value)
{
   S32 whole;
   if (__builtin_expect(ScriptNumbers::printsAsInteger(value, 9, &whole), 1))
      storeWholePlain(parameter, whole);
   else
   {
      clearValue(parameter);
      bindFloatText(parameter, value);
   }
}

/// openFrame for a call whose every parameter takes a number off the float stack: the same frame,
/// made with fewer registers held.
__attribute__((noinline)) void openFloatFrame(const Instruction& call, Dictionary::Entry*,
                                              Dictionary::Entry* calleeFrame, const S64*, const F64* floats,
                                              char* emptyText)
{
   const Function* callee = static_cast<const Function*>(call.callee);
   const StringTableEntry* const names = callee->locals.data();
   const U32 parameterCount = callee->parameterCount;
   for (U32 i = 0; i < parameterCount; i++)
   {
      resetName(calleeFrame + i, names[i], emptyText);
      bindFloat(calleeFrame + i, floats[-S32(call.arguments[i].depth)]);
   }
   for (U32 slot = parameterCount; slot < callee->localCount; slot++)
      resetLocal(calleeFrame + slot, names[slot], emptyText);
}

void openFrame(const Instruction& call, Dictionary::Entry* frame, Dictionary::Entry* calleeFrame,
               const S64* ints, const F64* floats, char* emptyText);

/// openFrame for a call that hands some parameter the callee reads fields of anything but a
/// parameter its caller keeps (Instruction::objectsToFind): that parameter's object is left to be
/// found by the callee's first field instruction on it.
__attribute__((noinline)) void openFrameFindingObjects(const Instruction& call, Dictionary::Entry* frame,
                                                       Dictionary::Entry* calleeFrame, const S64* ints,
                                                       const F64* floats, char* emptyText)
{
   openFrame(call, frame, calleeFrame, ints, floats, emptyText);
   SimObject** const objects = sPool.objects.get() + (calleeFrame - sPool.entries.get());
   for (U32 toFind = call.objectsToFind; toFind; toFind &= toFind - 1)
      objects[__builtin_ctz(toFind)] = nullptr;
}

/// Makes the frame of the call 'call' from the frame 'frame': the callee's variables fresh, each
/// parameter bound as the interpreter binds the text its argument makes (a whole number "%d"
/// writes with at most nine digits is kept as that integer, anything else as its text). 'ints' and
/// 'floats' point at the stack tops. Out of the running loop, which keeps its registers.
__attribute__((noinline)) void openFrame(const Instruction& call, Dictionary::Entry* frame,
                                         Dictionary::Entry* calleeFrame, const S64* ints, const F64* floats,
                                         char* emptyText)
{
   const Function* callee = static_cast<const Function*>(call.callee);
   const U32 localCount = callee->localCount;
   // The parameters are the first locals, in order; each is made fresh as it is bound.
   const U32 parameterCount = callee->parameterCount;
   const Argument* const arguments = call.arguments;
   // Read once: the stores below could be the vector's memory as far as the compiler knows.
   const StringTableEntry* const names = callee->locals.data();
   // The objects beside the caller's entries (see frameObjects), found at the first local
   // argument; the callee's lie the caller's frame size further on.
   SimObject** callerObjects = nullptr;
   for (U32 i = 0; i < parameterCount; i++)
   {
      Dictionary::Entry* const parameter = calleeFrame + i;
      resetName(parameter, names[i], emptyText);
      if (__builtin_expect(arguments[i].form == Argument::Float, 1))
         bindFloat(parameter, floats[-S32(arguments[i].depth)]);
      else if (arguments[i].form == Argument::Int)
      {
         const S32 whole = S32(ints[-S32(arguments[i].depth)]);
         if (whole > -1000000000 && whole < 1000000000)
            storeWholePlain(parameter, whole);
         else
         {
            clearValue(parameter);
            bindIntText(parameter, whole);
         }
      }
      else if (arguments[i].form == Argument::Local)
      {
         // The local's text, and the object it may name with it (see objectAt). A whole number
         // "%d" writes with at most nine digits binds as that integer.
         const Dictionary::Entry* variable = frame + arguments[i].local;
         if (variable->type == Dictionary::Entry::TypeInternalInt && S32(variable->ival) > -1000000000 &&
             S32(variable->ival) < 1000000000)
            storeWholePlain(parameter, S32(variable->ival));
         else
         {
            clearValue(parameter);
            bindLocalText(parameter, variable);
         }
         if (!callerObjects)
            callerObjects = sPool.objects.get() + (frame - sPool.entries.get());
         callerObjects[call.callerFrameSize + i] = callerObjects[arguments[i].local];
      }
      else if (arguments[i].form == Argument::Whole)
         storeWholePlain(parameter, arguments[i].whole);
      else if (arguments[i].form == Argument::Called)
      {
         const CalledArgument& kept = sCalled[sCalledTop - 1 - arguments[i].depth];
         // A whole number "%d" writes with at most nine digits binds as that integer.
         if (kept.result.form == Result::Whole && kept.result.whole > -1000000000 &&
             kept.result.whole < 1000000000)
            storeWholePlain(parameter, kept.result.whole);
         else
         {
            clearValue(parameter);
            bindCalled(parameter, kept);
         }
      }
      else
      {
         clearValue(parameter);
         bindText(parameter, arguments[i].text);
      }
   }
   for (U32 slot = parameterCount; slot < localCount; slot++)
      resetLocal(calleeFrame + slot, names[slot], emptyText);
}

/// A call past the nesting limit: a run that can stop does (the interpreter reports it as it makes
/// the calls again), any other reports it and goes on, the call's result empty.
__attribute__((noinline)) bool overflowStops(const Function* root)
{
   if (root->closureFindsObjects && root->closureLeavesNoEffect)
      return true;
   Con::errorPrintf("Script call stack overflow");
   return false;
}

__attribute__((noinline)) void storeFloatSlowly(Dictionary::Entry* entry, F32 value)
{
   entry->storeFloat(value);
}

__attribute__((noinline)) void storeIntSlowly(Dictionary::Entry* entry, S32 value)
{
   entry->storeInt(value);
}

/// The plain global whose text indexes a function's global element (IndexGlobal), as the
/// interpreter's selection and load find it: a missing one warns and indexes by the empty text.
__attribute__((noinline)) Dictionary::Entry* indexGlobalOf(const Instruction& at)
{
   if (Dictionary::Entry* variable = findGlobal(at.indexGlobal, false, at.globalFind))
      return variable;
   if (Con::warnUndefinedVariables)
      Con::warnPrintfOfKind(ConsoleLogKindScript, "Variable referenced before assignment: %s",
                            at.indexGlobal);
   static Dictionary::Entry sEmpty;
   sEmpty.init(nullptr);
   return &sEmpty;
}

/// The element of the global arrays the whole number of the plain global indexing 'at' selects
/// (IndexGlobal; the global found as the interpreter's selection finds it): -1 for a missing global
/// or any other text, which the interpreter's path takes.
__attribute__((noinline)) S32 globalIndex(const Instruction& at);

/// The element of two indices the instruction running uses, readied for its selection
/// (readyJoined): the row its first index names, and the text of a field second index.
StringTableEntry sJoinedBase = nullptr;
const char* sJoinedSecond = "";

/// The base of a function's global element: the instruction's, or the row of its element of two
/// indices.
[[gnu::always_inline]] inline StringTableEntry elementBase(const Instruction& at)
{
   return __builtin_expect(at.joinedElement != nullptr, 0) ? sJoinedBase : at.globalBase;
}

/// The index of a function's global element as its instruction has it: a local or a plain global
/// ('local' is its entry), a whole constant, the number the words before made, taken off its
/// stack ('number'), or the text of a field readied for the element (IndexField: sJoinedSecond).
struct ElementIndex
{
   IndexForm form;
   const Dictionary::Entry* local;
   U32 constant;
   F64 number;

   /// The index of the element of 'at' (its destination's for a TextCopy).
   static ElementIndex of(const Instruction& at, const Dictionary::Entry* frame, F64 number)
   {
      return ElementIndex{at.indexForm, at.indexForm == IndexGlobal ? indexGlobalOf(at) : frame + at.local,
                          at.constantIndex, number};
   }
   /// The index of a TextCopy's source element.
   static ElementIndex ofSource(const Instruction& at, const Dictionary::Entry* frame, F64 number)
   {
      return ElementIndex{at.sourceIndexForm, frame + at.firstLocal, at.sourceConstantIndex, number};
   }

   /// The whole number the index writes as, when it does: its text joined with the base names the
   /// element.
   [[gnu::always_inline]] bool whole(S32* value) const
   {
      switch (form)
      {
      case IndexLocal:
      case IndexGlobal:
         if (local->type == Dictionary::Entry::TypeInternalInt)
         {
            *value = S32(local->ival);
            return true;
         }
         return wholeIndex(local, value) || wholeTextIndex(local, value);
      case IndexConstant:
         *value = S32(constant);
         return true;
      case IndexInt:
         *value = S32(number);
         return true;
      case IndexField:
         return ScriptNumbers::isWholeIndexText(sJoinedSecond, value);
      default:
         return ScriptNumbers::printsAsInteger(number, 9, value);
      }
   }
};

S32 globalIndex(const Instruction& at)
{
   const Dictionary::Entry* global = findGlobal(at.indexGlobal, false, at.globalFind);
   S32 index;
   return global && ElementIndex{IndexLocal, global, 0, 0.0}.whole(&index) &&
                  U32(index) < U32(Dictionary::MaxElementIndex)
              ? index
              : -1;
}

/// The store of the local arrays of the frame whose instruction runs (UseArrays readies it).
Dictionary* sLocalArrays = nullptr;

/// The variables an element's base names: a local array's (its base starts with '%') are in the
/// store of the running frame, the others are globals.
[[gnu::always_inline]] inline Dictionary& variablesOf(StringTableEntry base)
{
   return __builtin_expect(base[0] == '%', 0) ? *sLocalArrays : gEvalState.globalVars;
}

/// The stores of local arrays of the frames of the run under way that used one, in the order of
/// their frames in the pool (a callee's frame follows its caller's), and each one's frame. A frame
/// that makes a store is running, so every frame after it has returned: their stores are emptied
/// for reuse then.
std::vector<std::unique_ptr<Dictionary>> sArrayStores;
std::vector<const Dictionary::Entry*> sArrayFrames;

void emptyLocalArrays(size_t kept = 0)
{
   while (sArrayFrames.size() > kept)
   {
      sArrayFrames.pop_back();
      // The arrays and their pages stay for the next call's elements; the named entries go.
      Dictionary& store = *sArrayStores[sArrayFrames.size()];
      store.globalArrays()->empty();
      if (store.entryCount())
         store.reset();
   }
}

/// The store of the local arrays of 'frame', whose slot 'slot' (Translated::arraysSlot) holds 1 +
/// the store's number once the call has one (every call starts with the slot reset to 0).
__attribute__((noinline)) Dictionary* makeLocalArrays(const Dictionary::Entry* frame, Dictionary::Entry* slot)
{
   size_t kept = sArrayFrames.size();
   while (kept && sArrayFrames[kept - 1] >= frame)
      kept--;
   emptyLocalArrays(kept);
   if (kept == sArrayStores.size())
   {
      sArrayStores.emplace_back(new Dictionary());
      sArrayStores.back()->holdGlobalArrays();
   }
   sArrayFrames.push_back(frame);
   sLocalArrayStores++;
   slot->ival = U32(kept + 1);
   return sArrayStores[kept].get();
}

[[gnu::always_inline]] inline Dictionary* localArraysOf(const Dictionary::Entry* frame,
                                                        Dictionary::Entry* slot)
{
   return slot->ival ? sArrayStores[slot->ival - 1].get() : makeLocalArrays(frame, slot);
}

/// A function's global element `$base[...]` as the interpreter selects it: by base and number for a
/// whole index in the arrays' range, else by the joined name. A missing one read warns as the
/// interpreter's read does.
__attribute__((noinline)) Dictionary::Entry* selectGlobalElementByName(StringTableEntry base,
                                                                       const ElementIndex& index, bool create)
{
   Dictionary::Entry* element = nullptr;
   const bool byEntry = index.form == IndexLocal || index.form == IndexGlobal;
   S32 whole = 0;
   const bool isWhole = index.whole(&whole);
   // The joined name is written only where the element is selected by it, or its read warns.
   std::string joined;
   if (isWhole && U32(whole) < U32(Dictionary::MaxElementIndex))
   {
      U32 baseLength;
      element = variablesOf(base).globalArrays()->select(base, U32(whole), create, &baseLength);
      if (element || !Con::warnUndefinedVariables)
         return element;
      joined = base;
      joined += std::to_string(whole);
   }
   else
   {
      char number[ScriptNumbers::TextSize];
      joined = base;
      if (isWhole)
         joined += std::to_string(whole);
      else if (byEntry)
         joined += index.local->textValue();
      else if (index.form == IndexField)
         joined += sJoinedSecond;
      else
      {
         ScriptNumbers::formatFloat(number, index.number, 9);
         joined += number;
      }
      const StringTableEntry name = gInternTable->intern(joined.c_str());
      Dictionary& variables = variablesOf(base);
      element = create ? variables.add(name) : variables.lookup(name);
   }
   if (!element && Con::warnUndefinedVariables)
      Con::warnPrintfOfKind(ConsoleLogKindScript, "Variable referenced before assignment: %s",
                            joined.c_str());
   return element;
}

/// selectGlobalElement: a text ending in no digit names a plain global, found by the base and the
/// text without leaving the caller; any other index, or a missing one read (which warns), is
/// selected by selectGlobalElementByName.
__attribute__((noinline)) Dictionary::Entry* selectGlobalElement(StringTableEntry base,
                                                                 const ElementIndex& index, bool create)
{
   Dictionary::Entry* element = nullptr;
   if ((index.form == IndexLocal || index.form == IndexGlobal) && base[0] != '%' &&
       index.local->type == Dictionary::Entry::TypeInternalString &&
       ScriptMachine::selectKeyedGlobal(base, *index.local, create, &element) &&
       (element || !Con::warnUndefinedVariables))
      return element;
   return selectGlobalElementByName(base, index, create);
}

/// selectGlobalElement, the element of a whole index that is there found without leaving the
/// caller.
[[gnu::always_inline]] inline Dictionary::Entry* globalElement(StringTableEntry base,
                                                               const ElementIndex& index, bool create)
{
   S32 whole;
   if (index.whole(&whole) && U32(whole) < U32(Dictionary::MaxElementIndex))
   {
      U32 baseLength;
      if (Dictionary::Entry* element =
              variablesOf(base).globalArrays()->select(base, U32(whole), create, &baseLength))
         return element;
   }
   return selectGlobalElement(base, index, create);
}

/// The number a function's load of a global element reads, as the interpreter's load reads it.
__attribute__((noinline)) S64 globalElementInt(const Instruction& at, const ElementIndex& index)
{
   const Dictionary::Entry* element = selectGlobalElement(elementBase(at), index, false);
   return !element ? 0 : element->type < 0 ? S64(S32(element->ival)) : S64(element->intValue());
}
__attribute__((noinline)) F64 globalElementFloat(const Instruction& at, const ElementIndex& index)
{
   const Dictionary::Entry* element = selectGlobalElement(elementBase(at), index, false);
   return !element ? 0.0 : element->type < 0 ? F64(element->fval) : F64(element->floatValue());
}

/// A function's number store into a global element, made when missing, as the interpreter's store.
template<class Value, bool quickly(Dictionary::Entry*, Value), void slowly(Dictionary::Entry*, Value)>
__attribute__((noinline)) void storeGlobalElement(const Instruction& at, const ElementIndex& index,
                                                  Value value)
{
   if (Dictionary::Entry* element = selectGlobalElement(elementBase(at), index, true))
      if (!quickly(element, value))
         slowly(element, value);
}
/// The plain global 'name' as the interpreter's selection finds it: made by a store ('create'), and
/// a missing one read warns as the interpreter's read does. 'plain': the name names no array's
/// element.
__attribute__((noinline)) Dictionary::Entry* globalNamed(StringTableEntry name, bool create, bool plain)
{
   Dictionary& globals = gEvalState.globalVars;
   Dictionary::Entry* variable = plain    ? create ? globals.addPlain(name) : globals.lookupPlain(name)
                                    : create ? globals.add(name)
                                          : globals.lookup(name);
   if (!variable && Con::warnUndefinedVariables)
      Con::warnPrintfOfKind(ConsoleLogKindScript, "Variable referenced before assignment: %s", name);
   return variable;
}

/// The global 'name' as globalNamed finds it, through the place's last find 'find'.
[[gnu::always_inline]] inline Dictionary::Entry* globalNamedBy(StringTableEntry name, GlobalFind& find,
                                                               bool create = false)
{
   Dictionary::Entry* variable = findGlobal(name, create, find);
   if (!variable && Con::warnUndefinedVariables)
      Con::warnPrintfOfKind(ConsoleLogKindScript, "Variable referenced before assignment: %s", name);
   return variable;
}

/// The bare element of a global array a whole index selects, when its page is there (it may be
/// missing or lent); null otherwise.
[[gnu::always_inline]] inline GlobalArrays::Element* bareElement(GlobalArrays* globals, StringTableEntry base,
                                                                 const ElementIndex& index)
{
   S32 whole;
   GlobalArrays::Array* array;
   if (!index.whole(&whole) || U32(whole) >= U32(Dictionary::MaxElementIndex) ||
       !(array = globals->arrayOf(base)))
      return nullptr;
   return GlobalArrays::elementIn(array, U32(whole));
}

/// The array of the row of 'first' of the global elements of two indices of 'at', as the
/// instruction found it last while the arrays and the intern table stay.
[[gnu::always_inline]] inline GlobalArrays::Array* rowArray(const Instruction& at, GlobalArrays* globals,
                                                            S32 first)
{
   const JoinedRow& row = at.joinedRow;
   if (row.prefix && row.first == first && row.generation == globals->generation() &&
       row.serial == internTableSerial())
      return static_cast<GlobalArrays::Array*>(row.array);
   return static_cast<GlobalArrays::Array*>(findJoinedRow(at.globalBase, first, &at.joinedRow));
}

/// The element 'index' of 'array' (found there as 'found', null when its page is missing) that a
/// number store leaves bare: the one there when it holds a number or a whole number's text, made
/// when missing; null when it is lent or holds another text, which the store into its entry takes.
[[gnu::always_inline]] inline GlobalArrays::Element*
bareForNumber(GlobalArrays* globals, GlobalArrays::Array* array, U32 index, GlobalArrays::Element* found)
{
   if (!found || found->kind == GlobalArrays::Element::Missing)
      return globals->bareForStore(array, index, found);
   const U32 kind = found->kind;
   return kind == GlobalArrays::Element::Integer || kind == GlobalArrays::Element::Float ||
                  kind == GlobalArrays::Element::Whole || kind == GlobalArrays::Element::WholeText
              ? found
              : nullptr;
}

/// The store of a text held in an entry's own buffer ('text', with the numbers read from it) into
/// the plain variable 'entry' (isPlainNumberVariable), as setStringValue of it leaves it.
[[gnu::always_inline]] inline void storeInlineText(Dictionary::Entry* entry, const char* text, U32 ival,
                                                   F32 fval)
{
   std::memcpy(entry->inlineText, text, Dictionary::Entry::InlineTextSize);
   entry->type = Dictionary::Entry::TypeInternalString;
   entry->textBuffer = entry->inlineText;
   entry->bufferLen = Dictionary::Entry::InlineTextSize;
   entry->ival = ival;
   entry->fval = fval;
}

/// What a TextCopy carries without its text written or parsed: a whole number, or a text held in
/// a variable's own entry with the numbers read from it.
struct CopiedValue
{
   bool isWhole = false;
   S32 whole = 0;
   char text[Dictionary::Entry::InlineTextSize];
   U32 ival = 0;
   F32 fval = 0.0f;

   /// The whole number the value's text is, when a bare element can hold it as that.
   bool wholeText(S32* value) const
   {
      *value = whole;
      return isWhole ||
             (ScriptNumbers::isWholeIndexText(text, value) && ival == U32(*value) && fval == F32(*value));
   }
   /// The store of the value's text into 'entry', as setStringValue of it leaves it.
   void storeInto(Dictionary::Entry* entry) const
   {
      if (isWhole)
         storeWholeText(entry, whole);
      else if (!isPlainNumberVariable(entry))
         entry->setStringValue(text);
      else
         storeInlineText(entry, text, ival, fval);
   }
};

/// The index of a TextCopy's destination element ('second': the entry of its index local; 'number':
/// the index the words before made).
inline ElementIndex destinationIndex(const Instruction& at, const Dictionary::Entry* second, F64 number)
{
   return ElementIndex{at.indexForm, second, at.constantIndex, number};
}

/// A TextCopy's destination ('second': the entry of 'local', the destination or its index), made
/// when missing.
Dictionary::Entry* copyDestination(const Instruction& at, Dictionary::Entry* second, F64 number)
{
   if (!at.globalBase)
      return second;
   if (at.plainDestination)
      return globalNamed(at.globalBase, true, at.plainName);
   return globalElement(elementBase(at), destinationIndex(at, second, number), true);
}

/// TextCopy of 'value' into its destination, as the store of its text leaves it: an element that is
/// not lent takes a whole number's text bare.
__attribute__((noinline)) void storeCopied(const Instruction& at, Dictionary::Entry* second,
                                           const CopiedValue& value, F64 number)
{
   Dictionary::Entry* destination;
   if (!at.globalBase || at.plainDestination)
      destination = copyDestination(at, second, number);
   else
   {
      GlobalArrays* globals = variablesOf(elementBase(at)).globalArrays();
      const ElementIndex index = destinationIndex(at, second, number);
      S32 slot, whole;
      GlobalArrays::Array* array;
      GlobalArrays::Element* element = nullptr;
      if (index.whole(&slot) && U32(slot) < U32(Dictionary::MaxElementIndex) &&
          (array = globals->arrayOf(elementBase(at))))
      {
         element = GlobalArrays::elementIn(array, U32(slot));
         if ((!element || element->kind != GlobalArrays::Element::Lent) && value.wholeText(&whole))
         {
            // An element holding a number has nothing to free: it takes the text where it is.
            GlobalArrays::Element* const number = bareForNumber(globals, array, U32(slot), element);
            element = number ? number : globals->bareForStore(array, U32(slot));
            element->kind = GlobalArrays::Element::WholeText;
            element->bits = U32(whole);
            return;
         }
      }
      destination = element && element->kind == GlobalArrays::Element::Lent
                        ? element->entry
                        : globalElement(elementBase(at), index, true);
   }
   if (destination)
      value.storeInto(destination);
}

/// storeCopied of the whole number 'copied.whole' into a local straight away: a plain one keeps the
/// number, which reads and writes as its text does (its text is written when it is read as one).
[[gnu::always_inline]] inline void storeCopiedWhole(const Instruction& at, Dictionary::Entry* second,
                                                    CopiedValue& copied, F64 number)
{
   if (!at.globalBase)
   {
      // The interpreter's load writes the whole number's text and its store keeps that text.
      storeWholeText(second, copied.whole);
      return;
   }
   copied.isWhole = true;
   storeCopied(at, second, copied, number);
}

/// A region's TextCopy of the frame element 'at' reads (of 'sourceElementBase' by 'firstLocal')
/// into its element 'index' of 'base', as the interpreter's load and store of the text leave it;
/// false, with nothing stored, when the interpreter must make it: the source is missing or bound,
/// the destination is a constant, watched or bound one, or the source's own variable. The source
/// is read before the destination is selected, which may give a bare element of the same base an
/// entry.
__attribute__((noinline)) bool copyElementToElement(const Instruction& at, Dictionary* elements, U32 index)
{
   S32 from;
   const Dictionary::Element* element;
   if (!(at.sourceIndexForm == IndexLocalOffset
             ? offsetIndex(at.firstEntry, at.sourceOffset, at.sourceStep, &from)
             : ElementIndex{IndexLocal, at.firstEntry, 0, 0.0}.whole(&from)) ||
       U32(from) >= U32(Dictionary::MaxElementIndex) ||
       !(element = elements->elementAt(at.sourceElementBase, U32(from))) ||
       element->kind == Dictionary::Element::Missing)
      return false;
   const Dictionary::Element source = *element;
   const Dictionary::Entry* sourceVariable = source.kind == Dictionary::Element::Variable
                                                 ? elements->elementVariable(at.sourceElementBase, U32(from))
                                                 : nullptr;
   if (sourceVariable && sourceVariable->type >= 0)
      return false;
   Dictionary::Entry* variable = elements->addElement(at.base, index);
   if (!variable || variable->type >= 0 || variable->isConstant || variable->notify ||
       variable == sourceVariable)
      return false;
   if (sourceVariable)
      copyVariableText(variable, sourceVariable);
   else if (source.kind != Dictionary::Element::Integer || !storeWholeQuickly(variable, S32(source.bits)))
      copyBareElement(variable, source);
   return true;
}

/// TextCopy: the source's text (a constant text, a local, a plain global or a global element) as
/// the interpreter's load writes it, stored into the destination (made when missing) as its text
/// store does; 'first' is the entry of 'firstLocal' (the source local or its index), 'second' that
/// of 'local' (the destination or its index), 'number' the source's or the destination's index the
/// words before made. The
/// value is taken before the destination is selected: the destination may be the same variable,
/// and an element's selection may take back the entry another element was lent. A whole number's
/// text or a text held in place (most copies) go without a text written or parsed where that can
/// wait, and bare elements are read and stored without an entry lent.
__attribute__((noinline)) void copyText(const Instruction& at, const Dictionary::Entry* first,
                                        Dictionary::Entry* second, F64 number)
{
   if (at.text)
   {
      if (Dictionary::Entry* destination = copyDestination(at, second, number))
         destination->setStringValue(at.text);
      return;
   }
   if (!at.sourceBase && !at.globalBase)
   {
      copyVariableText(second, first);
      return;
   }
   CopiedValue copied;
   const Dictionary::Entry* source;
   if (!at.sourceBase)
      source = first;
   else if (at.plainSource)
      source = globalNamed(at.sourceBase, false, at.plainSourceName);
   else
   {
      const ElementIndex index{at.sourceIndexForm, first, at.sourceConstantIndex, number};
      // A function's copy of an element of two indices into a local reads the row readyJoined found.
      const StringTableEntry base =
          __builtin_expect(at.joinedElement != nullptr, 0) && !at.globalBase ? sJoinedBase : at.sourceBase;
      // The index is read once: one that is no whole number of the arrays' range (a key) has no
      // bare element and selects by its text.
      S32 slot;
      GlobalArrays::Array* array;
      const bool whole = index.whole(&slot) && U32(slot) < U32(Dictionary::MaxElementIndex);
      const GlobalArrays::Element* bare = whole && (array = variablesOf(base).globalArrays()->arrayOf(base))
                                              ? GlobalArrays::elementIn(array, U32(slot))
                                              : nullptr;
      if (bare && bare->kind == GlobalArrays::Element::Lent)
         source = bare->entry;
      else if (bare && bare->kind != GlobalArrays::Element::Missing &&
               GlobalArrays::holdsWhole(*bare, &copied.whole))
      {
         storeCopiedWhole(at, second, copied, number);
         return;
      }
      else
         source = whole ? globalElement(base, index, false) : selectGlobalElement(base, index, false);
   }
   if (source && source->type == Dictionary::Entry::TypeInternalString &&
       source->textBuffer == source->inlineText)
   {
      // Into a plain local (never the source: a local is copied into another): straight there.
      if (!at.globalBase && isPlainNumberVariable(second) && second != source)
      {
         storeInlineText(second, source->inlineText, source->ival, source->fval);
         // A whole number's own text stays one.
         second->bufferLen = source->bufferLen;
         return;
      }
      if (source->holdsWholeText())
      {
         copied.whole = S32(source->ival);
         storeCopiedWhole(at, second, copied, number);
         return;
      }
      std::memcpy(copied.text, source->inlineText, sizeof(copied.text));
      copied.ival = source->ival;
      copied.fval = source->fval;
      storeCopied(at, second, copied, number);
      return;
   }
   if (source && textIsWhole(source, &copied.whole))
   {
      storeCopiedWhole(at, second, copied, number);
      return;
   }
   Dictionary::CopiedText value;
   std::string held;
   const bool taken = value.take(source);
   if (!taken)
      held = source->textValue();
   Dictionary::Entry* destination = copyDestination(at, second, number);
   if (!destination)
      return;
   if (taken)
      value.storeInto(destination);
   else
      destination->setStringValue(held.c_str());
}

/// The element a number the words before made indexes ('index'), when it is a whole number of the
/// elements' range (-0 writes as another name).
[[gnu::always_inline]] inline bool elementIndexOf(F64 number, S32* index)
{
   if (!(number >= 0.0 && number < F64(Dictionary::MaxElementIndex)) || std::signbit(number) ||
       F64(S32(number)) != number)
      return false;
   *index = S32(number);
   return true;
}

/// A region's TextCopy of a global element whose index the words before made ('number') into a
/// local: false, with nothing done, when the element is missing (its read warns) or the index is no
/// whole number of the arrays' range.
__attribute__((noinline)) bool copyComputedElement(const Instruction& at, F64 number)
{
   const GlobalArrays::Element* bare = bareElement(gEvalState.globalVars.globalArrays(), at.sourceBase,
                                                   ElementIndex{at.sourceIndexForm, nullptr, 0, number});
   if (!bare || bare->kind == GlobalArrays::Element::Missing)
      return false;
   copyText(at, nullptr, at.entry, number);
   return true;
}

/// TextAppend: `%s = %s @ <operand>;` (or SPC, TAB, NL; 'operation' the joining letter, 0 for @) with
/// the operand a constant ('text') or another local ('operand'), each text as its load writes it.
/// A text the local holds grows where it stands, as the interpreter appends it; any other value is
/// joined and stored as its text store leaves it.
__attribute__((noinline)) void appendText(const Instruction& at, Dictionary::Entry* target,
                                          const Dictionary::Entry* operand)
{
   char number[ScriptNumbers::TextSize];
   const char* text = operand ? loadedText(operand, number) : at.text;
   const char separator = char(at.operation);
   if (target->type == Dictionary::Entry::TypeInternalString)
   {
      target->appendText(separator, text, U32(std::strlen(text)));
      return;
   }
   char own[ScriptNumbers::TextSize];
   std::string joined = loadedText(target, own);
   if (separator)
      joined += separator;
   joined += text;
   target->setStringValue(joined.c_str());
}

/// The texts the joins under way build (JoinPart), part by part, one after the other: a join in a
/// call's arguments, or in a function a part calls, begins where the join around it stands and is
/// over before that one goes on.
struct JoinedText
{
   std::vector<char> bytes;
   U32 length = 0;
   /// Where each join under way began, the innermost last.
   std::vector<U32> starts;

   char* room(U32 size)
   {
      if (length + size + 1 > bytes.size())
         bytes.resize(std::max<size_t>(length + size + 1, bytes.size() * 2));
      return bytes.data() + length;
   }
   /// 'text', which is not in the bytes, at the end.
   void add(const char* text, U32 size)
   {
      std::memcpy(room(size), text, size);
      length += size;
   }
   /// A call's result at the end. A join's text a call returned lies here: where the join around
   /// it stands (it began there), or elsewhere in the bytes, which may move as they grow.
   void addResult(const char* text, U32 size)
   {
      const uintptr_t place = reinterpret_cast<uintptr_t>(text);
      const uintptr_t first = reinterpret_cast<uintptr_t>(bytes.data());
      if (place == first + length)
         length += size;
      else if (place >= first && place < first + bytes.size())
      {
         const size_t offset = place - first;
         room(size);
         std::memmove(bytes.data() + length, bytes.data() + offset, size);
         length += size;
      }
      else
         add(text, size);
   }
   void begin() { starts.push_back(length); }
   /// The text of the innermost join, which is over: it stays until another join writes there.
   const char* end()
   {
      *room(0) = 0;
      const U32 start = starts.back();
      starts.pop_back();
      length = start;
      return bytes.data() + start;
   }
};
JoinedText sJoined;

/// JoinPart: the part's text as its load or conversion writes it (the local 'local', the constant,
/// the integer 'whole' as INT_TO_STRING writes it, or the float 'number' as FLOAT_TO_STRING does)
/// and the joining letter, at the end of the text under way: the text joined after the last part
/// (valid until the next join starts), else null.
__attribute__((noinline)) const char* joinPart(const Instruction& at, const Dictionary::Entry* local,
                                               S64 whole, F64 number)
{
   if (at.joinStarts)
      sJoined.begin();
   switch (at.valueForm)
   {
   case ValueLocal:
   {
      char buffer[ScriptNumbers::TextSize];
      const char* text = loadedText(local, buffer);
      sJoined.add(text, U32(std::strlen(text)));
      break;
   }
   case ValueText:
      sJoined.add(at.text, U32(std::strlen(at.text)));
      break;
   case ValueGlobal:
   {
      char buffer[ScriptNumbers::TextSize];
      const Dictionary::Entry* global = globalNamedBy(at.sourceBase, at.globalFind);
      const char* text = global ? loadedText(global, buffer) : "";
      sJoined.add(text, U32(std::strlen(text)));
      break;
   }
   case ValueInt:
      sJoined.length += ScriptNumbers::formatInt(sJoined.room(ScriptNumbers::TextSize), S32(whole));
      break;
   case ValueFloat:
      sJoined.length += ScriptNumbers::formatFloat(sJoined.room(ScriptNumbers::TextSize), number, 9);
      break;
   default:
      // The call before put its result there.
      break;
   }
   if (at.operation)
   {
      const char letter = char(at.operation);
      sJoined.add(&letter, 1);
   }
   return at.joinEnds ? sJoined.end() : nullptr;
}

/// A call's result as a join's part (ToJoin), its text as the interpreter writes it, at the end of
/// the join under way or as the first part of a new one.
__attribute__((noinline)) void joinResult(const Result& result, bool starts);
} // namespace

void joinCallText(const char* text, bool starts)
{
   joinResult(Result::ofText(text), starts);
}

const Dictionary::Entry* globalArgument(const Argument& argument, const Dictionary::Entry* indexLocal,
                                        const S64* ints, const F64* floats, U32 itop, U32 ftop)
{
   // A global found as the interpreter's selection finds it; a missing one is the interpreter's to
   // warn of.
   const Dictionary& globals = gEvalState.globalVars;
   if (argument.form == Argument::Global)
      return argument.plain ? globals.lookupPlain(argument.text) : globals.lookup(argument.text);
   // An element's index as its text joins: a whole number in the arrays' range names the element
   // there; any other text is left to the interpreter's selection by the joined name.
   S32 index;
   if (argument.index == Argument::Int)
      index = S32(ints[itop - argument.depth]);
   else if (argument.index == Argument::Float)
   {
      if (!ScriptNumbers::printsAsInteger(floats[ftop - argument.depth], 9, &index))
         return nullptr;
   }
   else if (indexLocal->type == Dictionary::Entry::TypeInternalInt)
      index = S32(indexLocal->ival);
   else if (!wholeIndex(indexLocal, &index) && !wholeTextIndex(indexLocal, &index))
      return nullptr;
   if (U32(index) >= U32(Dictionary::MaxElementIndex))
      return nullptr;
   U32 baseLength;
   return gEvalState.globalVars.globalArrays()->select(argument.text, U32(index), false, &baseLength);
}

namespace
{
void joinResult(const Result& result, bool starts)
{
   if (starts)
      sJoined.begin();
   switch (result.form)
   {
   case Result::Whole:
      sJoined.length += ScriptNumbers::formatInt(sJoined.room(ScriptNumbers::TextSize), result.whole);
      break;
   case Result::Number:
      sJoined.length +=
          ScriptNumbers::formatFloat(sJoined.room(ScriptNumbers::TextSize), result.number, result.precision);
      break;
   default:
      sJoined.addResult(result.text, U32(std::strlen(result.text)));
      break;
   }
}

const auto storeGlobalInt = storeGlobalElement<S32, storeIntQuickly, storeIntSlowly>;
const auto storeGlobalFloat = storeGlobalElement<F32, storeFloatQuickly, storeFloatSlowly>;

/// What a function returns of the global 'source' (null: missing, empty).
static Result returnedResult(const Dictionary::Entry* source)
{
   static std::string sReturned;
   if (!source)
      return Result::ofText("");
   Result result = localResult(source);
   if (result.form == Result::Text)
   {
      sReturned.assign(result.text);
      result.text = sReturned.c_str();
   }
   return result;
}

/// The text a function returns of a plain global or a global element (ReturnGlobal), as the
/// interpreter's load reads it; a missing one warns and is empty. A text is copied: the next
/// selection may take back the entry an element was lent.
__attribute__((noinline)) Result globalResult(const Instruction& at, const Dictionary::Entry* frame)
{
   return returnedResult(at.plainSource
                             ? globalNamed(at.sourceBase, false, at.plainSourceName)
                             : globalElement(at.sourceBase, ElementIndex::ofSource(at, frame, 0.0), false));
}

/// The text a function returns of the global element its instruction selects (ReturnElement; an
/// element of two indices readied), by the number the words before made when they made it.
__attribute__((noinline)) Result elementResult(const Instruction& at, const Dictionary::Entry* frame,
                                               F64 number)
{
   return returnedResult(globalElement(elementBase(at), ElementIndex::of(at, frame, number), false));
}

/// A function's plain global, as the interpreter's selection finds it (globalNamed), through the
/// instruction's last find.
Dictionary::Entry* globalVariable(const Instruction& at, bool create)
{
   return globalNamedBy(at.globalBase, at.globalFind, create);
}
/// A region's plain global: found as the interpreter's selection finds it, without its warning (a
/// region hands back before the read of a missing one, and the interpreter warns).
__attribute__((noinline)) Dictionary::Entry* regionGlobal(const Instruction& at, bool create)
{
   return findGlobal(at.globalBase, create, at.globalFind);
}
/// The instruction's operation on a plain global and 'constant' (its own constant, or the operand
/// on the stack) stored back, as the interpreter's load, operation and store leave it: the value
/// the operation made.
__attribute__((noinline)) F64 applyToVariable(const Instruction& at, Dictionary::Entry* variable,
                                              F64 constant)
{
   const F64 made = floatArithmetic(at.operation, variableFloat(variable), constant);
   if (variable && !storeFloatQuickly(variable, F32(made)))
      storeFloatSlowly(variable, F32(made));
   return made;
}
F64 stepVariable(const Instruction& at, Dictionary::Entry* variable)
{
   return applyToVariable(at, variable, at.floatValue);
}

// Field instructions, out of the running loop as the interpreter keeps its own: each calls what the
// interpreter's handlers of the same words call, so that a field ends as they leave it.

/// The objects beside the parameters of the frame at 'frame' (EntryPool::objects): a function's run
/// works them out once a frame's field instruction first wants them (FRAME_OBJECTS), and its field
/// instructions take the object of a slot there.
inline SimObject* const* frameObjects(const Dictionary::Entry* frame)
{
   return sPool.objects.get() + (frame - sPool.entries.get());
}

/// The index of an array field's element taken by a field instruction: a whole number, a number
/// that does not write as one ('number', written with 'precision' digits), or a local's text.
struct FieldIndex
{
   bool whole = true;
   U8 precision = 9;
   S32 integer = 0;
   F64 number = 0;
   const char* text = nullptr;
};

/// What a plain field's instruction passes for the index it has not.
const FieldIndex sNoIndex;

enum
{
   /// The room SELECT_FIELD_INDEX has for an index's text, terminator included.
   FieldIndexRoom = 256,
};

/// A local's text taken as an index: cut to the room SELECT_FIELD_INDEX has, with its error.
__attribute__((noinline)) const char* cutIndexText(const char* text)
{
   static char cut[FieldIndexRoom];
   const size_t length = std::strlen(text);
   if (length < FieldIndexRoom)
      return text;
   Con::errorPrintf("Array value truncated (was %u bytes long!)", U32(length));
   std::memcpy(cut, text, FieldIndexRoom - 1);
   cut[FieldIndexRoom - 1] = 0;
   return cut;
}

/// The index in the local 'local', as LOAD_VAR_STRING writes its text.
__attribute__((noinline)) FieldIndex localFieldIndex(const Dictionary::Entry* local)
{
   FieldIndex index;
   const Result text = localResult(local);
   if (text.form == Result::Whole)
      index.integer = text.whole;
   else if (text.form == Result::Number)
   {
      index.whole = false;
      index.number = text.number;
      index.precision = text.precision;
   }
   else if (!writesAsInteger(text.text) || !ScriptNumbers::parseShortInteger(text.text, &index.integer))
   {
      index.whole = false;
      index.text = cutIndexText(text.text);
   }
   return index;
}

/// The instruction's index, off its stack when the words before made it; none for a plain field.
[[gnu::always_inline]] inline FieldIndex takeFieldIndex(const Dictionary::Entry* frame, const Instruction& at,
                                                        const S64* ints, U32& itop, const F64* floats,
                                                        U32& ftop)
{
   FieldIndex index;
   if (!at.fieldIndexed)
      return index;
   if (at.indexForm == IndexInt)
      index.integer = S32(ints[itop--]);
   else if (at.indexForm == IndexFloat)
   {
      index.number = floats[ftop--];
      index.whole = ScriptNumbers::printsAsInteger(index.number, 9, &index.integer);
   }
   else if (at.indexForm == IndexLocal)
      return localFieldIndex(frame + at.firstLocal);
   else
      index.integer = S32(at.constantIndex);
   return index;
}

/// The index of a compound store's element: its constant, none for a plain field.
inline FieldIndex constantFieldIndex(const Instruction& at)
{
   FieldIndex index;
   index.integer = S32(at.constantIndex);
   return index;
}

/// The index's text as SELECT_FIELD_INDEX takes it (INT_TO_STRING's, FLOAT_TO_STRING's or the
/// local's), written into 'buffer' (ScriptNumbers::TextSize bytes) for a number; null for a plain
/// field.
inline const char* indexText(const Instruction& at, const FieldIndex& index, char* buffer)
{
   if (!at.fieldIndexed)
      return nullptr;
   if (index.text)
      return index.text;
   if (index.whole)
      ScriptNumbers::formatInt(buffer, index.integer);
   else
      ScriptNumbers::formatFloat(buffer, index.number, index.precision);
   return buffer;
}

/// The name of the array field's element, joined and kept for the small whole indexes.
__attribute__((noinline)) StringTableEntry joinIndexedName(const Instruction& at, const FieldIndex& index)
{
   char text[ScriptNumbers::TextSize];
   const StringTableEntry name = joinedFieldName(at.field, indexText(at, index, text));
   JoinedFieldNames& joined = *at.joined;
   if (index.whole && U32(index.integer) < JoinedFieldNames::Count)
   {
      if (joined.serial != internTableSerial())
      {
         std::fill(std::begin(joined.names), std::end(joined.names), nullptr);
         joined.serial = internTableSerial();
      }
      joined.names[index.integer] = name;
   }
   return name;
}

/// The name of the dynamic field the instruction reaches with 'index'.
inline StringTableEntry fieldName(const Instruction& at, const FieldIndex& index)
{
   if (!at.fieldIndexed)
      return at.field;
   const JoinedFieldNames& joined = *at.joined;
   if (index.whole && U32(index.integer) < JoinedFieldNames::Count && joined.serial == internTableSerial())
      if (const StringTableEntry name = joined.names[index.integer])
         return name;
   return joinIndexedName(at, index);
}

/// The object's dynamic field of that name, null when it has none. The run's resolution found the
/// instructions' fields plain on objects of the kinds the run has (dynamic, no static field of the
/// name, no change logging), so the dictionary alone answers, as the interpreter's search would; a
/// static field only read (isPlainFieldRead) has no entry, and its read is the interpreter's.
inline SimFieldDictionary::Entry* dynamicEntry(SimObject* object, FieldFind& find, StringTableEntry name)
{
   const SimFieldDictionary* dictionary = object->getFieldDictionary();
   if (!dictionary)
      return nullptr;
   for (const FieldFind::Held& held : find.held)
      if (held.dictionary == dictionary && held.name == name && held.serial == dictionary->serial())
         return static_cast<SimFieldDictionary::Entry*>(held.entry);
   SimFieldDictionary::Entry* entry =
       name == find.field ? dictionary->findEntryNear(name, find.position) : dictionary->findEntry(name);
   if (entry)
   {
      if (find.held[0].dictionary != dictionary)
         find.held[1] = find.held[0];
      find.held[0] = FieldFind::Held{dictionary, dictionary->serial(), name, entry};
   }
   return entry;
}

/// The text of the plain field of a parameter's object that indexes an element of two indices, as
/// LOAD_FIELD_STRING reads it.
const char* joinedFieldText(const JoinedIndex& index, SimObject* const* objects)
{
   SimObject* const object = objects[index.local];
   if (const SimFieldDictionary::Entry* entry = dynamicEntry(object, *index.find, index.field))
      return entry->value() ? entry->value() : "";
   return object->lookupFieldValue(index.field, nullptr);
}

/// Appends the text of an index of an element of three indices (a local's or a whole constant) as
/// the interpreter's join writes it.
void appendJoinedIndex(std::string& prefix, const JoinedIndex& index, const Dictionary::Entry* frame)
{
   S32 whole = S32(index.constant);
   if (index.form == IndexLocal && !ElementIndex{IndexLocal, frame + index.local, 0, 0.0}.whole(&whole))
   {
      prefix += frame[index.local].textValue();
      return;
   }
   char number[ScriptNumbers::TextSize];
   prefix.append(number, ScriptNumbers::formatInt(number, whole));
}

/// The rows of elements of three indices named last by whole first and middle indices, shared by
/// every such element: a base's grid walked near and far names the same rows again.
struct ThreeRow
{
   StringTableEntry base;
   S32 first;
   S32 middle;
   StringTableEntry prefix;
   U32 serial;
};
constexpr U32 KeptThreeRows = 1024;
ThreeRow sThreeRows[KeptThreeRows];

/// The whole number an index of an element of three indices writes as (appendJoinedIndex), if any.
inline bool wholeJoinedIndex(const JoinedIndex& index, const Dictionary::Entry* frame, S32* whole)
{
   *whole = S32(index.constant);
   return index.form != IndexLocal || ElementIndex{IndexLocal, frame + index.local, 0, 0.0}.whole(whole);
}

/// readyJoined of an element of three indices: its row named by the first two, interned; a row of
/// whole numbers named again while the intern table is the same one is the name kept for it.
__attribute__((noinline)) void readyThreeIndices(const JoinedElement& joined, StringTableEntry base,
                                                 const Dictionary::Entry* frame)
{
   sJoinedSecond = "";
   S32 first, middle;
   ThreeRow* kept = nullptr;
   if (wholeJoinedIndex(joined.first, frame, &first) && wholeJoinedIndex(joined.middle, frame, &middle))
   {
      // Neighbouring rows of one base fall in places of their own.
      const U32 place = U32((uintptr_t(base) >> 4) * 2654435761u) + U32(first) * 567u + U32(middle);
      kept = &sThreeRows[place & (KeptThreeRows - 1)];
      if (kept->prefix && kept->base == base && kept->first == first && kept->middle == middle &&
          kept->serial == internTableSerial())
      {
         sJoinedBase = kept->prefix;
         return;
      }
   }
   std::string prefix = base;
   appendJoinedIndex(prefix, joined.first, frame);
   prefix += '_';
   appendJoinedIndex(prefix, joined.middle, frame);
   prefix += '_';
   sJoinedBase = gInternTable->internBytes(prefix.data(), U32(prefix.size()));
   if (kept)
      *kept = ThreeRow{base, first, middle, sJoinedBase, internTableSerial()};
}

/// Readies the global element of two indices of 'at' (a function's) for its selection: the row
/// its first index names, interned as the interpreter's split of the joined name interns it
/// (sJoinedBase; a row whose array is there is found by its number, its name not spelt), and the
/// text of a field second index (sJoinedSecond).
__attribute__((noinline)) void readyJoined(const Instruction& at, const Dictionary::Entry* frame)
{
   const JoinedElement& joined = *at.joinedElement;
   // A copy of the element into a local has it as its source.
   const StringTableEntry base = at.globalBase ? at.globalBase : at.sourceBase;
   SimObject* const* const objects = frameObjects(frame);
   sJoinedSecond = joined.second.form == IndexField ? joinedFieldText(joined.second, objects) : "";
   const JoinedIndex& first = joined.first;
   if (joined.three)
   {
      readyThreeIndices(joined, base, frame);
      return;
   }
   const Dictionary::Entry* const local = frame + first.local;
   const char* text = nullptr;
   S32 whole = S32(first.constant);
   bool isWhole = first.form == IndexConstant;
   if (first.form == IndexLocal)
   {
      isWhole = ElementIndex{IndexLocal, local, 0, 0.0}.whole(&whole);
      if (!isWhole)
         text = local->textValue();
   }
   else if (first.form == IndexField)
   {
      text = joinedFieldText(first, objects);
      isWhole = ScriptNumbers::isWholeIndexText(text, &whole);
   }
   JoinedRow& row = joined.rows[U32(whole) & (JoinedElement::KeptRows - 1)];
   if (isWhole && row.prefix && row.first == whole && row.serial == internTableSerial())
   {
      sJoinedBase = row.prefix;
      return;
   }
   // A row that is there is named by its array's base, which is interned already.
   if (isWhole && base[0] != '%' && findJoinedRow(base, whole, &row))
   {
      sJoinedBase = row.prefix;
      return;
   }
   // An element of one index reads no first index (it is never whole): its base is the array's.
   if (joined.single)
   {
      sJoinedBase = base;
      return;
   }
   // A text first index names the row it named last while the intern table is the same one: the
   // same bytes intern to the same name.
   const U32 length = isWhole ? 0 : U32(std::strlen(text));
   if (!isWhole && joined.keptTextPrefix && joined.keptTextSerial == internTableSerial() &&
       joined.keptTextLength == length && std::memcmp(joined.keptText, text, length) == 0)
   {
      sJoinedBase = joined.keptTextPrefix;
      return;
   }
   std::string prefix = base;
   if (isWhole)
   {
      char number[ScriptNumbers::TextSize];
      prefix.append(number, ScriptNumbers::formatInt(number, whole));
   }
   else
      prefix += text;
   prefix += '_';
   sJoinedBase = gInternTable->internBytes(prefix.data(), U32(prefix.size()));
   if (isWhole)
      row = JoinedRow{whole, sJoinedBase, nullptr, 0, internTableSerial()};
   else
   {
      sJoinedTextRowsNamed++;
      if (length < JoinedElement::KeptTextRoom)
      {
         std::memcpy(joined.keptText, text, length);
         joined.keptTextLength = length;
         joined.keptTextPrefix = sJoinedBase;
         joined.keptTextSerial = internTableSerial();
      }
   }
}

/// readyJoined of an element whose first index (a local's whole number or a constant) names a row
/// the instruction kept, and whose second index is no field's: true then, the row readied.
[[gnu::always_inline]] inline bool readyKeptRow(const Instruction& at, const Dictionary::Entry* frame)
{
   const JoinedElement& joined = *at.joinedElement;
   const JoinedIndex& first = joined.first;
   S32 whole = S32(first.constant);
   if (joined.second.form == IndexField || joined.single || joined.three ||
       (first.form != IndexConstant &&
        (first.form != IndexLocal || !ElementIndex{IndexLocal, frame + first.local, 0, 0.0}.whole(&whole))))
      return false;
   const JoinedRow& row = joined.rows[U32(whole) & (JoinedElement::KeptRows - 1)];
   if (!row.prefix || row.first != whole || row.serial != internTableSerial())
      return false;
   sJoinedSecond = "";
   sJoinedBase = row.prefix;
   return true;
}

/// `$g = f(...);`, `$a[%i] = f(...);` in a function: the call's result into its global, made when
/// missing (storeGlobalResult).
__attribute__((noinline)) void storeCallIntoGlobal(const Instruction& at, const Dictionary::Entry* frame,
                                                   const Result& result)
{
   // An element of two indices is named by its indices as they are once the call is made.
   if (at.joinedElement)
      readyJoined(at, frame);
   Dictionary::Entry* const variable =
       at.plainDestination ? globalVariable(at, true)
                           : globalElement(elementBase(at), ElementIndex::of(at, frame, 0.0), true);
   if (variable)
      storeGlobalResult(variable, result,
                        !at.native && !at.resultIsText && at.plainDestination && !at.namedByElement);
}

/// A plain field's whole number when the instruction's latest find holds for the frame's object, read
/// without a frame of its own (a method called for one object finds its fields so); false for the
/// full read.
[[gnu::always_inline]] inline bool heldWhole(SimObject* const* objects, const Instruction& at, S32* whole)
{
   const SimFieldDictionary* dictionary = objects[at.local]->getFieldDictionary();
   const FieldFind::Held& held = at.find->held[0];
   if (!dictionary || held.dictionary != dictionary || held.name != at.field ||
       held.serial != dictionary->serial())
      return false;
   const SimFieldDictionary::Entry* entry = static_cast<const SimFieldDictionary::Entry*>(held.entry);
   *whole = entry->integer;
   return entry->value() && entry->integerState() == SimFieldDictionary::IntegerHeld;
}

/// LOAD_FIELD_FLOAT: a whole number as its text reads at single precision, else the interpreter's read.
__attribute__((noinline)) F64 readFieldFloat(SimObject* object, const Instruction& at,
                                             const FieldIndex& index)
{
   S32 integer;
   SimFieldDictionary::Entry* entry = dynamicEntry(object, *at.find, fieldName(at, index));
   if (entry && entry->value() && SimFieldDictionary::integerOf(entry, &integer))
      return F64(F32(integer));
   char text[ScriptNumbers::TextSize];
   return fieldAsFloat(object, at.field, indexText(at, index, text));
}

/// LOAD_FIELD_INT, as readFieldFloat.
__attribute__((noinline)) S64 readFieldInt(SimObject* object, const Instruction& at, const FieldIndex& index)
{
   S32 integer;
   SimFieldDictionary::Entry* entry = dynamicEntry(object, *at.find, fieldName(at, index));
   if (!entry || !entry->value() || !SimFieldDictionary::integerOf(entry, &integer))
   {
      char text[ScriptNumbers::TextSize];
      integer = fieldAsInt(object, at.field, indexText(at, index, text));
   }
   return S64(U32(integer));
}

/// The whole number 'integer' of at most nine digits written over the object's dynamic field whose
/// entry a find gave, and the change reported as the store reports it.
[[gnu::always_inline]] inline void storeEntryWhole(SimObject* object, SimFieldDictionary::Entry* entry,
                                                   S32 integer)
{
   SimFieldDictionary::replaceWhole(entry, integer);
   object->onDynamicFieldModified(entry->slotName, entry->value());
}

/// storeFieldInteger of the whole number 'integer'.
[[gnu::always_inline]] inline void storeFieldWhole(SimObject* object, const Instruction& at,
                                                   const FieldIndex& index, S32 integer)
{
   if (SimFieldDictionary::Entry* entry = dynamicEntry(object, *at.find, fieldName(at, index)))
   {
      storeEntryWhole(object, entry, integer);
      return;
   }
   char text[ScriptNumbers::TextSize];
   const U32 length = ScriptNumbers::formatIntFromKeptTexts(text, integer);
   char indexBuffer[ScriptNumbers::TextSize];
   storeFieldInteger(object, at.field, indexText(at, index, indexBuffer), text, length, integer);
}

/// STORE_FIELD_STRING of 'text', which is no field's own.
__attribute__((noinline)) void storeFieldText(SimObject* object, const Instruction& at,
                                              const FieldIndex& index, const char* text)
{
   // An empty text removes the field, which the store does.
   if (text[0])
      if (SimFieldDictionary::Entry* entry = dynamicEntry(object, *at.find, fieldName(at, index)))
      {
         storeEntryText(object, entry, text);
         return;
      }
   char indexBuffer[ScriptNumbers::TextSize];
   object->storeFieldValue(at.field, indexText(at, index, indexBuffer), text);
}

/// STORE_FIELD_STRING of the text FLOAT_TO_STRING made, and STORE_FIELD_FLOAT: a whole number of at
/// most nine digits goes in beside its text, as the store of the text learns it.
__attribute__((noinline)) void storeFieldFloat(SimObject* object, const Instruction& at,
                                               const FieldIndex& index, F64 value)
{
   S32 whole;
   if (__builtin_expect(ScriptNumbers::printsAsInteger(value, 9, &whole), 1))
   {
      storeFieldWhole(object, at, index, whole);
      return;
   }
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatFloat(text, value, 9);
   storeFieldText(object, at, index, text);
}

/// STORE_FIELD_STRING of the text INT_TO_STRING made, and STORE_FIELD_INT.
__attribute__((noinline)) void storeFieldInt(SimObject* object, const Instruction& at,
                                             const FieldIndex& index, S32 value)
{
   if (__builtin_expect(value > -1000000000 && value < 1000000000, 1))
   {
      storeFieldWhole(object, at, index, value);
      return;
   }
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatInt(text, value);
   storeFieldText(object, at, index, text);
}

/// FieldConstStep: the field's number and the constant, the operation's value stored back. A
/// sum or difference of a whole number below 2^24 (exact at single precision, as the load reads
/// it) and a whole constant is taken on the integers, in the entry the load found.
__attribute__((noinline)) void stepField(SimObject* const* objects, const Instruction& at)
{
   SimObject* object = objects[at.local];
   SimFieldDictionary::Entry* entry = dynamicEntry(object, *at.find, at.field);
   S32 integer;
   if (entry && entry->value() && SimFieldDictionary::integerOf(entry, &integer) && integer > -(1 << 24) &&
       integer < (1 << 24) && (at.operation == OP_FLOAT_ADD || at.operation == OP_FLOAT_SUB) &&
       std::fabs(at.floatValue) < F64(1 << 30) && at.floatValue == F64(S32(at.floatValue)))
   {
      const S32 constant = S32(at.floatValue);
      const S32 value = at.operation == OP_FLOAT_ADD ? integer + constant : integer - constant;
      if (value > -1000000000 && value < 1000000000)
      {
         storeEntryWhole(object, entry, value);
         return;
      }
   }
   const F64 value =
       floatArithmetic(at.operation, readFieldFloat(objects[at.local], at, sNoIndex), at.floatValue);
   storeFieldFloat(objects[at.local], at, sNoIndex, value);
}

/// LOAD_FIELD_STRING of the field 'sourceField' of 'source', then its store into the field of
/// 'object': a whole number as "%d" writes it goes in as a number, another text as a copy.
__attribute__((noinline)) void copyField(SimObject* source, SimObject* object, const Instruction& at,
                                         const FieldIndex& index)
{
   SimFieldDictionary::Entry* entry = dynamicEntry(source, *at.sourceFind, at.sourceField);
   S32 whole;
   if (entry && entry->value() && SimFieldDictionary::integerOf(entry, &whole) &&
       writesAsInteger(entry->value()))
   {
      // The source's text is the one the number writes: it goes in as it is.
      SimFieldDictionary::Entry* target = dynamicEntry(object, *at.find, fieldName(at, index));
      if (!target)
         storeFieldWhole(object, at, index, whole);
      else if (target != entry)
         storeEntryInteger(object, target, entry->value(), entry->length, whole);
      else
         object->onDynamicFieldModified(entry->slotName, entry->value());
      return;
   }
   // The store may write over the text it copies (a field copied into itself).
   const std::string copied =
       entry ? (entry->value() ? entry->value() : "") : source->lookupFieldValue(at.sourceField, nullptr);
   storeFieldText(object, at, index, copied.c_str());
}

/// The store of a text into the field of 'object': a constant, the field of 'source' or the text of
/// 'local' (a number's as LOAD_VAR_STRING writes it), as 'valueForm' says.
[[gnu::always_inline]] inline void putText(SimObject* object, SimObject* source,
                                           const Dictionary::Entry* local, const Instruction& at,
                                           const FieldIndex& index)
{
   if (at.valueForm == ValueField)
   {
      copyField(source, object, at, index);
      return;
   }
   if (at.valueForm == ValueText)
   {
      storeFieldText(object, at, index, at.text);
      return;
   }
   if (local->type == Dictionary::Entry::TypeInternalInt)
   {
      storeFieldInt(object, at, index, S32(local->ival));
      return;
   }
   char buffer[ScriptNumbers::TextSize];
   storeFieldText(object, at, index, loadedText(local, buffer));
}

/// A FieldPut of a text: a constant, another field's or a local's.
__attribute__((noinline)) void putFieldText(const Dictionary::Entry* frame, SimObject* const* objects,
                                            const Instruction& at, const FieldIndex& index)
{
   if (at.valueForm == ValueField)
      copyField(objects[at.sourceLocal], objects[at.local], at, index);
   else
      putText(objects[at.local], nullptr, frame + at.sourceLocal, at, index);
}

/// A call's result stored into the field of 'object' (ToField): a whole number as STORE_FIELD_INT
/// stores it, another text as a copy (the text may be the field's own, which the store replaces).
__attribute__((noinline)) void storeFieldResult(SimObject* object, const Instruction& at,
                                                const Result& result)
{
   if (result.form == Result::Whole)
   {
      storeFieldInt(object, at, sNoIndex, result.whole);
      return;
   }
   char buffer[ScriptNumbers::TextSize];
   const std::string text = result.textIn(buffer);
   storeFieldText(object, at, sNoIndex, text.c_str());
}

/// LOAD_FIELD_STRING, RETURN_STRING: the field's whole number when its text is the one "%d" writes
/// for it (whoever takes the result as text writes the same text), else its text (which lasts
/// until the field is next written, after the result is read).
__attribute__((noinline)) Result fieldResult(SimObject* object, const Instruction& at,
                                             const FieldIndex& index)
{
   S32 whole;
   if (SimFieldDictionary::Entry* entry = dynamicEntry(object, *at.find, fieldName(at, index)))
   {
      if (!entry->value())
         return Result::ofText("");
      if (SimFieldDictionary::integerOf(entry, &whole) && writesAsInteger(entry->value()))
         return Result::ofWhole(whole);
      return Result::ofText(entry->value());
   }
   // One search gives both the number and the text (an absent field's is "").
   char buffer[ScriptNumbers::TextSize];
   const char* text;
   if (lookupFieldInteger(object, at.field, indexText(at, index, buffer), &whole, &text) &&
       writesAsInteger(text))
      return Result::ofWhole(whole);
   return Result::ofText(text);
}

/// LOAD_FIELD_STRING, then STRING_COMPARE with the instruction's constant: the field's text as its
/// load reads it, compared as a text test compares.
__attribute__((noinline)) bool fieldTextIs(SimObject* object, const Instruction& at,
                                           const Dictionary::Entry* other)
{
   char buffer[ScriptNumbers::TextSize];
   // An array field's element is tested against a constant, 'other' then its index's local.
   const FieldIndex index = !at.fieldIndexed             ? sNoIndex
                            : at.indexForm == IndexLocal ? localFieldIndex(other)
                                                         : constantFieldIndex(at);
   return resultTextIs(fieldResult(object, at, index), comparedText(at, other, buffer)) != 0;
}

/// Where a FieldTextSwitch goes: its cases compared with the field's text, read once (nothing runs
/// between the tests of its chain).
__attribute__((noinline)) U32 fieldSwitchTarget(SimObject* const* objects, const Instruction& at)
{
   char buffer[ScriptNumbers::TextSize];
   return textCaseTarget(fieldResult(objects[at.local], at, sNoIndex).textIn(buffer), at);
}

/// The object a loop's local names for a field's selection, found as the interpreter's selection
/// finds it: a whole number by its id, any other text (a number's as its load writes it) by the
/// object text's lookup.
SimObject* objectOfLocal(const Dictionary::Entry* local)
{
   const S32 id = S32(local->ival);
   if (local->type == Dictionary::Entry::TypeInternalInt && id >= 0)
      return objectOfId(id);
   char buffer[ScriptNumbers::TextSize];
   return objectOfText(loadedText(local, buffer));
}

/// The object whose field the loop's instruction reads, null where the interpreter must read it:
/// no object has the local's text as its name (the interpreter reads the text's component then),
/// or the field is not a plain dynamic one (its read may run native code).
/// 'reads': the loop only reads the field (see fieldIsPlain).
template<bool reads = false>
inline SimObject* loopFieldObject(const Dictionary::Entry* local, StringTableEntry field)
{
   SimObject* object = objectOfLocal(local);
   return object && fieldIsPlain(object, field, reads) ? object : nullptr;
}
template<bool reads = false>
inline SimObject* loopFieldObject(const Dictionary::Entry* local, const Instruction& at)
{
   return loopFieldObject<reads>(local, at.field);
}

/// An object statement (MakeObject, at its BEGIN_CALL_ARGS), the id slot on top of the integer
/// stack at 'itop' (the float stack's top at 'ftop'): the words run as the interpreter runs them,
/// with its own calls for the making, the fields and the registration, and a statement record of
/// its own (the statement ends here). A region's callbacks may run any script, as a call from the
/// region may: the stacks' tops are where that script's values go on. Returns the object made and
/// registered, null when there is none.
__attribute__((noinline)) SimObject*
makeObjectOfStatement(const Instruction& at, CodeBlock* block, const char* strings, U32 itop, U32 ftop,
                      const Dictionary::Entry* frame = nullptr, const U16* values = nullptr,
                      const S64* ints = nullptr, const F64* floats = nullptr)
{
   const U32* code = block->code;
   gIntStackTop = itop;
   gFloatStackTop = ftop;
   ObjectCreationStack stack;
   SimObject* newObject = nullptr;
   U32 failIp = 0;
   gStringStack.pushFrame();
   U32 ip = beginPlainObjectCreation(stack, block, code, at.madeIp + 2, false, &newObject, &failIp);
   if (ip != failIp)
   {
      // A region's fields take constants; a function's what its 'values' say (see
      // Translated::madeValues), its numbers from 'ints' and 'floats' in the fields' order. Each
      // value's text goes where the interpreter's words leave it, at 'end', then into the field.
      const U32 fields = values ? *values++ : 0;
      for (U32 field = 0; values ? field < fields : code[ip] == OP_LOAD_STRING_CONST; field++)
      {
         const U16 value = values ? values[2 * field] : MadeText;
         const U32 end = ip + (values ? values[2 * field + 1] : 2);
         char buffer[ScriptNumbers::TextSize];
         if (value == MadeText)
            gStringStack.setText(strings + code[ip + 1]);
         else if (value != MadeNumber)
            gStringStack.setText(loadedText(frame + value, buffer));
         else
         {
            S32 whole;
            if (code[end - 1] == OP_INT_TO_STRING)
               gStringStack.setInt(S32(*ints++));
            else if (ScriptNumbers::printsAsInteger(*floats, 9, &whole))
               gStringStack.setInt(whole);
            else
               gStringStack.setFloat(*floats);
            floats += code[end - 1] == OP_FLOAT_TO_STRING;
         }
         gStringStack.advance();
         gStringStack.dropAndRewind();
         newObject->storeFieldValue(identifierAt(code, end + 3), nullptr, gStringStack.topText());
         ip = end + 8;
      }
      registerNewObject(stack, block, code, ip + 1, &newObject, failIp);
   }
   SimObject* const made = ip != failIp ? newObject : nullptr;
   stack.pop(&newObject, &failIp);
   if (!stack.empty())
      stack.unwind();
   return made;
}

/// A function's make into a local (MakeObject): made as a region's, with the stack tops the run
/// started from kept; the id stored into the local as STORE_VAR_INT stores it and the object kept
/// beside the frame. False when no object was made (the local holds 0 then), or when the make
/// changed the namespaces (an object of a class not linked before links the class's namespace
/// under ScriptObject's): what the run resolved may no longer be what the interpreter finds, so
/// the run goes on there after the statement, and the next run resolves afresh.
__attribute__((noinline)) bool makeObjectIntoLocal(const Instruction& at, const Function* function,
                                                   Dictionary::Entry* frame, U32 itop, U32 ftop)
{
   const U32 intTop = gIntStackTop;
   const U32 floatTop = gFloatStackTop;
   const U32 changeCount = Namespace::changeCount();
   CodeBlock* const block = function->block;
   // The numbers the fields take lie above the id slot.
   const U32 slot = itop - at.intArguments;
   const U32 floats = ftop - at.floatArguments;
   SimObject* const made = makeObjectOfStatement(at, block, block->functionStrings, slot, floats, frame,
                                                 function->madeValues.data() + at.intValue,
                                                 gIntStack + slot + 1, gFloatStack + floats + 1);
   gIntStackTop = intTop;
   gFloatStackTop = floatTop;
   storeIntSlowly(frame + at.local, S32(gIntStack[slot]));
   sPool.objects[U32(frame - sPool.entries.get()) + at.local] = made;
   return made != nullptr && Namespace::changeCount() == changeCount;
}

/// A loop's copy of such a field's text into a local (LoopFieldCopy), as the interpreter's load and
/// store leave it (a whole number as "%d" writes it goes in as that number); false, with nothing
/// stored, where the interpreter must read the field.
__attribute__((noinline)) bool loopFieldCopy(const Instruction& at)
{
   SimObject* object = loopFieldObject<true>(at.entry, at);
   if (!object)
      return false;
   storeResult(at.destinationEntry, fieldResult(object, at, sNoIndex));
   return true;
}

/// A loop's copy of a plain global's or a global element's text a call takes (LoopGlobalCopy), as
/// the call would read it as it starts (globalArgument); false, with nothing copied, where the
/// interpreter must read it.
__attribute__((noinline)) bool loopGlobalCopy(const Instruction& at)
{
   Argument argument;
   argument.form = at.fromElement ? Argument::GlobalElement : Argument::Global;
   argument.text = at.sourceBase;
   argument.plain = at.plainSource;
   const Dictionary::Entry* variable = globalArgument(argument, at.entry, nullptr, nullptr, 0, 0);
   if (!variable)
      return false;
   copyVariableTextAside(at.destinationEntry, variable);
   return true;
}

/// A loop's store of a text into such a field (LoopFieldPut), as a function's FieldPut stores it;
/// false, with nothing stored, where the interpreter must make the store: no object for the
/// store, or for the field it copies, or a field of either that is not plain. The source is found
/// first, as the interpreter reads it first.
__attribute__((noinline)) bool loopFieldPut(const Instruction& at, const S64* intTop, const F64* floatTop)
{
   SimObject* source = nullptr;
   if (at.valueForm == ValueField && !(source = loopFieldObject<true>(at.firstEntry, at.sourceField)))
      return false;
   SimObject* object = loopFieldObject(at.entry, at);
   if (!object)
      return false;
   // A number the words before made, off the top of its stack (the handler takes it off).
   if (at.valueForm == ValueInt)
      storeFieldInt(object, at, sNoIndex, S32(*intTop));
   else if (at.valueForm == ValueFloat)
      storeFieldFloat(object, at, sNoIndex, *floatTop);
   else
      putText(object, source, at.firstEntry, at, sNoIndex);
   return true;
}

/// fieldsArePlain where the kind found last does not describe the object: the fields are looked at,
/// out of line, so that the finds of objects of that kind save no registers for it.
__attribute__((noinline)) bool fieldsArePlainSlowly(Function* function, U32 slot, SimObject* object)
{
   if (function->plainKinds.size() <= slot)
      function->plainKinds.resize(slot + 1, ObjectKind::of(slot, nullptr));
   ObjectKind& kind = function->plainKinds[slot];
   if (kind.describes(object))
      return true;
   const auto indexIsPlain = [&](const JoinedIndex& index)
   { return index.form != IndexField || index.local != slot || fieldIsPlain(object, index.field, true); };
   for (const Instruction& instruction : function->code)
      if ((takesField(instruction) && instruction.local == slot && !fieldIsPlain(object, instruction)) ||
          (copiesField(instruction) && instruction.sourceLocal == slot &&
           !fieldIsPlain(object, instruction.sourceField, true)) ||
          (instruction.joinedElement && (!indexIsPlain(instruction.joinedElement->first) ||
                                         !indexIsPlain(instruction.joinedElement->second))))
         return false;
   kind = ObjectKind::of(slot, object);
   kind.anyNamespace = true;
   return true;
}

/// Whether each field 'function' reads of the object of the parameter 'slot' is a plain dynamic one
/// on 'object': the object's kind found so last is taken at once.
inline bool fieldsArePlain(Function* function, U32 slot, SimObject* object)
{
   return (slot < function->plainKinds.size() && function->plainKinds[slot].describes(object)) ||
          fieldsArePlainSlowly(function, slot, object);
}

/// The object of the parameter of the instruction 'at' of 'function' on the frame at 'frame', found
/// as the interpreter's selection finds it and kept beside the frame for the frame's later field
/// instructions; null, with nothing kept, when there is none or a field read of it is not plain
/// (the interpreter must then make the call).
SimObject* findFrameObjectOf(Function* function, const Dictionary::Entry* frame, U16 local)
{
   SimObject* object = objectOfLocal(frame + local);
   if (!object || !fieldsArePlain(function, local, object))
      return nullptr;
   sPool.objects[U32(frame - sPool.entries.get()) + local] = object;
   return object;
}

__attribute__((noinline)) SimObject* findFrameObject(Function* function, const Dictionary::Entry* frame,
                                                     U32 slot)
{
   return findFrameObjectOf(function, frame, U16(slot));
}

/// The objects of a field instruction 'at' that takes a local whose text names its object (see
/// sFindObject): each such local's found again, a parameter's where its place holds none; false
/// where one is missing or not plain.
__attribute__((noinline)) bool findObjectsAgain(Function* function, const Dictionary::Entry* frame,
                                                const Instruction& at)
{
   SimObject* const* objects = frameObjects(frame);
   const auto found = [&](U32 slot)
   {
      return (!(function->textObjectLocals >> slot & 1) && objects[slot]) ||
             findFrameObject(function, frame, slot);
   };
   if (const JoinedElement* joined = at.joinedElement)
      return (joined->first.form != IndexField || found(joined->first.local)) &&
             (joined->second.form != IndexField || found(joined->second.local));
   return found(at.local) && (!copiesField(at) || found(at.sourceLocal));
}

/// A loop's text test of such a field (LoopFieldTextCompare), into 'equal'; false where the
/// interpreter must read the field.
__attribute__((noinline)) bool loopFieldText(const Dictionary::Entry* local, const Instruction& at,
                                             bool* equal)
{
   SimObject* object = loopFieldObject<true>(local, at);
   if (!object)
      return false;
   *equal = fieldTextIs(object, at, at.firstEntry);
   return true;
}

/// A loop's compound store into such a field (LoopFieldStep): the field's number and 'operand'
/// under the operation, stored back; false, with nothing read or stored, where the interpreter must
/// read the field.
__attribute__((noinline)) bool loopFieldStep(const Dictionary::Entry* local, const Instruction& at,
                                             F64 operand)
{
   SimObject* object = loopFieldObject(local, at);
   if (!object)
      return false;
   storeFieldFloat(object, at, sNoIndex,
                   floatArithmetic(at.operation, readFieldFloat(object, at, sNoIndex), operand));
   return true;
}

/// A loop's LOAD_FIELD_FLOAT (LOAD_FIELD_INT with 'isInt') of the object its local names, into
/// 'value' ('integer'): false, with nothing read, where the interpreter must read it.
__attribute__((noinline)) bool loopField(const Dictionary::Entry* local, const Instruction& at, bool isInt,
                                         F64* value, S64* integer)
{
   SimObject* object = loopFieldObject<true>(local, at);
   if (!object)
      return false;
   if (isInt)
      *integer = readFieldInt(object, at, sNoIndex);
   else
      *value = readFieldFloat(object, at, sNoIndex);
   return true;
}

// The handler tables of the evaluator, in the order handlerOf numbers the handlers, made from
// SCRIPT_KINDS: a kind of a family has one handler per operation, labelled by the kind and the
// operation's name (FloatBinaryAdd). A region's table gives a function's own kinds (fields,
// returns, before which a region hands back) its leave; a function's table gives a region's own
// kinds a stop of its own, NotMade, for a kind its translation never makes. The element kinds run
// on a frame's indexed bases in a region's table (ElementLoadInt) and on global arrays' elements in a
// function's (GlobalElementLoadInt); a region's element of a global base takes the latter
// (sGlobalElementHandlers, which prepare gives it).
#define HANDLER_ADDRESS(kind, NAME, Name, value) &&kind##Name,
#define LEAVE_ADDRESS(kind, NAME, Name, value) &&Leave,
#define NOT_MADE_ADDRESS(kind, NAME, Name, value) &&NotMade,
#define GLOBAL_ELEMENT_ADDRESS(kind, NAME, Name, value) &&Global##kind,
#define REGION_ADDRESS_Both HANDLER_ADDRESS
#define REGION_ADDRESS_Region HANDLER_ADDRESS
#define REGION_ADDRESS_Whole LEAVE_ADDRESS
#define REGION_ADDRESS_Element HANDLER_ADDRESS
#define WHOLE_ADDRESS_Both HANDLER_ADDRESS
#define WHOLE_ADDRESS_Region NOT_MADE_ADDRESS
#define WHOLE_ADDRESS_Whole HANDLER_ADDRESS
#define WHOLE_ADDRESS_Element GLOBAL_ELEMENT_ADDRESS
#define FAMILY_ADDRESSES_Single(ADDRESS, kind) ADDRESS(kind, , , )
#define FAMILY_ADDRESSES_FloatArithmetic(ADDRESS, kind) SCRIPT_FLOAT_ARITHMETIC(ADDRESS, kind)
#define FAMILY_ADDRESSES_FloatComparison(ADDRESS, kind) SCRIPT_FLOAT_COMPARISONS(ADDRESS, kind)
#define FAMILY_ADDRESSES_IntOperation(ADDRESS, kind) SCRIPT_INT_OPERATIONS(ADDRESS, kind)
#define REGION_ADDRESSES(kind, family, mode, effect) FAMILY_ADDRESSES_##family(REGION_ADDRESS_##mode, kind)
#define WHOLE_ADDRESSES(kind, family, mode, effect) FAMILY_ADDRESSES_##family(WHOLE_ADDRESS_##mode, kind)
#define GLOBAL_ELEMENT_ADDRESS_Element GLOBAL_ELEMENT_ADDRESS
#define GLOBAL_ELEMENT_ADDRESS_Both(kind, NAME, Name, value)
#define GLOBAL_ELEMENT_ADDRESS_Region(kind, NAME, Name, value)
#define GLOBAL_ELEMENT_ADDRESS_Whole(kind, NAME, Name, value)
#define GLOBAL_ELEMENT_ADDRESSES(kind, family, mode, effect) GLOBAL_ELEMENT_ADDRESS_##mode(kind, , , )

// Handlers for the evaluator, which names its stacks 'ints' and 'floats', their tops 'itop' and
// 'ftop' and the running instruction 'at', and defines DISPATCH, NEXT_INSTRUCTION and JUMP_IF.
#define FLOAT_BINARY(kind, NAME, Name, value)                                                                \
   kind##Name:                                                                                               \
   {                                                                                                         \
      const F64 x = floats[ftop];                                                                            \
      const F64 y = floats[ftop - 1];                                                                        \
      floats[--ftop] = (value);                                                                              \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define FLOAT_COMPARE(kind, NAME, Name, value)                                                               \
   kind##Name:                                                                                               \
   {                                                                                                         \
      const F64 x = floats[ftop];                                                                            \
      const F64 y = floats[ftop - 1];                                                                        \
      const bool holds = (value);                                                                            \
      ftop -= 2;                                                                                             \
      ints[++itop] = holds;                                                                                  \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define INT_BINARY(kind, NAME, Name, expression)                                                             \
   kind##Name:                                                                                               \
   {                                                                                                         \
      const S64 x = ints[itop];                                                                              \
      const S64 y = ints[itop - 1];                                                                          \
      ints[--itop] = (expression);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define FLOAT_COMPARE_JUMP(kind, NAME, Name, value)                                                          \
   kind##Name:                                                                                               \
   {                                                                                                         \
      const F64 x = floats[ftop];                                                                            \
      const F64 y = floats[ftop - 1];                                                                        \
      const bool holds = (value);                                                                            \
      ftop -= 2;                                                                                             \
      JUMP_IF(holds == at->jumpWhen);                                                                        \
   }
// A jump that keeps the value it tests on the stack when it jumps, and drops it when it does not.
#define JUMP_KEEPING(condition)                                                                              \
   if (condition)                                                                                            \
      at = at->jumpTo;                                                                                       \
   else                                                                                                      \
   {                                                                                                         \
      itop--;                                                                                                \
      at++;                                                                                                  \
   }                                                                                                         \
   DISPATCH;
// The instructions without operands or locals, and the jumps.
#define PLAIN_HANDLERS                                                                                       \
   IntNot:                                                                                                   \
   ints[itop] = intNot(ints[itop]);                                                                          \
   NEXT_INSTRUCTION;                                                                                         \
   FloatNot:                                                                                                 \
   {                                                                                                         \
      const F64 value = floats[ftop--];                                                                      \
      ints[++itop] = floatNot(value);                                                                        \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   IntComplement:                                                                                            \
   ints[itop] = intComplement(ints[itop]);                                                                   \
   NEXT_INSTRUCTION;                                                                                         \
   FloatNeg:                                                                                                 \
   floats[ftop] = floatNegate(floats[ftop]);                                                                 \
   NEXT_INSTRUCTION;                                                                                         \
   FloatToInt:                                                                                               \
   {                                                                                                         \
      const F64 value = floats[ftop--];                                                                      \
      ints[++itop] = floatToInt(value);                                                                      \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   IntToFloat:                                                                                               \
   {                                                                                                         \
      const S64 value = ints[itop--];                                                                        \
      floats[++ftop] = intToFloat(value);                                                                    \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   FloatToNone:                                                                                              \
   ftop--;                                                                                                   \
   NEXT_INSTRUCTION;                                                                                         \
   IntToNone:                                                                                                \
   itop--;                                                                                                   \
   NEXT_INSTRUCTION;                                                                                         \
   Jump:                                                                                                     \
   at = at->jumpTo;                                                                                          \
   DISPATCH;                                                                                                 \
   JumpIfFloatFalse:                                                                                         \
   JUMP_IF(floatIsFalse(floats[ftop--]));                                                                    \
   JumpIfIntFalse:                                                                                           \
   JUMP_IF(intIsFalse(ints[itop--]));                                                                        \
   JumpIfFloatTrue:                                                                                          \
   JUMP_IF(!floatIsFalse(floats[ftop--]));                                                                   \
   JumpIfIntTrue:                                                                                            \
   JUMP_IF(!intIsFalse(ints[itop--]));                                                                       \
   JumpIfFalseKeep:                                                                                          \
   JUMP_KEEPING(intIsFalse(ints[itop]))                                                                      \
   JumpIfTrueKeep:                                                                                           \
   JUMP_KEEPING(!intIsFalse(ints[itop]))

// The one evaluator of the compiled form: one dispatch over the handler table, made once for each
// mode. A region runs on the interpreter's variables, bound to its instructions before the run
// ('entry'), until it leaves; a function runs on the frames from 'frame' until it returns, and the
// calls between functions run here too.

/// What a LocalFloatBinary of 'operation' gives for 'local' and the stack top 'top'.
[[gnu::always_inline]] inline F64 floatOperation(U8 operation, const Dictionary::Entry* local, F64 top)
{
   return floatArithmetic(operation, local->fval, top);
}

/// floatToInt of floatOperation's value. A sum or difference of a local holding a
/// whole number from 0 below 2^24 (its float is that number) and a whole 'top' below 2^52 is exact
/// either way: it is taken on the integers, so that a loop's turn does not wait on the local's
/// conversions to and from float ("%sum = (%sum + %x) % 7").
[[gnu::always_inline]] inline S64 integerOfOperation(U8 operation, const Dictionary::Entry* local, F64 top)
{
   if (local->type == Dictionary::Entry::TypeInternalInt && local->ival < (1u << 24) &&
       (operation == OP_FLOAT_ADD || operation == OP_FLOAT_SUB) && std::fabs(top) < 4503599627370496.0)
   {
      const S64 whole = S64(top);
      if (F64(whole) == top)
         return operation == OP_FLOAT_ADD ? S64(local->ival) + whole : S64(local->ival) - whole;
   }
   return floatToInt(floatOperation(operation, local, top));
}

/// The local kept at its place in the frame, as LoopRun::findLocal finds it: null when it is not there
/// yet or is not an internal variable.
inline Dictionary::Entry* placedLocal(Dictionary::Entry* slot)
{
   return slot->name && slot->type < 0 ? slot : nullptr;
}

/// What readying a region's instructions reads of a local's entry (null: not there): that it is
/// there, constant, watched, bound to a typed value, holding an allocated text.
inline U32 readiedMark(const Dictionary::Entry* entry)
{
   return entry ? 1u | U32(entry->isConstant) << 1 | U32(entry->notify != nullptr) << 2 |
                      U32(entry->type >= 0) << 3 | U32(!entry->holdsNoAllocatedText()) << 4
                : 0u;
}

/// Whether the instructions of 'loop' were last readied for the locals 'entries' as they are now
/// and for the frame's elements being there as 'elements' is; when not, keeps these as the ones
/// the instructions are readied for next.
bool stillReadied(Loop& loop, Dictionary::Entry* const* entries, const Dictionary* elements)
{
   const size_t count = loop.locals.size();
   bool same = loop.isReadied && loop.readiedElements == (elements != nullptr);
   if (loop.readied.size() != count)
      loop.readied.assign(count, Loop::ReadiedLocal{nullptr, 0});
   for (size_t i = 0; i < count; i++)
   {
      const U32 mark = readiedMark(entries[i]);
      Loop::ReadiedLocal& kept = loop.readied[i];
      if (kept.entry != entries[i] || kept.mark != mark)
      {
         same = false;
         kept = Loop::ReadiedLocal{entries[i], mark};
      }
   }
   loop.isReadied = true;
   loop.readiedElements = elements != nullptr;
   return same;
}

// The handlers' addresses are labels of the evaluator, which lasts: GCC takes a label stored for
// the run as a local's address.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
/// The index of a region's element of two indices that is the text of a plain field of the object
/// 'local' names (IndexField), or the number the words before left on its stack (IndexInt,
/// IndexFloat: 'first' is under the second when both are on one stack), as the text the
/// interpreter joins writes it: false where that text is no whole number as joining writes one
/// (the interpreter selects the element then), or the object or field is not one a loop's field
/// read takes.
template<bool first>
__attribute__((noinline)) bool joinedIndexOfWork(const Instruction& at, S32* index, const S64* ints, U32 itop,
                                                 const F64* floats, U32 ftop)
{
   const IndexForm form = first ? at.sourceIndexForm : at.indexForm;
   if (form == IndexInt)
   {
      *index = S32(ints[itop - (first && at.indexForm == IndexInt)]);
      return true;
   }
   if (form == IndexFloat)
      return ScriptNumbers::printsAsInteger(floats[ftop - (first && at.indexForm == IndexFloat)], 9, index);
   const StringTableEntry field = first ? at.sourceField : at.field;
   SimObject* const object = loopFieldObject<true>(first ? at.firstEntry : at.entry, field);
   if (!object)
      return false;
   const SimFieldDictionary::Entry* entry = dynamicEntry(object, *(first ? at.sourceFind : at.find), field);
   return entry && entry->value() && ScriptNumbers::isWholeIndexText(entry->value(), index);
}

/// The first or second index of an instruction of an element of two indices: its constant, its
/// local's whole number as the joining writes it, the whole sum of its local's float and its offset,
/// or one of joinedIndexOfWork's; false for any other value.
template<bool first>
[[gnu::always_inline]] inline bool joinedIndex(const Instruction& at, S32* index, const S64* ints, U32 itop,
                                               const F64* floats, U32 ftop)
{
   const IndexForm form = first ? at.sourceIndexForm : at.indexForm;
   const Dictionary::Entry* const local = first ? at.firstEntry : at.entry;
   if (__builtin_expect(form == IndexLocal, 1))
      return holdsWholeIndex(local, index);
   if (form == IndexConstant)
   {
      *index = S32(first ? at.sourceConstantIndex : at.constantIndex);
      return true;
   }
   if (form != IndexLocalOffset)
      return joinedIndexOfWork<first>(at, index, ints, itop, floats, ftop);
   return first ? offsetIndex(local, at.sourceOffset, at.sourceStep, index)
                : offsetIndex(local, at.offset, at.step, index);
}

/// The indexed base of a kept row that a view found ('row', or RowNotRead for rowOf to give).
inline S32 keptRow(Dictionary* frame, const Instruction& at, S32 first, S32 row)
{
   return row == Dictionary::RowNotRead ? frame->rowOf(at.globalBase, first) : row;
}

/// Readies a region's 'instruction' for a run on the locals 'entries' (null where not found): it
/// runs 'handler', or leaves to the interpreter at once when a local it uses is not there or a store
/// it does must take the full path. Nothing a loop runs changes either during the run.
void prepare(Instruction& instruction, Dictionary::Entry* const* entries, const void* handler,
             const void* leave, const Dictionary* elements, const void* globalHandler)
{
   instruction.address = handler;
   instruction.step = wholeStep(instruction.offset);
   instruction.sourceStep = wholeStep(instruction.sourceOffset);
   if (instruction.kind == Invoke)
   {
      // Every local the call reads is there; the one it stores into takes any text.
      const Site& site = *instruction.callSite;
      CallState& state = *instruction.callState;
      bool runs = true;
      state.entries.assign(site.arguments.size(), nullptr);
      for (size_t i = 0; i < site.arguments.size(); i++)
      {
         const Argument& argument = site.arguments[i];
         if (argument.form == Argument::Element && !elements)
            runs = false;
         if (argument.form == Argument::Local ||
             ((argument.form == Argument::Element || argument.form == Argument::GlobalElement) &&
              argument.index == Argument::Local))
         {
            state.entries[i] = argument.local == Argument::CalledLocal  ? state.called
                               : argument.local == Argument::FieldLocal ? &(*state.fieldTexts)[argument.depth]
                                                                        : entries[argument.local];
            runs = runs && state.entries[i];
         }
      }
      if (instruction.conversion == ToLocal)
      {
         Dictionary::Entry* const entry = entries[instruction.local];
         instruction.entry = entry;
         runs = runs && entry && !entry->isConstant && !entry->notify;
      }
      if (!runs)
         instruction.address = leave;
      return;
   }
   if (instruction.kind == TextCopy)
   {
      // The destination is there (or the plain global indexing it is found as the copy runs), and
      // the source local or the local indexing the source element when it reads one.
      instruction.entry = instruction.indexForm == IndexGlobal ? nullptr : entries[instruction.local];
      const bool readsLocal =
          !instruction.text && (!instruction.sourceBase ||
                                (!instruction.plainSource && instruction.sourceIndexForm == IndexLocal));
      instruction.firstEntry = readsLocal ? entries[instruction.firstLocal] : nullptr;
      if ((!instruction.entry && instruction.indexForm != IndexGlobal) ||
          (readsLocal && !instruction.firstEntry) || (instruction.toElement && !elements))
         instruction.address = leave;
      return;
   }
   if (instruction.kind == LoopFieldCopy || instruction.kind == LoopFieldPut)
   {
      // The object's local is there, and the one the text comes from; a copy's destination takes
      // any text without the interpreter's messages or callbacks.
      instruction.entry = entries[instruction.local];
      const bool readsLocal = instruction.kind == LoopFieldPut && instruction.valueForm != ValueText;
      instruction.firstEntry = readsLocal ? entries[instruction.firstLocal] : nullptr;
      // A call's argument waits in an entry of the loop's, set as the loop is made.
      if (instruction.destinationLocal != Argument::FieldLocal)
         instruction.destinationEntry =
             instruction.kind == LoopFieldCopy ? entries[instruction.destinationLocal] : nullptr;
      const Dictionary::Entry* const destination = instruction.destinationEntry;
      if (!instruction.entry || (readsLocal && !instruction.firstEntry) ||
          (instruction.kind == LoopFieldCopy &&
           (!destination || destination->isConstant || destination->notify)))
         instruction.address = leave;
      return;
   }
   if (instruction.kind == LoopGlobalCopy)
   {
      // The local indexing the element is there.
      instruction.entry = instruction.fromElement ? entries[instruction.local] : nullptr;
      if (instruction.fromElement && !instruction.entry)
         instruction.address = leave;
      return;
   }
   if (instruction.kind == ElementTextCopy)
   {
      // The frame's elements, the local indexing the element (unless the words before made the
      // index) and the destination are there.
      const bool byLocal = instruction.indexForm == IndexLocal || instruction.indexForm == IndexLocalOffset;
      instruction.entry = byLocal ? entries[instruction.local] : nullptr;
      instruction.destinationEntry = entries[instruction.destinationLocal];
      if (!elements || (byLocal && !instruction.entry) || !instruction.destinationEntry)
         instruction.address = leave;
      return;
   }
   if (instruction.kind == TextAppend)
   {
      // The local the text grows in takes any text; the operand local is there.
      instruction.entry = entries[instruction.local];
      instruction.firstEntry = instruction.text ? nullptr : entries[instruction.firstLocal];
      if (!instruction.entry || instruction.entry->isConstant || instruction.entry->notify ||
          instruction.entry->type >= 0 || (!instruction.text && !instruction.firstEntry))
         instruction.address = leave;
      return;
   }
   if (instruction.kind == JoinPart)
   {
      // The local the part reads is there; the one the text goes into takes any text (an
      // argument's goes into the loop's entry).
      instruction.firstEntry =
          instruction.valueForm == ValueLocal ? entries[instruction.firstLocal] : nullptr;
      if (instruction.conversion != ToArgument)
         instruction.entry = instruction.joinEnds ? entries[instruction.local] : nullptr;
      const Dictionary::Entry* target = instruction.entry;
      if ((instruction.valueForm == ValueLocal && !instruction.firstEntry) ||
          (instruction.joinEnds && (!target || target->isConstant || target->notify || target->type >= 0)))
         instruction.address = leave;
      return;
   }
   if (isJoinedKind(instruction.kind))
   {
      // The locals the indices read are there (an index the words before made reads none).
      const auto readsLocal = [](IndexForm form)
      { return form == IndexLocal || form == IndexLocalOffset || form == IndexField; };
      const bool firstLocal = readsLocal(instruction.sourceIndexForm);
      const bool secondLocal = readsLocal(instruction.indexForm);
      instruction.firstEntry = firstLocal ? entries[instruction.firstLocal] : nullptr;
      instruction.entry = secondLocal ? entries[instruction.local] : nullptr;
      // And a copy's destination, a store's local source.
      const bool copies =
          instruction.kind == JoinedTextCopy || (instruction.kind == JoinedTextStore && !instruction.text);
      // A copy between elements goes through the loop's entry, set as the loop is made.
      if (instruction.destinationLocal != Argument::CalledLocal)
         instruction.destinationEntry = copies ? entries[instruction.destinationLocal] : nullptr;
      if ((firstLocal && !instruction.firstEntry) || (secondLocal && !instruction.entry) ||
          (copies && !instruction.destinationEntry))
         instruction.address = leave;
      return;
   }
   // A text test of two sides reads the local of its other side too.
   if (isTextTest(instruction.kind) && !instruction.text &&
       !(instruction.firstEntry = entries[instruction.firstLocal]))
   {
      instruction.address = leave;
      return;
   }
   if (!selectsLocal(instruction.kind))
      return;
   // A global element whose index the words before made, or a plain global's text, reads no local.
   if (isElementKind(instruction.kind) && instruction.globalBase &&
       (instruction.indexForm == IndexInt || instruction.indexForm == IndexFloat ||
        instruction.indexForm == IndexGlobal))
   {
      instruction.address = globalHandler;
      return;
   }
   if (isElementKind(instruction.kind) && instruction.globalBase)
      instruction.address = globalHandler;
   else if (isElementKind(instruction.kind) && !elements)
   {
      instruction.address = leave;
      return;
   }
   Dictionary::Entry* const entry = entries[instruction.local];
   instruction.entry = entry;
   bool runs = entry && (!storesLocal(instruction.kind) || isPlainNumberVariable(entry)) &&
               (!isElementKind(instruction.kind) || entry->type < 0);
   if (instruction.kind == LocalLocalBinary || instruction.kind == LocalFloatToIntConstBinaryStore ||
       instruction.kind == LocalStepLocalCompareJump)
   {
      instruction.firstEntry = entries[instruction.firstLocal];
      runs = runs && instruction.firstEntry;
   }
   if (!runs)
      instruction.address = leave;
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

/// Makes a region's call 'at' (as invokeFromRegion, which it calls when it must): of the whole
/// function the site ran last, while nothing that function's verdict depends on has moved, by
/// callKnownFromRegion. Out of the region's code, which keeps its registers.
__attribute__((noinline)) RegionCall callFromRegion(const Instruction& at, S64* ints, F64* floats, U32* itop,
                                                    U32* ftop, const LoopRun& run);

/// Hands the join under way to the interpreter before its call 'at' (a part, in a part's number
/// work, or nested in a part's call), after a call of the join was made: the text joined so far as
/// the interpreter's words leave it before the call's first word (the joining letter after it,
/// 'letter', or none), where it goes on (the ip returned).
__attribute__((noinline)) U32 handOverJoined(Loop& loop, const Instruction& at, U8 letter)
{
   if (loop.emptied)
      gStringStack.setEmpty();
   loop.emptied = false;
   const U32 start = sJoined.starts.back();
   gStringStack.setTextOfLength(sJoined.bytes.data() + start, sJoined.length - start - (letter ? 1 : 0));
   if (letter)
      gStringStack.advanceChar(char(letter));
   else
      gStringStack.advance();
   return at.callStart;
}

/// The value a region's call 'outer' hands over for its argument 'i' (see argumentValue).
inline bool outerArgument(const Instruction& outer, size_t i, const S64* ints, const F64* floats, U32 itop,
                          U32 ftop, Dictionary* elements, char* buffer, S32* whole, const char** text)
{
   const Dictionary::Entry* held = nullptr;
   return argumentValue(outer.callSite->arguments[i], outer.callState->entries[i], ints, floats, itop, ftop,
                        elements, buffer, whole, text, &held);
}

/// Pushes the text of the argument 'i' of the region's call 'call' as PUSH_ARG pushes it (see
/// handOverCalled).
void pushArgumentAgain(const Instruction& call, size_t i, const S64* ints, const F64* floats, U32 itop,
                       U32 ftop, Dictionary* elements)
{
   char buffer[ScriptNumbers::TextSize];
   S32 whole = 0;
   const char* text = nullptr;
   // The elements were there as the nested call was made, and it reaches none of the frame's.
   if (!outerArgument(call, i, ints, floats, itop, ftop, elements, buffer, &whole, &text))
      text = "";
   if (text)
   {
      gStringStack.setText(text);
      gStringStack.advanceChar(0);
   }
   else
      gStringStack.pushWholeArgument(whole);
}

/// Hands the call 'outer', one of whose arguments a nested call made just now gave (in the loop's
/// entry), to the interpreter: its argument frame made as the interpreter's words leave it before
/// the call word, where it goes on (the ip returned), each argument's text pushed as PUSH_ARG
/// pushes it ('itop' and 'ftop' the stacks' tops with the call's numbers still there). The
/// string stack's top is emptied first when a text test left it so.
__attribute__((noinline)) U32 handOverCalled(Loop& loop, const Instruction& outer, const S64* ints,
                                             const F64* floats, U32 itop, U32 ftop, Dictionary* elements)
{
   if (loop.emptied)
      gStringStack.setEmpty();
   loop.emptied = false;
   // A call that is itself nested: the frame of the call around it first, with its arguments
   // before this one (locals and constants).
   if (outer.conversion == ToArgument)
   {
      const Instruction& around = *outer.callState->outer;
      gStringStack.pushFrame();
      for (size_t i = 0; i < around.callSite->arguments.size(); i++)
      {
         const Argument& argument = around.callSite->arguments[i];
         if (argument.form == Argument::Local && argument.local == Argument::CalledLocal)
            break;
         pushArgumentAgain(around, i, ints, floats, itop, ftop, elements);
      }
   }
   gStringStack.pushFrame();
   for (size_t i = 0; i < outer.callSite->arguments.size(); i++)
      pushArgumentAgain(outer, i, ints, floats, itop, ftop, elements);
   return outer.callSite->callIp;
}

/// Hands the call around the nested call 'begun', refused before it was made, to the interpreter
/// at the nested call's first word (the ip returned): the frame of the call around it with the
/// arguments before it (locals, constants, numbers the words made and the result of a call made
/// before it). 'itop' and 'ftop' are the stacks' tops with the nested call's numbers still there;
/// the numbers of the arguments before it, which the interpreter has written into their texts,
/// are taken off from under those pushed after them ('itop' and 'ftop' lowered as much).
__attribute__((noinline)) U32 handOverBegun(Loop& loop, const Instruction& begun, S64* ints, F64* floats,
                                            U32* itop, U32* ftop, Dictionary* elements)
{
   if (loop.emptied)
      gStringStack.setEmpty();
   loop.emptied = false;
   const Instruction& outer = *begun.callState->outer;
   // The tops as the call around it would find them: its numbers above those before its first word.
   const U32 intBase = *itop - begun.callInts;
   const U32 floatBase = *ftop - begun.callFloats;
   const U32 outerIntTop = intBase + outer.intArguments;
   const U32 outerFloatTop = floatBase + outer.floatArguments;
   gStringStack.pushFrame();
   U32 intsBefore = 0, floatsBefore = 0;
   for (size_t i = 0; i < begun.argumentsBefore; i++)
   {
      pushArgumentAgain(outer, i, ints, floats, outerIntTop, outerFloatTop, elements);
      const Argument::Form form = outer.callSite->arguments[i].form;
      intsBefore += form == Argument::Int;
      floatsBefore += form == Argument::Float;
   }
   if (intsBefore)
   {
      std::memmove(ints + intBase + 1, ints + intBase + 1 + intsBefore,
                   sizeof(S64) * (*itop - intBase - intsBefore));
      *itop -= intsBefore;
   }
   if (floatsBefore)
   {
      std::memmove(floats + floatBase + 1, floats + floatBase + 1 + floatsBefore,
                   sizeof(F64) * (*ftop - floatBase - floatsBefore));
      *ftop -= floatsBefore;
   }
   return begun.statementIp;
}

/// Whether the elements the call 'outer' takes are there, as its nested call is about to be made.
__attribute__((noinline)) bool outerElementsThere(const Instruction& outer, Dictionary* elements)
{
   const std::vector<Argument>& arguments = outer.callSite->arguments;
   for (size_t i = 0; i < arguments.size(); i++)
   {
      S32 index;
      if (arguments[i].form == Argument::Element &&
          !argumentElement(arguments[i], outer.callState->entries[i], nullptr, nullptr, 0, 0, elements,
                           &index))
         return false;
   }
   return true;
}

/// The calls a region's run that ends at a refusal must have made, and the turns one that hands
/// back must have begun, for the run not to count towards leaving the loop to the interpreter.
const U32 CallsOfAUsefulRun = 16;
const U32 TurnsOfAUsefulRun = 4;

// A handler of the other mode is never reached: its label stays unused there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-label"

/// What a run of each mode starts from and gives back to.
template<Mode mode> using StartOf = std::conditional_t<mode == Region, Loop, Function>;
template<Mode mode> using OutOf = std::conditional_t<mode == Region, LoopRun, Function*>;

/// Runs a region ('start', for the interpreter's run 'out', whose stack tops are 'intTop' and
/// 'floatTop') or a function ('start', in the frame at 'frame', with the stack tops 'intTop' and
/// 'floatTop' and 'depthLeft' script runs that may still nest) from its first instruction. A
/// function's run returns its result, with 'out' the function of a named block the interpreter
/// would have made current last; without 'start' it only publishes the handlers.
/// The result of a run that handed its frames over, kept until the caller has copied it.
std::string sHandedResult;
/// The frame the next invocation opened with handedArguments takes over.
const HandedFrame* sHandedFrame = nullptr;
/// The caller of the run under way takes a whole-number result without its text (handOver asks
/// the outermost frame for it so).
bool sRunNumberWanted = false;

/// Where the declaration of 'function' is in its block (its key in the block's table).
U32 declarationOf(const Function* function)
{
   for (const auto& kept : function->block->compiled.functions->functions)
      if (kept.second.get() == function)
         return kept.first;
   return 0;
}

/// Whether a slot of the frame of 'function' whose 'objects' are given, other than 'except', keeps
/// 'object' for instructions that take it unchecked: a parameter's (a callee's parameter takes its
/// caller's), or a made local's. Another local's slot may hold an object from an earlier frame
/// there, which nothing reads: a local whose text names its object finds it again at each use.
inline bool keepsObject(const Function* function, SimObject* const* objects, const SimObject* object,
                        U32 except)
{
   U64 kept = function->uncheckedObjects;
   if (except < MaxLocals)
      kept &= ~(U64(1) << except);
   for (; kept; kept &= kept - 1)
      if (objects[__builtin_ctzll(kept)] == object)
         return true;
   return false;
}

/// Hands the frames of the run under way to the interpreter: the innermost, 'frame' of 'function',
/// goes on at 'ip', each frame around it (its call in 'records', 'depth' of them) after its call
/// with the result of the one inside; the run's first frame started at the stack tops gIntStackTop
/// and gFloatStackTop. The frames are copied out of the pool before any script runs: the calls the
/// interpreter makes may start runs of their own. Each invocation counts the frames around it
/// towards the nesting limit and has the object its method calls were made on as the current one;
/// those objects and the frames' blocks are held until the last is over, as the interpreter's calls
/// hold theirs. Returns the first frame's result.
/// Readies the checked native 'call' of 'function' (isCheckedNative), in the frame at 'frame' below
/// the run's frames in 'records' (to 'depth'), on 'object', its number arguments at the stack tops
/// 'ints' and 'floats'; the caller then makes the call as any native one. A delete clears the
/// frame's slot of the object. False, with nothing done, where the interpreter makes it from its
/// statement's start: where the deletion would run script (ScriptObject::removesQuietly), or where
/// another slot of a live frame keeps the object, which field instructions would take unchecked;
/// where setFieldValue's store would not be plain (storesFieldPlainly); where a native that
/// changes state would not change it quietly (NamespaceEntry::mQuietChange).
__attribute__((noinline)) bool readyForCheckedNative(const Function* function, const Dictionary::Entry* frame,
                                                     const Instruction& call, SimObject* object,
                                                     const Record* records, U32 depth, const S64* ints,
                                                     const F64* floats)
{
   if (const QuietChangeCheck quiet = call.native->quietChangeCheck())
   {
      char numbers[MaxArguments][ScriptNumbers::TextSize];
      const char* argv[MaxArguments + 1];
      const U32 count = nativeArguments(function->sites[call.site], frame, ints, floats, numbers, argv);
      return quiet(object, S32(count + 1), argv);
   }
   if (call.native == sFieldValueStore)
   {
      char buffer[ScriptNumbers::TextSize];
      return storesFieldPlainly(
          object, nativeArgumentText(function->sites[call.site].arguments[1], frame, ints, floats, buffer));
   }
   if (call.native != sObjectDeletion)
      return true;
   if (!ScriptObject::removesQuietly(object))
      return false;
   const U16 local = function->sites[call.site].arguments[0].local;
   SimObject** const objects = sPool.objects.get() + (frame - sPool.entries.get());
   if (keepsObject(function, objects, object, local))
      return false;
   for (U32 i = 0; i < depth; i++)
      if (keepsObject(records[i].function, frameObjects(records[i].frame), object, MaxLocals))
         return false;
   objects[local] = nullptr;
   return true;
}

/// The numbers of the innermost frame 'handed' (of 'function', its locals at 'frame', its stacks'
/// tops 'itop' and 'ftop' above 'intBase' and 'floatBase') that its statement's words before
/// 'inPlace' left, kept for the interpreter, which goes on at that instruction's words; for a call,
/// the texts of its arguments too, pushed as its frame there.
void keepInPlace(HandedFrame& handed, const Function& function, const Dictionary::Entry* frame,
                 const Instruction& inPlace, U32 intBase, U32 floatBase, U32 itop, U32 ftop)
{
   handed.intsKept = itop - intBase;
   handed.floatsKept = ftop - floatBase;
   if (inPlace.kind != Invoke)
      return;
   char numbers[MaxArguments][ScriptNumbers::TextSize];
   const char* argv[MaxArguments + 1];
   const U32 count = nativeArguments(function.sites[inPlace.site], frame, gIntStack + itop,
                                     gFloatStack + ftop, numbers, argv);
   handed.arguments.assign(argv + 1, argv + 1 + count);
   handed.pushesArguments = true;
   handed.intsKept -= inPlace.intArguments;
   handed.floatsKept -= inPlace.floatArguments;
}

/// With 'called', the innermost frame goes on at 'ip' after a call whose result that local holds
/// (the call 'calledBy', whose outer call's frame is pushed first where it opens one); with
/// 'inPlace', at that instruction's words (see keepInPlace).
__attribute__((noinline, cold)) Result handOver(const Function* function, const Dictionary::Entry* frame,
                                                U32 ip, const Record* records, U32 depth,
                                                const Dictionary::Entry* called = nullptr,
                                                const Instruction* inPlace = nullptr, U32 itop = 0,
                                                U32 ftop = 0, const Instruction* calledBy = nullptr)
{
   sHandOvers++;
   std::vector<HandedFrame> frames(depth + 1);
   std::vector<SimObject*> currentObjects(depth + 1);
   std::vector<U32> intTops(depth + 1), floatTops(depth + 1);
   // A run leaves the stack tops where it started them until it is over.
   const U32 intTop = gIntStackTop;
   const U32 floatTop = gFloatStackTop;
   currentObjects[0] = gEvalState.thisObject;
   frames[0].numberWanted = sRunNumberWanted;
   intTops[0] = intTop;
   floatTops[0] = floatTop;
   for (U32 k = 0; k <= depth; k++)
   {
      const Function* at = k < depth ? records[k].function : function;
      const Dictionary::Entry* locals = k < depth ? records[k].frame : frame;
      HandedFrame& handed = frames[k];
      handed.block = at->block;
      handed.nameSpace = at->nameSpace;
      handed.offset = declarationOf(at);
      handed.name = identifierAt(at->block->code, handed.offset);
      handed.ip = k < depth ? handOverIp(*records[k].call) : ip;
      const Instruction* const after = k < depth ? records[k].call : calledBy;
      handed.pushesArguments = after && after->opensOuterFrame;
      const auto hand = [&handed](StringTableEntry name, const Dictionary::Entry& entry)
      {
         handed.locals.push_back(
             HandedLocal{name, entry.type, entry.ival, entry.fval,
                         entry.type == Dictionary::Entry::TypeInternalString && entry.textBuffer
                             ? std::string(entry.textBuffer)
                             : std::string()});
      };
      for (U32 slot = 0; slot < at->locals.size(); slot++)
         if (!at->localArrays || slot != at->arraysSlot)
            hand(at->locals[slot], locals[slot]);
      // The elements of its local arrays, each under its joined name.
      if (at->localArrays && locals[at->arraysSlot].ival)
      {
         Dictionary* const store = sArrayStores[locals[at->arraysSlot].ival - 1].get();
         store->globalArrays()->ownMatching("*");
         store->forEachEntry([&hand](const Dictionary::Entry* entry) { hand(entry->name, *entry); });
      }
      if (k == depth)
      {
         if (inPlace)
            keepInPlace(handed, *at, locals, *inPlace, intTops[k], floatTops[k], itop, ftop);
         break;
      }
      // A call after other work of its statement: the numbers that work left stay above the
      // frame's tops, where the run left them, for the caller's words after the call.
      if (records[k].call->keepsNumbers)
      {
         handed.intsKept = records[k].intTop - intTops[k];
         handed.floatsKept = records[k].floatTop - floatTops[k];
         handed.constantKept = records[k].call->pendingConstant;
         handed.keptConstant = records[k].call->pendingValue;
      }
      // Each callee is asked for a number where its caller's words after the call would ask.
      frames[k + 1].numberWanted = callResultWanted(handed.block, handed.ip, handed.numberWanted);
      intTops[k + 1] = records[k].intTop;
      floatTops[k + 1] = records[k].floatTop;
      const bool method = at->sites[records[k].call->site].kind == CallMethod;
      currentObjects[k + 1] = method ? objectOfLocal(locals + at->localCount) : currentObjects[k];
   }
   // The interpreter's calls from here on start runs of their own on the pool.
   emptyLocalArrays();
   for (SimObject* object : currentObjects)
      if (object)
         object->acquireHold();
   // The blocks stay while their frames wait, as an invocation holds its own.
   std::vector<StrongRefPtr<CodeBlock>> blocks;
   for (const HandedFrame& handed : frames)
      blocks.emplace_back(handed.block);
   SimObject* const savedThis = gEvalState.thisObject;
   sRunning = false;
   sCalledTop = 0;
   std::string result;
   bool numberHeld = false;
   S32 number = 0;
   if (called)
   {
      // The call's result as its text (a whole number the run kept without one written out).
      char whole[ScriptNumbers::TextSize];
      if (called->type == Dictionary::Entry::TypeInternalInt)
         ScriptNumbers::formatInt(whole, S32(called->ival));
      result = called->type == Dictionary::Entry::TypeInternalInt ? whole
               : called->textBuffer                               ? called->textBuffer
                                                                  : "";
   }
   for (U32 k = depth + 1; k-- > 0;)
   {
      HandedFrame& handed = frames[k];
      if (k < depth || called)
      {
         handed.called = result.c_str();
         handed.calledHeld = numberHeld;
         handed.calledNumber = number;
      }
      // A call's frame starts at the caller's tops as the call is made (nothing of the statement
      // is on them before a call that starts it).
      gIntStackTop = intTops[k];
      gFloatStackTop = floatTops[k];
      gEvalState.thisObject = currentObjects[k];
      gCallDepth += k;
      result = resumeOnInterpreter(handed, &numberHeld, &number);
      gCallDepth -= k;
   }
   gEvalState.thisObject = savedThis;
   for (SimObject* object : currentObjects)
      if (object)
         object->releaseHold();
   gIntStackTop = intTop;
   gFloatStackTop = floatTop;
   if (numberHeld)
      return Result::ofWhole(number);
   sHandedResult = result;
   return Result::ofText(sHandedResult.c_str());
}

/// Hands the frames over for the interpreter to make the call 'call' of 'function' (the stacks'
/// tops 'itop' and 'ftop'): from its statement's start where that is made again alike, else at
/// the call with its arguments made.
__attribute__((noinline, cold)) Result handOverBeforeCall(const Function* function,
                                                          const Dictionary::Entry* frame,
                                                          const Instruction& call, const Record* records,
                                                          U32 depth, U32 itop, U32 ftop)
{
   if (startsItsStatementAgain(call, *function))
      return handOver(function, frame, call.statementIp, records, depth);
   return handOver(function, frame, function->sites[call.site].callIp, records, depth, nullptr, &call, itop,
                   ftop);
}

template<Mode mode>
Result execute(StartOf<mode>* start, Dictionary::Entry* frame, U32 intTop, U32 floatTop, U32 depthLeft,
               OutOf<mode>* out)
{
   const Instruction* code;
   // Regions.
   Loop* loop = nullptr;
   LoopRun* run = nullptr;
   Dictionary* elements = nullptr;
   // Both modes: the global arrays; functions: those of the element instruction running.
   GlobalArrays* globals = nullptr;
   GlobalArrays* arrays = nullptr;
   // Functions.
   Function* root = nullptr;
   Function** lastNamed = nullptr;
   if constexpr (mode == Region)
   {
      loop = start;
      run = out;
   }
   else
   {
      root = start;
      lastNamed = out;
   }
   Function* function = root;
   Function* named = nullptr;
   Record* records = nullptr;
   char* emptyText = nullptr;
   if constexpr (mode == Region)
   {
      // In the order handlerOf numbers them; a region has none of a function's own kinds.
      static const void* const sTable[] = {SCRIPT_KINDS(REGION_ADDRESSES)};
      static_assert(sizeof(sTable) / sizeof(sTable[0]) == sHandlerCount,
                    "one handler per kind and operation");
      // The global element kinds' handlers, in the order of ElementLoadInt .. ElementStoreFloatDrop.
      static const void* const sGlobalHandlers[] = {SCRIPT_KINDS(GLOBAL_ELEMENT_ADDRESSES)};
      static_assert(sizeof(sGlobalHandlers) / sizeof(sGlobalHandlers[0]) ==
                        ElementStoreFloatDrop - ElementLoadInt + 1,
                    "one handler per element kind");
      Dictionary::Entry* entries[MaxLocals];
      for (U32 i = 0; i < loop->locals.size(); i++)
         entries[i] = run->slots && loop->places[i] >= 0 ? placedLocal(run->slots + loop->places[i])
                                                         : run->findLocal(run->context, loop->locals[i]);
      elements = run->elements;
      // What the last run readied holds while it was readied for these variables as they are.
      if (!stillReadied(*loop, entries, elements))
      {
         sLoopReadyings++;
         loop->viewsElements = std::any_of(loop->code.begin(), loop->code.end(),
                                           [](const Instruction& instruction)
                                           { return isJoinedKind(instruction.kind); });
         for (Instruction& instruction : loop->code)
         {
            prepare(instruction, entries, sTable[instruction.handler], &&Leave, elements,
                    isElementKind(instruction.kind) ? sGlobalHandlers[instruction.kind - ElementLoadInt]
                                                    : nullptr);
            // A float load of a local element by two locals (`%a[%i, %k]`) first tries its grid.
            if (instruction.kind == JoinedLoadFloat && instruction.address != &&Leave &&
                !instruction.joinedGlobal)
               instruction.address =
                   instruction.sourceIndexForm == IndexLocal && instruction.indexForm == IndexLocal
                       ? &&GriddedLoadFloat
                       : &&GriddedLoadFloatByForms;
            // A copy of an element whose index the words before made takes that index off first; one
            // by a constant has its index.
            if (instruction.kind == ElementTextCopy && instruction.address != &&Leave &&
                (instruction.indexForm == IndexInt || instruction.indexForm == IndexFloat))
               instruction.address = &&ComputedElementTextCopy;
            if (instruction.kind == ElementTextCopy && instruction.address != &&Leave &&
                instruction.indexForm == IndexConstant)
               instruction.address = &&ConstantElementTextCopy;
            if ((instruction.kind == ElementLoadInt || instruction.kind == ElementLoadFloat) &&
                instruction.globalBase &&
                (instruction.indexForm == IndexInt || instruction.indexForm == IndexFloat))
               instruction.address =
                   instruction.kind == ElementLoadInt ? &&ComputedGlobalLoadInt : &&ComputedGlobalLoadFloat;
            if (instruction.kind == TextCopy && instruction.address != &&Leave &&
                (instruction.sourceIndexForm == IndexInt || instruction.sourceIndexForm == IndexFloat))
               instruction.address = &&ComputedTextCopy;
            if (instruction.kind == TextCopy && instruction.address != &&Leave && instruction.indexGlobal)
               instruction.address = &&GlobalIndexedTextCopy;
         }
         // A nested call leaves before it is made when the call around it, or the number work
         // between, would leave (the last first: a call nested in a nested call leaves with it); a
         // join that makes calls before any of its instructions would.
         for (auto instruction = loop->code.rbegin();
              loop->makesCallsAfterCalls && instruction != loop->code.rend(); ++instruction)
            if (instruction->kind == Invoke && instruction->nesting)
               for (const Instruction* after = &*instruction + 1; after <= instruction->callState->outer;
                    after++)
                  if (after->address == &&Leave)
                     instruction->address = &&Leave;
         for (Instruction& instruction : loop->code)
         {
            if (!loop->makesCallsAfterCalls)
               break;
            if (instruction.callingJoin)
               for (const Instruction* after = &instruction;; after++)
               {
                  if (after->address == &&Leave)
                     instruction.address = &&Leave;
                  if (after->kind == JoinPart && after->joinEnds)
                     break;
               }
         }
      }
      // Each run starts without views of elements of two indices.
      for (auto instruction = loop->code.begin(); loop->viewsElements && instruction != loop->code.end();
           ++instruction)
         if (isJoinedKind(instruction->kind))
         {
            instruction->gridView = GridView{nullptr, 0, 0, 0};
            instruction->rowView = Dictionary::RowView{};
         }
      globals = gEvalState.globalVars.globalArrays();
      code = loop->code.data();
      loop->turns = 0;
      loop->emptied = false;
      loop->joinedLength = sJoined.length;
      loop->joinsUnderWay = sJoined.starts.size();
      loop->joinCalled = false;
      loop->leaveAfterCall = false;
      sCallStretch++;
   }
   else
   {
      // In the order handlerOf numbers them; a function has none of a region's own kinds.
      static const void* const sTable[] = {SCRIPT_KINDS(WHOLE_ADDRESSES)};
      static_assert(sizeof(sTable) / sizeof(sTable[0]) == sHandlerCount,
                    "one handler per kind and operation");
      if (!root)
      {
         static const void* const sFinding[] = {&&FindObject, &&FindObjectAgain};
         sHandlers = sTable;
         sFindObject = sFinding;
         return Result();
      }
      named = root->named ? root : nullptr;
      globals = gEvalState.globalVars.globalArrays();
      code = root->code.data();
      records = sRecords.data();
      emptyText = sPool.emptyText;
   }
   const Instruction* at = code;
   // Functions: the objects beside the parameters of 'objectsFrame', worked out when a field
   // instruction of another frame first wants them.
   SimObject* const* objects = nullptr;
   const Dictionary::Entry* objectsFrame = nullptr;
#define FRAME_OBJECTS                                                                                        \
   (objectsFrame == frame ? objects : (objectsFrame = frame, objects = frameObjects(frame)))
   S64* const ints = gIntStack;
   F64* const floats = gFloatStack;
   U32 itop = intTop;
   U32 ftop = floatTop;
   Dictionary::Entry* local;
   // Functions: the calls under way, and the result of the last one.
   U32 depth = 0;
   Result result;
   // Regions: the variable the interpreter would have selected last.
   Dictionary::Entry* selected = nullptr;
   // Regions: the element selected last, whose joined name the interpreter's selection leaves on
   // the string stack: it is written there once, as the loop leaves; the instruction that selected
   // it (its indexed base or global base).
   S32 lastElement = -1;
   const Instruction* lastAt = nullptr;
   // Regions: an element of several indices selected last (lastElement is then -2), whose name
   // is left on the string stack likewise; a global's read bare (lastElement -3), element
   // 'lastIndex' of the array 'lastPrefix', which the interpreter selects from then on.
   StringTableEntry lastJoined = nullptr;
   StringTableEntry lastPrefix = nullptr;
   U32 lastIndex = 0;
   // Regions: a local element of two indices selected last (lastElement is then -4), element
   // 'lastIndex' of the row 'lastFirst' of its instruction's base; the row of the one at hand
   // (see Dictionary::RowElement).
   S32 lastFirst = 0;
   S32 row;
   GlobalArrays::Array* array;
   GlobalArrays::Element* bare;
   Dictionary::Element* element;
   Dictionary::Entry* variable;
   S32 index;
   F64 indexNumber = 0.0;
   // Regions: a number store's value into an element of two indices, as a bare element holds it.
   U32 storedBits = 0;
   U32 storedKind = 0;
   // Regions: the calls the run made. The turns it began and whether a text test emptied the
   // string stack's top after the last element's selection are kept in the loop, out of the
   // registers of the hot instructions.
   U32 callsMade = 0;

#define DISPATCH goto * at->address
#define NEXT_INSTRUCTION                                                                                     \
   do                                                                                                        \
   {                                                                                                         \
      ++at;                                                                                                  \
      DISPATCH;                                                                                              \
   } while (0)
#define JUMP_IF(condition)                                                                                   \
   do                                                                                                        \
   {                                                                                                         \
      at = (condition) ? at->jumpTo : at + 1;                                                                \
      DISPATCH;                                                                                              \
   } while (0)
// The instruction's local: a region's bound entry (the interpreter's selection from then on), a
// function's frame entry.
#define SELECT_LOCAL                                                                                         \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      local = at->entry;                                                                                     \
      selected = local;                                                                                      \
   }                                                                                                         \
   else                                                                                                      \
      local = frame + at->local
// The first local of a fused run that reads two.
#define FIRST_LOCAL (mode == Region ? at->firstEntry : frame + at->firstLocal)
// A number store into the instruction's local: a region stores only into plain variables
// (prepare), a function's locals may be bound. The test is written out (it is storeFloatQuickly's)
// so that the store stays in the loop.
#define STORE_FLOAT_INTO_LOCAL(value)                                                                        \
   if (mode == Region || isPlainNumberVariable(local))                                                       \
      storeFloatPlain(local, value);                                                                         \
   else                                                                                                      \
      storeFloatSlowly(local, value)
#define STORE_INT_INTO_LOCAL(value)                                                                          \
   if (mode == Region || isPlainNumberVariable(local))                                                       \
      storeIntPlain(local, value);                                                                           \
   else                                                                                                      \
      storeIntSlowly(local, value)
// The value is taken off the stack once, whichever store takes it.
#define STORE(label, plainStore, slowStore, value)                                                           \
   label:                                                                                                    \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const auto stored = value;                                                                             \
      if (mode == Region || isPlainNumberVariable(local))                                                    \
         plainStore(local, stored);                                                                          \
      else                                                                                                   \
         slowStore(local, stored);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define LOCAL_FLOAT_BINARY(kind, NAME, Name, value)                                                          \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F64 x = F64(local->fval);                                                                        \
      const F64 y = floats[ftop];                                                                            \
      floats[ftop] = (value);                                                                                \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define LOCAL_FLOAT_BINARY_STORE(kind, NAME, Name, value)                                                    \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F64 x = F64(local->fval);                                                                        \
      const F64 y = floats[ftop--];                                                                          \
      STORE_FLOAT_INTO_LOCAL(F32(value));                                                                    \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define LOCAL_LOCAL_BINARY(kind, NAME, Name, value)                                                          \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F64 x = F64(local->fval);                                                                        \
      const F64 y = F64(FIRST_LOCAL->fval);                                                                  \
      floats[++ftop] = (value);                                                                              \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define LOCAL_CONST_BINARY(kind, NAME, Name, value)                                                          \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F64 x = F64(local->fval);                                                                        \
      const F64 y = at->floatValue;                                                                          \
      floats[++ftop] = (value);                                                                              \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define LOCAL_CONST_BINARY_STORE(kind, NAME, Name, value)                                                    \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F64 x = F64(local->fval);                                                                        \
      const F64 y = at->floatValue;                                                                          \
      const F32 stored = F32(value);                                                                         \
      STORE_FLOAT_INTO_LOCAL(stored);                                                                        \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define LOCAL_CONST_COMPARE_JUMP(kind, NAME, Name, value)                                                    \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F64 x = F64(local->fval);                                                                        \
      const F64 y = at->floatValue;                                                                          \
      JUMP_IF((value) == at->jumpWhen);                                                                      \
   }
#define LOCAL_INT_CONST_BINARY(kind, NAME, Name, expression)                                                 \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const S64 x = S64(S32(local->ival));                                                                   \
      const S64 y = at->intValue;                                                                            \
      ints[++itop] = (expression);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define FIELD_INT_CONST_BINARY(kind, NAME, Name, expression)                                                 \
   kind##Name:                                                                                               \
   {                                                                                                         \
      S32 whole;                                                                                             \
      const S64 x = heldWhole(FRAME_OBJECTS, *at, &whole)                                                    \
                        ? S64(U32(whole))                                                                    \
                        : readFieldInt(FRAME_OBJECTS[at->local], *at, sNoIndex);                             \
      const S64 y = at->intValue;                                                                            \
      ints[++itop] = (expression);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
// A loop's compound integer store (LoopFieldIntStep): the field's number and the one under it.
#define LOOP_FIELD_INT_STEP(kind, NAME, Name, expression)                                                    \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SimObject* object = loopFieldObject(at->entry, *at);                                                   \
      if (!object)                                                                                           \
         goto Leave;                                                                                         \
      const S64 x = readFieldInt(object, *at, sNoIndex);                                                     \
      const S64 y = ints[itop--];                                                                            \
      storeFieldInt(object, *at, sNoIndex, S32(expression));                                                 \
      selected = at->entry;                                                                                  \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define FLOAT_TO_INT_CONST_BINARY(kind, NAME, Name, expression)                                              \
   kind##Name:                                                                                               \
   {                                                                                                         \
      const S64 x = floatToInt(floats[ftop--]);                                                              \
      const S64 y = at->intValue;                                                                            \
      ints[++itop] = (expression);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
// The store of an integer operation on a constant and the integer 'integer' of the float work.
#define CONST_BINARY_STORE(label, integer, expression)                                                       \
   label:                                                                                                    \
   {                                                                                                         \
      const S64 x = (integer);                                                                               \
      const S64 y = at->intValue;                                                                            \
      SELECT_LOCAL;                                                                                          \
      const S32 value = S32(expression);                                                                     \
      STORE_INT_INTO_LOCAL(value);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define FLOAT_TO_INT_CONST_BINARY_STORE(kind, NAME, Name, expression)                                        \
   CONST_BINARY_STORE(kind##Name, floatToInt(floats[ftop--]), expression)
#define LOCAL_FLOAT_TO_INT_CONST_BINARY_STORE(kind, NAME, Name, expression)                                  \
   CONST_BINARY_STORE(kind##Name, integerOfOperation(at->floatOperation, FIRST_LOCAL, floats[ftop--]),       \
                      expression)
#define STEP_COMPARE_JUMP(kind, Name, value, limitValue)                                                     \
   kind##Name:                                                                                               \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F32 stepped = F32(F64(local->fval) + at->floatValue);                                            \
      STORE_FLOAT_INTO_LOCAL(stepped);                                                                       \
      const F64 x = F64(stepped);                                                                            \
      const F64 y = limitValue;                                                                              \
      JUMP_IF((value) == at->jumpWhen);                                                                      \
   }
#define LOCAL_STEP_COMPARE_JUMP(kind, NAME, Name, value) STEP_COMPARE_JUMP(kind, Name, value, at->limit)
// The limit is read after the step, as the words load it after the store.
#define LOCAL_STEP_LOCAL_COMPARE_JUMP(kind, NAME, Name, value)                                               \
   STEP_COMPARE_JUMP(kind, Name, value, F64(FIRST_LOCAL->fval))
// The index of an element's load or store: the whole number its local or plain global holds (as
// a number or as the text the number writes), or in a region the whole sum of its float and a
// constant, from 0 up to the frame's limit; the loop leaves before the instruction for any other
// value, and for a missing global (the interpreter reads it and warns). A function's index may
// also be a constant or the number on top of a stack (taken off, kept in 'indexNumber' for the
// interpreter's path).
#define SELECT_INDEX(refuse)                                                                                 \
   if (__builtin_expect(at->indexForm != IndexLocal, 0))                                                     \
   {                                                                                                         \
      if (at->indexForm == IndexGlobal)                                                                      \
      {                                                                                                      \
         if ((index = globalIndex(*at)) < 0)                                                                 \
            goto refuse;                                                                                     \
      }                                                                                                      \
      else if (mode == Whole && at->indexForm == IndexConstant)                                              \
         index = S32(at->constantIndex);                                                                     \
      else if (mode == Whole && at->indexForm == IndexField)                                                 \
      {                                                                                                      \
         if (!ScriptNumbers::isWholeIndexText(sJoinedSecond, &index) ||                                      \
             U32(index) >= U32(Dictionary::MaxElementIndex))                                                 \
            goto refuse;                                                                                     \
      }                                                                                                      \
      else if (mode == Whole)                                                                                \
      {                                                                                                      \
         indexNumber = at->indexForm == IndexFloat ? floats[ftop--] : F64(S32(ints[itop--]));                \
         if (!(indexNumber >= 0.0 && indexNumber < F64(Dictionary::MaxElementIndex)) ||                      \
             std::signbit(indexNumber) || F64(S32(indexNumber)) != indexNumber)                              \
            goto refuse;                                                                                     \
         index = S32(indexNumber);                                                                           \
      }                                                                                                      \
      else if (!offsetIndex(at->entry, at->offset, at->step, &index) ||                                      \
               U32(index) >= U32(Dictionary::MaxElementIndex))                                               \
         goto refuse;                                                                                        \
   }                                                                                                         \
   else                                                                                                      \
   {                                                                                                         \
      if constexpr (mode == Region)                                                                          \
         local = at->entry;                                                                                  \
      else                                                                                                   \
         local = frame + at->local;                                                                          \
      if (local->type == Dictionary::Entry::TypeInternalInt)                                                 \
         index = S32(local->ival);                                                                           \
      else if (!wholeIndex(local, &index) && !wholeTextIndex(local, &index))                                 \
         goto refuse;                                                                                        \
      if (U32(index) >= U32(Dictionary::MaxElementIndex))                                                    \
         goto refuse;                                                                                        \
   }
// A function's global element of two indices is readied for its selection, whose base is then
// its row's (elementBase).
#define READY_JOINED                                                                                         \
   if constexpr (mode == Whole)                                                                              \
      if (__builtin_expect(at->joinedElement != nullptr, 0) && !readyKeptRow(*at, frame))                    \
         readyJoined(*at, frame);
#define ELEMENT_BASE (mode == Whole ? elementBase(*at) : at->globalBase)
// The arrays that hold the element: a function's local array's are its frame's store's, readied
// for the instruction's slow path too.
#define READY_ARRAYS                                                                                         \
   if constexpr (mode == Whole)                                                                              \
      arrays = __builtin_expect(at->arraysSlot != 0, 0)                                                      \
                   ? (sLocalArrays = localArraysOf(frame, frame + at->arraysSlot - 1))->globalArrays()       \
                   : globals;
#define ELEMENT_ARRAYS (mode == Whole ? arrays : globals)
// The number the words before made for a function's element index, taken off its stack (0 for
// an index of another form).
#define TAKE_ELEMENT_NUMBER                                                                                  \
   (at->indexForm == IndexFloat ? floats[ftop--] : at->indexForm == IndexInt ? F64(S32(ints[itop--])) : 0.0)
#define NOTE_ELEMENT                                                                                         \
   lastElement = index;                                                                                      \
   lastAt = at;                                                                                              \
   selected = nullptr;
// The element a load reads as a number, as the selection of the joined name finds it; the loop
// leaves before the instruction when it is missing or holds a bound value.
#define SELECT_ELEMENT_TO_READ                                                                               \
   SELECT_INDEX(Leave);                                                                                      \
   element = elements->elementAt(at->base, U32(index));                                                      \
   if (!element || element->kind == Dictionary::Element::Missing)                                            \
      goto Leave;                                                                                            \
   if (element->kind == Dictionary::Element::Variable)                                                       \
   {                                                                                                         \
      variable = elements->elementVariable(at->base, U32(index));                                            \
      if (variable->type >= 0)                                                                               \
         goto Leave;                                                                                         \
   }                                                                                                         \
   NOTE_ELEMENT;
// A number store into the element (made when missing), as the store into the variable the joined
// name selects leaves it.
#define ELEMENT_STORE(label, type, kindName, plainStore, value)                                              \
   label:                                                                                                    \
   {                                                                                                         \
      SELECT_INDEX(Leave);                                                                                   \
      element = elements->elementAt(at->base, U32(index));                                                   \
      if (element && element->kind == Dictionary::Element::Variable)                                         \
      {                                                                                                      \
         variable = elements->elementVariable(at->base, U32(index));                                         \
         if (!isPlainNumberVariable(variable))                                                               \
            goto Leave;                                                                                      \
         plainStore(variable, value);                                                                        \
      }                                                                                                      \
      else                                                                                                   \
      {                                                                                                      \
         if (!element || element->kind == Dictionary::Element::Missing)                                      \
            element = elements->elementForStore(at->base, U32(index));                                       \
         const type stored = value;                                                                          \
         std::memcpy(&element->bits, &stored, 4);                                                            \
         element->kind = Dictionary::Element::kindName;                                                      \
      }                                                                                                      \
      NOTE_ELEMENT;                                                                                          \
      NEXT_INSTRUCTION;                                                                                      \
   }
// The bare global element the index selects, as GlobalArrays::select finds it; a region leaves
// before the instruction when the array or the element's page is not there, a function takes the
// interpreter's path ('slow').
#define SELECT_GLOBAL(slow)                                                                                  \
   SELECT_INDEX(slow);                                                                                       \
   array = globals->arrayOf(at->globalBase);                                                                 \
   if (!array || !(bare = GlobalArrays::elementIn(array, U32(index))))                                       \
      goto slow;
// A global element's number load: a lent entry holding an internal variable, or a bare number or
// whole number's text; for anything else (missing, another text, a bound value) a region leaves, a
// function reads the element as the interpreter does ('slowly').
#define GLOBAL_LOAD(label, push, fromVariable, fromInteger, fromFloat, fromWhole, slowly)                    \
   label:                                                                                                    \
   READY_ARRAYS;                                                                                             \
   READY_JOINED;                                                                                             \
   SELECT_INDEX(label##Slowly);                                                                              \
   label##Indexed : array = ELEMENT_ARRAYS->arrayOf(ELEMENT_BASE);                                           \
   if (!array || !(bare = GlobalArrays::elementIn(array, U32(index))))                                       \
      goto label##Slowly;                                                                                    \
   if (bare->kind == GlobalArrays::Element::Lent)                                                            \
   {                                                                                                         \
      variable = bare->entry;                                                                                \
      if (variable->type >= 0)                                                                               \
         goto label##Slowly;                                                                                 \
      push = fromVariable;                                                                                   \
   }                                                                                                         \
   else if (bare->kind == GlobalArrays::Element::Integer)                                                    \
      push = fromInteger;                                                                                    \
   else if (bare->kind == GlobalArrays::Element::Float)                                                      \
      push = fromFloat;                                                                                      \
   else if (bare->kind == GlobalArrays::Element::WholeText || bare->kind == GlobalArrays::Element::Whole)    \
      push = fromWhole;                                                                                      \
   else                                                                                                      \
      goto label##Slowly;                                                                                    \
   NOTE_ELEMENT;                                                                                             \
   NEXT_INSTRUCTION;                                                                                         \
   label##Slowly : if constexpr (mode == Region) goto Leave;                                                 \
   else                                                                                                      \
   {                                                                                                         \
      push = slowly(*at, ElementIndex::of(*at, frame, indexNumber));                                         \
      NEXT_INSTRUCTION;                                                                                      \
   }
// A number store into a global element that holds a number or a whole number's text already (lent
// or bare), as the store into the selected entry leaves it, or into a missing one, made bare; for a
// text-holding element a region leaves, a function stores as the interpreter does ('slowly'). A
// region makes the element of a base without an array as the interpreter's selection does.
#define GLOBAL_STORE(label, type, kindName, plainStore, value, slowly)                                       \
   label:                                                                                                    \
   {                                                                                                         \
      READY_ARRAYS;                                                                                          \
      READY_JOINED;                                                                                          \
      SELECT_INDEX(label##Slowly);                                                                           \
      array = ELEMENT_ARRAYS->arrayOf(ELEMENT_BASE);                                                         \
      if (!array)                                                                                            \
         goto label##Made;                                                                                   \
      bare = GlobalArrays::elementIn(array, U32(index));                                                     \
      if (bare && bare->kind == GlobalArrays::Element::Lent)                                                 \
      {                                                                                                      \
         variable = bare->entry;                                                                             \
         if (!isPlainNumberVariable(variable))                                                               \
            goto label##Slowly;                                                                              \
         plainStore(variable, value);                                                                        \
      }                                                                                                      \
      else if ((bare = bareForNumber(ELEMENT_ARRAYS, array, U32(index), bare)) != nullptr)                   \
      {                                                                                                      \
         const type stored = value;                                                                          \
         std::memcpy(&bare->bits, &stored, 4);                                                               \
         bare->kind = GlobalArrays::Element::kindName;                                                       \
      }                                                                                                      \
      else                                                                                                   \
         goto label##Slowly;                                                                                 \
      NOTE_ELEMENT;                                                                                          \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   label##Made : if constexpr (mode == Region)                                                               \
   {                                                                                                         \
      U32 baseLength;                                                                                        \
      variable = globals->select(at->globalBase, U32(index), true, &baseLength);                             \
      if (!variable || !isPlainNumberVariable(variable))                                                     \
         goto Leave;                                                                                         \
      plainStore(variable, value);                                                                           \
      NOTE_ELEMENT;                                                                                          \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   label##Slowly : if constexpr (mode == Region) goto Leave;                                                 \
   else                                                                                                      \
   {                                                                                                         \
      slowly(*at, ElementIndex::of(*at, frame, indexNumber), value);                                         \
      NEXT_INSTRUCTION;                                                                                      \
   }
// A region's element of two indices, as the selection of its joined name selects it (made when
// missing for a store): the loop leaves before the instruction for an index that is not a whole
// number, a missing element read, and a store into one that is not a plain variable.
#define JOINED_SELECT(create, usable)                                                                        \
   {                                                                                                         \
      S32 indices[2];                                                                                        \
      if (!joinedIndex<true>(*at, &indices[0], ints, itop, floats, ftop) ||                                  \
          !joinedIndex<false>(*at, &indices[1], ints, itop, floats, ftop))                                   \
         goto Leave;                                                                                         \
      StringTableEntry joinedName;                                                                           \
      const bool gridded = !at->joinedGlobal;                                                                \
      if (gridded &&                                                                                         \
          (variable = viewedVariable(at->gridView, at->globalBase, indices, *run->invocation)) != nullptr)   \
         joinedName = variable->name;                                                                        \
      else                                                                                                   \
      {                                                                                                      \
         JoinedPlace* place;                                                                                 \
         if (!(place = joinedPlace(at->globalBase, indices, 2)) ||                                           \
             !(variable = selectJoined(*place, create, run->invocation)))                                    \
            goto Leave;                                                                                      \
         if (gridded)                                                                                        \
            keepInGrid(*place, variable, *run->invocation);                                                  \
         joinedName = place->name;                                                                           \
      }                                                                                                      \
      if (!(usable))                                                                                         \
         goto Leave;                                                                                         \
      lastElement = -2;                                                                                      \
      lastJoined = joinedName;                                                                               \
      selected = variable;                                                                                   \
   }
// A local element of two indices: its indices ('indices'), its row ('row', -1 when its elements are
// named variables, see Dictionary::rowOf), its second index ('index') and the element ('element',
// null when its page was not made); the loop leaves before the instruction at an index that is not
// whole.
#define JOINED_ROW                                                                                           \
   S32 indices[2];                                                                                           \
   if (!joinedIndex<true>(*at, &indices[0], ints, itop, floats, ftop) ||                                     \
       !joinedIndex<false>(*at, &indices[1], ints, itop, floats, ftop))                                      \
      goto Leave;                                                                                            \
   index = indices[1];                                                                                       \
   row = -1;                                                                                                 \
   if (U32(index) < U32(Dictionary::MaxElementIndex))                                                        \
   {                                                                                                         \
      const Dictionary::RowElement found =                                                                   \
          elements->viewedRowElement(at->rowView, at->globalBase, indices[0], U32(index));                   \
      element = found.element;                                                                               \
      row = found.row;                                                                                       \
   }
// The element of the row was selected ('variable' its entry when it has one).
#define NOTE_ROW(entry)                                                                                      \
   lastElement = -4;                                                                                         \
   lastAt = at;                                                                                              \
   lastFirst = indices[0];                                                                                   \
   lastIndex = U32(index);                                                                                   \
   selected = entry;
// A number load of the row's element, as the element loads of one index read it: a missing or
// bound one leaves before the instruction.
#define ROW_LOAD(push, fromVariable, fromInteger, fromFloat)                                                 \
   {                                                                                                         \
      if (!element || element->kind == Dictionary::Element::Missing)                                         \
         goto Leave;                                                                                         \
      variable = nullptr;                                                                                    \
      if (element->kind == Dictionary::Element::Variable)                                                    \
      {                                                                                                      \
         variable = Dictionary::variableOf(element, U32(index));                                             \
         if (variable->type >= 0)                                                                            \
            goto Leave;                                                                                      \
         push = fromVariable;                                                                                \
      }                                                                                                      \
      else if (element->kind == Dictionary::Element::Integer)                                                \
         push = fromInteger;                                                                                 \
      else                                                                                                   \
         push = fromFloat;                                                                                   \
      NOTE_ROW(variable);                                                                                    \
      NEXT_INSTRUCTION;                                                                                      \
   }
// The indices of a global's element of two indices ('indices') and the array of its row ('array',
// null when the array is not there or the second index is no element's); the loop leaves before
// the instruction at an index that is not whole.
#define JOINED_GLOBAL_ARRAY                                                                                  \
   S32 indices[2];                                                                                           \
   if (!joinedIndex<true>(*at, &indices[0], ints, itop, floats, ftop) ||                                     \
       !joinedIndex<false>(*at, &indices[1], ints, itop, floats, ftop))                                      \
      goto Leave;                                                                                            \
   array = U32(indices[1]) < U32(Dictionary::MaxElementIndex) ? rowArray(*at, globals, indices[0]) : nullptr;
// The bare element of the row was used: the interpreter selects it by its array from then on.
#define NOTE_JOINED_GLOBAL                                                                                   \
   lastElement = -3;                                                                                         \
   lastAt = at;                                                                                              \
   lastPrefix = at->joinedRow.prefix;                                                                        \
   lastIndex = U32(indices[1]);                                                                              \
   selected = nullptr;
// A global's element of two indices that its array holds as a bare number is read as a global
// element's load reads it, with no entry lent for it; anything else is selected by its joined name.
#define JOINED_LOAD(label, load, push, fromInteger, fromFloat, fromWhole, rowLoad)                           \
   label:                                                                                                    \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      if (!at->joinedGlobal)                                                                                 \
      {                                                                                                      \
         JOINED_ROW;                                                                                         \
         if (row != -1)                                                                                      \
            rowLoad;                                                                                         \
      }                                                                                                      \
      else                                                                                                   \
      {                                                                                                      \
         JOINED_GLOBAL_ARRAY;                                                                                \
         if (array && (bare = GlobalArrays::elementIn(array, U32(indices[1]))) != nullptr &&                 \
             bare->kind != GlobalArrays::Element::Lent)                                                      \
         {                                                                                                   \
            if (bare->kind == GlobalArrays::Element::Integer)                                                \
               push = fromInteger;                                                                           \
            else if (bare->kind == GlobalArrays::Element::Float)                                             \
               push = fromFloat;                                                                             \
            else if (bare->kind == GlobalArrays::Element::WholeText ||                                       \
                     bare->kind == GlobalArrays::Element::Whole)                                             \
               push = fromWhole;                                                                             \
            else                                                                                             \
               goto Leave;                                                                                   \
            NOTE_JOINED_GLOBAL;                                                                              \
            NEXT_INSTRUCTION;                                                                                \
         }                                                                                                   \
      }                                                                                                      \
      JOINED_SELECT(false, true);                                                                            \
      load;                                                                                                  \
   }                                                                                                         \
   NEXT_INSTRUCTION;
// A number store into an element of two indices: the value's bits and kind (the stack taken off
// only once it is stored), then the one store of every kind.
#define JOINED_STORE(label, type, kindName, value)                                                           \
   label:                                                                                                    \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      const type stored = value;                                                                             \
      std::memcpy(&storedBits, &stored, 4);                                                                  \
      storedKind = GlobalArrays::Element::kindName;                                                          \
      goto JoinedStore;                                                                                      \
   }                                                                                                         \
   NEXT_INSTRUCTION;
// A region's plain global, the interpreter's selection from then on: it hands back before the read
// of a missing one and a store into one that is not a plain variable (a constant, a watched or
// bound one), which the interpreter makes with its messages.
#define REGION_GLOBAL(create)                                                                                \
   variable = regionGlobal(*at, create);                                                                     \
   if (!variable || (create && !isPlainNumberVariable(variable)))                                            \
      goto Leave;                                                                                            \
   selected = variable;
// After a text test a region's interpreter state has no element selected and the string stack's
// top emptied.
#define TEXT_TESTED                                                                                          \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      lastElement = -1;                                                                                      \
      loop->emptied = true;                                                                                  \
      if (!at->text)                                                                                         \
         selected = at->firstEntry;                                                                          \
   }
// Whether the text test's variable is its constant or its other side's local, as STRING_COMPARE
// finds it.
#define TEXT_MATCHES(variable)                                                                               \
   (__builtin_expect(at->text != nullptr, 1) ? variableTextIs(variable, at->text)                            \
                                             : variableMatches(variable, *at, FIRST_LOCAL))
// A plain global, found as the interpreter finds it (REGION_GLOBAL in a region).
#define GLOBAL_SELECTED(create)                                                                              \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      REGION_GLOBAL(create);                                                                                 \
   }                                                                                                         \
   else                                                                                                      \
      variable = globalVariable(*at, create)
// A global array's element by the instruction's local, found as the interpreter's read finds it; a
// region hands back before a missing one, whose read the interpreter makes, and while missing reads
// warn (the interpreter's read gives the warning).
#define KEYED_SELECTED(create)                                                                               \
   SELECT_LOCAL;                                                                                             \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      if (!(create) && Con::warnUndefinedVariables)                                                          \
         goto Leave;                                                                                         \
      variable = globalElement(at->globalBase, ElementIndex{IndexLocal, local, 0, 0.0}, create);             \
   }                                                                                                         \
   else                                                                                                      \
   {                                                                                                         \
      /* A function's index may be the number the words before made (`%c[%i + %j] += %d`). */                \
      READY_JOINED;                                                                                          \
      variable = globalElement(ELEMENT_BASE, ElementIndex::of(*at, frame, TAKE_ELEMENT_NUMBER), create);     \
   }                                                                                                         \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      if (!variable || ((create) && !isPlainNumberVariable(variable)))                                       \
         goto Leave;                                                                                         \
      selected = variable;                                                                                   \
   }
#define GLOBAL_VARIABLE_STORE(label, quickly, slowly, value)                                                 \
   label:                                                                                                    \
   {                                                                                                         \
      GLOBAL_SELECTED(true);                                                                                 \
      const auto stored = value;                                                                             \
      if (variable && !quickly(variable, stored))                                                            \
         slowly(variable, stored);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }

   DISPATCH;

   // Both modes.
PushInt:
   ints[++itop] = at->intValue;
   NEXT_INSTRUCTION;
PushFloat:
   floats[++ftop] = at->floatValue;
   NEXT_INSTRUCTION;
LoadInt:
   SELECT_LOCAL;
   ints[++itop] = S64(S32(local->ival));
   NEXT_INSTRUCTION;
LoadFloat:
   SELECT_LOCAL;
   floats[++ftop] = F64(local->fval);
   NEXT_INSTRUCTION;
   STORE(StoreInt, storeIntPlain, storeIntSlowly, S32(ints[itop]))
   STORE(StoreFloat, storeFloatPlain, storeFloatSlowly, F32(floats[ftop]))
   STORE(StoreIntDrop, storeIntPlain, storeIntSlowly, S32(ints[itop--]))
   STORE(StoreFloatDrop, storeFloatPlain, storeFloatSlowly, F32(floats[ftop--]))
   SCRIPT_FLOAT_ARITHMETIC(FLOAT_BINARY, FloatBinary)
   SCRIPT_FLOAT_COMPARISONS(FLOAT_COMPARE, FloatCompare)
   SCRIPT_INT_OPERATIONS(INT_BINARY, IntBinary)
   PLAIN_HANDLERS
   SCRIPT_FLOAT_ARITHMETIC(LOCAL_FLOAT_BINARY, LocalFloatBinary)
   SCRIPT_FLOAT_ARITHMETIC(LOCAL_FLOAT_BINARY_STORE, LocalFloatBinaryStore)
   SCRIPT_FLOAT_ARITHMETIC(LOCAL_CONST_BINARY, LocalConstBinary)
   SCRIPT_FLOAT_COMPARISONS(LOCAL_CONST_COMPARE_JUMP, LocalConstCompareJump)
   SCRIPT_FLOAT_COMPARISONS(FLOAT_COMPARE_JUMP, FloatCompareJump)

MakeObject:
   if constexpr (mode == Region)
   {
      makeObjectOfStatement(*at, run->block, run->strings, itop, ftop);
      callsMade++;
      // As after a call: the interpreter has no variable selected, and the string stack's top is
      // what the statement left.
      selected = nullptr;
      lastElement = -1;
      NEXT_INSTRUCTION;
   }
   else
   {
      // A make that may run script hands the frames over at its statement's start; one that made
      // nothing (its registration failed, and said so) or changed the namespaces after its statement.
      if (!plainScriptObjectsMakeQuietly())
      {
         *lastNamed = nullptr;
         return handOver(function, frame, handOverIp(*at), records, depth);
      }
      const bool made = makeObjectIntoLocal(*at, function, frame, itop, ftop);
      itop -= 1 + at->intArguments;
      ftop -= at->floatArguments;
      if (!made)
      {
         *lastNamed = nullptr;
         // A make returned goes on at the return, its id as a call's result.
         return handOver(function, frame, at->target, records, depth,
                         at->conversion == PassOn ? frame + at->local : nullptr);
      }
      NEXT_INSTRUCTION;
   }

Invoke:
   if constexpr (mode == Region)
   {
      // Copies: the stack tops themselves stay in registers.
      U32 callIntTop = itop;
      U32 callFloatTop = ftop;
      // A nested call is not made when an element the call around it takes is missing.
      const RegionCall made = __builtin_expect(at->callState->outerElements, 0) &&
                                      !outerElementsThere(*at->callState->outer, elements)
                                  ? CallRefused
                                  : callFromRegion(*at, ints, floats, &callIntTop, &callFloatTop, *run);
      itop = callIntTop;
      ftop = callFloatTop;
      if (__builtin_expect(made != CallMade, 0))
      {
         if (made == CallRefused)
         {
            loop->refusedRuns = callsMade < CallsOfAUsefulRun ? loop->refusedRuns + 1 : 0;
            // After a call the join made, the interpreter goes on with the text joined so far.
            if (at->inJoin && !at->joinStarts && (loop->joinCalled || at->calledArguments))
            {
               loop->handOver = handOverJoined(*loop, *at, loop->joinLetter);
               itop -= at->joinKept == 1;
               ftop -= at->joinKept == 2;
               lastElement = -1;
            }
            // An argument the nested call just made gave: the interpreter makes this call.
            if (at->calledArguments)
               loop->handOver = handOverCalled(*loop, *at, ints, floats, itop, ftop, elements);
            // A call after another in the same arguments: the interpreter makes it, the numbers its
            // argument began with kept (the leave takes off what the arguments pushed).
            else if (at->afterCall)
            {
               U32 handedIntTop = itop;
               U32 handedFloatTop = ftop;
               loop->handOver =
                   handOverBegun(*loop, *at, ints, floats, &handedIntTop, &handedFloatTop, elements);
               itop = handedIntTop + at->callInts - at->intArguments;
               ftop = handedFloatTop + at->callFloats - at->floatArguments;
            }
            goto Leave;
         }
         callsMade++;
         selected = at->conversion == ToLocal ? at->entry : nullptr;
         lastElement = -1;
         if (at->conversion == ToTextTest)
            loop->emptied = true;
         // A nested call's result is the call around it's, which is made before the run leaves; a
         // join's call is followed by the rest of the join.
         if (at->nesting || at->inJoin)
         {
            loop->joinCalled = loop->joinCalled || at->inJoin;
            loop->leaveAfterCall = true;
            NEXT_INSTRUCTION;
         }
         ++at;
         goto Leave;
      }
      callsMade++;
      // The call leaves the interpreter no variable selected but the one its result went into, and
      // its result on the string stack (emptied by a text test).
      selected = at->conversion == ToLocal ? at->entry : nullptr;
      lastElement = -1;
      if (at->conversion == ToTextTest)
         loop->emptied = true;
      // A call of a join, or one around a nested call that asked the run to leave after it.
      if (__builtin_expect(at->inJoin || at->calledArguments, 0))
      {
         loop->joinCalled = loop->joinCalled || at->inJoin;
         if (loop->leaveAfterCall && !at->inJoin && !at->nesting)
         {
            ++at;
            goto Leave;
         }
      }
      NEXT_INSTRUCTION;
   }
   else
   {
      if (__builtin_expect(at->picksCallee, 0) && !pickCallee(function, frame, FRAME_OBJECTS, *at))
      {
         if (root->closureLeavesNoEffect)
            goto Stop;
         goto CallBeforeItIsMade;
      }
      if (at->native)
      {
         // A native function's call is no script run: it counts towards no limit. A method's
         // object is the one beside its parameter.
         const Site& site = function->sites[at->site];
         SimObject* const object = site.kind == CallMethod ? FRAME_OBJECTS[site.arguments[0].local] : nullptr;
         if (__builtin_expect(at->checked, 0) &&
             !readyForCheckedNative(function, frame, *at, object, records, depth, ints + itop, floats + ftop))
            goto CallBeforeItIsMade;
         const NativeResult made = callWholeNative(*at, site, frame, ints + itop, floats + ftop, object);
         ftop -= at->floatArguments;
         itop -= at->intArguments;
         sCalledTop -= at->calledArguments;
         if (at->conversion == ToInt)
         {
            ints[++itop] = nativeAsInt(made);
            NEXT_INSTRUCTION;
         }
         if (at->conversion == ToFloat)
         {
            floats[++ftop] = nativeAsFloat(made);
            NEXT_INSTRUCTION;
         }
         result = resultOfNative(made);
         goto consume;
      }
      // Every call counts as a nested script run; at the limit the callee does not run and its
      // result is empty.
      if (__builtin_expect(depth + 1 >= depthLeft, 0))
      {
         if (overflowStops(root))
            goto Stop;
         ftop -= at->floatArguments;
         itop -= at->intArguments;
         sCalledTop -= at->calledArguments;
         result = Result::ofText("");
         goto consume;
      }
      Function* const callee = static_cast<Function*>(at->callee);
      Dictionary::Entry* const calleeFrame = frame + function->localCount;
      at->openFrame(*at, frame, calleeFrame, ints + itop, floats + ftop, emptyText);
      ftop -= at->floatArguments;
      itop -= at->intArguments;
      sCalledTop -= at->calledArguments;
      records[depth] = Record{at, frame, function, itop, ftop};
      depth++;
      if (callee->named)
         named = callee;
      function = callee;
      frame = calleeFrame;
      code = callee->code.data();
      at = code;
      DISPATCH;
   }

   // The fused runs of loop turns; elements of indexed bases (regions) and of global arrays; the
   // leave and the turn (regions).
   SCRIPT_FLOAT_ARITHMETIC(LOCAL_LOCAL_BINARY, LocalLocalBinary)
   SCRIPT_FLOAT_ARITHMETIC(LOCAL_CONST_BINARY_STORE, LocalConstBinaryStore)
   SCRIPT_INT_OPERATIONS(FLOAT_TO_INT_CONST_BINARY, FloatToIntConstBinary)
   SCRIPT_INT_OPERATIONS(FLOAT_TO_INT_CONST_BINARY_STORE, FloatToIntConstBinaryStore)
   SCRIPT_FLOAT_COMPARISONS(LOCAL_STEP_COMPARE_JUMP, LocalStepCompareJump)
   SCRIPT_FLOAT_COMPARISONS(LOCAL_STEP_LOCAL_COMPARE_JUMP, LocalStepLocalCompareJump)
   SCRIPT_INT_OPERATIONS(LOCAL_FLOAT_TO_INT_CONST_BINARY_STORE, LocalFloatToIntConstBinaryStore)
   SCRIPT_INT_OPERATIONS(LOCAL_INT_CONST_BINARY, LocalIntConstBinary)
ElementLoadInt:
   SELECT_ELEMENT_TO_READ;
   if (element->kind == Dictionary::Element::Variable)
      ints[++itop] = S64(S32(variable->ival));
   else if (element->kind == Dictionary::Element::Integer)
      ints[++itop] = S64(S32(element->bits));
   else
      ints[++itop] = S64(S32(U32(floatToInt(elementFloat(element)))));
   NEXT_INSTRUCTION;
ElementLoadFloat:
   SELECT_ELEMENT_TO_READ;
   if (element->kind == Dictionary::Element::Variable)
      floats[++ftop] = F64(variable->fval);
   else if (element->kind == Dictionary::Element::Integer)
      floats[++ftop] = F64(F32(S32(element->bits)));
   else
      floats[++ftop] = F64(elementFloat(element));
   NEXT_INSTRUCTION;
   ELEMENT_STORE(ElementStoreInt, S32, Integer, storeIntPlain, S32(ints[itop]))
   ELEMENT_STORE(ElementStoreFloat, F32, Float, storeFloatPlain, F32(floats[ftop]))
   ELEMENT_STORE(ElementStoreIntDrop, S32, Integer, storeIntPlain, S32(ints[itop--]))
   ELEMENT_STORE(ElementStoreFloatDrop, F32, Float, storeFloatPlain, F32(floats[ftop--]))
   GLOBAL_LOAD(GlobalElementLoadInt, ints[++itop], S64(S32(variable->ival)), S64(S32(bare->bits)),
               S64(S32(U32(floatToInt(elementFloat(bare->bits))))), S64(S32(bare->bits)), globalElementInt)
   GLOBAL_LOAD(GlobalElementLoadFloat, floats[++ftop], F64(variable->fval), F64(F32(S32(bare->bits))),
               F64(elementFloat(bare->bits)), F64(F32(S32(bare->bits))), globalElementFloat)
   GLOBAL_STORE(GlobalElementStoreInt, S32, Integer, storeIntPlain, S32(ints[itop]), storeGlobalInt)
   GLOBAL_STORE(GlobalElementStoreFloat, F32, Float, storeFloatPlain, F32(floats[ftop]), storeGlobalFloat)
   GLOBAL_STORE(GlobalElementStoreIntDrop, S32, Integer, storeIntPlain, S32(ints[itop--]), storeGlobalInt)
   GLOBAL_STORE(GlobalElementStoreFloatDrop, F32, Float, storeFloatPlain, F32(floats[ftop--]),
                storeGlobalFloat)
#define ROW_LOAD_INT                                                                                         \
   ROW_LOAD(ints[++itop], S64(S32(variable->ival)), S64(S32(element->bits)),                                 \
            S64(S32(U32(floatToInt(elementFloat(element))))))
#define ROW_LOAD_FLOAT                                                                                       \
   ROW_LOAD(floats[++ftop], F64(variable->fval), F64(F32(S32(element->bits))), F64(elementFloat(element)))
   JOINED_LOAD(JoinedLoadInt, ints[++itop] = variableInt(variable), ints[++itop], S64(S32(bare->bits)),
               S64(S32(U32(floatToInt(elementFloat(bare->bits))))), S64(S32(bare->bits)), ROW_LOAD_INT)
   JOINED_LOAD(JoinedLoadFloat, floats[++ftop] = variableFloat(variable), floats[++ftop],
               F64(F32(S32(bare->bits))), F64(elementFloat(bare->bits)), F64(F32(S32(bare->bits))),
               ROW_LOAD_FLOAT)
   JOINED_STORE(JoinedStoreInt, S32, Integer, S32(ints[itop]))
   JOINED_STORE(JoinedStoreFloat, F32, Float, F32(floats[ftop]))
   JOINED_STORE(JoinedStoreIntDrop, S32, Integer, S32(ints[itop]))
   JOINED_STORE(JoinedStoreFloatDrop, F32, Float, F32(floats[ftop]))
// The element its grid holds at the indices, as JoinedLoadFloat reads it; any other takes
// JoinedLoadFloat's own way.
#define GRIDDED_LOAD_FLOAT(label, first, second)                                                             \
   label:                                                                                                    \
   if constexpr (mode == Region)                                                                             \
   {                                                                                                         \
      S32 indices[2];                                                                                        \
      if ((first) && (second) && U32(indices[1]) < U32(Dictionary::MaxElementIndex))                         \
      {                                                                                                      \
         const Dictionary::RowElement found =                                                                \
             elements->viewedRowElement(at->rowView, at->globalBase, indices[0], U32(indices[1]));           \
         element = found.element;                                                                            \
         row = found.row;                                                                                    \
         index = indices[1];                                                                                 \
         if (row != -1)                                                                                      \
            ROW_LOAD_FLOAT;                                                                                  \
      }                                                                                                      \
      goto JoinedLoadFloat;                                                                                  \
   }                                                                                                         \
   NEXT_INSTRUCTION;
   GRIDDED_LOAD_FLOAT(GriddedLoadFloat, holdsWholeIndex(at->firstEntry, &indices[0]),
                      holdsWholeIndex(at->entry, &indices[1]))
   GRIDDED_LOAD_FLOAT(GriddedLoadFloatByForms, joinedIndex<true>(*at, &indices[0], ints, itop, floats, ftop),
                      joinedIndex<false>(*at, &indices[1], ints, itop, floats, ftop))
JoinedStore:
   if constexpr (mode == Region)
   {
      // A global's element its array holds bare (or is missing from it) stays bare, as a global
      // element's store leaves it; anything else is selected by its joined name.
      if (!at->joinedGlobal)
      {
         // A row's element stays bare (or is made so), as a number store into an element of one
         // index leaves it.
         JOINED_ROW;
         if (row != -1)
         {
            if (element && element->kind == Dictionary::Element::Variable)
            {
               variable = Dictionary::variableOf(element, U32(index));
               if (!isPlainNumberVariable(variable))
                  goto Leave;
               if (storedKind == GlobalArrays::Element::Integer)
                  storeIntPlain(variable, S32(storedBits));
               else
                  storeFloatPlain(variable, std::bit_cast<F32>(storedBits));
            }
            else
            {
               if (!element || element->kind == Dictionary::Element::Missing)
                  element =
                      elements->elementForStore(U32(keptRow(elements, *at, indices[0], row)), U32(index));
               element->bits = storedBits;
               element->kind = storedKind == GlobalArrays::Element::Integer ? Dictionary::Element::Integer
                                                                            : Dictionary::Element::Float;
               variable = nullptr;
            }
            NOTE_ROW(variable);
            goto JoinedStored;
         }
      }
      else
      {
         JOINED_GLOBAL_ARRAY;
         if (array && (bare = bareForNumber(globals, array, U32(indices[1]),
                                            GlobalArrays::elementIn(array, U32(indices[1])))) != nullptr)
         {
            bare->bits = storedBits;
            bare->kind = storedKind;
            NOTE_JOINED_GLOBAL;
            goto JoinedStored;
         }
      }
      JOINED_SELECT(true, isPlainNumberVariable(variable));
      if (storedKind == GlobalArrays::Element::Integer)
         storeIntPlain(variable, S32(storedBits));
      else
         storeFloatPlain(variable, std::bit_cast<F32>(storedBits));
   JoinedStored:
      itop -= at->kind == JoinedStoreIntDrop;
      ftop -= at->kind == JoinedStoreFloatDrop;
   }
   NEXT_INSTRUCTION;
JoinedTextCopy:
   if constexpr (mode == Region)
   {
      if (!at->joinedGlobal)
      {
         JOINED_ROW;
         if (row != -1)
            goto ElementTextCopyFound;
      }
      // The name of a local may be the element's own joined name.
      JOINED_SELECT(false, variable != at->destinationEntry);
      if (!copyWholeQuickly(at->destinationEntry, variable))
         copyVariableTextAside(at->destinationEntry, variable);
      selected = at->destinationEntry;
      lastElement = -1;
      // The indices the words before made come off their stacks once the copy is made.
      itop -= at->intArguments;
      ftop -= at->floatArguments;
   }
   NEXT_INSTRUCTION;
ElementToElementCopy:
   if constexpr (mode == Region)
   {
      // A TextCopy from a frame element (by a local, or a local's float and a constant) into
      // another by a local: the destination's index as the copy from a local takes it.
      if (!ElementIndex{IndexLocal, at->entry, 0, 0.0}.whole(&index) ||
          U32(index) >= U32(Dictionary::MaxElementIndex) || !copyElementToElement(*at, elements, U32(index)))
         goto Leave;
      NOTE_ELEMENT;
   }
   NEXT_INSTRUCTION;
ComputedElementTextCopy:
   if constexpr (mode == Region)
   {
      // An index the words before made (taken off its stack here: a leave takes off the rest of
      // the index's work) that is no whole number of the frame's elements is the interpreter's.
      indexNumber = at->indexForm == IndexFloat ? floats[ftop--] : F64(S32(ints[itop--]));
      if (!elementIndexOf(indexNumber, &index))
         goto Leave;
      goto ElementTextCopyIndexed;
   }
   NEXT_INSTRUCTION;
ComputedGlobalLoadInt:
ComputedGlobalLoadFloat:
   if constexpr (mode == Region)
   {
      // A region's global element whose index the words before made (taken off its stack here: a
      // leave takes off the rest of the index's work); an index that is no whole number of the
      // arrays' range is the interpreter's.
      indexNumber = at->indexForm == IndexFloat ? floats[ftop--] : F64(S32(ints[itop--]));
      if (!elementIndexOf(indexNumber, &index))
         goto Leave;
      if (at->kind == ElementLoadInt)
         goto GlobalElementLoadIntIndexed;
      goto GlobalElementLoadFloatIndexed;
   }
   NEXT_INSTRUCTION;
ComputedTextCopy:
   if constexpr (mode == Region)
   {
      // A global element whose index the words before made (taken off its stack here: a leave
      // takes off the rest of the index's work) into a local; a missing one, whose read warns, or
      // an index that is no whole number of the arrays' range is the interpreter's.
      indexNumber = at->sourceIndexForm == IndexFloat ? floats[ftop--] : F64(S32(ints[itop--]));
      if (!copyComputedElement(*at, indexNumber))
         goto Leave;
      selected = at->entry;
      lastElement = -1;
   }
   NEXT_INSTRUCTION;
ConstantElementTextCopy:
   if constexpr (mode == Region)
   {
      index = S32(at->constantIndex);
      goto ElementTextCopyIndexed;
   }
   NEXT_INSTRUCTION;
ElementTextCopy:
   if constexpr (mode == Region)
   {
      SELECT_INDEX(Leave);
   }
ElementTextCopyIndexed:
   if constexpr (mode == Region)
   {
      element = elements->elementAt(at->base, U32(index));
   }
ElementTextCopyFound:
   if constexpr (mode == Region)
   {
      // A missing or bound element, and a destination that is the element itself, are the
      // interpreter's.
      if (!element || element->kind == Dictionary::Element::Missing)
         goto Leave;
      if (element->kind != Dictionary::Element::Variable)
      {
         if (element->kind != Dictionary::Element::Integer ||
             !storeWholeQuickly(at->destinationEntry, S32(element->bits)))
            copyBareElement(at->destinationEntry, *element);
      }
      else if ((variable = Dictionary::variableOf(element, U32(index)))->type >= 0 ||
               variable == at->destinationEntry)
         goto Leave;
      else if (!copyWholeQuickly(at->destinationEntry, variable))
         copyVariableTextAside(at->destinationEntry, variable);
      selected = at->destinationEntry;
      lastElement = -1;
   }
   NEXT_INSTRUCTION;
Leave:
   if constexpr (mode == Region)
   {
      // A call of a join that leaves before it is made (a local it takes is not there) after
      // another call of the join was made: the interpreter goes on with the text joined so far,
      // as after a refused call.
      if (__builtin_expect(
              at->kind == Invoke && at->inJoin && !at->joinStarts && loop->joinCalled && !loop->handOver, 0))
      {
         loop->handOver = handOverJoined(*loop, *at, loop->joinLetter);
         itop -= at->joinKept == 1;
         ftop -= at->joinKept == 2;
         lastElement = -1;
      }
      // A leave inside a call's arguments goes back to the call's first word.
      itop -= at->callInts;
      ftop -= at->callFloats;
      if (at->pendingConstant)
         ints[++itop] = at->pendingValue;
      // The element selected last is the interpreter's variable from here on.
      if (lastElement >= 0 && lastAt->globalBase)
      {
         const StringTableEntry base = lastAt->globalBase;
         gStringStack.setJoined(base, U32(std::strlen(base)), lastElement);
         U32 baseLength;
         if (!selected)
            selected = globals->select(base, U32(lastElement), false, &baseLength);
      }
      else if (lastElement >= 0)
      {
         const U32 base = lastAt->base;
         gStringStack.setJoined(elements->indexedBase(base), elements->indexedBaseLength(base), lastElement);
         if (!selected)
            selected = elements->elementEntry(base, U32(lastElement));
      }
      else if (lastElement == -2)
         gStringStack.setTextOfLength(lastJoined, U32(std::strlen(lastJoined)));
      else if (lastElement == -4)
      {
         const U32 lastRow = U32(elements->rowOf(lastAt->globalBase, lastFirst));
         gStringStack.setJoined(elements->indexedBase(lastRow), elements->indexedBaseLength(lastRow),
                                S32(lastIndex));
         if (!selected)
            selected = elements->elementEntry(lastRow, lastIndex);
      }
      else if (lastElement == -3)
      {
         // The name as the words join it: the base, the first index and "_", then the second.
         char first[ScriptNumbers::TextSize + 1];
         U32 length = ScriptNumbers::formatInt(first, lastAt->joinedRow.first);
         first[length++] = '_';
         const std::string prefix = std::string(lastAt->globalBase) + std::string(first, length);
         gStringStack.setJoined(prefix.data(), U32(prefix.size()), S32(lastIndex));
         // A variable selected after the element (`%n &= $a[%i, 0];`) stays the selected one.
         U32 baseLength;
         if (!selected)
            selected = globals->select(lastPrefix, lastIndex, false, &baseLength);
      }
      else if (loop->emptied)
         gStringStack.setEmpty();
      sJoined.length = loop->joinedLength;
      sJoined.starts.resize(loop->joinsUnderWay);
      // A run that hands back after few turns, or leaves before an instruction on the values it met
      // (where the turns are counted), counts towards leaving the loop to the interpreter; one that
      // left on a value past its first word is judged as the loop comes back (runLoop), and a call's
      // refusal has counted already.
      if (at->handBack || (at->kind != Leave && code->kind == Turn))
      {
         if (loop->turns > TurnsOfAUsefulRun)
            loop->refusedRuns = 0;
         else if (!at->handBack && at->kind != Invoke && (loop->turns > 1 || at->ip != run->ip))
         {
            loop->judgeLastRun = true;
            loop->variablesAtLeave = variableCount();
         }
         else
            loop->refusedRuns++;
      }
      run->ip = loop->handOver ? loop->handOver : at->ip;
      loop->handOver = 0;
      run->intTop = itop;
      run->floatTop = ftop;
      run->selected = selected;
   }
   return Result();
Turn:
   loop->turns++;
   NEXT_INSTRUCTION;

   // Text tests and copies, plain globals; then the fields and returns of functions.
LocalTextCompareJump:
   SELECT_LOCAL;
   TEXT_TESTED;
   JUMP_IF(TEXT_MATCHES(local) == at->jumpWhen);
LocalTextCompare:
   SELECT_LOCAL;
   TEXT_TESTED;
   ints[++itop] = TEXT_MATCHES(local);
   NEXT_INSTRUCTION;
GlobalTextCompareJump:
   GLOBAL_SELECTED(false);
   TEXT_TESTED;
   JUMP_IF(TEXT_MATCHES(variable) == at->jumpWhen);
GlobalTextCompare:
   GLOBAL_SELECTED(false);
   TEXT_TESTED;
   ints[++itop] = TEXT_MATCHES(variable);
   NEXT_INSTRUCTION;
KeyedTextCompareJump:
   KEYED_SELECTED(false);
   TEXT_TESTED;
   JUMP_IF(TEXT_MATCHES(variable) == at->jumpWhen);
KeyedTextCompare:
   KEYED_SELECTED(false);
   TEXT_TESTED;
   ints[++itop] = TEXT_MATCHES(variable);
   NEXT_INSTRUCTION;
TextSwitch:
   SELECT_LOCAL;
   TEXT_TESTED;
   at = code + textSwitchTarget(local, *at);
   DISPATCH;
JoinedTextStore:
   if constexpr (mode == Region)
   {
      // The element is made when missing; a constant or watched one, or the source's own variable,
      // takes the interpreter's store.
      if (!at->joinedGlobal)
      {
         JOINED_ROW;
         if (row != -1)
         {
            variable = element && element->kind == Dictionary::Element::Variable
                           ? Dictionary::variableOf(element, U32(index))
                           : elements->addElement(U32(keptRow(elements, *at, indices[0], row)), U32(index));
            if (!variable || variable->type >= 0 || variable->isConstant || variable->notify ||
                variable == at->destinationEntry)
               goto Leave;
            NOTE_ROW(variable);
            goto JoinedTextStored;
         }
      }
      JOINED_SELECT(true, variable->type < 0 && !variable->isConstant && !variable->notify &&
                              variable != at->destinationEntry);
   JoinedTextStored:
      if (at->text)
         storeResult(variable, Result::ofText(at->text));
      else if (at->joinedGlobal)
         copyTextIntoGlobal(variable, at->destinationEntry);
      else if (!copyWholeQuickly(variable, at->destinationEntry))
         copyVariableTextAside(variable, at->destinationEntry);
   }
   NEXT_INSTRUCTION;
TextCopy:
   if constexpr (mode == Region)
   {
      if (at->toElement)
      {
         if (__builtin_expect(at->fromElement, 0))
            goto ElementToElementCopy;
         // An element of a whole index the frame holds (a local's, or the sum of a local's float
         // and a constant), made when missing, as the interpreter's selection makes it; a
         // constant, watched or bound one, or the source's own variable, takes the interpreter's
         // store.
         if (!(__builtin_expect(at->indexForm == IndexLocalOffset, 0)
                   ? offsetIndex(at->entry, at->offset, at->step, &index)
                   : ElementIndex{IndexLocal, at->entry, 0, 0.0}.whole(&index)) ||
             U32(index) >= U32(Dictionary::MaxElementIndex))
            goto Leave;
         variable = elements->addElement(at->base, U32(index));
         if (!variable || variable->type >= 0 || variable->isConstant || variable->notify ||
             variable == at->firstEntry)
            goto Leave;
         if (at->text)
            storeResult(variable, Result::ofText(at->text));
         else
            copyVariableTextAside(variable, at->firstEntry);
         NOTE_ELEMENT;
         NEXT_INSTRUCTION;
      }
      // A missing element's read warns: the interpreter makes it.
      if (at->sourceBase && !at->plainSource &&
          (!(bare = bareElement(globals, at->sourceBase, ElementIndex{IndexLocal, at->firstEntry, 0, 0.0})) ||
           bare->kind == GlobalArrays::Element::Missing))
         goto Leave;
      if (!at->globalBase)
      {
         copyText(*at, at->firstEntry, at->entry, 0.0);
         selected = at->entry;
         lastElement = -1;
         NEXT_INSTRUCTION;
      }
      // An element of a whole index in an array that is there, which the interpreter would select
      // from then on; a constant, watched or bound one takes the interpreter's store.
      if (!ElementIndex{IndexLocal, at->entry, 0, 0.0}.whole(&index) ||
          U32(index) >= U32(Dictionary::MaxElementIndex) || !(array = globals->arrayOf(at->globalBase)))
         goto Leave;
      bare = GlobalArrays::elementIn(array, U32(index));
      if (bare && bare->kind == GlobalArrays::Element::Lent &&
          (bare->entry->type >= 0 || bare->entry->isConstant || bare->entry->notify))
         goto Leave;
      copyText(*at, at->firstEntry, at->entry, 0.0);
      NOTE_ELEMENT;
   }
   else
   {
      READY_JOINED;
      if (at->sourceIndexForm == IndexFloat || at->indexForm == IndexFloat)
         indexNumber = floats[ftop--];
      else if (at->sourceIndexForm == IndexInt || at->indexForm == IndexInt)
         indexNumber = F64(S32(ints[itop--]));
      // An element by a plain global's text: the global is read after the source (a local or a
      // constant) or before the source element.
      else if (__builtin_expect(at->indexGlobal != nullptr, 0))
      {
         Dictionary::Entry* const global = indexGlobalOf(*at);
         if (at->sourceIndexForm == IndexGlobal)
            copyText(*at, global, frame + at->local, 0.0);
         else
            copyText(*at, frame + at->firstLocal, global, 0.0);
         NEXT_INSTRUCTION;
      }
      copyText(*at, frame + at->firstLocal, frame + at->local, indexNumber);
   }
   NEXT_INSTRUCTION;
GlobalIndexedTextCopy:
   if constexpr (mode == Region)
   {
      // A TextCopy by a plain global's text (`%v = $a[$n];`, `$a[$n] = %v;`): a missing global, and
      // an element or array that is not there, are the interpreter's; a whole index selects the
      // element the interpreter would select from then on.
      if ((index = globalIndex(*at)) < 0)
         goto Leave;
      local = findGlobal(at->indexGlobal, false, at->globalFind);
      if (at->sourceIndexForm == IndexGlobal)
      {
         if (!(bare = bareElement(globals, at->sourceBase, ElementIndex{IndexLocal, local, 0, 0.0})) ||
             bare->kind == GlobalArrays::Element::Missing)
            goto Leave;
         copyText(*at, local, at->entry, 0.0);
         selected = at->entry;
         lastElement = -1;
         NEXT_INSTRUCTION;
      }
      if (!(array = globals->arrayOf(at->globalBase)))
         goto Leave;
      bare = GlobalArrays::elementIn(array, U32(index));
      if (bare && bare->kind == GlobalArrays::Element::Lent &&
          (bare->entry->type >= 0 || bare->entry->isConstant || bare->entry->notify))
         goto Leave;
      copyText(*at, at->firstEntry, local, 0.0);
      NOTE_ELEMENT;
   }
   NEXT_INSTRUCTION;
TextAppend:
   if constexpr (mode == Region)
   {
      appendText(*at, at->entry, at->firstEntry);
      selected = at->entry;
      lastElement = -1;
   }
   else
      appendText(*at, frame + at->local, at->text ? nullptr : frame + at->firstLocal);
   NEXT_INSTRUCTION;
JoinPart:
{
   if constexpr (mode == Region)
      loop->joinLetter = at->operation;
   const char* joined =
       joinPart(*at, mode == Region ? at->firstEntry : frame + at->firstLocal, ints[itop], floats[ftop]);
   if (!at->joinStarts)
   {
      itop -= at->valueForm == ValueInt;
      ftop -= at->valueForm == ValueFloat;
   }
   itop -= at->joinKept == 1;
   ftop -= at->joinKept == 2;
   if (!joined)
      NEXT_INSTRUCTION;
   // The text goes where the words after the last part put it: a region's into its local, a
   // function's as a call's result goes (into a local, an argument kept, or returned).
   if constexpr (mode == Region)
   {
      at->entry->setStringValue(joined);
      // An argument's text selects nothing: a leave before its call makes it again.
      if (at->conversion == ToLocal)
      {
         selected = at->entry;
         lastElement = -1;
      }
      loop->joinCalled = false;
      if (__builtin_expect(loop->leaveAfterCall, 0))
      {
         ++at;
         goto Leave;
      }
      NEXT_INSTRUCTION;
   }
   else
   {
      result = Result::ofText(joined);
      goto consume;
   }
}
GlobalVarLoadInt:
   GLOBAL_SELECTED(false);
   ints[++itop] = variableInt(variable);
   NEXT_INSTRUCTION;
GlobalVarLoadFloat:
   GLOBAL_SELECTED(false);
   floats[++ftop] = variableFloat(variable);
   NEXT_INSTRUCTION;
   GLOBAL_VARIABLE_STORE(GlobalVarStoreInt, storeIntQuickly, storeIntSlowly, S32(ints[itop]))
   GLOBAL_VARIABLE_STORE(GlobalVarStoreFloat, storeFloatQuickly, storeFloatSlowly, F32(floats[ftop]))
   GLOBAL_VARIABLE_STORE(GlobalVarStoreIntDrop, storeIntQuickly, storeIntSlowly, S32(ints[itop--]))
   GLOBAL_VARIABLE_STORE(GlobalVarStoreFloatDrop, storeFloatQuickly, storeFloatSlowly, F32(floats[ftop--]))
GlobalVarStep:
   GLOBAL_SELECTED(true);
   floats[++ftop] = stepVariable(*at, variable);
   NEXT_INSTRUCTION;
GlobalVarStepDrop:
   GLOBAL_SELECTED(true);
   stepVariable(*at, variable);
   NEXT_INSTRUCTION;
GlobalVarApply:
   GLOBAL_SELECTED(true);
   floats[ftop] = applyToVariable(*at, variable, floats[ftop]);
   NEXT_INSTRUCTION;
GlobalVarApplyDrop:
   GLOBAL_SELECTED(true);
   applyToVariable(*at, variable, floats[ftop--]);
   NEXT_INSTRUCTION;
KeyedApply:
   KEYED_SELECTED(true);
   floats[ftop] = applyToVariable(*at, variable, floats[ftop]);
   NEXT_INSTRUCTION;
KeyedApplyDrop:
   KEYED_SELECTED(true);
   applyToVariable(*at, variable, floats[ftop--]);
   NEXT_INSTRUCTION;
GlobalArgument:
   variable = globalVariable(*at, false);
   keepCalled(variable ? localResult(variable) : Result::ofText(""));
   NEXT_INSTRUCTION;
TextArgument:
   keepCalled(Result::ofText(at->text));
   NEXT_INSTRUCTION;
GlobalElementArgument:
   if constexpr (mode == Whole)
   {
      READY_JOINED;
      variable = globalElement(ELEMENT_BASE, ElementIndex::of(*at, frame, TAKE_ELEMENT_NUMBER), false);
      keepCalled(variable ? localResult(variable) : Result::ofText(""));
   }
   NEXT_INSTRUCTION;
HeldElementArgument:
   if constexpr (mode == Whole)
   {
      variable = globalElement(at->globalBase, ElementIndex::of(*at, frame, TAKE_ELEMENT_NUMBER), false);
      if (variable && variable->type == Dictionary::Entry::TypeInternalString && variable->textBuffer)
         keepHeld(variable);
      else
         keepCalled(variable ? localResult(variable) : Result::ofText(""));
   }
   NEXT_INSTRUCTION;
FieldFloat:
{
   S32 whole;
   floats[++ftop] = heldWhole(FRAME_OBJECTS, *at, &whole)
                        ? F64(F32(whole))
                        : readFieldFloat(FRAME_OBJECTS[at->local], *at, sNoIndex);
   NEXT_INSTRUCTION;
}
FieldInt:
{
   S32 whole;
   ints[++itop] = heldWhole(FRAME_OBJECTS, *at, &whole)
                      ? S64(U32(whole))
                      : readFieldInt(FRAME_OBJECTS[at->local], *at, sNoIndex);
   NEXT_INSTRUCTION;
}
FieldSetFloat:
   storeFieldFloat(FRAME_OBJECTS[at->local], *at, sNoIndex, floats[ftop--]);
   NEXT_INSTRUCTION;
FieldSetInt:
   storeFieldInt(FRAME_OBJECTS[at->local], *at, sNoIndex, S32(ints[itop--]));
   NEXT_INSTRUCTION;
// A compound store's element has a constant index, as its load had.
FieldStoreFloat:
   storeFieldFloat(FRAME_OBJECTS[at->local], *at, constantFieldIndex(*at), floats[ftop]);
   NEXT_INSTRUCTION;
FieldStoreInt:
   storeFieldInt(FRAME_OBJECTS[at->local], *at, constantFieldIndex(*at), S32(ints[itop]));
   NEXT_INSTRUCTION;
FieldConstStep:
   stepField(FRAME_OBJECTS, *at);
   NEXT_INSTRUCTION;
   SCRIPT_INT_OPERATIONS(FIELD_INT_CONST_BINARY, FieldIntConstBinary)
FieldTextCompareJump:
   JUMP_IF(fieldTextIs(FRAME_OBJECTS[at->local], *at, FIRST_LOCAL) == at->jumpWhen);
FieldTextCompare:
   ints[++itop] = fieldTextIs(FRAME_OBJECTS[at->local], *at, FIRST_LOCAL);
   NEXT_INSTRUCTION;
// A loop's field of the object any local names: the interpreter reads what the loop cannot.
LoopFieldFloat:
LoopFieldInt:
{
   const bool isInt = at->kind == LoopFieldInt;
   F64 value = 0;
   S64 integer = 0;
   if (!loopField(at->entry, *at, isInt, &value, &integer))
      goto Leave;
   selected = at->entry;
   if (isInt)
      ints[++itop] = integer;
   else
      floats[++ftop] = value;
   NEXT_INSTRUCTION;
}
LoopFieldStep:
   if (!loopFieldStep(at->entry, *at, floats[ftop]))
      goto Leave;
   selected = at->entry;
   ftop--;
   NEXT_INSTRUCTION;
   SCRIPT_INT_OPERATIONS(LOOP_FIELD_INT_STEP, LoopFieldIntStep)
LoopFieldTextCompareJump:
LoopFieldTextCompare:
{
   bool equal = false;
   if (!loopFieldText(at->entry, *at, &equal))
      goto Leave;
   selected = at->entry;
   TEXT_TESTED;
   if (at->kind == LoopFieldTextCompare)
   {
      ints[++itop] = equal;
      NEXT_INSTRUCTION;
   }
   JUMP_IF(equal == at->jumpWhen);
}
LoopFieldCopy:
   if (!loopFieldCopy(*at))
      goto Leave;
   // A call's argument selects nothing the call leaves selected.
   if (!at->inCall)
   {
      selected = at->destinationEntry;
      lastElement = -1;
   }
   NEXT_INSTRUCTION;
LoopGlobalCopy:
   if (!loopGlobalCopy(*at))
      goto Leave;
   NEXT_INSTRUCTION;
LoopFieldPut:
   if (!loopFieldPut(*at, ints + itop, floats + ftop))
      goto Leave;
   itop -= at->valueForm == ValueInt;
   ftop -= at->valueForm == ValueFloat;
   selected = at->entry;
   lastElement = -1;
   NEXT_INSTRUCTION;
FieldTextSwitch:
   at = code + fieldSwitchTarget(FRAME_OBJECTS, *at);
   DISPATCH;
FieldArgument:
   keepCalled(
       fieldResult(FRAME_OBJECTS[at->local], *at, takeFieldIndex(frame, *at, ints, itop, floats, ftop)));
   NEXT_INSTRUCTION;
FieldSetText:
   storeFieldText(FRAME_OBJECTS[at->local], *at, sNoIndex, at->text);
   NEXT_INSTRUCTION;
FieldIndexFloat:
{
   const FieldIndex index = takeFieldIndex(frame, *at, ints, itop, floats, ftop);
   floats[++ftop] = readFieldFloat(FRAME_OBJECTS[at->local], *at, index);
   NEXT_INSTRUCTION;
}
FieldIndexInt:
{
   const FieldIndex index = takeFieldIndex(frame, *at, ints, itop, floats, ftop);
   ints[++itop] = readFieldInt(FRAME_OBJECTS[at->local], *at, index);
   NEXT_INSTRUCTION;
}
FieldPut:
{
   // The index lies above the number stored, when the words before made both.
   const FieldIndex index = takeFieldIndex(frame, *at, ints, itop, floats, ftop);
   if (at->valueForm == ValueInt)
      storeFieldInt(FRAME_OBJECTS[at->local], *at, index, S32(ints[itop--]));
   else if (at->valueForm == ValueFloat)
      storeFieldFloat(FRAME_OBJECTS[at->local], *at, index, floats[ftop--]);
   else
      putFieldText(frame, FRAME_OBJECTS, *at, index);
   NEXT_INSTRUCTION;
}
ReturnFloat:
   result = Result::ofNumber(floats[ftop], 9);
   goto returned;
ReturnInt:
   result = Result::ofWhole(S32(ints[itop]));
   goto returned;
ReturnFloatText:
   result = Result::ofNumber(floats[ftop], 9);
   if (result.form == Result::Whole)
      result = Result::ofWrittenWhole(result.whole);
   goto returned;
ReturnIntText:
   result = Result::ofWrittenWhole(S32(ints[itop]));
   goto returned;
ReturnLocal:
   SELECT_LOCAL;
   result = localResult(local);
   if (__builtin_expect(at->writesText, 0) && result.form == Result::Whole)
      result = Result::ofWrittenWhole(result.whole);
   goto returned;
// A region's own kind, which the translation of a function never makes.
NotMade:
   AssertFatal(false, "A region's instruction in a function's code");
ReturnEmpty:
   result = Result::ofText("");
   goto returned;
UseArrays:
   if constexpr (mode == Whole)
      sLocalArrays = localArraysOf(frame, frame + at->local);
   NEXT_INSTRUCTION;
ReturnWhole:
   result = Result::ofWrittenWhole(S32(at->intValue));
   goto returned;
ReturnText:
   result = Result::ofText(at->text);
   goto returned;
FieldCopy:
   storeResult(
       frame + at->destinationLocal,
       fieldResult(FRAME_OBJECTS[at->local], *at, takeFieldIndex(frame, *at, ints, itop, floats, ftop)));
   NEXT_INSTRUCTION;
ReturnField:
   result = fieldResult(FRAME_OBJECTS[at->local], *at, takeFieldIndex(frame, *at, ints, itop, floats, ftop));
   goto returned;
ReturnGlobal:
   result = globalResult(*at, frame);
   goto returned;
ReturnElement:
   if constexpr (mode == Whole)
   {
      READY_JOINED;
      result = elementResult(*at, frame, TAKE_ELEMENT_NUMBER);
   }
   goto returned;

returned:
   if (!depth)
   {
      *lastNamed = named;
      return result;
   }
   {
      const Record& record = records[--depth];
      at = record.call;
      frame = record.frame;
      function = record.function;
      code = function->code.data();
      if (function->named)
         named = function;
      itop = record.intTop;
      ftop = record.floatTop;
   }
consume:
   switch (at->conversion)
   {
   case ToFloat:
      floats[++ftop] = result.form == Result::Whole ? wholeToFloat(result.whole) : resultAsFloat(result);
      break;
   case ToInt:
      ints[++itop] = result.form == Result::Whole ? wholeToInt(result.whole) : resultAsInt(result);
      break;
   case ToNone:
      break;
   case ToArgument:
      keepCalled(result);
      break;
   case ToLocal:
      storeResult(frame + at->local, result, !at->resultIsText);
      break;
   case ToTextTest:
      ints[++itop] = resultTextIs(result, at->text, frame + at->firstLocal);
      break;
   case ToJoin:
      joinResult(result, at->joinStarts);
      break;
   case ToField:
      storeFieldResult(FRAME_OBJECTS[at->local], *at, result);
      break;
   case ToGlobal:
      storeCallIntoGlobal(*at, frame, result);
      break;
   case PassOnText:
      result = result.asWritten();
      goto returned;
   default:
      goto returned;
   }
   NEXT_INSTRUCTION;

// A field read whose object no parameter of the run's first call named (see Resolution): the
// object is found at its frame's first field instruction on it, and the read goes on as the
// instruction's own handler makes it.
FindObject:
   if (!FRAME_OBJECTS[at->local] && !findFrameObject(function, frame, at->local))
      goto FoundNoObject;
   goto* sHandlers[at->handler];
// The same for an instruction that takes a local whose text names its object.
FindObjectAgain:
   if (!findObjectsAgain(function, frame, *at))
      goto FoundNoObject;
   goto* sHandlers[at->handler];
FoundNoObject:
   if (root->closureLeavesNoEffect)
      goto Stop;
   // A run with effects hands its frames over to the interpreter, which goes on from the start
   // of this statement.
   *lastNamed = nullptr;
   return handOver(function, frame, foundNoObjectIp(*function, *at), records, depth,
                   at->onCalledObject ? frame + at->local : nullptr,
                   at->keepsNumbers && at->kind != Invoke ? at : nullptr, itop, ftop,
                   at->onCalledObject ? at - 1 : nullptr);
// A field's object missing or not plain, or the calls too deep, where the run can stop: it has
// left no effect, and the interpreter makes the first call from its start.
Stop:
   sStopped = true;
   return Result();
// The interpreter makes the call 'at', from the start of its statement or at its call word
// (handOverBeforeCall).
CallBeforeItIsMade:
   *lastNamed = nullptr;
   return handOverBeforeCall(function, frame, *at, records, depth, itop, ftop);

#undef FRAME_OBJECTS
#undef DISPATCH
#undef NEXT_INSTRUCTION
#undef JUMP_IF
#undef SELECT_LOCAL
#undef STORE
#undef FIRST_LOCAL
#undef STORE_FLOAT_INTO_LOCAL
#undef STORE_INT_INTO_LOCAL
#undef LOCAL_FLOAT_BINARY
#undef LOCAL_FLOAT_BINARY_STORE
#undef LOCAL_LOCAL_BINARY
#undef LOCAL_CONST_BINARY
#undef LOCAL_CONST_BINARY_STORE
#undef LOCAL_CONST_COMPARE_JUMP
#undef LOCAL_INT_CONST_BINARY
#undef FIELD_INT_CONST_BINARY
#undef FLOAT_TO_INT_CONST_BINARY
#undef CONST_BINARY_STORE
#undef FLOAT_TO_INT_CONST_BINARY_STORE
#undef LOCAL_STEP_COMPARE_JUMP
#undef LOCAL_FLOAT_TO_INT_CONST_BINARY_STORE
#undef SELECT_INDEX
#undef SELECT_ELEMENT_TO_READ
#undef NOTE_ELEMENT
#undef SELECT_GLOBAL
#undef GLOBAL_LOAD
#undef GLOBAL_STORE
#undef ELEMENT_STORE
#undef REGION_GLOBAL
#undef GLOBAL_SELECTED
#undef KEYED_SELECTED
#undef TEXT_TESTED
#undef TEXT_MATCHES
#undef GLOBAL_VARIABLE_STORE
}
#pragma GCC diagnostic pop

void publishHandlers()
{
   execute<Whole>(nullptr, nullptr, 0, 0, 0, nullptr);
}

} // namespace

void destroyWholes(WholeTable* table)
{
   if (!table)
      return;
   // The block goes: another may be made at its address.
   for (Known& known : sKnown)
      if (known.table == table)
         known = Known();
   delete table;
}

namespace
{
/// Whether a run of 'root', whose verdict holds, can start now from the stack tops gIntStackTop and
/// gFloatStackTop: no breakpoint armed in what it reaches, and room for every frame it may make on
/// the number stacks and in the entry pool.
[[gnu::always_inline]] inline bool readyToRun(Function* root, U32 depthLeft)
{
   if (keptOut(root))
      return false;
   const U64 frames = depthLeft;
   if (gIntStackTop + frames * root->closureIntDepth >= ValueStackSize ||
       gFloatStackTop + frames * root->closureFloatDepth >= ValueStackSize)
      return false;
   sPool.reserve(U32(frames * root->closureLocals) + 1);
   if (sRecords.size() < frames)
      sRecords.resize(frames);
   return true;
}

/// Binds a parameter of the run's first frame: a whole number (no 'text') binds as that number, a
/// text as the interpreter binds it.
[[gnu::always_inline]] inline void bindParameter(Dictionary::Entry* parameter, StringTableEntry name,
                                                 S32 whole, const char* text, char* emptyText)
{
   resetName(parameter, name, emptyText);
   if (!text)
      storeWholePlain(parameter, whole);
   else
   {
      clearValue(parameter);
      bindText(parameter, text);
   }
}

/// The result handed back to the interpreter: its text in a buffer that lasts until the next run.
char sResultText[ScriptNumbers::TextSize];

/// Runs 'root' on the pool's first frame, whose parameters are bound, from the stack tops
/// gIntStackTop and gFloatStackTop. Inline where the interpreter enters a run, which it does on
/// every call of a whole function; the other entries call runBound. 'numberWanted': the caller
/// takes a whole-number result without its text.
[[gnu::always_inline]] inline Result runBoundInline(Function* root, U32 depthLeft, bool numberWanted)
{
   sRunNumberWanted = numberWanted;
   Dictionary::Entry* const frame = sPool.entries.get();
   const U32 localCount = U32(root->locals.size());
   for (U32 slot = root->parameterCount; slot < localCount; slot++)
      resetLocal(frame + slot, root->locals[slot], sPool.emptyText);

   sCalledTop = 0;
   // As the interpreter does at every entry: the argument buffer starts again.
   gStringStack.resetFunctionOffset();
   sWholeRuns++;
   // The loops of the functions run on an internal code too.
   if (root->closureLoops)
      sLoopRuns++;
   sRunning = true;
   // A run that stops names no block (see runFunction).
   Function* lastNamed = nullptr;
   const Result result = execute<Whole>(root, frame, gIntStackTop, gFloatStackTop, depthLeft, &lastNamed);
   sRunning = false;
   if (__builtin_expect(!sArrayFrames.empty(), 0))
      emptyLocalArrays();
   // The current file the calls would have left: the caller's when it has one (the interpreter set
   // it and restores it), else that of the last named block made current.
   const CodeBlock* caller = CodeBlock::running();
   if (!(caller && caller->name) && lastNamed)
   {
      Con::currentFile = lastNamed->block->name;
      Con::currentRoot = lastNamed->block->modPath;
   }
   return result;
}

__attribute__((noinline)) Result runBound(Function* root, U32 depthLeft, bool numberWanted)
{
   return runBoundInline(root, depthLeft, numberWanted);
}

/// The result of a run handed to 'call'.
[[gnu::always_inline]] inline void handResult(WholeCall& call, const Result& result)
{
   call.numberHeld = call.numberWanted && result.form == Result::Whole;
   call.numberWritten = result.written();
   call.number = result.whole;
   // A number handed back as a number needs no text; the text of another whole number the caller
   // writes where it keeps it.
   call.wholeUnwritten = !call.numberHeld && result.form == Result::Whole;
   call.text = call.wholeUnwritten ? nullptr : call.numberHeld ? "" : result.textIn(sResultText);
}

/// runBound for 'call', its result handed to 'call'.
void enterRun(Function* root, WholeCall& call)
{
   handResult(call, runBound(root, call.depthLeft, call.numberWanted));
}

/// A run of 'root' that stopped (sStopped): the interpreter makes the call, and the next calls too,
/// more of them after each stop in a row.
__attribute__((noinline)) bool stopped(Function* root)
{
   sStopped = false;
   root->stopsInARow = std::min(root->stopsInARow + 1, 10u);
   root->callsLeft = (1u << root->stopsInARow) - 1;
   return false;
}

/// Runs a qualifying function when it and everything it reaches can run now.
__attribute__((always_inline)) inline bool runFunction(Function* root, WholeCall& call)
{
   if (__builtin_expect(root->callsLeft != 0, 0))
   {
      root->callsLeft--;
      return false;
   }
   // The objects the parameters name, where the run uses them as objects.
   CallObjects found(call);
   if (call.argc - 1 < root->parameterCount || !resolveClosure(root, Namespace::changeCount(), found) ||
       !readyToRun(root, call.depthLeft))
      return false;
   // Read once: the stores into the frame might otherwise be taken to change them.
   Dictionary::Entry* const frame = sPool.entries.get();
   char* const emptyText = sPool.emptyText;
   SimObject** const poolObjects = sPool.objects.get();
   const U64 objectSlots = root->objectSlots;
   const U32 count = root->parameterCount;
   const StringTableEntry* const names = root->locals.data();
   const U32 wholeMask = call.wholeMask;
   const S32* const wholes = call.wholes + 1;
   const char* const* const texts = call.argv + 1;
   for (U32 i = 0; i < count; i++)
   {
      // A whole number binds as the number its text reads as.
      const bool whole = wholeMask >> i & 1;
      bindParameter(frame + i, names[i], whole ? wholes[i] : 0, whole ? nullptr : texts[i], emptyText);
      // The kept set the call matched may ask about other slots than the last verdict: the
      // objects of both are bound (those it did not ask about are found here).
      poolObjects[i] = (objectSlots | found.found) >> i & 1 ? found.of(i) : nullptr;
   }
   const Result result = runBoundInline(root, call.depthLeft, call.numberWanted);
   if (__builtin_expect(sStopped, 0))
      return stopped(root);
   root->stopsInARow = 0;
   handResult(call, result);
   return true;
}

} // namespace

const char* handedArguments[1] = {nullptr};

const char* resumeOnInterpreter(const HandedFrame& frame, bool* numberHeld, S32* number)
{
   sHandedFrame = &frame;
   handedArguments[0] = frame.name;
   return interpretHanded(frame, handedArguments, numberHeld, number);
}

const HandedFrame& lastHandedFrame()
{
   return *sHandedFrame;
}

__attribute__((noinline, cold)) U32 takeHandedFrame(Dictionary* frame)
{
   const HandedFrame& handed = *sHandedFrame;
   for (const HandedLocal& local : handed.locals)
   {
      Dictionary::Entry* entry = frame->add(local.name);
      if (local.type == Dictionary::Entry::TypeInternalInt)
         entry->storeInt(S32(local.ival));
      else if (local.type == Dictionary::Entry::TypeInternalFloat)
         entry->storeFloat(local.fval);
      else
         entry->setStringValue(local.text.c_str());
   }
   return handed.ip;
}

bool refusedAgain(const void* function, Namespace* thisNamespace, U32 argc, const char** argv, U32 wholeMask,
                  const S32* wholes, SimObject* methodObject)
{
   const Function* root = static_cast<const Function*>(function);
   // Too few arguments is refused at once by run.
   if (argc - 1 < root->parameterCount || !root->quickRefusal ||
       !resolvedUnder(root, Namespace::changeCount(), thisNamespace))
      return false;
   if (!root->refusedOnObject)
      return true;
   const ObjectKind& kind = root->refusedKind;
   // The object a method call found stands for its first parameter even where the text names
   // several words: no object there is refused too (each use of a missing object is).
   SimObject* object = methodObject;
   if (kind.slot != 0 || !object)
   {
      char whole[ScriptNumbers::TextSize];
      const char* text = argumentText(argv, wholeMask, wholes, kind.slot + 1, whole);
      S32 id;
      bool known = false;
      if (text[0] != '-' && ScriptNumbers::parseShortInteger(text, &id))
         object = SimIdFinds::rememberedObject(SimObjectId(id), &known);
      if (!known)
         object = objectOfText(text);
   }
   return kind.describes(object);
}

bool runWhole(WholeCall& call)
{
   if (!sCompiledForm || !sWholeFunctions || TelnetDebugger::observesScripts() || gEvalState.traceOn ||
       sRunning || !call.depthLeft)
      return false;
   // One probe answers for a function known not to qualify and for a quick refusal repeated.
   const Known& known = knownSlot(call.block, call.offset);
   const bool probed = known.block == call.block && known.offset == call.offset;
   Function* const root =
       probed ? static_cast<Function*>(known.function) : findFunction(call.block, call.offset);
   if (!root)
   {
      call.neverWhole = true;
      return false;
   }
   if (probed && known.refused &&
       refusedAgain(root, call.thisNamespace, call.argc, call.argv, call.wholeMask, call.wholes,
                    call.methodObject))
      return false;
   return runFunction(root, call);
}

const char* callFromHost(NamespaceEntry* entry, U32 argc, const char** argv)
{
   if (!entry->mNeverWhole && sCompiledForm)
   {
      static const S32 noWholes[StringStack::MaxArgs] = {};
      WholeCall whole{.block = entry->mCode,
                      .thisNamespace = entry->mNamespace,
                      .argv = argv,
                      .wholes = noWholes,
                      .offset = entry->mFunctionOffset,
                      .argc = argc,
                      .depthLeft = scriptRunsLeft()};
      if (runWhole(whole))
      {
         // The result is the string stack's top, where the interpreter leaves a function's result.
         if (whole.wholeUnwritten || whole.numberHeld)
            gStringStack.setInt(whole.number);
         else
            gStringStack.setText(whole.text);
         return gStringStack.topText();
      }
      entry->mNeverWhole = whole.neverWhole;
   }
   return interpretCall(entry, entry->mFunctionName, argc, argv, nullptr, false);
}

namespace
{
/// The whole number a region's call hands over for 'argument' without a text (as argumentValue
/// makes it) when it comes straight from a local holding an integer, the integer stack or a
/// constant: most arguments. False for the others, which take argumentValue.
[[gnu::always_inline]] inline bool quickWholeArgument(const Argument& argument,
                                                      const Dictionary::Entry* entry, const S64* ints,
                                                      U32 itop, S32* whole)
{
   switch (argument.form)
   {
   case Argument::Local:
      if (entry->type != Dictionary::Entry::TypeInternalInt)
         return false;
      *whole = S32(entry->ival);
      break;
   case Argument::Int:
      *whole = S32(ints[itop - argument.depth]);
      break;
   case Argument::Whole:
      *whole = argument.whole;
      return true;
   default:
      return false;
   }
   return *whole > -StringStack::WholeArgumentLimit && *whole < StringStack::WholeArgumentLimit;
}

/// Binds the parameters of the pool's first frame for a region's call 'at' of 'root': each
/// argument's value as the interpreter's words make it, and beside each parameter the run uses as
/// an object the object it names: found into 'found' with 'Finds', else the method's own 'object'
/// (the only one the run uses). The arguments past the parameters are made too, as the interpreter
/// makes them (an element that is not there warns). False when the interpreter must make the call.
template<bool Finds>
[[gnu::always_inline]] inline bool bindArguments(const Function* root, const Instruction& at,
                                                 SimObject* object, const S64* ints, const F64* floats,
                                                 U32 itop, U32 ftop, Dictionary* elements, CallObjects* found)
{
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   Dictionary::Entry* parameter = sPool.entries.get();
   SimObject** poolObjects = sPool.objects.get();
   char* const emptyText = sPool.emptyText;
   const StringTableEntry* names = root->locals.data();
   const Argument* argument = site.arguments.data();
   const Argument* const bound = argument + root->parameterCount;
   const Argument* const end = argument + site.arguments.size();
   Dictionary::Entry* const* entries = state.entries.data();
   char(*buffer)[ScriptNumbers::TextSize] = state.wholeTexts + 1;
   // The parameters used as objects still to bind, the next one's in the low bit.
   U64 objectSlots = root->objectSlots;
   SimObject* objectOfFirst = objectSlots & 1 ? object : nullptr;
   U32 slot = 0;
   const auto objectOf = [&](S32 whole, const char* text) -> SimObject*
   {
      if constexpr (Finds)
         return objectSlots & 1 ? found->bound(slot, whole, text) : nullptr;
      SimObject* const first = objectOfFirst;
      objectOfFirst = nullptr;
      return first;
   };
   for (; argument != end; ++argument, ++entries, ++buffer, ++slot, objectSlots >>= 1)
   {
      S32 whole = 0;
      if (argument < bound && quickWholeArgument(*argument, *entries, ints, itop, &whole))
      {
         resetName(parameter, *names++, emptyText);
         storeWholePlain(parameter++, whole);
         *poolObjects++ = objectOf(whole, nullptr);
         continue;
      }
      const char* text = nullptr;
      const Dictionary::Entry* held = nullptr;
      if (!argumentValue(*argument, *entries, ints, floats, itop, ftop, elements, *buffer, &whole, &text,
                         &held))
         return false;
      if (argument < bound)
      {
         // A short text a variable holds itself binds as its whole number (its object found by
         // that number), or is copied whole.
         if (held && text)
         {
            resetName(parameter, *names, emptyText);
            if (bindsAsWhole(text, &whole))
            {
               storeWholePlain(parameter, whole);
               text = nullptr;
            }
            else
            {
               clearValue(parameter);
               if (!parameter->setFreshTextOf(*held))
                  bindText(parameter, text);
            }
            parameter++;
            names++;
         }
         else
            bindParameter(parameter++, *names++, whole, text, emptyText);
         *poolObjects++ = objectOf(whole, text);
      }
   }
   return true;
}

__attribute__((noinline)) bool bindFromRegion(const Function* root, const Instruction& at, SimObject* object,
                                              const S64* ints, const F64* floats, U32 itop, U32 ftop,
                                              Dictionary* elements)
{
   return bindArguments<false>(root, at, object, ints, floats, itop, ftop, elements, nullptr);
}

/// bindFromRegion finding the objects of the parameters into 'found'.
__attribute__((noinline)) bool bindFindingObjects(const Function* root, const Instruction& at,
                                                  SimObject* object, const S64* ints, const F64* floats,
                                                  U32 itop, U32 ftop, Dictionary* elements,
                                                  CallObjects& found)
{
   return bindArguments<true>(root, at, object, ints, floats, itop, ftop, elements, &found);
}

/// Whether the verdict of a region's callee 'root' at 'site' depends on the objects of a plain
/// function's parameters or on those past a method's own: checked once they are bound.
inline bool kindsCheckedOnBinding(const Function* root, const Site& site)
{
   return site.kind == CallMethod ? root->objectsPastFirst
                                  : root->objectSlots != 0 || !root->methodsCalled.empty();
}

/// Whether whole runs may start: the internal code is on, and nothing observes the frames a run
/// does not make.
inline bool runsAllowed()
{
   return sCompiledForm && sWholeFunctions && !TelnetDebugger::observesScripts() && !gEvalState.traceOn &&
          !sRunning;
}
} // namespace

RegionRun runForRegion(WholeCall& call, const Instruction& at, const S64* ints, const F64* floats, U32 itop,
                       U32 ftop, Dictionary* elements)
{
   RegionCallee& known = at.callState->callee;
   known = RegionCallee();
   if (!runsAllowed() || !call.depthLeft)
      return Refused;
   Function* const root = functionAt(call.block, call.offset);
   if (!root || at.callSite->arguments.size() < root->parameterCount)
      return Refused;
   if (!root->closureKnown || !root->closureUsable)
      return ByTexts;
   // A run that may stop leaves the call to the interpreter, which the region's call cannot; a
   // call refused here is never a known callee (callKnownFromRegion).
   if (root->closureFindsObjects)
      return Refused;
   if (!readyToRun(root, call.depthLeft))
      return Refused;
   // The parameters are bound before the verdict is checked on their objects: the pool's frame is
   // the next run's, whichever way the call goes.
   SimObject* const object = call.methodObject;
   const RegionArguments region{at, ints, floats, itop, ftop, elements, object};
   CallObjects found(call, &region);
   if (!bindFindingObjects(root, at, object, ints, floats, itop, ftop, elements, found))
      return Refused;
   if (!usableWithoutResolution(root, Namespace::changeCount(), found))
      return ByTexts;
   known = RegionCallee{root,
                        object ? methodsNamespaceOf(object) : nullptr,
                        Namespace::changeCount(),
                        sResolutions,
                        CodeBlock::breakpointArmings(),
                        call.depthLeft,
                        kindsCheckedOnBinding(root, *at.callSite)};
   enterRun(root, call);
   return Ran;
}

namespace
{
/// Whether a region's method call at 'site' of the known callee 'root' (found as 'known' says) may
/// run on 'object': of the namespace the function was found in and of the kind the verdict holds
/// for, its methods not routed elsewhere. The objects of other parameters the verdict depends on
/// are checked once they are bound (RegionCallee::kindsBound).
inline bool methodObjectHolds(const Function* root, const RegionCallee& known, const Site& site,
                              SimObject* object)
{
   if (!object || methodsNamespaceOf(object) != known.scope)
      return false;
   S32 routing = 0;
   if (object->handlesConsoleMethod(site.name, &routing) && routing == -2)
      return false;
   if (known.kindsBound)
      return true;
   for (const ObjectKind& kind : root->objectKinds)
      if (!kind.describes(object))
         return false;
   for (const auto& method : root->methodsCalled)
      if (object->handlesConsoleMethod(method.second, &routing) && routing == -2)
         return false;
   return true;
}

/// bindFindingObjects of a known callee's call, then whether its verdict holds on the objects' kinds
/// (as the call that ran it last from there, 'last', found it under its namespace, kept since):
/// false when it does not, or the interpreter must make the call.
__attribute__((noinline)) bool bindKnownFromRegion(const Function* root, const Instruction& at,
                                                   SimObject* object, const S64* ints, const F64* floats,
                                                   U32 itop, U32 ftop, Dictionary* elements,
                                                   const WholeCall& last)
{
   const RegionArguments region{at, ints, floats, itop, ftop, elements, object};
   CallObjects found(last, &region);
   return bindFindingObjects(root, at, object, ints, floats, itop, ftop, elements, found) &&
          usableWithoutResolution(root, Namespace::changeCount(), found);
}

/// A region's call 'at' of the whole function it ran last from there, where nothing its verdict
/// depends on has moved since (RegionCallee): made as a call inside a run makes it, its parameters
/// bound straight from the arguments' sources and its result taken where the words after the call
/// put it. CallRefused, with nothing changed, when the general path must take it.
[[gnu::always_inline]] inline RegionCall callKnownFromRegion(const Instruction& at, S64* ints, F64* floats,
                                                             U32* itop, U32* ftop, const LoopRun& run)
{
   CallState& state = *at.callState;
   const RegionCallee& known = state.callee;
   Function* const root = static_cast<Function*>(known.function);
   if (state.calleeHeldIn != sCallStretch)
   {
      if (!root || known.changeCount != Namespace::changeCount() || known.resolutions != sResolutions ||
          known.armings != CodeBlock::breakpointArmings() || known.depthLeft != run.depthLeft ||
          !runsAllowed() || (root->closureReadsUnset && Con::warnUndefinedVariables))
         return CallRefused;
      state.calleeHeldIn = sCallStretch;
   }
   const Site& site = *at.callSite;
   SimObject* object = nullptr;
   // The id of a method call's object held by a local as a whole number, -1 for another.
   S32 id = -1;
   if (site.kind == CallMethod)
   {
      // The object the first argument names, as methodObjectHolds wants it. Most objects are a
      // local holding the id as a whole number.
      const Argument& first = site.arguments[0];
      const Dictionary::Entry* local = state.entries[0];
      if (first.form == Argument::Local && local->type == Dictionary::Entry::TypeInternalInt &&
          S32(local->ival) >= 0 && S32(local->ival) < StringStack::WholeArgumentLimit)
      {
         // Within a stretch no object comes or goes and none changes its kind: the object of the
         // id checked last there is the same and holds as it did.
         id = S32(local->ival);
         if (state.objectHeldIn == sCallStretch && state.objectId == id)
            object = state.object;
         else
         {
            object = methodObjectOfWhole(id);
            if (!methodObjectHolds(root, known, site, object))
               return CallRefused;
            state.objectHeldIn = sCallStretch;
            state.objectId = id;
            state.object = object;
         }
      }
      else
      {
         S32 whole = 0;
         const char* text = nullptr;
         const Dictionary::Entry* held = nullptr;
         if (argumentValue(first, local, ints, floats, *itop, *ftop, run.elements, state.wholeTexts[1],
                           &whole, &text, &held))
            object = methodObjectOf(whole, text);
         if (!methodObjectHolds(root, known, site, object))
            return CallRefused;
      }
   }
   const U32 intTop = *itop - at.intArguments;
   const U32 floatTop = *ftop - at.floatArguments;
   const U64 frames = run.depthLeft;
   if (intTop + frames * root->closureIntDepth >= ValueStackSize ||
       floatTop + frames * root->closureFloatDepth >= ValueStackSize)
      return CallRefused;
   if (id >= 0 && site.arguments.size() == 1 && root->parameterCount == 1)
   {
      // The object's id is the only argument (%o.m()): bound as bindFromRegion binds it.
      Dictionary::Entry* const parameter = sPool.entries.get();
      resetName(parameter, root->locals[0], sPool.emptyText);
      storeWholePlain(parameter, id);
      sPool.objects[0] = root->objectSlots & 1 ? object : nullptr;
   }
   else if (__builtin_expect(!known.kindsBound, 1))
   {
      if (!bindFromRegion(root, at, object, ints, floats, *itop, *ftop, run.elements))
         return CallRefused;
   }
   // Objects past the method's own: bound and checked out of the common path.
   else if (!bindKnownFromRegion(root, at, object, ints, floats, *itop, *ftop, run.elements, state.call))
      return CallRefused;
   enterCall(run, site, intTop, floatTop);
   SimObject* const savedThis = gEvalState.thisObject;
   if (object)
      gEvalState.thisObject = object;
   const Result result = runBound(root, run.depthLeft, at.conversion != ToNone);
   gEvalState.thisObject = savedThis;
   *itop = intTop;
   *ftop = floatTop;
   // As the interpreter takes a result handed back as a number, or its text.
   switch (at.conversion)
   {
   case ToInt:
      ints[++*itop] = result.form == Result::Whole ? wholeToInt(result.whole) : resultAsInt(result);
      break;
   case ToFloat:
      floats[++*ftop] = result.form == Result::Whole ? wholeToFloat(result.whole) : resultAsFloat(result);
      break;
   case ToLocal:
      storeResult(at.entry, result);
      break;
   case ToTextTest:
      ints[++*itop] = resultTextIs(result, at.text);
      break;
   case ToJoin:
      joinResult(result, at.joinStarts);
      break;
   case ToArgument:
   {
      char text[ScriptNumbers::TextSize];
      handOnScriptResult(at, result.textIn(text));
      break;
   }
   default:
      break;
   }
   return CallMade;
}

/// callFromRegion of a site with a known callee.
__attribute__((noinline)) RegionCall callKnownOrInvoke(const Instruction& at, S64* ints, F64* floats,
                                                       U32* itop, U32* ftop, const LoopRun& run)
{
   const RegionCall made = callKnownFromRegion(at, ints, floats, itop, ftop, run);
   return made != CallRefused ? made : invokeFromRegion(at, ints, floats, itop, ftop, run);
}

RegionCall callFromRegion(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                          const LoopRun& run)
{
   // A site that ran no whole function last (a native function's) goes the general way at once,
   // without the known callee's registers, or the lean way while its reading native function holds.
   const CallState& state = *at.callState;
   if (!state.callee.function)
   {
      if (state.reading && state.readingAt == Namespace::changeCount())
         return state.readingCall(at, ints, floats, itop, ftop, run);
      return invokeFromRegion(at, ints, floats, itop, ftop, run);
   }
   return callKnownOrInvoke(at, ints, floats, itop, ftop, run);
}
} // namespace
} // namespace ScriptMachine

U64 ScriptMachine::sCallStretch = 1;

void ScriptMachine::runRegion(Loop& loop, ScriptMachine::LoopRun& run)
{
   ScriptMachine::execute<Region>(&loop, nullptr, run.intTop, run.floatTop, 0, &run);
}

std::string ScriptMachine::wholeRefusal(CodeBlock* block, U32 offset)
{
   if (findFunction(block, offset))
      return std::string();
   const auto found = block->compiled.functions->refusals.find(offset);
   return found != block->compiled.functions->refusals.end() ? found->second : std::string();
}
