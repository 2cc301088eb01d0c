// The bytecode interpreter: CodeBlock::interpret runs the words of a code block (opcodes.h) on three
// value stacks (doubles, 64-bit integers and the string stack). It is re-entered for every script
// function call. All of its state is process-wide and used on the main thread only.

#include "console/codeBlock.h"

#include "console/compiledForm.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/dynamicTypes.h"
#include "console/frameLayout.h"
#include "console/globalArrays.h"
#include "console/joinedNames.h"
#include "console/nativeCalls.h"
#include "console/numberText.h"
#include "console/objectCreation.h"
#include "console/opcodes.h"
#include "console/rememberedField.h"
#include "console/scriptFieldAccess.h"
#include "console/scriptTags.h"
#include "console/simFieldDictionary.h"
#include "console/simIdFinds.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "console/telnetDebugger.h"
#include "console/variableStores.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformAssert.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <strings.h>
#include <utility>

namespace ScriptMachine
{
U32 gCallDepth = 0;

namespace
{
enum
{
   FieldIndexSize = 256,
   ClassNameSize = 128,
   ValueBufferSize = 1024,
};

/// One open foreach loop.
struct IteratorRecord
{
   bool isStringIteration = false;
   Dictionary::Entry* variable = nullptr;
   /// A set loop's set: a loop over a set that is deleted ends.
   SimObjectPtr<SimSet> set;
   /// A word loop's text: in the string stack, below everything the body pushes.
   char* text = nullptr;
   U32 index = 0;
};

/// The open foreach loops of every invocation; grown as loops nest deeper (a deque: records stay
/// where they are while a loop body opens more loops).
std::deque<IteratorRecord> gIterators;
U32 gIteratorCount = 0;
/// Set by a caller that reads the result of its script call as a number (the word after the call
/// converts it); taken by the callee as it starts.
bool gNumberResultWanted = false;
/// The whole-number arguments, texts not written, of the call performCall hands to interpret,
/// which takes them at its entry.
StringStack::ArgumentWholes* gArgumentWholes = nullptr;
/// Written by every script function as it ends: whether its result is the integer
/// gNumberResultValue, handed over without its text (the top text is then stale). Only a callee
/// that was asked returns that way, and only integers, whose texts read back exactly as them.
bool gNumberResultHeld = false;
S32 gNumberResultValue = 0;
/// Component reads land here; the text is copied to the string stack at once.
char sValueBuffer[ValueBufferSize];

using GlobalIntern::intern;

/// Where the current frame is, for the debugger's stack report and for backtraces.
void recordFrameIp(CodeBlock* block, U32 ip)
{
   if (Dictionary* frame = gEvalState.currentFrame())
   {
      frame->code = block;
      frame->ip = ip;
   }
}

/// Sim::objectById, answered here when this thread remembers the find.
inline SimObject* objectById(S32 id)
{
   bool known;
   SimObject* object = SimIdFinds::rememberedObject(SimObjectId(id), &known);
   return known ? object : Sim::objectByIdNotRemembered(SimObjectId(id));
}

/// Whether the text is an object id as lookupObjectText reads one ('*id').
inline bool isObjectIdText(const char* text, S32* id)
{
   return text[0] != '-' && ScriptNumbers::parseShortInteger(text, id);
}

/// Sim::lookupObject, with object ids (the usual object texts of scripts) read here directly and
/// found by 'findById'. With 'refuseWords' a text of several words finds nothing (field access on a
/// word list).
template<class FindById> SimObject* lookupObjectTextBy(const char* text, bool refuseWords, FindById findById)
{
   S32 id;
   if (isObjectIdText(text, &id))
      return findById(id);
   // An id has no space, so only other texts are searched for one.
   if (refuseWords && std::strchr(text, ' '))
      return nullptr;
   return Sim::lookupObject(text);
}

SimObject* lookupObjectText(const char* text, bool refuseWords = false)
{
   return lookupObjectTextBy(text, refuseWords, objectById);
}

/// Word index of a component name (x y z w, or r g b a), -1 for any other name.
S32 componentIndex(StringTableEntry name)
{
   static StringTableEntry sNames[8];
   if (!sNames[0])
   {
      const char* texts[8] = {"x", "y", "z", "w", "r", "g", "b", "a"};
      for (U32 i = 0; i < 8; i++)
         sNames[i] = intern(texts[i]);
   }
   for (S32 i = 0; i < 8; i++)
      if (sNames[i] == name)
         return i % 4;
   return -1;
}

const char* const ComponentSeparators = " \t\n";

/// The word of 'text' at 'index' into 'buffer'.
void copyWord(const char* text, S32 index, char* buffer, U32 size)
{
   buffer[0] = 0;
   for (S32 i = 0; i < index; i++)
   {
      text += std::strcspn(text, ComponentSeparators);
      if (!*text)
         return;
      text++;
   }
   const U32 length = std::min(U32(std::strcspn(text, ComponentSeparators)), size - 1);
   std::memcpy(buffer, text, length);
   buffer[length] = 0;
}

/// 'text' with its word at 'index' replaced, missing words added empty.
std::string replaceWord(const char* text, S32 index, const char* value)
{
   std::string result;
   S32 word = 0;
   const char* walk = text;
   while (word < index)
   {
      const size_t length = std::strcspn(walk, ComponentSeparators);
      result.append(walk, length);
      walk += length;
      result += *walk ? *walk : ' ';
      if (*walk)
         walk++;
      word++;
   }
   result += value;
   walk += std::strcspn(walk, ComponentSeparators);
   result += walk;
   return result;
}

// Field reads and writes are kept out of the dispatch loop so that its other paths compile as
// they would without them.

/// An object's field read as an integer (LOAD_FIELD_INT).
__attribute__((noinline)) S32 intOfField(SimObject* object, StringTableEntry field, const char* index)
{
   S32 integer;
   const char* text;
   if (!lookupFieldInteger(object, field, index, &integer, &text))
      integer = ScriptNumbers::parseSaturatedInt(text);
   return integer;
}

/// An object's field read as a float (LOAD_FIELD_FLOAT): a whole number reads as its text would, at
/// single precision.
__attribute__((noinline)) F64 floatOfField(SimObject* object, StringTableEntry field, const char* index)
{
   S32 integer;
   const char* text;
   if (lookupFieldInteger(object, field, index, &integer, &text))
      return F64(F32(integer));
   return stringToFloat(text);
}

bool isWordBreak(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* nonNull(const char* text)
{
   return text ? text : "";
}

/// The local variables an invocation has found, by name. Locals are never removed while their
/// frame is active, so the entries stay valid for the whole invocation; globals are not kept.
struct LocalVariableCache
{
   enum
   {
      Size = 16,
   };
   /// A slot is only read when its bit is set: an invocation starts by clearing one word.
   U32 filled = 0;
   StringTableEntry names[Size];
   Dictionary::Entry* entries[Size];

   static U32 slotOf(StringTableEntry name) { return U32(uintptr_t(name) >> 4) & (Size - 1); }
   Dictionary::Entry* find(StringTableEntry name) const
   {
      const U32 slot = slotOf(name);
      return (filled >> slot & 1) && names[slot] == name ? entries[slot] : nullptr;
   }
   void remember(StringTableEntry name, Dictionary::Entry* entry)
   {
      const U32 slot = slotOf(name);
      filled |= 1u << slot;
      names[slot] = name;
      entries[slot] = entry;
   }
};

/// A local for a loop on the internal code: as the interpreter's selection finds it, when it is
/// there and holds a number or text of its own (not a binding).
Dictionary::Entry* findLoopLocal(void* context, StringTableEntry name)
{
   LocalVariableCache& locals = *static_cast<LocalVariableCache*>(context);
   Dictionary::Entry* entry = locals.find(name);
   if (!entry)
   {
      entry = gEvalState.currentFrame()->lookup(name);
      if (entry)
         locals.remember(name, entry);
   }
   return entry && entry->type < 0 ? entry : nullptr;
}

/// The plain dynamic fields an invocation has read or stored, by name, kept as the field reads and
/// stores keep their finds (rememberedField.h) and holding as those do: a loop's field reads and
/// stores go to their entries without the search of the thread's finds.
struct InvocationFieldFinds
{
   enum
   {
      Size = 8,
   };
   /// A slot is only read when its bit is set: an invocation starts by clearing one word.
   U32 filled = 0;
   RememberedField finds[Size];

   /// The name's own slot. The top bits of the product mix every bit of the address, so names the
   /// string table lays out side by side spread over the slots whatever the layout.
   static U32 slotOf(StringTableEntry name)
   {
      return U32((uintptr_t(name) * 0x9E3779B97F4A7C15ull) >> 61) & (Size - 1);
   }
   /// The slot a find of the name goes to: the one holding it, else the first free one from its
   /// own, else (all taken) its own.
   U32 slotFor(StringTableEntry name) const
   {
      const U32 own = slotOf(name);
      return !(filled >> own & 1) || finds[own].name == name ? own : slotAfter(name);
   }
   /// slotFor() of a name whose own slot another name holds. A name takes the first free slot
   /// after its own, and slots are never emptied within an invocation, so the search stops there.
   U32 slotAfter(StringTableEntry name) const
   {
      const U32 own = slotOf(name);
      for (U32 step = 1; step < Size; ++step)
      {
         const U32 slot = (own + step) & (Size - 1);
         if (!(filled >> slot & 1) || finds[slot].name == name)
            return slot;
      }
      return own;
   }
   /// The entry of the object's field of that plain name when a find kept here holds, else null.
   SimFieldDictionary::Entry* held(SimObject* object, StringTableEntry name) const
   {
      const U32 slot = slotOf(name);
      if (!(filled >> slot & 1))
         return nullptr;
      if (finds[slot].name != name)
         return heldDisplaced(object, name);
      return heldEntry(finds[slot], object, name);
   }
   /// held() of a name whose own slot another name holds.
   __attribute__((noinline)) SimFieldDictionary::Entry* heldDisplaced(SimObject* object,
                                                                      StringTableEntry name) const
   {
      const U32 slot = slotAfter(name);
      return (filled >> slot & 1) ? heldEntry(finds[slot], object, name) : nullptr;
   }
   /// Keeps the find of the field a read that missed here made or used.
   __attribute__((noinline)) void keep(SimObject* object, StringTableEntry name,
                                       SimFieldDictionary::Entry* entry)
   {
      const U32 slot = slotFor(name);
      holdEntry(finds[slot], object, name, entry);
      filled |= 1u << slot;
   }
   /// storePlainFieldInteger of a store that missed here, keeping the find it made or used.
   __attribute__((noinline)) void store(SimObject* object, StringTableEntry name, const char* text,
                                        U32 length, S32 integer)
   {
      const U32 own = slotOf(name);
      if ((filled >> own & 1) && finds[own].name != name)
         return storeDisplaced(object, name, text, length, integer);
      storeInto(own, object, name, text, length, integer);
   }
   /// store() of a name whose own slot another name holds.
   __attribute__((noinline)) void storeDisplaced(SimObject* object, StringTableEntry name, const char* text,
                                                 U32 length, S32 integer)
   {
      storeInto(slotAfter(name), object, name, text, length, integer);
   }
   void storeInto(U32 slot, SimObject* object, StringTableEntry name, const char* text, U32 length,
                  S32 integer)
   {
      if (storePlainFieldInteger(object, name, text, length, integer, finds[slot]))
         filled |= 1u << slot;
   }
};

/// The per-invocation state that opcodes share. The members that start as zero come first, side by
/// side, so that every call clears them in a few wide stores.
struct Invocation
{
   SimObject* currentObject = nullptr;
   SimObject* previousObject = nullptr;
   SimObject* newObject = nullptr;
   StringTableEntry field = nullptr;
   StringTableEntry previousField = nullptr;
   const char* pendingDoc = nullptr;
   const char* pendingClassDescription = nullptr;
   /// A script function's own frame, and the places of its locals' selections when it has them
   /// (FrameLayouts::places; null for top-level code and functions without locals).
   Dictionary* frame = nullptr;
   const U16* places = nullptr;
   /// The frame's places (Dictionary::slotArray), set with 'places'.
   Dictionary::Entry* slots = nullptr;
   /// The block running before this invocation.
   CodeBlock* savedRunning = nullptr;
   /// A number of this invocation's own, given when it first keeps a local in the table of joined
   /// names (0 until then).
   U64 number = 0;
   U32 failIp = 0;
   U32 loopCount = 0;
   S32 numberResult = 0;
   /// Set by a number store just before its text is stored ('storedWhole'): the text is that of
   /// 'storedInteger'.
   S32 storedInteger = 0;
   /// The stack levels at entry, restored at the end.
   U32 intBase = 0;
   U32 floatBase = 0;
   U32 stringFrameBase = 0;
   U32 stringStartBase = 0;
   /// The caller takes an integer result without its text; 'holdsNumber' once the result is
   /// 'numberResult' (see performCall).
   bool numberWanted = false;
   bool holdsNumber = false;
   bool storedWhole = false;
   /// Whether the debugger saw this invocation's frame pushed.
   bool reportFrame = false;

   CodeBlock* block;
   const char* strings;
   const F64* floats;
   // The index texts of the field selected and of the one before it, in the two buffers of
   // 'indexTexts' (a selection swaps them). Only the texts up to their terminators are meaningful;
   // the constructor empties them.
   char indexTexts[2][FieldIndexSize];
   char* fieldIndex = indexTexts[0];
   char* previousFieldIndex = indexTexts[1];
   char pendingClassName[ClassNameSize];
   ObjectCreationStack creation;
   LocalVariableCache locals;
   InvocationFieldFinds fieldFinds;

   Invocation() { fieldIndex[0] = previousFieldIndex[0] = pendingClassName[0] = 0; }
   // The index texts are found through pointers into the invocation itself.
   Invocation(const Invocation&) = delete;
   Invocation& operator=(const Invocation&) = delete;

   /// The place of the local a variable selection's identifier operand at 'ip' names, or -1.
   [[gnu::always_inline]] S32 slotAt(U32 ip) const { return places ? S32(places[ip]) - 1 : -1; }

   /// The local the identifier operand at 'ip' names, when it exists and this invocation knows it
   /// (by its place, or found before by name); null otherwise.
   [[gnu::always_inline]] Dictionary::Entry* knownLocal(const U32* code, U32 ip)
   {
      const S32 slot = slotAt(ip);
      return slot >= 0 ? slotEntry(U32(slot)) : locals.find(identifierAt(code, ip));
   }

   /// frame->slotEntry(slot), read through the kept array.
   Dictionary::Entry* slotEntry(U32 slot) const { return slots[slot].name ? &slots[slot] : nullptr; }

   /// An object selection (null: no object has the text or id): the object selected before is kept
   /// as the previous one. Returns the object.
   SimObject* selectObject(SimObject* object)
   {
      previousObject = currentObject;
      return currentObject = object;
   }

   /// A field selection: the field selected before is kept as the previous one.
   void selectField(StringTableEntry name)
   {
      previousField = field;
      // The selected index becomes the previous one; the other buffer takes the new (empty) one.
      std::swap(fieldIndex, previousFieldIndex);
      field = name;
      fieldIndex[0] = 0;
   }

   void forgetSelection()
   {
      currentObject = nullptr;
      previousObject = nullptr;
      previousField = nullptr;
      pendingDoc = nullptr;
      pendingClassDescription = nullptr;
   }

   /// Before code that may run scripts: the objects it names may be deleted there. Generated code
   /// selects its objects again afterwards.
   void forgetObjects()
   {
      currentObject = nullptr;
      previousObject = nullptr;
   }

   const char* fieldIndexOrNull(const char* index) const { return index[0] ? index : nullptr; }

   /// The component source: the previous object's previous field, else the string-stack top.
   const char* componentSource() const
   {
      if (previousObject && previousField)
         return previousObject->lookupFieldValue(previousField, fieldIndexOrNull(previousFieldIndex));
      return gStringStack.topText();
   }

   void readComponent(char* buffer)
   {
      const S32 index = componentIndex(field);
      const char* source = componentSource();
      if (index < 0 || !source || !*source)
         buffer[0] = 0;
      else
         copyWord(source, index, buffer, ValueBufferSize);
   }

   void writeComponent(Dictionary::Entry* variable)
   {
      const std::string value(gStringStack.topText(),
                              std::min<size_t>(gStringStack.topLength(), ValueBufferSize - 1));
      const S32 index = componentIndex(field);
      const bool toField = previousObject && previousField;
      if (index >= 0 && (toField || variable))
      {
         const char* old =
             toField ? previousObject->lookupFieldValue(previousField, fieldIndexOrNull(previousFieldIndex))
                     : variable->textValue();
         const std::string result = replaceWord(nonNull(old), index, value.c_str());
         if (!result.empty())
         {
            if (toField)
               previousObject->storeFieldValue(previousField, fieldIndexOrNull(previousFieldIndex),
                                               result.c_str());
            else
               variable->setStringValue(result.c_str());
         }
      }
      previousObject = nullptr;
   }

   void setDocBlock(const char* text)
   {
      pendingDoc = text;
      const char* tag = std::strstr(text, "@class");
      if (!tag)
         tag = std::strstr(text, "\\class");
      if (!tag)
         return;
      const char* word = tag + 7 <= text + std::strlen(text) ? tag + 7 : text + std::strlen(text);
      U32 length = 0;
      while (word[length] && word[length] != ' ' && word[length] != '\n' && length < ClassNameSize - 1)
         length++;
      std::memcpy(pendingClassName, word, length);
      pendingClassName[length] = 0;
      pendingClassDescription = word[length] ? word + length + 1 : word + length;
   }
};

/// LOAD_FIELD_FLOAT or LOAD_FIELD_INT of the selected object's field through the invocation's
/// finds: 'read' is the full read (floatOfField, intOfField), 'ofInteger' and 'ofText' its number
/// of a field holding a whole number or another text.
template<typename Number, typename Read, typename OfInteger, typename OfText>
[[gnu::always_inline]] inline Number readSelectedField(Invocation& state, Read read, OfInteger ofInteger,
                                                       OfText ofText)
{
   SimObject* object = state.currentObject;
   StringTableEntry field = state.field;
   if (state.fieldIndex[0])
      return read(object, field, state.fieldIndex);
   S32 integer;
   if (SimFieldDictionary::Entry* entry = state.fieldFinds.held(object, field))
   {
      if (!entry->value())
         return ofText("");
      return SimFieldDictionary::integerOf(entry, &integer) ? ofInteger(integer) : ofText(entry->value());
   }
   const char* text;
   SimFieldDictionary::Entry* kept;
   const bool isInteger = lookupPlainFieldInteger(object, field, &integer, &text, &kept);
   if (kept)
      state.fieldFinds.keep(object, field, kept);
   return isInteger ? ofInteger(integer) : ofText(text);
}

__attribute__((noinline)) F64 selectedFieldAsFloat(Invocation& state)
{
   return readSelectedField<F64>(state, floatOfField, wholeToFloat, stringToFloat);
}

__attribute__((noinline)) S32 selectedFieldAsInt(Invocation& state)
{
   return readSelectedField<S32>(
       state, intOfField, [](S32 integer) { return integer; }, ScriptNumbers::parseSaturatedInt);
}

/// storeFieldInteger of the whole number 'integer', whose text ('length' bytes) is 'text', into the
/// selected object's plain field, through the invocation's finds.
[[gnu::always_inline]] inline void storeSelectedWhole(Invocation& state, const char* text, U32 length,
                                                      S32 integer)
{
   SimObject* object = state.currentObject;
   StringTableEntry field = state.field;
   if (SimFieldDictionary::Entry* entry = state.fieldFinds.held(object, field))
   {
      storeEntryInteger(object, entry, text, length, integer);
      return;
   }
   state.fieldFinds.store(object, field, text, length, integer);
}

/// STORE_FIELD_* other than a text into an object's field: a whole number a number store left in
/// the state goes into the selected object's field beside its text, any value into the component
/// the selection names. Out of the dispatch loop, as the field reads are.
__attribute__((noinline)) void storeSelectedField(Invocation& state, Dictionary::Entry* variable)
{
   const bool whole = state.storedWhole;
   state.storedWhole = false;
   if (!state.currentObject)
      state.writeComponent(variable);
   else if (whole && !state.fieldIndex[0])
      storeSelectedWhole(state, gStringStack.topText(), gStringStack.topLength(), state.storedInteger);
   else if (whole)
      storeFieldInteger(state.currentObject, state.field, state.fieldIndex, gStringStack.topText(),
                        gStringStack.topLength(), state.storedInteger);
   else
      state.currentObject->storeFieldValue(state.field, state.fieldIndexOrNull(state.fieldIndex),
                                           gStringStack.topText());
}

/// The selected object's field: its text ('*text'), and whether that is a whole number as "%d"
/// writes it ('*whole').
inline bool selectedFieldWhole(Invocation& state, S32* whole, const char** text)
{
   return lookupFieldInteger(state.currentObject, state.field, state.fieldIndexOrNull(state.fieldIndex),
                             whole, text) &&
          writesAsInteger(*text);
}

/// LOAD_FIELD_STRING of the selected object's field right before a PUSH_ARG: a field holding a whole
/// number goes to the call as that number (as INT_TO_STRING hands one), its text written only where
/// it is read as one, and true is answered (the PUSH_ARG is done). Any other value is left as the top
/// text, as the load leaves it, for the PUSH_ARG to run.
__attribute__((noinline)) bool pushFieldArgument(Invocation& state)
{
   S32 whole;
   const char* text;
   if (selectedFieldWhole(state, &whole, &text) && whole > -StringStack::WholeArgumentLimit &&
       whole < StringStack::WholeArgumentLimit)
   {
      gStringStack.pushWholeArgument(whole);
      return true;
   }
   gStringStack.setText(text);
   return false;
}

/// LOAD_FIELD_STRING of the selected object's field (the words after it at 'ip'), the field's text
/// made the top. Right before a SELECT_OBJECT (`%a.b.c`) a field holding an object's id as "%d"
/// writes it selects that object by its id, as the id's text would, and true is answered (the
/// SELECT_OBJECT is done; its text is not written, as the words after a selection write the top
/// before they read it). Any other value, or an id of no object, is left as the top text for the
/// SELECT_OBJECT to run.
__attribute__((noinline)) bool loadSelectedField(Invocation& state, const U32* code, U32 ip)
{
   if (code[ip] != OP_SELECT_OBJECT || code[ip + 1] != OP_SELECT_FIELD)
   {
      gStringStack.setText(
          state.currentObject->lookupFieldValue(state.field, state.fieldIndexOrNull(state.fieldIndex)));
      return false;
   }
   S32 whole;
   const char* text;
   if (selectedFieldWhole(state, &whole, &text) && whole >= 0)
      if (SimObject* object = objectById(whole))
      {
         state.selectObject(object);
         return true;
      }
   gStringStack.setText(text);
   return false;
}

/// STORE_FIELD_STRING of the top text into the selected object's field: a plain field given a
/// whole number's text (an object's id read from a field or a local) takes it as a number's store
/// does, through the invocation's finds, and without its text being read again; any other store
/// goes as a text's.
__attribute__((noinline)) void storeSelectedText(Invocation& state)
{
   const char* text = gStringStack.topText();
   S32 whole;
   U32 length;
   if (!state.fieldIndex[0] && ScriptNumbers::parseShortIntegerOfLength(text, &whole, &length))
      storeSelectedWhole(state, text, length, whole);
   else
      state.currentObject->storeFieldValue(state.field, state.fieldIndexOrNull(state.fieldIndex), text);
}

/// The object a text variable's text selects, as SELECT_OBJECT finds it (an id's text, a name or a
/// path), out of line: the selections through numbers stay short.
__attribute__((noinline)) SimObject* objectOfTextLocal(const Dictionary::Entry* local)
{
   return lookupObjectText(local->textBuffer, true);
}

/// `%obj.field` with 'local' holding an object's id as a number, or a text naming an object as a
/// selection finds it (the text of an id, a name, a path), from the operand of its SELECT_VAR at
/// 'ip' (SELECT_VAR, LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD): the local, its object and the
/// field selected in one step, as the four words leave them (the local's text is not written: the
/// words after a selection write the top before they read it). False when no object is found: the
/// words then run as written (a component read of the text, or the missing object's message).
[[gnu::always_inline]] inline bool selectObjectField(Invocation& state, const U32* code, U32 ip,
                                                     Dictionary::Entry* local)
{
   SimObject* object;
   if (local->type == Dictionary::Entry::TypeInternalInt)
   {
      const S32 id = S32(local->ival);
      if (id < 0)
         return false;
      object = objectById(id);
   }
   else if (local->type == Dictionary::Entry::TypeInternalString)
      object = objectOfTextLocal(local);
   else
      return false;
   if (!object)
      return false;
   state.forgetSelection();
   gEvalState.currentVariable = local;
   state.selectObject(object);
   state.selectField(identifierAt(code, ip + 5));
   return true;
}

/// Whether the words after the SELECT_VAR at 'ip' make it `%obj.field` as selectObjectField takes
/// it. Inline: the selection of every local loaded asks it.
[[gnu::always_inline]] inline bool selectsObjectField(const U32* code, U32 ip)
{
   return code[ip + 3] == OP_LOAD_VAR_STRING && code[ip + 4] == OP_SELECT_OBJECT &&
          code[ip + 5] == OP_SELECT_FIELD;
}

/// Whether the words at 'ip' are `%obj.field` as selectObjectField takes them.
[[gnu::always_inline]] inline bool isObjectFieldSelection(const U32* code, U32 ip)
{
   return code[ip] == OP_SELECT_VAR && selectsObjectField(code, ip);
}

/// A field's index, its text ('length' bytes) cut to the room there is.
void selectFieldIndex(Invocation& state, const char* text, U32 length)
{
   if (length >= FieldIndexSize)
   {
      Con::errorPrintf("Array value truncated (was %u bytes long!)", length);
      length = FieldIndexSize - 1;
   }
   std::memcpy(state.fieldIndex, text, length);
   state.fieldIndex[length] = 0;
}

/// `%obj.field = <number>;` and `%obj.field[<number>] = <text>;` from the STRING_ADVANCE at 'ip' that
/// follows the number's text (the words after it select the field, isObjectFieldSelection), for the
/// whole number 'value' (the top text is its text). The field takes the number with its text, which
/// stays on the top as the store leaves it, and nothing is read back from the text; an index is taken
/// from the top, which then drops back to the text stored. Returns the ip after the store, or 'ip'
/// when the words must run as written.
__attribute__((noinline)) U32 storeWholeIntoField(Invocation& state, const U32* code, U32 ip, S32 value,
                                                  Dictionary::Entry** variable)
{
   if (code[ip + 9] != OP_STRING_DROP_REWIND)
      return ip;
   const bool indexed = code[ip + 10] == OP_SELECT_FIELD_INDEX && code[ip + 11] == OP_STRING_DROP_REWIND &&
                        code[ip + 12] == OP_STORE_FIELD_STRING;
   // The text stored lies below the index: the second drop must find the start saved before it.
   if (indexed ? gStringStack.startStackSize() <= std::max(state.stringStartBase, gStringStack.frameBase())
               : code[ip + 10] != OP_STORE_FIELD_STRING)
      return ip;
   Dictionary::Entry* local = state.knownLocal(code, ip + 2);
   if (!local || !selectObjectField(state, code, ip + 2, local))
      return ip;
   *variable = local;
   if (indexed)
   {
      selectFieldIndex(state, gStringStack.topText(), gStringStack.topLength());
      gStringStack.dropAndRewind();
      state.currentObject->storeFieldValue(state.field, state.fieldIndex, gStringStack.topText());
      ip += 2;
   }
   else
      storeSelectedWhole(state, gStringStack.topText(), gStringStack.topLength(), value);
   ip += 11;
   return code[ip] == OP_STRING_TO_NONE ? ip + 1 : ip;
}

/// `%r = f();` when the call's result is the whole number 'value' (whose text the string-stack top
/// holds unless the statement drops it): selects the variable as SELECT_VAR_CREATE at 'ip' does and stores
/// the number, as the store of that text would leave it. Returns the variable.
__attribute__((noinline)) Dictionary::Entry* storeWholeResult(Invocation& state, const U32* code, U32 ip,
                                                              S32 value)
{
   StringTableEntry name = identifierAt(code, ip + 1);
   state.forgetSelection();
   const S32 slot = state.slotAt(ip + 1);
   Dictionary::Entry* variable = slot >= 0 ? state.frame->addSlot(U32(slot)) : state.locals.find(name);
   if (!variable)
   {
      const bool global = name && name[0] == '$';
      variable = (global ? gEvalState.globalVars : *gEvalState.currentFrame()).add(name);
      if (!global)
         state.locals.remember(name, variable);
   }
   gEvalState.currentVariable = variable;
   if (!storeWholeQuickly(variable, value))
   {
      // The call may have left the text out, as the statement drops it.
      gStringStack.setInt(value);
      variable->setStringValue(gStringStack.topText());
   }
   return variable;
}

/// `%obj.field $= "text"`: the selected field's text compared with the constant where both stand.
__attribute__((noinline)) bool fieldTextIs(Invocation& state, const char* text)
{
   return textsEqualNoCase(
       nonNull(state.currentObject->lookupFieldValue(state.field, state.fieldIndexOrNull(state.fieldIndex))),
       text);
}

/// `%r = %obj.field;` from the LOAD_FIELD_STRING before the SELECT_VAR_CREATE at 'ip' (with its
/// STORE_VAR_STRING after it): a field holding a whole number as "%d" writes it goes into the
/// variable as that number, as a call's whole result does, so that an object's id read from a field
/// selects its object later without its text being read again. The field's text is left on the top
/// unless the statement of a function drops it. Returns the variable, or null (the top then holds
/// the field's text, as the load leaves it, and the words after it run as written).
__attribute__((noinline)) Dictionary::Entry* storeFieldIntoLocal(Invocation& state, const U32* code, U32 ip,
                                                                 bool inFunction)
{
   S32 whole;
   const char* text;
   if (!selectedFieldWhole(state, &whole, &text))
   {
      gStringStack.setText(text);
      return nullptr;
   }
   if (!inFunction || code[ip + 4] != OP_STRING_TO_NONE)
      gStringStack.setText(text);
   return storeWholeResult(state, code, ip, whole);
}

/// `%a.f = %b.g;` from the LOAD_FIELD_STRING before the STRING_ADVANCE at 'ip': a whole number the
/// field holds as "%d" writes it goes into the other field with its text, as a number's store
/// does. Returns where the words go on (see storeWholeIntoField); the top holds the field's text
/// for the words the store does not take.
__attribute__((noinline)) U32 storeFieldIntoField(Invocation& state, const U32* code, U32 ip,
                                                  Dictionary::Entry** variable)
{
   S32 whole;
   const char* text;
   const bool isWhole = selectedFieldWhole(state, &whole, &text);
   gStringStack.setText(text);
   return isWhole ? storeWholeIntoField(state, code, ip, whole, variable) : ip;
}

/// An object's field as the whole number its text writes, for a result handed back without text.
__attribute__((noinline)) bool wholeNumberOfField(SimObject* object, StringTableEntry field,
                                                  const char* index, S32* integer)
{
   const char* text;
   return lookupFieldInteger(object, field, index, integer, &text) && writesAsInteger(text);
}

/// Stores the 'count' arguments of 'argv' in the variables the function declaration at 'ip' names,
/// in the new frame; the frame's locals are remembered in 'locals'. Kept out of the dispatch loop.
/// The text of argv[i], written first where it is a whole number without its text.
inline const char* argumentText(const char** argv, U32 i, const StringStack::ArgumentWholes* wholes)
{
   if (wholes && (wholes->mask >> (i - 1) & 1))
      ScriptNumbers::formatInt(const_cast<char*>(argv[i]), wholes->values[i]);
   return argv[i];
}

/// bindArgument of argv[i]: a whole number without its text is bound as the number its text
/// reads as.
inline void bindArgumentAt(Dictionary::Entry* entry, const char** argv, U32 i,
                           const StringStack::ArgumentWholes* wholes)
{
   if (wholes && (wholes->mask >> (i - 1) & 1) && storeWholeQuickly(entry, wholes->values[i]))
      return;
   bindArgument(entry, argumentText(argv, i, wholes));
}

/// Stores the 'count' arguments of 'argv' in the variables the function declaration at 'ip' names,
/// in the new frame; the frame's locals are remembered in 'locals'. 'wholes' are the arguments
/// that are whole numbers without their texts (or null). Kept out of the dispatch loop.
__attribute__((noinline)) void bindArguments(const U32* code, U32 ip, U32 count, const char** argv,
                                             LocalVariableCache& locals, const FrameLayouts::Layout* layout,
                                             const StringStack::ArgumentWholes* wholes)
{
   Dictionary* frame = gEvalState.currentFrame();
   U32 i = 0;
   // The parameters in place go straight into their fresh places.
   if (layout && layout->parametersInPlace)
   {
      i = std::min(count, layout->parametersInPlace);
      if (wholes)
         frame->bindFreshSlots(argv + 1, i, wholes->mask, wholes->values + 1);
      else
         frame->bindFreshSlots(argv + 1, i, 0, nullptr);
   }
   for (; i < count; i++)
   {
      StringTableEntry variable = identifierAt(code, ip + 9 + 2 * i);
      if (variable && variable[0] == '$')
         gEvalState.globalVars.add(variable)->setStringValue(argumentText(argv, i + 1, wholes));
      else
      {
         // The parameters take the first places, but for a repeated name. A parameter with a
         // place is found by it, so only the others go into the cache of locals found by name.
         if (layout && i < layout->count && layout->names[i] == variable)
         {
            // A frame starts with its places empty, so the place is made here and holds nothing yet.
            if (Dictionary::Entry* bound = frame->slotEntry(i))
               bindArgumentAt(bound, argv, i + 1, wholes);
            else if (wholes && (wholes->mask >> i & 1))
               ScriptMachine::storeWholePlain(frame->addSlot(i), wholes->values[i + 1]);
            else
               bindFreshArgument(frame->addSlot(i), argv[i + 1]);
         }
         else
         {
            Dictionary::Entry* entry = frame->add(variable);
            bindArgumentAt(entry, argv, i + 1, wholes);
            locals.remember(variable, entry);
         }
      }
   }
}

/// The local a SELECT_VAR whose operand is at 'ip' selects as an index, or null (missing, or a
/// global).
inline Dictionary::Entry* localAt(const U32* code, U32 ip, Invocation& state)
{
   StringTableEntry indexName = identifierAt(code, ip);
   Dictionary::Entry* index = state.knownLocal(code, ip);
   if (!index && indexName && indexName[0] != '$' && state.slotAt(ip) < 0)
   {
      index = gEvalState.currentFrame()->lookup(indexName);
      if (index)
         state.locals.remember(indexName, index);
   }
   return index;
}

/// The local index of `%a[%i]`, for the words from the operand of its LOAD_IDENT at 'ip', or null.
inline Dictionary::Entry* indexLocal(const U32* code, U32 ip, Invocation& state)
{
   return localAt(code, ip + 4, state);
}

/// The local index of `%a[%i]`, for the words from the operand of its LOAD_IDENT at 'ip', when it
/// holds a number whose text as the load would write it is a whole number's ('value'): an
/// integer's, a float's that writes as one, or a text that is one. Null when it is missing or
/// holds anything else.
Dictionary::Entry* wholeIndexLocal(const U32* code, U32 ip, Invocation& state, S32* value)
{
   Dictionary::Entry* index = indexLocal(code, ip, state);
   return index && holdsWholeIndex(index, value) ? index : nullptr;
}

/// `%a[%i]` with "%a" an indexed base of the frame ('base') and %i a local holding a whole number
/// from 0 up to the frame's limit, for the words from the operand of its LOAD_IDENT at 'ip': the
/// element, selected by number as the selection of the joined name would select it, with that name
/// left on the stack as the joining would leave it. Null when the words must run as written (an
/// element read before it exists warns there).
__attribute__((noinline)) Dictionary::Entry* selectElement(const U32* code, U32 ip, Invocation& state,
                                                           U32 base, bool create)
{
   S32 value;
   if (!wholeIndexLocal(code, ip, state, &value) || value < 0 || value >= Dictionary::MaxElementIndex)
      return nullptr;
   Dictionary* frame = state.frame;
   Dictionary::Entry* element =
       create ? frame->addElement(base, U32(value)) : frame->elementEntry(base, U32(value));
   if (element)
      gStringStack.setJoined(frame->indexedBase(base), frame->indexedBaseLength(base), value);
   return element;
}

/// A global's element `$a[%i + 1]` by the text of its base below the string-stack top and the
/// index's number, as selectComputedElement selects a frame's; null when it must be selected by name
/// (a missing one read, which warns there).
Dictionary::Entry* selectComputedGlobal(const char* base, U32 length, S32 value, bool create)
{
   // A text holding a terminator is joined as written.
   if (std::memchr(base, 0, length))
      return nullptr;
   Dictionary::Entry* element =
       gEvalState.globalVars.globalArrays()->selectSpelt(base, length, U32(value), create);
   if (element)
      gStringStack.setIntAndRewind(value);
   return element;
}

/// `%a[...]` whose index is the whole number 'value' about to be written as text at 'ip' (a rewind
/// and the selection by the joined name follow), with the joining's base text below it on the
/// string stack: when that base is an indexed base of the frame, its element, with the joined name
/// left on the stack as the joining would leave it. Null when the selection must run as written (a
/// missing element read warns there).
__attribute__((noinline)) Dictionary::Entry* selectComputedElement(const U32* code, U32 ip, S32 value,
                                                                   U32 stringStartBase)
{
   const bool create = code[ip + 1] == OP_SELECT_VAR_BY_STRING_CREATE;
   if (value < 0 || value >= Dictionary::MaxElementIndex)
      return nullptr;
   Dictionary* frame = gEvalState.currentFrame();
   // The joining must have a start of its own to rewind to, as the rewind's check asks.
   if (gStringStack.startStackSize() <= std::max(stringStartBase, gStringStack.frameBase()))
      return nullptr;
   U32 length, base;
   const char* below = gStringStack.textBelowTop(&length);
   if (length && below[0] == '$')
      return selectComputedGlobal(below, length, value, create);
   if (!length || below[0] != '%' || !frame->hasIndexedBases() || !frame->indexedBaseOf(below, length, &base))
      return nullptr;
   Dictionary::Entry* element =
       create ? frame->addElement(base, U32(value)) : frame->elementEntry(base, U32(value));
   // The base matched the text below the top in full, so that text holds no terminator.
   if (element)
      gStringStack.setIntAndRewind(value);
   return element;
}

/// Whether the words at 'at' compare the text loaded before them with a constant (`... $= "text"`).
inline bool comparesWithConstant(const U32* code, U32 at)
{
   return code[at] == OP_STRING_ADVANCE_NUL && code[at + 1] == OP_LOAD_STRING_CONST &&
          code[at + 3] == OP_STRING_COMPARE;
}

/// Whether the words at 'at' are a case test (`%v $= "text"` with its branch) after the test whose
/// branch word is at 'branch', selecting the local 'variable' as the interpreter would.
bool isCaseTestOf(const U32* code, U32 codeSize, U32 branch, U32 at, Dictionary::Entry* variable,
                  Invocation& state)
{
   return at > branch && at + 10 <= codeSize && code[at] == OP_SELECT_VAR &&
          code[at + 3] == OP_LOAD_VAR_STRING && comparesWithConstant(code, at + 4) &&
          code[at + 8] == OP_JUMP_IF_INT_FALSE && state.knownLocal(code, at + 1) == variable;
}

/// The case tests that follow a failing one at a branch word, as skipFailingCaseTests found them
/// once: their constants' offsets and their branch words. It holds while no breakpoint was armed
/// and no block made ready since (either may have changed the words), for the same block words,
/// and only for tests that select the failing test's local by its place in the frame, which every
/// invocation of the function finds as the same local.
struct CaseChain
{
   enum
   {
      MaxTests = 16,
   };
   const U32* site = nullptr;
   U32 armings = 0;
   U32 count = 0;
   /// The words after the last test kept may hold more tests.
   bool truncated = false;
   U32 constants[MaxTests];
   U32 branches[MaxTests];
   /// Each constant as caseKey packs it, or LongCaseKey for a constant too long to pack.
   U64 keys[MaxTests];
};
const U64 LongCaseKey = ~U64(0);

/// Packs a text of at most seven characters, lowered as textsEqualNoCase lowers them, into 'key'
/// (the bytes after the text are zero, so two texts pack alike exactly when textsEqualNoCase finds
/// them equal); false for a longer text, which never equals a packed one. Reads up to the terminator.
inline bool caseKey(const char* text, U64* key)
{
   U64 packed = 0;
   for (U32 i = 0; i < 8; i++)
   {
      const char c = text[i];
      if (!c)
      {
         *key = packed;
         return true;
      }
      if (i == 7)
         return false;
      packed |= U64(U8(toLowerAscii(c))) << (8 * i);
   }
   return false;
}
const U32 CaseChainSlots = 64;
CaseChain sCaseChains[CaseChainSlots];

/// A text converted in place may be a kept chain's constant: every chain is read again.
void forgetCaseChains()
{
   for (CaseChain& chain : sCaseChains)
      chain.site = nullptr;
}

CaseChain& caseChainSlot(const U32* site)
{
   const uintptr_t key = reinterpret_cast<uintptr_t>(site);
   return sCaseChains[((key >> 2) ^ (key >> 9)) & (CaseChainSlots - 1)];
}

/// Records the chain of case tests after the failing test whose branch word is at 'branch', when
/// that test selects its local by a place; false when the chain cannot be kept.
bool recordCaseChain(CaseChain& chain, const U32* code, U32 codeSize, U32 branch, Dictionary::Entry* variable,
                     Invocation& state)
{
   // The failing test's own selection: the words of a case test end at its branch.
   if (branch < 8 || code[branch - 8] != OP_SELECT_VAR || state.slotAt(branch - 7) < 0)
      return false;
   const S32 place = state.slotAt(branch - 7);
   chain.site = code + branch;
   chain.armings = CodeBlock::breakpointArmings();
   chain.count = 0;
   chain.truncated = false;
   for (U32 at = code[branch + 1]; isCaseTestOf(code, codeSize, branch, at, variable, state);
        at = code[branch + 1])
   {
      // A test of the same local by another way, or past the room: the words are read there.
      if (state.slotAt(at + 1) != place || chain.count == CaseChain::MaxTests)
      {
         chain.truncated = true;
         break;
      }
      chain.constants[chain.count] = code[at + 6];
      if (!caseKey(state.strings + code[at + 6], &chain.keys[chain.count]))
         chain.keys[chain.count] = LongCaseKey;
      branch = at + 8;
      chain.branches[chain.count++] = branch;
   }
   return true;
}

/// The case tests that follow a failing one (`%v $= "text"` with its branch, as each case of a
/// switch$ and each test of an else-if chain on one variable compiles) are run here while they test
/// the same local holding text: 'branch' is the failing test's branch word; the branch word of the
/// last test run is returned, with 'holds' set when that test held. Each test is exactly the words
/// the interpreter would run (a breakpoint on one replaces its first word and ends the run here),
/// with the same effect: the selection made again, the comparison's empty text left on the stack.
/// The chain after a branch word is read once and kept (CaseChain), so a test costs its comparison.
__attribute__((noinline)) U32 skipFailingCaseTests(const U32* code, U32 codeSize, U32 branch,
                                                   Dictionary::Entry* variable, Invocation& state,
                                                   bool* holds)
{
   const char* text = variable->textBuffer;
   CaseChain& chain = caseChainSlot(code + branch);
   if (state.places && ((chain.site == code + branch && chain.armings == CodeBlock::breakpointArmings()) ||
                        recordCaseChain(chain, code, codeSize, branch, variable, state)))
   {
      if (chain.count)
         state.forgetSelection();
      // The variable's text is packed once; each test is then one comparison of keys (a long text
      // is only compared with the long constants, in full).
      U64 textKey = 0;
      const bool shortText = caseKey(text, &textKey);
      for (U32 i = 0; i < chain.count; i++)
         if (shortText
                 ? chain.keys[i] == textKey
                 : chain.keys[i] == LongCaseKey && textsEqualNoCase(text, state.strings + chain.constants[i]))
         {
            CodeBlock::sCaseTestsRunTogether += i + 1;
            *holds = true;
            return chain.branches[i];
         }
      CodeBlock::sCaseTestsRunTogether += chain.count;
      if (chain.count)
         branch = chain.branches[chain.count - 1];
      if (!chain.truncated)
         return branch;
   }
   for (;;)
   {
      const U32 at = code[branch + 1];
      if (!isCaseTestOf(code, codeSize, branch, at, variable, state))
         return branch;
      state.forgetSelection();
      branch = at + 8;
      CodeBlock::sCaseTestsRunTogether++;
      if (textsEqualNoCase(text, state.strings + code[at + 6]))
      {
         *holds = true;
         return branch;
      }
   }
}

/// Keeps the local 'variable' in its record of the table of joined names for this invocation.
void keepIndexedLocal(ScriptMachine::KeptVariable* kept, Dictionary::Entry* variable, Invocation& state)
{
   kept->variable = variable;
   kept->invocation = invocationNumber(&state.number);
}

/// The local this invocation last selected by a joined name, or null.
Dictionary::Entry* keptLocal(const ScriptMachine::KeptVariable* kept, const Invocation& state)
{
   return kept && state.number && kept->invocation == state.number
              ? static_cast<Dictionary::Entry*>(kept->variable)
              : nullptr;
}

/// Copies the text so it survives frames being popped below it.
StringTableEntry internDoc(const char* text)
{
   return text ? gInternTable->intern(text, true) : nullptr;
}

void declareFunction(CodeBlock* block, const U32* code, U32 ip, Invocation& state)
{
   StringTableEntry name = identifierAt(code, ip);
   StringTableEntry nameSpace = identifierAt(code, ip + 2);
   StringTableEntry package = identifierAt(code, ip + 4);
   const U32 flags = code[ip + 6];
   Namespace* ns = Namespace::obtain(nameSpace, package);
   ns->addFunction(name, block, (flags & 1) ? ip : 0, internDoc(state.pendingDoc), flags >> 1);
   if (state.pendingClassDescription)
   {
      StringTableEntry className = gInternTable->findExisting(state.pendingClassName);
      if (className && className == ns->mName)
      {
         ns->setUsage(internDoc(state.pendingClassDescription));
         state.pendingClassDescription = nullptr;
      }
   }
   state.pendingDoc = nullptr;
}

/// Prints the "Entering" line of a traced call.
void traceEntry(StringTableEntry package, Namespace* ns, StringTableEntry name, U32 count, const char** argv)
{
   std::string line = "Entering ";
   if (package)
      line += std::string("[") + package + "]";
   if (ns && ns->mName)
      line += std::string(ns->mName) + "::" + nonNull(name) + "(";
   else
      line += std::string(nonNull(name)) + "(";
   for (U32 i = 0; i < count; i++)
   {
      if (i)
         line += ", ";
      line += argv[i + 1];
   }
   line += ")";
   line.resize(std::min<size_t>(line.size(), 1023));
   Con::normalPrintf("%s", line.c_str());
}

void traceExit(StringTableEntry package, Namespace* ns, StringTableEntry name, const char* result)
{
   std::string prefix = "Leaving ";
   if (package)
      prefix += std::string("[") + package + "]";
   if (ns && ns->mName)
      Con::normalPrintf("%s%s::%s() - return %s", prefix.c_str(), ns->mName, nonNull(name), result);
   else
      Con::normalPrintf("%s%s() - return %s", prefix.c_str(), nonNull(name), result);
}

/// Closes the foreach loops an invocation left open and puts 'result' on the string-stack top.
const char* closeLoops(U32 count, const char* result)
{
   const std::string kept(result);
   for (; count; count--)
   {
      gIterators[--gIteratorCount] = IteratorRecord();
      gStringStack.rewind();
   }
   gStringStack.setText(kept.c_str());
   return gStringStack.topText();
}

/// Lookups remembered by call site: what 'name' found from 'scope' (a namespace, or the namespace
/// name of a CALL_RESOLVE) while the namespaces' change count was 'changeCount'. The site only picks
/// the slot; the key is the whole lookup, so a slot another site took just misses.
struct CallSiteLookup
{
   U32 changeCount = 0;
   /// The call kind, or CallKindResolve for CALL_RESOLVE.
   U32 kind = 0;
   const void* scope = nullptr;
   StringTableEntry name = nullptr;
   NamespaceEntry* entry = nullptr;
};

enum
{
   CallSiteSlots = 1024,
   CallKindResolve = 0xFF,
};
CallSiteLookup sCallSites[CallSiteSlots];

CallSiteLookup& callSiteSlot(const U32* code, U32 ip)
{
   const uintptr_t key = reinterpret_cast<uintptr_t>(code + ip);
   return sCallSites[((key >> 2) ^ (key >> 12)) & (CallSiteSlots - 1)];
}

/// The finds of plain globals by the place of their selection's operand: the site only picks the
/// slot, which holds the find of one name (findGlobal checks it).
const U32 GlobalSiteSlots = 2048;
GlobalFind sGlobalSites[GlobalSiteSlots];

GlobalFind& globalSiteSlot(const U32* code, U32 ip)
{
   const uintptr_t key = reinterpret_cast<uintptr_t>(code + ip);
   return sGlobalSites[((key >> 2) ^ (key >> 13)) & (GlobalSiteSlots - 1)];
}

/// The lookup entryAtSite makes when the site's slot does not hold it; out of line, so that a hit
/// saves no registers.
__attribute__((noinline)) NamespaceEntry* lookUpAtSite(CallSiteLookup& slot, U32 changeCount, U32 kind,
                                                       Namespace* ns, StringTableEntry name)
{
   NamespaceEntry* entry = kind == CallParent ? ns->parentEntryNamed(name) : ns->entryNamed(name);
   slot = CallSiteLookup{changeCount, kind, ns, name, entry};
   return entry;
}

/// Namespace::entryNamed (or parentEntryNamed for a Parent call), remembered at the call site at 'ip'.
inline NamespaceEntry* entryAtSite(const U32* code, U32 ip, U32 kind, Namespace* ns, StringTableEntry name)
{
   CallSiteLookup& slot = callSiteSlot(code, ip);
   const U32 changeCount = Namespace::changeCount();
   if (slot.changeCount == changeCount && slot.kind == kind && slot.scope == ns && slot.name == name)
      return slot.entry;
   return lookUpAtSite(slot, changeCount, kind, ns, name);
}

/// The function a CALL_RESOLVE names, or null after the warning.
NamespaceEntry* resolveCall(CodeBlock* block, const U32* code, U32 ip)
{
   StringTableEntry functionName = identifierAt(code, ip);
   StringTableEntry nameSpace = identifierAt(code, ip + 2);
   CallSiteLookup& slot = callSiteSlot(code, ip);
   const U32 changeCount = Namespace::changeCount();
   if (slot.changeCount == changeCount && slot.kind == CallKindResolve && slot.scope == nameSpace &&
       slot.name == functionName && slot.entry)
      return slot.entry;
   Namespace* ns = nameSpace ? Namespace::findExisting(nameSpace) : Namespace::global();
   NamespaceEntry* entry = ns ? ns->entryNamed(functionName) : nullptr;
   // Namespaces are made on first use, which leaves the change count as it is: only finds are kept.
   if (entry)
      slot = CallSiteLookup{changeCount, CallKindResolve, nameSpace, functionName, entry};
   else
      Con::warnPrintf("%s: Unable to find function %s%s%s", block->describeLocation(ip - 1),
                      nonNull(nameSpace), nameSpace ? "::" : "", nonNull(functionName));
   return entry;
}

/// The ip performCall returns when a number result finds its stack full.
const U32 CallDamagedIp = ~0u;

bool pushIntResult(S64 value)
{
   if (gIntStackTop + 1 >= ValueStackSize)
      return false;
   gIntStack[++gIntStackTop] = value;
   return true;
}

bool pushFloatResult(F64 value)
{
   if (gFloatStackTop + 1 >= ValueStackSize)
      return false;
   gFloatStack[++gFloatStackTop] = value;
   return true;
}

/// Clears a failed call: its arguments go, its result is empty.
void dropCall(SimObject* savedThis, SimObject* heldObject)
{
   gStringStack.popFrame();
   gStringStack.setText("");
   gEvalState.thisObject = savedThis;
   if (heldObject)
      heldObject->releaseHold();
}

/// A CALL or CALL_RESOLVE as the calling invocation hands it to performCall: one record in the
/// caller's frame, read where a part of the call needs it, in place of many arguments.
struct CallRequest
{
   CodeBlock* block;
   const U32* code;
   /// The function CALL_RESOLVE found; null for the other calls.
   NamespaceEntry* entry;
   /// The calling function's namespace and name.
   Namespace* thisNamespace;
   StringTableEntry functionName;
   bool noCalls;
   /// The calling function may hand back a number and returns this result as it is.
   bool passNumber;
   /// The call is in a function's body.
   bool inFunction;
   /// Out: the result is gNumberResultValue, without its text.
   bool numberHeld;
};

/// The object of a method call (argv[1]), made the current object and held while the call runs
/// (the call may delete it), with the function the call runs in '*entry': null when the object's
/// namespaces lack it or '*routed' (the call went to the object's components). 'site' is the
/// call's operand ip. No object: the warning is printed, the call's frame closed with an empty
/// result, and null returned.
[[gnu::always_inline]] inline SimObject* methodObjectForCall(const CallRequest& call, U32 site,
                                                             StringTableEntry calledName, U32 argc,
                                                             const char** argv,
                                                             StringStack::ArgumentWholes& wholes,
                                                             NamespaceEntry** entry, bool* routed)
{
   SimObject* object = nullptr;
   if (argc > 1)
   {
      // An id held as a number finds its object as its text would.
      if ((wholes.mask & 1) && wholes.values[1] >= 0)
         object = objectById(wholes.values[1]);
      else
      {
         StringStack::writeWholeTexts(argv, wholes);
         object = lookupObjectText(argv[1]);
      }
   }
   if (!object)
   {
      StringStack::writeWholeTexts(argv, wholes);
      Con::warnPrintf("%s: Unable to find object: '%s' attempting to call function '%s'",
                      call.block->describeLocation(site - 2), argc > 1 ? argv[1] : "", nonNull(calledName));
      gStringStack.popFrame();
      gStringStack.setText("");
      return nullptr;
   }
   gEvalState.thisObject = object;
   object->acquireHold();
   S32 routing = 0;
   *routed = object->handlesConsoleMethod(calledName, &routing) && routing == -2;
   if (*routed)
      StringStack::writeWholeTexts(argv, wholes);
   if (*routed && !Con::routeToComponents(object, S32(argc), argv))
      *entry = nullptr;
   else
      *entry = object->getNamespace()
                   ? entryAtSite(call.code, site, CallMethod, object->getNamespace(), calledName)
                   : nullptr;
   return object;
}

/// A call that finds no function to run (or may run none): the "Unknown command" warning unless
/// the calls are off or the call went to the object's components, then the call dropped.
__attribute__((noinline, cold)) void refuseCall(const CallRequest& call, U32 callIp,
                                                StringTableEntry calledName, U32 callKind, bool routed,
                                                SimObject* savedThis, SimObject* heldObject)
{
   if (!call.noCalls && !routed)
   {
      if (calledName && strcasecmp(calledName, "delete") == 0)
         Con::warnPrintf("WTF");
      Con::warnPrintf("%s: Unknown command %s.", call.block->describeLocation(callIp), nonNull(calledName));
      if (callKind == CallMethod)
      {
         SimObject* object = gEvalState.thisObject;
         Con::warnPrintf("  Object %s(%d) %s", nonNull(object->getName()), S32(object->getId()),
                         Con::namespaceChainText(object->getNamespace()));
      }
   }
   dropCall(savedThis, heldObject);
}

/// performCall's call of the native function 'entry' ('ip' at the word after the call): its
/// checks, the call, its result placed and the call's frame closed. Returns the ip to go on at,
/// or CallDamagedIp.
inline bool endsCaseTest(const U32* code, U32 codeSize, U32 at);
U32 runCallCaseTests(const U32* code, U32 codeSize, U32 ip, U32 callIp, U32 argc, const char* result,
                     const char* strings);

[[gnu::always_inline]] inline U32 callNativeEntry(const CallRequest& call, U32 ip, NamespaceEntry* entry,
                                                  StringTableEntry calledName, U32 callArgc,
                                                  const char** callArgv, StringStack::ArgumentWholes& wholes,
                                                  SimObject* savedThis, SimObject* heldObject)
{
   CodeBlock* const block = call.block;
   const U32* const code = call.code;
   const U32 callIp = ip - 6;
   // Native functions read their arguments as texts; those that read one as a number may take a
   // whole number's value from the call's record.
   const StringStack::NativeCall nativeCall{callArgv, wholes.mask, wholes.values, wholes.referenced};
   StringStack::writeWholeTexts(callArgv, wholes);
   const char* nsName = entry->mNamespace ? entry->mNamespace->displayName() : "";
   if (entry->mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript,
                             "%s: %s::%s - attempting to call tools only function from outside of tools.",
                             block->describeLocation(callIp), nsName, nonNull(calledName));
      dropCall(savedThis, heldObject);
      return ip;
   }
   if ((entry->mMinArgs && S32(callArgc) < entry->mMinArgs) ||
       (entry->mMaxArgs && S32(callArgc) > entry->mMaxArgs))
   {
      const char* location = block->describeLocation(callIp);
      Con::warnPrintfOfKind(ConsoleLogKindScript,
                            "%s: %s::%s - wrong number of arguments (got %i, expected min %i and max %i).",
                            location, nsName, nonNull(calledName), S32(callArgc), S32(entry->mMinArgs),
                            S32(entry->mMaxArgs));
      Con::warnPrintfOfKind(ConsoleLogKindScript, "%s: usage: %s", location, entry->usageLine().chars());
      dropCall(savedThis, heldObject);
      return ip;
   }

   SimObject* object = gEvalState.thisObject;
   const S32 count = S32(callArgc);
   const U32 nextOpcode = code[ip];
   bool room = true;
   // Without whole numbers or texts read in place the record is left as it is: it names another
   // call's vector.
   const bool recorded = (nativeCall.mask | nativeCall.referenced) != 0;
   const StringStack::NativeCall outerCall =
       recorded ? StringStack::enterNativeCall(nativeCall) : StringStack::NativeCall();
   const NativeResult result = callNative(*entry, object, count, callArgv);
   gStringStack.popFrame();
   switch (result.kind)
   {
   case NativeResult::Text:
   {
      // An object's id that is the object of a method call (`%set.getObject(%i).step()`) goes as
      // the whole number it is, as a constant does: the call finds its object and binds it without
      // reading a text.
      S32 whole;
      if (nextOpcode == OP_PUSH_ARG && code[ip + 1] == OP_CALL && code[ip + 6] == CallMethod &&
          gStringStack.startStackSize() == gStringStack.frameBase() &&
          ScriptMachine::writesAsInteger(result.text) &&
          ScriptNumbers::parseShortInteger(result.text, &whole))
      {
         gStringStack.pushWholeArgument(whole);
         ip++;
         break;
      }
      if (entry->mSameForSameTexts && endsCaseTest(code, block->codeSize, ip))
      {
         ip = runCallCaseTests(code, block->codeSize, ip, callIp, callArgc, result.text,
                               call.inFunction ? block->functionStrings : block->globalStrings);
         break;
      }
      gStringStack.setText(result.text);
      break;
   }
   case NativeResult::Integer:
   case NativeResult::Float:
      if (nextOpcode == OP_STRING_TO_INT)
      {
         ip++;
         room = pushIntResult(nativeAsInt(result));
      }
      else if (nextOpcode == OP_STRING_TO_FLOAT)
      {
         ip++;
         room = pushFloatResult(nativeAsFloat(result));
      }
      else if (nextOpcode == OP_STRING_TO_NONE)
         ip++;
      else if (result.kind == NativeResult::Integer)
         gStringStack.setInt(result.integer);
      else
         gStringStack.setFloat(result.number);
      break;
   case NativeResult::Nothing:
      gStringStack.setText("");
      if (nextOpcode != OP_STRING_TO_NONE && Con::readBoolVariable("$Con::warnVoidAssignment", true))
         Con::warnPrintf("%s: Call to %s in %s uses result of void function call.",
                         block->describeLocation(callIp), nonNull(calledName), nonNull(call.functionName));
      break;
   }
   if (recorded)
      StringStack::leaveNativeCall(outerCall);
   gEvalState.thisObject = savedThis;
   if (heldObject)
      heldObject->releaseHold();
   return room ? ip : CallDamagedIp;
}

} // namespace

const char* interpretCall(NamespaceEntry* entry, StringTableEntry calledName, U32 argc, const char** argv,
                          StringStack::ArgumentWholes* wholes, bool numberWanted)
{
   gNumberResultWanted = numberWanted;
   gArgumentWholes = wholes;
   return entry->mCode->interpret(entry->mFunctionOffset, calledName, entry->mNamespace, argc, argv, false,
                                  entry->mPackage, -1);
}

namespace
{
/// How the words at 'ip', after a call, take its result.
struct ResultUse
{
   bool converted;
   /// `%r = f();`: a whole-number result goes into the variable as a number.
   bool stored;
   /// `%r = f();` in a function keeps no text of a whole-number result.
   bool storedAndDropped;
   /// A script function is asked for a whole-number result without its text.
   bool wanted;
};

[[gnu::always_inline]] inline ResultUse resultUseAt(const CallRequest& call, U32 ip)
{
   const U32* const code = call.code;
   const U32 nextOpcode = code[ip];
   ResultUse use;
   use.converted = nextOpcode == OP_STRING_TO_INT || nextOpcode == OP_STRING_TO_FLOAT;
   use.stored = nextOpcode == OP_SELECT_VAR_CREATE && code[ip + 3] == OP_STORE_VAR_STRING;
   use.storedAndDropped =
       call.inFunction && use.stored && ip + 4 < call.block->codeSize && code[ip + 4] == OP_STRING_TO_NONE;
   // `%obj.field = f();` stores a whole-number result with its text, as a number's store does.
   const bool intoField = nextOpcode == OP_STRING_ADVANCE && isObjectFieldSelection(code, ip + 1);
   use.wanted =
       use.converted || use.stored || intoField || (call.passNumber && nextOpcode == OP_RETURN_STRING);
   return use;
}

/// Places the result of a script function's call, whose words after it at 'ip' take it as 'use'
/// says: the text 'returned', the whole number gNumberResultValue written ('wholeUnwritten'), or
/// that number without its text (gNumberResultHeld): stored, converted (the conversion's word is
/// consumed) or else held for the caller ('call.numberHeld'). Returns the ip to go on at, or
/// CallDamagedIp.
U32 placeCalledResult(CallRequest& call, const ResultUse& use, U32 ip, const char* returned,
                      bool wholeUnwritten)
{
   bool room = true;
   if (!gNumberResultHeld)
   {
      if (wholeUnwritten)
         gStringStack.setInt(gNumberResultValue);
      else
         gStringStack.setText(returned);
   }
   else if (use.stored)
   {
      // The text stays on the top as the store leaves it, unless the statement drops it there;
      // the store itself takes the number.
      if (!use.storedAndDropped)
         gStringStack.setInt(gNumberResultValue);
      call.numberHeld = true;
   }
   else if (!use.converted)
      call.numberHeld = true;
   else
   {
      // As the conversion reads the integer's text.
      room = call.code[ip++] == OP_STRING_TO_INT ? pushIntResult(S64(U32(gNumberResultValue)))
                                                 : pushFloatResult(F64(F32(gNumberResultValue)));
   }
   gNumberResultHeld = false;
   return room ? ip : CallDamagedIp;
}

/// Runs the call of the CALL or CALL_RESOLVE words at 'ip' (just after the opcode) with the
/// arguments of the innermost string-stack frame, and closes that frame. The result is the
/// string-stack top, or a number on its stack when the next word converts it (that word is then
/// consumed). With 'passNumber' (the calling function may hand back a number and returns this
/// result as it is) a script function's number result is not made text: 'numberHeld' then
/// answers true and the result is in gNumberResultValue. In a function's body ('inFunction')
/// `%r = f();` makes no text of a whole-number result: nothing reads the top after a statement
/// there (top-level code returns its last text, so it is always made there). The stack
/// tops are in their globals. Returns the ip to go on at, or CallDamagedIp. The call of a
/// script function runs here; the method's object and the native call are parts of their own,
/// inlined (out of line they cost more than they save), and the refusals are out of line.
U32 performCall(CallRequest& call, U32 ip)
{
   const U32* const code = call.code;
   const U32 callIp = ip - 1;
   const U32 site = ip + 1;
   StringTableEntry calledName = identifierAt(code, ip);
   const U32 callKind = code[ip + 4];
   ip += 5;
   recordFrameIp(call.block, callIp);
   NamespaceEntry* entry = call.entry;
   // This call's own vector: nested calls reuse the string stack's.
   const char* callArgv[StringStack::MaxArgs];
   // Whole numbers among the arguments have no text yet: what reads them as texts writes them first.
   StringStack::ArgumentWholes wholes;
   U32 callArgc = gStringStack.copyArguments(calledName, callArgv, &wholes);
   // A variable's own text goes as it is only to a function that reads texts where they are.
   if (wholes.referenced && !(callKind == CallFunction && entry && entry->mReadsTextsOnly))
      StringStack::writeReferencedTexts(callArgv, wholes);

   SimObject* savedThis = gEvalState.thisObject;
   // The object of a method call, held while the call runs.
   SimObject* heldObject = nullptr;
   // A method routed to the object's components prints no "Unknown command" when the object lacks it.
   bool routed = false;
   if (callKind == CallFunction && !entry)
      entry = entryAtSite(code, site, CallFunction, Namespace::global(), calledName);
   else if (callKind == CallMethod)
   {
      heldObject = methodObjectForCall(call, site, calledName, callArgc, callArgv, wholes, &entry, &routed);
      if (!heldObject)
         return ip;
   }
   else if (callKind == CallParent)
      entry =
          call.thisNamespace ? entryAtSite(code, site, CallParent, call.thisNamespace, calledName) : nullptr;

   if (__builtin_expect(!entry || call.noCalls, 0))
   {
      refuseCall(call, callIp, calledName, callKind, routed, savedThis, heldObject);
      return ip;
   }
   if (entry->mType != NamespaceEntry::ConsoleFunctionType)
   {
      // `%obj.call(%method, ...)` of a script method is made here as the method call.
      NamespaceEntry* const named =
          callKind == CallMethod && !routed && !wholes.referenced && entry->callsByName()
              ? Con::methodCallByName(heldObject, &calledName, &callArgc, callArgv, &wholes.mask,
                                      wholes.values)
              : nullptr;
      if (!named)
         return callNativeEntry(call, ip, entry, calledName, callArgc, callArgv, wholes, savedThis,
                                heldObject);
      entry = named;
   }

   const char* returned = "";
   bool wholeUnwritten = false;
   const ResultUse use = resultUseAt(call, ip);
   gNumberResultHeld = false;
   if (entry->mFunctionOffset && entry->mCode)
   {
      const bool converted = use.converted;
      const bool wanted = use.wanted;
      bool ran = false;
      // A script function whose body is number work only runs on the internal code when it can,
      // with its result as interpret would give it. A whole-number result not taken as a number
      // comes back unwritten: its text is written below. A function whose code never runs whole
      // sends its later calls straight to the interpreter, as every call goes while the
      // compiled form is off.
      if (!entry->mNeverWhole && ScriptMachine::sCompiledForm)
      {
         ScriptMachine::WholeCall whole{.block = entry->mCode,
                                        .thisNamespace = entry->mNamespace,
                                        .argv = callArgv,
                                        .wholes = wholes.values,
                                        .methodObject = heldObject,
                                        .offset = entry->mFunctionOffset,
                                        .argc = callArgc,
                                        .wholeMask = wholes.mask,
                                        .depthLeft = scriptRunsLeft(),
                                        .numberWanted = wanted};
         ran = ScriptMachine::runWhole(whole);
         if (ran)
         {
            // A returned constant is its text, as the interpreter returns it, unless converted.
            const bool written = whole.numberWritten && !converted;
            if (whole.wholeUnwritten || (written && whole.numberHeld))
               wholeUnwritten = true;
            else
               returned = whole.text;
            gNumberResultHeld = whole.numberHeld && !written;
            gNumberResultValue = whole.number;
         }
         else
            entry->mNeverWhole = whole.neverWhole;
      }
      if (!ran)
         returned =
             interpretCall(entry, calledName, callArgc, callArgv, wholes.mask ? &wholes : nullptr, wanted);
   }
   gStringStack.popFrame();
   ip = placeCalledResult(call, use, ip, returned, wholeUnwritten);
   gEvalState.thisObject = savedThis;
   if (heldObject)
      heldObject->releaseHold();
   return ip;
}

enum CallOutcome
{
   CallGoesOn,
   /// The callee's number is the caller's result too: the next word returns it (state.numberResult).
   CallReturnsNumber,
   CallDamaged,
};

/// A call's result placed by performCall at '*ip' (or CallDamagedIp) taken on: a whole number held
/// goes into the variable or field the words after it store it in, or is returned as it is.
[[gnu::always_inline]] inline CallOutcome takeCallResult(Invocation& state, const CallRequest& call, U32* ip,
                                                         Dictionary::Entry** variable)
{
   const U32* const code = call.code;
   if (*ip == CallDamagedIp)
      return CallDamaged;
   if (!call.numberHeld)
      return CallGoesOn;
   if (code[*ip] == OP_SELECT_VAR_CREATE)
   {
      *variable = storeWholeResult(state, code, *ip, gNumberResultValue);
      *ip += 4;
      return CallGoesOn;
   }
   if (code[*ip] == OP_STRING_ADVANCE)
   {
      // Into an object's field (performCall's 'intoField'); words the store does not take run as
      // written on the number's text.
      gStringStack.setInt(gNumberResultValue);
      *ip = storeWholeIntoField(state, code, *ip, gNumberResultValue, variable);
      return CallGoesOn;
   }
   state.numberResult = gNumberResultValue;
   return CallReturnsNumber;
}

/// The call of the CALL or CALL_RESOLVE (with 'resolving') words whose operands are at '*ip', for an
/// invocation of 'block': the function found, the call run and its result placed as performCall
/// places it; a whole-number result `%r = f();` stores goes into the variable as a number ('*variable'
/// then selects it). '*ip' is left where the code goes on. Nothing selected before a call is used
/// after it: the call may delete variables and objects.
CallOutcome callFromCode(CodeBlock* block, Invocation& state, const U32* code, U32* ip, bool resolving,
                         Namespace* thisNamespace, StringTableEntry functionName, bool noCalls,
                         bool inFunction, Dictionary::Entry** variable)
{
   NamespaceEntry* entry = nullptr;
   const bool haveFrame = gStringStack.frameCount() > state.stringFrameBase;
   if (resolving && !(entry = resolveCall(block, code, *ip)))
   {
      *ip += 5;
      if (!haveFrame)
         return CallDamaged;
      gStringStack.popFrame();
      gStringStack.setText("");
      return CallGoesOn;
   }
   if (!haveFrame)
      return CallDamaged;
   state.forgetObjects();
   *variable = gEvalState.currentVariable = nullptr;
   CallRequest call{block,      code, entry, thisNamespace, functionName, noCalls, state.numberWanted,
                    inFunction, false};
   *ip = performCall(call, *ip);
   return takeCallResult(state, call, ip, variable);
}

/// A frame handed over by a whole run that goes on after a call (the invocation's '*ip'): the
/// call's result, which the callee gave as performCall asked it to, taken as callFromCode takes it.
__attribute__((noinline, cold)) CallOutcome takeHandedResult(CodeBlock* block, Invocation& state, U32* ip,
                                                             Namespace* thisNamespace,
                                                             StringTableEntry functionName, bool noCalls,
                                                             Dictionary::Entry** variable)
{
   const HandedFrame& handed = lastHandedFrame();
   if (!handed.called)
   {
      // One that goes on at an instruction of its statement: the numbers the statement's words
      // before it left, and a call's argument frame, as those words leave them.
      gIntStackTop += handed.intsKept;
      gFloatStackTop += handed.floatsKept;
      if (handed.pushesArguments)
      {
         gStringStack.pushFrame();
         for (const std::string& text : handed.arguments)
         {
            gStringStack.setText(text.c_str());
            gStringStack.advanceChar(0);
         }
      }
      return CallGoesOn;
   }
   // The numbers the statement's words before the call left are there, above the frame's tops;
   // a constant the run took into an instruction after the call is not.
   gIntStackTop += handed.intsKept;
   gFloatStackTop += handed.floatsKept;
   if (handed.constantKept)
      gIntStack[++gIntStackTop] = handed.keptConstant;
   // A call that was its outer call's first argument: that call's frame, empty, under its result.
   if (handed.pushesArguments)
      gStringStack.pushFrame();
   CallRequest call{block,   block->code,        nullptr, thisNamespace, functionName,
                    noCalls, state.numberWanted, true,    false};
   gNumberResultHeld = handed.calledHeld;
   gNumberResultValue = handed.calledNumber;
   *ip = placeCalledResult(call, resultUseAt(call, *ip), *ip, handed.called, false);
   return takeCallResult(state, call, ip, variable);
}

/// A failed assert at 'ip': the assert handler, then the script debugger or the native one.
void failAssert(CodeBlock* block, U32 ip, const char* message)
{
   U32 line = 0;
   U32 savedOpcode = 0;
   block->lineAtIp(ip, &line, &savedOpcode);
   if (!PlatformAssert::dispatchAssert(PlatformAssert::Fatal, block->name ? block->name : "eval", line,
                                       message))
      return;
   // An attached script debugger takes the break; without one it goes to the native debugger.
   TelnetDebugger* debugger = TelnetDebugger::instance();
   if (debugger && debugger->isConnected() && line > 0)
   {
      recordFrameIp(block, ip);
      debugger->onAssertBreak();
   }
   else
      Platform::breakIntoDebugger();
}

/// A breakpoint word at 'ip': reports the stop to the debugger and returns the opcode it covers.
U32 stopAtBreakpoint(CodeBlock* block, U32 ip)
{
   U32 line = 0;
   U32 savedOpcode = 0;
   block->lineAtIp(ip, &line, &savedOpcode);
   recordFrameIp(block, ip);
   if (savedOpcode >= OP_INVALID || savedOpcode == OP_BREAKPOINT)
      return savedOpcode;
   // A stop may run script (conditions, evaluations): it pushes above this invocation's values.
   if (line)
      if (TelnetDebugger* debugger = TelnetDebugger::instance())
         debugger->onBreakOpcode(block, line);
   return savedOpcode;
}

/// Opens a foreach loop over the set named by the string-stack top (or its words, 'wordLoop');
/// returns the ip of the loop's first step, or its exit when there is no such set.
U32 beginLoop(const U32* code, U32 ip, bool wordLoop, Invocation& state)
{
   StringTableEntry variable = identifierAt(code, ip);
   const U32 exitIp = code[ip + 2];
   if (gIteratorCount == gIterators.size())
      gIterators.emplace_back();
   IteratorRecord& record = gIterators[gIteratorCount];
   record.isStringIteration = wordLoop;
   record.index = 0;
   if (record.isStringIteration)
      record.text = const_cast<char*>(gStringStack.topText());
   else
   {
      SimSet* set = Sim::lookupObjectOf<SimSet>(gStringStack.topText());
      if (!set)
      {
         Con::errorPrintf("No SimSet object '%s'", gStringStack.topText());
         Con::errorPrintf("Did you mean to use 'foreach$' instead of 'foreach'?");
         return exitIp;
      }
      record.set = set;
   }
   record.variable = gEvalState.currentFrame()->add(variable);
   gIteratorCount++;
   state.loopCount++;
   gStringStack.advanceChar(0);
   return ip + 3;
}

/// One step of the innermost foreach loop: its variable takes the next value, or the loop exits.
U32 stepLoop(const U32* code, U32 ip)
{
   IteratorRecord& record = gIterators[gIteratorCount - 1];
   const U32 exitIp = code[ip];
   if (record.isStringIteration)
   {
      char* text = record.text;
      if (!text[record.index])
         return exitIp;
      U32 end = record.index;
      while (text[end] && !isWordBreak(text[end]))
         end++;
      const char saved = text[end];
      text[end] = 0;
      record.variable->setStringValue(text + record.index);
      text[end] = saved;
      record.index = saved ? end + 1 : end;
   }
   else
   {
      SimSet* set = record.set.get();
      if (!set || record.index >= set->size())
         return exitIp;
      record.variable->storeInt(S32(set->at(record.index)->getId()));
      record.index++;
   }
   return ip + 1;
}

/// The variable a selection by name selects: by its place, in the locals found before, or in its
/// scope; warns of one not there when asked to.
Dictionary::Entry* selectNamed(Invocation& state, StringTableEntry name, S32* selectedSlot, bool create,
                               ScriptMachine::KeptVariable** keptVariable)
{
   Dictionary::Entry* variable;
   state.forgetSelection();
   if (*selectedSlot >= 0)
   {
      variable = create ? state.frame->addSlot(U32(*selectedSlot)) : state.slotEntry(U32(*selectedSlot));
      *selectedSlot = -1;
   }
   else if (!(variable = state.locals.find(name)))
   {
      const bool global = name && name[0] == '$';
      Dictionary& scope = global ? gEvalState.globalVars : *gEvalState.currentFrame();
      variable = create ? scope.add(name) : scope.lookup(name);
      // An element kept by base and index does not push a plain local out of the small cache.
      if (variable && !global && !*keptVariable)
         state.locals.remember(name, variable);
   }
   gEvalState.currentVariable = variable;
   if (*keptVariable)
   {
      if (variable && name[0] != '$')
         keepIndexedLocal(*keptVariable, variable, state);
      *keptVariable = nullptr;
   }
   if (!variable && Con::warnUndefinedVariables)
      Con::warnPrintfOfKind(ConsoleLogKindScript, "Variable referenced before assignment: %s", nonNull(name));
   return variable;
}

/// A function asked for a number result returns a variable holding a whole number without its
/// text: true when 'variable' is one ('state' then holds it).
bool holdsWholeResult(Invocation& state, const Dictionary::Entry* variable)
{
   if (!variable || variable->type >= 0)
      return false;
   if (variable->type == Dictionary::Entry::TypeInternalInt)
   {
      state.holdsNumber = true;
      state.numberResult = S32(variable->ival);
   }
   else if (variable->type == Dictionary::Entry::TypeInternalFloat)
      state.holdsNumber = ScriptNumbers::printsAsInteger(variable->fval, Dictionary::Entry::TextPrecision,
                                                         &state.numberResult);
   return state.holdsNumber;
}

/// The ip after the branch word at 'ip' on a case test: the tests after a failing one are skipped
/// together when they can be.
U32 caseBranch(const U32* code, U32 codeSize, U32 ip, Dictionary::Entry* variable, Invocation& state,
               bool equal)
{
   bool holds = equal;
   if (!holds && variable)
      ip = skipFailingCaseTests(code, codeSize, ip, variable, state, &holds);
   return holds ? ip + 2 : code[ip + 1];
}

/// Whether the words at 'at' (after a text load) end a case test: `... $= "text"` and its branch.
inline bool endsCaseTest(const U32* code, U32 codeSize, U32 at)
{
   return at + 6 <= codeSize && comparesWithConstant(code, at) && code[at + 4] == OP_JUMP_IF_INT_FALSE;
}

/// `%obj.field $= "text"` with its branch (each case of a switch$ on a field), from the words after
/// its field's load at 'ip' (an object selected): the field's text is compared where it stands, and
/// while the test fails and the branch goes to another such test of a local holding an object's id,
/// that test runs here too, its selections made as its words make them and the field read again.
/// The stack is left as the comparisons leave it (an empty top); returns the ip after the branch of
/// the last test run, or that of a test whose words must run as written.
__attribute__((noinline)) U32 runFieldCaseTests(const U32* code, U32 codeSize, U32 ip, Invocation& state,
                                                Dictionary::Entry** variable)
{
   gStringStack.setEmpty();
   for (U32 tests = 0;; tests++)
   {
      const U32 branch = ip + 4;
      if (fieldTextIs(state, state.strings + code[ip + 2]))
      {
         CodeBlock::sCaseTestsRunTogether += tests;
         return branch + 2;
      }
      const U32 next = code[branch + 1];
      Dictionary::Entry* local;
      if (next <= branch || next + 9 > codeSize || !isObjectFieldSelection(code, next) ||
          code[next + 8] != OP_LOAD_FIELD_STRING || !endsCaseTest(code, codeSize, next + 9) ||
          !(local = state.knownLocal(code, next + 1)) || !selectObjectField(state, code, next + 1, local))
      {
         CodeBlock::sCaseTestsRunTogether += tests;
         return next;
      }
      *variable = local;
      ip = next + 9;
   }
}

/// A variable handed to a call as a whole number, its text not written: true when it holds one.
inline bool wholeArgumentOf(const Dictionary::Entry* variable, S32* whole)
{
   if (!variable)
      return false;
   if (variable->type == Dictionary::Entry::TypeInternalInt)
   {
      *whole = S32(variable->ival);
      return *whole > -StringStack::WholeArgumentLimit && *whole < StringStack::WholeArgumentLimit;
   }
   return variable->type == Dictionary::Entry::TypeInternalFloat &&
          ScriptNumbers::printsAsInteger(variable->fval, Dictionary::Entry::TextPrecision, whole);
}

/// Writes a variable's text on the string stack; numbers of internal variables are written
/// straight there, as textValue writes them.
inline void pushVariableText(Dictionary::Entry* variable)
{
   if (variable && variable->type == Dictionary::Entry::TypeInternalInt)
      gStringStack.setInt(S32(variable->ival));
   else if (variable && variable->type == Dictionary::Entry::TypeInternalFloat)
      gStringStack.setFloat(variable->fval, Dictionary::Entry::TextPrecision);
   else
      gStringStack.setText(variable ? variable->textValue() : "");
}

/// The arithmetic or comparison that takes the float constant at 'ip' (its operand word) and a
/// local read as a number right after it, or 0 when the words that follow are not those.
inline U32 constantOperationAfter(const U32* code, U32 ip)
{
   static_assert(OP_FLOAT_EQ < OP_FLOAT_NE && OP_FLOAT_NE - OP_FLOAT_EQ == 5 &&
                     OP_FLOAT_SUB == OP_FLOAT_ADD + 1 && OP_FLOAT_MUL == OP_FLOAT_ADD + 2 &&
                     OP_FLOAT_DIV == OP_FLOAT_ADD + 3,
                 "the comparisons and the four operations are each numbered in a row");
   const U32 select = code[ip + 1];
   if ((select != OP_SELECT_VAR && select != OP_SELECT_VAR_CREATE) || code[ip + 4] != OP_LOAD_VAR_FLOAT)
      return 0;
   const U32 operation = code[ip + 5];
   const bool taken = operation >= OP_FLOAT_EQ && operation <= OP_FLOAT_DIV &&
                      (operation <= OP_FLOAT_NE || operation >= OP_FLOAT_ADD);
   return taken ? operation : 0;
}

/// The id of the selected set's child whose internal name is the string-stack top, or 0.
SimObjectId childByInternalName(Invocation& state, bool recurse, U32 ip)
{
   if (SimSet* set = dynamic_cast<SimSet*>(state.currentObject))
   {
      SimObject* child = set->findByInternalName(intern(gStringStack.topText()), recurse);
      return child ? child->getId() : 0;
   }
   if (state.currentObject)
      Con::errorPrintfOfKind(ConsoleLogKindScript, "%s: Attempt to use -> on non-set %s of class %s.",
                             state.block->describeLocation(ip), nonNull(state.currentObject->getName()),
                             state.currentObject->getClassName());
   return 0;
}

/// Runs the loop whose backward jump leads to '*ip' on the loop code when it takes it; returns the
/// variable the loop left selected, or null.
Dictionary::Entry* runLoopCode(CodeBlock* block, Invocation& state, bool inFunction, U32* ip, U32* itop,
                               U32* ftop)
{
   ScriptMachine::LoopRun loop;
   loop.ip = *ip;
   loop.intTop = *itop;
   loop.floatTop = *ftop;
   loop.findLocal = findLoopLocal;
   loop.context = &state.locals;
   loop.invocation = &state.number;
   loop.elements = state.places ? state.frame : nullptr;
   loop.slots = state.places ? state.slots : nullptr;
   loop.inFunction = inFunction;
   loop.depthLeft = scriptRunsLeft();
   loop.strings = state.strings;
   if (!ScriptMachine::runLoop(block, state.floats, loop))
      return nullptr;
   *ip = loop.ip;
   *itop = loop.intTop;
   *ftop = loop.floatTop;
   if (!loop.selected)
      return nullptr;
   state.forgetSelection();
   return gEvalState.currentVariable = loop.selected;
}

/// The variable a joined name on the string-stack top selects when it is found without a lookup by
/// name: an element of the frame's indexed bases, or a local kept under the name. Otherwise null,
/// with 'name' the interned joined name to select by.
Dictionary::Entry* selectByJoinedName(Invocation& state, bool create, StringTableEntry* name,
                                      ScriptMachine::KeptVariable** keptVariable)
{
   Dictionary* frame = gEvalState.currentFrame();
   U32 base, index;
   if (frame->hasIndexedBases() && frame->elementOf(gStringStack.topText(), &base, &index))
      if (Dictionary::Entry* element =
              create ? frame->addElement(base, index) : frame->elementEntry(base, index))
      {
         state.forgetSelection();
         return gEvalState.currentVariable = element;
      }
   // A global element is found by its base and number, its name not interned.
   const char* text = gStringStack.topText();
   U32 prefix;
   if (text[0] == '$' && Dictionary::splitElementName(text, &prefix, &index))
      if (Dictionary::Entry* element =
              gEvalState.globalVars.globalArrays()->selectSpelt(text, prefix, index, create))
      {
         state.forgetSelection();
         return gEvalState.currentVariable = element;
      }
   *name = ScriptMachine::internJoinedName(text, keptVariable);
   Dictionary::Entry* local = keptLocal(*keptVariable, state);
   if (!local)
      return nullptr;
   *keptVariable = nullptr;
   state.forgetSelection();
   return gEvalState.currentVariable = local;
}

/// Whether the words at 'ip' (an identifier operand) select `%a[%i]`, the base and a local index.
/// Whether the words at 'ip' select a variable by the joined name a number's text ends (`$a[%i + 1]`).
inline bool isComputedSelection(const U32* code, U32 ip)
{
   return code[ip] == OP_STRING_REWIND &&
          (code[ip + 1] == OP_SELECT_VAR_BY_STRING || code[ip + 1] == OP_SELECT_VAR_BY_STRING_CREATE);
}

inline bool isIndexedSelection(const U32* code, U32 ip)
{
   return code[ip + 2] == OP_STRING_ADVANCE && code[ip + 3] == OP_SELECT_VAR &&
          code[ip + 6] == OP_LOAD_VAR_STRING && code[ip + 7] == OP_STRING_REWIND &&
          (code[ip + 8] == OP_SELECT_VAR_BY_STRING || code[ip + 8] == OP_SELECT_VAR_BY_STRING_CREATE);
}

/// Whether the word after a selection by joined name ignores the name left on the stack top: a
/// number load or store leaves the top to be written before it is read, and a drop empties it.
inline bool overwritesTop(U32 word)
{
   return word == OP_LOAD_VAR_INT || word == OP_LOAD_VAR_FLOAT || word == OP_LOAD_VAR_STRING ||
          word == OP_STORE_VAR_INT || word == OP_STORE_VAR_FLOAT || word == OP_STRING_DROP_REWIND;
}

/// `%a[%i, %k]` (two or more indices, each a local or a constant holding a whole number as the
/// joining would write it), for the words from the operand of its LOAD_IDENT at 'ip': the variable
/// its joined name selects, found without the name being joined and interned, and '*after' the ip
/// after the selection by that name, with the name left on the stack as the joining would leave it
/// unless the word there writes the top first. Null when the words must run as written: another
/// index, or a missing variable read (which warns there, its name on the stack: '*name' then holds
/// it and '*after' is set).
Dictionary::Entry* selectJoinedIndices(const U32* code, U32 codeSize, U32 ip, Invocation& state, U32* after,
                                       StringTableEntry* name)
{
   // The indices join as "i" then, for each further one, "_", its text and a rewind.
   S32 indices[MaxJoinedIndices];
   U32 count = 0;
   U32 at = ip + 3;
   for (;;)
   {
      if (count == MaxJoinedIndices || at + 5 >= codeSize)
         return nullptr;
      const Dictionary::Entry* local;
      if (code[at] == OP_SELECT_VAR && code[at + 3] == OP_LOAD_VAR_STRING)
      {
         if (!(local = localAt(code, at + 1, state)) || !holdsWholeIndex(local, &indices[count]))
            return nullptr;
         at += 4;
      }
      else if (code[at] == OP_LOAD_STRING_CONST)
      {
         if (!ScriptNumbers::isWholeIndexText(state.strings + code[at + 1], &indices[count]))
            return nullptr;
         at += 2;
      }
      else
         return nullptr;
      if (count++ && code[at++] != OP_STRING_REWIND)
         return nullptr;
      if (code[at] != OP_STRING_ADVANCE_UNDERSCORE)
         break;
      at++;
   }
   if (count < 2 || at + 1 >= codeSize || code[at] != OP_STRING_REWIND ||
       (code[at + 1] != OP_SELECT_VAR_BY_STRING && code[at + 1] != OP_SELECT_VAR_BY_STRING_CREATE))
      return nullptr;
   const StringTableEntry base = identifierAt(code, ip);
   const bool create = code[at + 1] == OP_SELECT_VAR_BY_STRING_CREATE;
   // A local element of a row the frame keeps as an indexed base.
   Dictionary* frame = gEvalState.currentFrame();
   const S32 row = count == 2 && base && base[0] == '%' && U32(indices[1]) < U32(Dictionary::MaxElementIndex)
                       ? frame->rowOf(base, indices[0])
                       : -1;
   if (row >= 0)
   {
      Dictionary::Entry* element = create ? frame->addElement(U32(row), U32(indices[1]))
                                          : frame->elementEntry(U32(row), U32(indices[1]));
      *after = at + 2;
      if (!element || at + 2 >= codeSize || !overwritesTop(code[at + 2]))
         gStringStack.setJoined(frame->indexedBase(U32(row)), frame->indexedBaseLength(U32(row)), indices[1]);
      if (!element)
      {
         *name = gInternTable->intern(gStringStack.topText());
         return nullptr;
      }
      state.forgetSelection();
      return gEvalState.currentVariable = element;
   }
   // A local the invocation selected by these indices before, in its grid.
   const bool gridded = count == 2 && base && base[0] != '$' && state.number;
   Dictionary::Entry* variable = gridded ? gridVariable(base, indices, state.number) : nullptr;
   if (variable)
   {
      *after = at + 2;
      if (at + 2 >= codeSize || !overwritesTop(code[at + 2]))
         gStringStack.setTextOfLength(variable->name, U32(std::strlen(variable->name)));
      state.forgetSelection();
      return gEvalState.currentVariable = variable;
   }
   JoinedPlace* place = joinedPlace(base, indices, count);
   if (!place)
      return nullptr;
   variable = selectJoined(*place, create, &state.number);
   if (variable && count == 2 && base[0] != '$')
      keepInGrid(*place, variable, state.number);
   *after = at + 2;
   if (!variable || at + 2 >= codeSize || !overwritesTop(code[at + 2]))
      gStringStack.setTextOfLength(place->name, place->nameLength);
   if (!variable)
   {
      *name = place->name;
      return nullptr;
   }
   state.forgetSelection();
   return gEvalState.currentVariable = variable;
}

enum IndexedSelection
{
   IndexedNotTaken,
   /// '*variable' is selected.
   IndexedSelected,
   /// The joined name is on the stack and '*name' and '*keptVariable' select it by name.
   IndexedByName,
};

/// `$a[%k]` with %k a local holding a text, for the words from the operand of its LOAD_IDENT at
/// 'ip': a text that ends in the digits of an element's index after something else ("key12")
/// selects the element of the array named by the base joined with the text before the digits, and
/// one that ends in no digit ("sword") the plain global of the joined name, each without the joined
/// name being built, split and looked up; the name is left on the stack unless the next word writes
/// the top first. False when the words must run as written (any other index, or a missing variable
/// read, which warns there).
__attribute__((noinline)) bool selectByTextIndex(const U32* code, U32 ip, Invocation& state, bool create,
                                                 Dictionary::Entry** variable)
{
   const StringTableEntry base = identifierAt(code, ip);
   const Dictionary::Entry* index = indexLocal(code, ip, state);
   if (!base || base[0] != '$' || !index || index->type != Dictionary::Entry::TypeInternalString)
      return false;
   const char* text = index->textBuffer;
   Dictionary::Entry* selected = nullptr;
   if (!ScriptMachine::selectKeyedGlobal(base, *index, create, &selected))
   {
      U32 prefix, element;
      if (!Dictionary::splitElementName(text, &prefix, &element) || prefix == 0)
         return false;
      selected = gEvalState.globalVars.globalArrays()->selectJoined(base, text, prefix, element, create);
   }
   if (!selected)
      return false;
   if (!overwritesTop(code[ip + 9]))
   {
      std::string name(base);
      name += text;
      gStringStack.setTextOfLength(name.c_str(), U32(name.size()));
   }
   state.forgetSelection();
   *variable = gEvalState.currentVariable = selected;
   return true;
}

/// `%a[%i]` selected by its base and the index's number (see isIndexedSelection).
IndexedSelection selectIndexed(const U32* code, U32 ip, Invocation& state, bool create,
                               Dictionary::Entry** variable, StringTableEntry* name,
                               ScriptMachine::KeptVariable** keptVariable)
{
   // An indexed base of the frame finds its element by number.
   if (state.places && state.places[ip])
      if (Dictionary::Entry* element = selectElement(code, ip, state, state.places[ip] - 1U, create))
      {
         state.forgetSelection();
         *variable = gEvalState.currentVariable = element;
         return IndexedSelected;
      }
   S32 value;
   Dictionary::Entry* index = wholeIndexLocal(code, ip, state, &value);
   if (!index)
      return selectByTextIndex(code, ip, state, create, variable) ? IndexedSelected : IndexedNotTaken;
   gEvalState.currentVariable = index;
   const StringTableEntry base = identifierAt(code, ip);
   const bool global = base && base[0] == '$';
   // A global element is found by base and number, its name not joined unless the code reads it.
   if (global && value >= 0 && value < Dictionary::MaxElementIndex)
   {
      U32 baseLength = 0;
      Dictionary::Entry* element =
          gEvalState.globalVars.globalArrays()->select(base, U32(value), create, &baseLength);
      if (!overwritesTop(code[ip + 9]) || !element)
         gStringStack.setJoined(base, baseLength ? baseLength : U32(std::strlen(base)), value);
      state.forgetSelection();
      *variable = gEvalState.currentVariable = element;
      if (!element && Con::warnUndefinedVariables)
         Con::warnPrintfOfKind(ConsoleLogKindScript, "Variable referenced before assignment: %s",
                               gStringStack.topText());
      return IndexedSelected;
   }
   if (global)
   {
      // Outside the arrays' range it is selected by its joined name.
      gStringStack.setJoined(base, U32(std::strlen(base)), value);
      *name = gInternTable->intern(gStringStack.topText());
      return IndexedByName;
   }
   ScriptMachine::IndexedPlace* place = ScriptMachine::indexedPlace(base, value);
   if (!place)
      return IndexedNotTaken;
   gStringStack.setTextOfLength(place->name, place->nameLength);
   // A local this invocation found by the name before is still there.
   if (Dictionary::Entry* local = keptLocal(&place->kept, state))
   {
      state.forgetSelection();
      *variable = gEvalState.currentVariable = local;
      return IndexedSelected;
   }
   *name = place->name;
   *keptVariable = &place->kept;
   return IndexedByName;
}

/// `$a[%i] = <variable>;` (and `%a[%i] = ...` of an indexed base of the frame), from the text load
/// of 'source' at 'ip' (its LOAD_VAR_STRING done): the value goes into the element without its text
/// written on the stack, joined with the element's name and read back. When taken, '*ip' is past the
/// store, '*variable' the element, and the stack as the store leaves it (the value's text on top
/// only where top-level code may read it as its result); false when the words must run as written.
__attribute__((noinline)) bool copyIntoElement(const U32* code, U32* ip, Invocation& state,
                                               Dictionary::Entry** variable, bool inFunction)
{
   const U32 at = *ip + 2;
   if (code[at - 1] != OP_LOAD_IDENT || !isIndexedSelection(code, at) ||
       code[at + 8] != OP_SELECT_VAR_BY_STRING_CREATE || code[at + 9] != OP_STRING_DROP_REWIND ||
       code[at + 10] != OP_STORE_VAR_STRING || code[at + 11] != OP_STRING_TO_NONE)
      return false;
   const U32 indexedBase = state.places ? state.places[at] : 0;
   const StringTableEntry base = identifierAt(code, at);
   if (!indexedBase && !(base && base[0] == '$'))
      return false;
   S32 index;
   Dictionary::CopiedText value;
   if (!wholeIndexLocal(code, at, state, &index) || index < 0 || index >= Dictionary::MaxElementIndex ||
       !value.take(*variable))
      return false;
   U32 baseLength;
   Dictionary::Entry* element =
       indexedBase ? state.frame->addElement(indexedBase - 1, U32(index))
                   : gEvalState.globalVars.globalArrays()->select(base, U32(index), true, &baseLength);
   state.forgetSelection();
   *variable = gEvalState.currentVariable = element;
   value.storeInto(element);
   if (!inFunction)
   {
      const char* text = value.text();
      gStringStack.setTextOfLength(text, value.length());
   }
   *ip = at + 11;
   return true;
}

/// `%s = %s @ <operand>;` (or SPC, TAB, NL) with the operand a constant or another local, from the
/// text load of the local 's' at 'ip' (its LOAD_VAR_STRING done): the operand's text is appended to
/// the variable where it stands instead of the whole text being joined on the stack and stored back.
/// When taken, '*ip' is past the statement, '*variable' is 's' and the stack as the store leaves it
/// (the joined text on top only where top-level code may read it as its result); false when the
/// words must run as written.
__attribute__((noinline)) bool appendToVariable(const U32* code, U32* ip, Invocation& state,
                                                Dictionary::Entry** variable, bool inFunction)
{
   Dictionary::Entry* target = *variable;
   if (!target || target->type != Dictionary::Entry::TypeInternalString || target->isConstant ||
       target->notify)
      return false;
   U32 at = *ip;
   char separator = 0;
   if (code[at] == OP_STRING_ADVANCE_CHAR)
   {
      separator = char(code[at + 1] & 0xFF);
      if (!separator)
         return false;
      at += 2;
   }
   else
      at++;
   const char* text;
   U32 length;
   char number[StringStack::NumberSlot];
   Dictionary::Entry* operand = nullptr;
   if (code[at] == OP_LOAD_STRING_CONST)
   {
      text = state.strings + code[at + 1];
      at += 2;
   }
   else if (code[at] == OP_SELECT_VAR && code[at + 3] == OP_LOAD_VAR_STRING)
   {
      operand = state.knownLocal(code, at + 1);
      if (!operand || operand == target || operand->type >= 0)
         return false;
      at += 4;
      text = nullptr;
   }
   else
      return false;
   if (code[at] != OP_STRING_REWIND || code[at + 1] != OP_SELECT_VAR_CREATE ||
       code[at + 4] != OP_STORE_VAR_STRING || code[at + 5] != OP_STRING_TO_NONE ||
       state.knownLocal(code, at + 2) != target)
      return false;
   // The operand's text as its load would write it.
   if (operand && operand->type == Dictionary::Entry::TypeInternalInt)
      length = ScriptNumbers::formatInt(number, S32(operand->ival));
   else if (operand && operand->type == Dictionary::Entry::TypeInternalFloat)
      length = ScriptNumbers::formatFloat(number, operand->fval, Dictionary::Entry::TextPrecision);
   else
   {
      if (operand)
         text = operand->textBuffer;
      length = operand ? operand->textLength() : U32(std::strlen(text));
   }
   if (operand && operand->type != Dictionary::Entry::TypeInternalString)
      text = number;
   state.forgetSelection();
   *variable = gEvalState.currentVariable = target;
   target->appendText(separator, text, length);
   if (!inFunction)
      gStringStack.setText(target->textBuffer);
   *ip = at + 5;
   return true;
}

/// quietUpToCall, with the call word's place in 'call' and the arguments pushed up to it in
/// 'arguments'.
bool quietCallAt(const U32* code, U32 ip, U32* call, U32* arguments, bool globals = false);

/// Whether selecting the variable 'name' leaves every variable as it is: a local's, or with
/// 'globals' a plain global's whose name names no array's element (its lookup lends no entry).
static bool quietSelection(StringTableEntry name, bool globals)
{
   U32 prefix, index;
   return name && (name[0] == '%' ||
                   (globals && name[0] == '$' && !Dictionary::splitElementName(name, &prefix, &index)));
}

/// Whether no word from 'ip' up to the call that ends its argument list can change a variable:
/// constants, locals and plain globals read, arithmetic, conversions and further arguments, up to
/// a plain function call's CALL_RESOLVE. A missing variable's read warns only when undefined
/// variables warn, and the caller asks only when they do not.
bool quietUpToCall(const U32* code, U32 ip)
{
   U32 call, arguments;
   return quietCallAt(code, ip, &call, &arguments, true);
}

bool quietCallAt(const U32* code, U32 ip, U32* call, U32* arguments, bool globals)
{
   *arguments = 0;
   for (U32 at = ip, steps = 0; steps < 32; steps++)
   {
      const U32 opcode = code[at];
      if (opcode == OP_CALL_RESOLVE)
      {
         *call = at;
         return code[at + 5] == CallFunction;
      }
      *arguments += opcode == OP_PUSH_ARG;
      if (opcode == OP_PUSH_ARG || (opcode >= OP_FLOAT_EQ && opcode <= OP_FLOAT_NEG) ||
          (opcode >= OP_LOAD_VAR_INT && opcode <= OP_LOAD_VAR_STRING) ||
          (opcode >= OP_STRING_TO_INT && opcode <= OP_INT_TO_NONE))
         at++;
      else if (opcode == OP_LOAD_STRING_CONST || opcode == OP_PUSH_INT_CONST || opcode == OP_PUSH_FLOAT_CONST)
         at += 2;
      else if (opcode == OP_SELECT_VAR && quietSelection(identifierAt(code, at + 1), globals))
         at += 3;
      else
         return false;
   }
   return false;
}

/// quietUpToCall's answers at argument sites, each holding while no breakpoint was armed and no block
/// made ready since (either may have changed the words).
struct QuietSite
{
   const U32* site = nullptr;
   U32 armings = 0;
   bool quiet = false;
};
const U32 QuietSiteSlots = 256;
QuietSite sQuietSites[QuietSiteSlots];

/// A variable's text handed to a call, from its PUSH_ARG (at 'ip' - 1, the LOAD_VAR_STRING done):
/// when nothing up to the call can change a variable the argument holds where the text is instead of
/// a copy of it; true when taken. Short texts are copied: that costs less than the look ahead.
__attribute__((noinline)) bool referenceArgument(const U32* code, U32 ip, const Dictionary::Entry* variable)
{
   if (Con::warnUndefinedVariables)
      return false;
   const char* text = variable->textBuffer;
   const U32 length = variable->textLength();
   if (length < StringStack::ShortTextSize)
      return false;
   QuietSite& slot = sQuietSites[(reinterpret_cast<uintptr_t>(code + ip) >> 2) & (QuietSiteSlots - 1)];
   if (slot.site != code + ip || slot.armings != CodeBlock::breakpointArmings())
      slot = QuietSite{code + ip, CodeBlock::breakpointArmings(), quietUpToCall(code, ip)};
   if (!slot.quiet)
      return false;
   gStringStack.pushTextReference(text, length);
   return true;
}

/// The words of the next case test at 'at' when they call, as the test just run did, the function
/// whose call words are at 'callIp' with 'argc' - 1 arguments, by the same words made of locals and
/// constants alone (`switch$ (getWord(%ins, 0))`): the size of those words up to the comparison; 0
/// for any other words.
U32 sameCallTestAt(const U32* code, U32 codeSize, U32 at, U32 callIp, U32 argc)
{
   U32 call, arguments;
   if (at + 1 >= codeSize || code[at] != OP_BEGIN_CALL_ARGS ||
       !quietCallAt(code, at + 1, &call, &arguments) || arguments + 1 != argc || call - at > callIp ||
       !endsCaseTest(code, codeSize, call + 6))
      return 0;
   const U32 span = call + 6 - at;
   return std::memcmp(code + at, code + callIp + 6 - span, span * sizeof(U32)) == 0 ? span : 0;
}

/// The case tests on the text 'result' of a call of a native that gives the same result for the
/// same texts (NamespaceEntry::mSameForSameTexts), from the comparison after the call at 'ip':
/// while a test fails and its branch goes to a test calling the native again by the same words,
/// that test compares the same result. Nothing runs between the tests, so each call would give
/// it; the stack is left as the comparisons leave it (an empty top). Returns the ip after the
/// branch of the test that held, or the branch target of the last test that failed.
__attribute__((noinline)) U32 runCallCaseTests(const U32* code, U32 codeSize, U32 ip, U32 callIp, U32 argc,
                                               const char* result, const char* strings)
{
   for (;;)
   {
      const U32 branch = ip + 4;
      if (compareTextNoCase(result, strings + code[ip + 2]) == 0)
      {
         ip = branch + 2;
         break;
      }
      const U32 next = code[branch + 1];
      // A read of a local before assignment warns at each test.
      const U32 size = next > branch && !Con::warnUndefinedVariables
                           ? sameCallTestAt(code, codeSize, next, callIp, argc)
                           : 0;
      if (!size)
      {
         ip = next;
         break;
      }
      // The call leaves no selection, as each call does.
      CodeBlock::sCaseTestsRunTogether += 1;
      ip = next + size;
   }
   gStringStack.setEmpty();
   return ip;
}

/// Function calls and runs of top-level code (exec and eval within each other) count alike
/// towards the depth refused here.
/// LOAD_TAGGED_STRING, whose operand is at 'ip': the constant's tagged texts become their tags in
/// place, once; the instruction then loads it as a plain constant.
void convertTaggedConstant(Invocation& state, U32* code, U32 ip)
{
   ScriptTags::convertInPlace(const_cast<char*>(state.strings) + code[ip]);
   forgetCaseChains();
   // Only the plain instruction rewrites itself: an armed breakpoint over it stays armed.
   if (code[ip - 1] == OP_LOAD_TAGGED_STRING)
      code[ip - 1] = OP_LOAD_STRING_CONST;
}

/// SET_FIELD_TYPE: the selected dynamic field of the selected object takes the console type 'type'.
void setSelectedFieldType(Invocation& state, S32 type)
{
   if (state.currentObject && ConsoleBaseType::lookupById(type))
      state.currentObject->setDynamicFieldType(state.field, state.fieldIndexOrNull(state.fieldIndex), type);
}

const char* refuseDeepRun()
{
   Con::errorPrintf("Script call stack overflow");
   gStringStack.setText("");
   return gStringStack.topText();
}

/// Opens an invocation of 'block': a function's own frame with its arguments bound, or the frame
/// top-level code runs in; returns the ip of the first word to run.
U32 openInvocation(CodeBlock* block, U32 ip, StringTableEntry functionName, Namespace* thisNamespace,
                   U32 argc, const char** argv, StringTableEntry packageName, S32 setFrame,
                   StringStack::ArgumentWholes* wholes, bool numberWanted, Invocation& state)
{
   state.block = block;
   state.numberWanted = numberWanted;
   const U32* code = block->code;
   // A run inside an existing frame is part of that frame: only frames of their own reach the debugger.
   bool ownFrame = false;
   if (argv)
   {
      const U32 declared = code[ip + 8];
      const U32 count = std::min(argc - 1, declared);
      if (gEvalState.traceOn)
      {
         if (wholes)
            StringStack::writeWholeTexts(argv, *wholes);
         traceEntry(packageName, thisNamespace, functionName, count, argv);
      }
      const FrameLayouts::Layout* layout =
          block->frameLayouts && FrameLayouts::sEnabled ? block->frameLayouts->atFunction(ip) : nullptr;
      if (layout)
      {
         gEvalState.pushFrame(functionName, thisNamespace, layout->names, layout->count, layout->bases,
                              layout->baseCount);
         state.places = block->frameLayouts->places();
      }
      else
         gEvalState.pushFrame(functionName, thisNamespace);
      state.frame = gEvalState.currentFrame();
      state.slots = state.frame->slotArray();
      ownFrame = true;
      // Arguments that all go into their fresh places (the usual call) are bound here at once.
      if (layout && count <= layout->parametersInPlace)
         state.frame->bindFreshSlots(argv + 1, count, wholes ? wholes->mask : 0,
                                     wholes ? wholes->values + 1 : nullptr);
      else
         bindArguments(code, ip, count, argv, state.locals, layout,
                       wholes && wholes->mask ? wholes : nullptr);
      // A whole run's frame handed over goes on where the run was.
      ip =
          __builtin_expect(argv == handedArguments, 0) ? takeHandedFrame(state.frame) : ip + 9 + 2 * declared;
      state.strings = block->functionStrings;
      state.floats = block->functionFloats;
   }
   else
   {
      state.strings = block->globalStrings;
      state.floats = block->globalFloats;
      ownFrame = setFrame < 0 || U32(setFrame) >= gEvalState.stackDepth;
      if (ownFrame)
         gEvalState.pushFrame(nullptr, nullptr);
      else
         gEvalState.pushFrameRef(S32(gEvalState.stackDepth) - 1 - setFrame);
   }
   gCallDepth++;
   // Noted at entry: a debugger that appears during the run never sees this frame's push.
   // The hooks do nothing while no client is there, so an idle debugger is not called at all.
   state.reportFrame = ownFrame && TelnetDebugger::instance();
   if (state.reportFrame && TelnetDebugger::instance()->state() != TelnetDebugger::NotConnected)
      TelnetDebugger::instance()->onFramePushed();

   state.savedRunning = CodeBlock::running();
   CodeBlock::setRunning(block);
   if (block->name)
   {
      Con::currentFile = block->name;
      Con::currentRoot = block->modPath;
   }
   return ip;
}

/// What closing an invocation ends with: the running block and file are the caller's again, and
/// the caller finds the number result, if any.
inline void leaveInvocation(const Invocation& state)
{
   CodeBlock::setRunning(state.savedRunning);
   if (state.savedRunning && state.savedRunning->name)
   {
      Con::currentFile = state.savedRunning->name;
      Con::currentRoot = state.savedRunning->modPath;
   }
   // Last, after everything that may run other scripts (the trace line's consumers).
   gNumberResultHeld = state.holdsNumber;
   gNumberResultValue = state.numberResult;
}

/// Closes an invocation opened by openInvocation, with the stacks as it found them; returns its
/// result as the caller reads it. Every case: objects being made, damaged stacks, the debugger, the
/// trace and top-level code.
__attribute__((noinline)) const char*
closeInvocationFully(CodeBlock* block, Invocation& state, const char* result, bool isFunction,
                     StringTableEntry functionName, Namespace* thisNamespace, StringTableEntry packageName)
{
   if (!state.creation.empty())
      state.creation.unwind();
   gIntStackTop = state.intBase;
   gFloatStackTop = state.floatBase;
   // Balanced code leaves the string stack where it found it; repair damaged code's leftovers.
   if (gStringStack.frameCount() != state.stringFrameBase ||
       gStringStack.startStackSize() != state.stringStartBase)
   {
      const std::string kept(result);
      while (gStringStack.frameCount() > state.stringFrameBase)
         gStringStack.popFrame();
      while (gStringStack.startStackSize() > state.stringStartBase)
         gStringStack.rewind();
      gStringStack.setText(kept.c_str());
      result = gStringStack.topText();
   }

   if (state.reportFrame)
      if (TelnetDebugger* debugger = TelnetDebugger::instance())
         if (debugger->state() != TelnetDebugger::NotConnected)
            debugger->onFramePopped();
   gEvalState.popFrame();
   gCallDepth--;
   if (isFunction)
   {
      if (gEvalState.traceOn)
      {
         // A number handed back without text is written out for the trace line.
         if (state.holdsNumber)
         {
            gStringStack.setInt(state.numberResult);
            result = gStringStack.topText();
         }
         traceExit(packageName, thisNamespace, functionName, result);
      }
   }
   else
   {
      delete[] block->globalStrings;
      delete[] block->globalFloats;
      block->globalStrings = nullptr;
      block->globalFloats = nullptr;
      block->globalStringsSize = 0;
      block->globalFloatCount = 0;
   }
   leaveInvocation(state);
   return result;
}

/// Whether the debugger takes note of this invocation's frame as it closes.
inline bool debuggerSeesClose(const Invocation& state)
{
   if (!state.reportFrame)
      return false;
   TelnetDebugger* debugger = TelnetDebugger::instance();
   return debugger && debugger->state() != TelnetDebugger::NotConnected;
}

/// closeInvocationFully, with the usual close of a function's invocation (nothing being made, the
/// stacks balanced, no debugger attached and no trace) done here.
[[gnu::always_inline]] inline const char*
closeInvocation(CodeBlock* block, Invocation& state, const char* result, bool isFunction,
                StringTableEntry functionName, Namespace* thisNamespace, StringTableEntry packageName)
{
   if (__builtin_expect(!isFunction || !state.creation.empty() || gEvalState.traceOn ||
                            debuggerSeesClose(state) || gStringStack.frameCount() != state.stringFrameBase ||
                            gStringStack.startStackSize() != state.stringStartBase,
                        0))
      return closeInvocationFully(block, state, result, isFunction, functionName, thisNamespace, packageName);
   gIntStackTop = state.intBase;
   gFloatStackTop = state.floatBase;
   gEvalState.popFrame();
   gCallDepth--;
   leaveInvocation(state);
   return result;
}

} // namespace
} // namespace ScriptMachine

// The interpreter is the script machine's.
using namespace ScriptMachine;

// The dispatch loop keeps the stack tops in registers (itop, ftop); these macros are its words.
#define SYNC_OUT                                                                                             \
   do                                                                                                        \
   {                                                                                                         \
      gIntStackTop = itop;                                                                                   \
      gFloatStackTop = ftop;                                                                                 \
   } while (0)
#define SYNC_IN                                                                                              \
   do                                                                                                        \
   {                                                                                                         \
      itop = gIntStackTop;                                                                                   \
      ftop = gFloatStackTop;                                                                                 \
   } while (0)
#define INT_TOP gIntStack[itop]
#define FLOAT_TOP gFloatStack[ftop]
#define NEED_INTS(n)                                                                                         \
   if (__builtin_expect(itop < intBase + (n), 0))                                                            \
      goto damaged;
#define NEED_FLOATS(n)                                                                                       \
   if (__builtin_expect(ftop < floatBase + (n), 0))                                                          \
      goto damaged;
// What an opcode takes off the number stacks (opcodes.h) must be there; what it pushes beyond that
// is checked by PUSH_INT and PUSH_FLOAT.
#define NEED_STACKS(name)                                                                                    \
   NEED_INTS(stackEffect(OP_##name).intsTaken);                                                              \
   NEED_FLOATS(stackEffect(OP_##name).floatsTaken);
#define ROOM_INT                                                                                             \
   if (__builtin_expect(itop + 1 >= ValueStackSize, 0))                                                      \
      goto damaged;
#define ROOM_FLOAT                                                                                           \
   if (__builtin_expect(ftop + 1 >= ValueStackSize, 0))                                                      \
      goto damaged;
#define PUSH_INT(value)                                                                                      \
   do                                                                                                        \
   {                                                                                                         \
      ROOM_INT gIntStack[++itop] = (value);                                                                  \
   } while (0)
#define PUSH_FLOAT(value)                                                                                    \
   do                                                                                                        \
   {                                                                                                         \
      ROOM_FLOAT gFloatStack[++ftop] = (value);                                                              \
   } while (0)
#define NEED_STARTS                                                                                          \
   if (gStringStack.startStackSize() <= std::max(stringStartBase, gStringStack.frameBase()))                 \
      goto damaged;
#define NEED_FRAME                                                                                           \
   if (gStringStack.frameCount() <= stringFrameBase)                                                         \
      goto damaged;

#define NEXT                                                                                                 \
   do                                                                                                        \
   {                                                                                                         \
      const U32 opcode = code[ip++];                                                                         \
      if (__builtin_expect(opcode >= OP_INVALID, 0))                                                         \
         goto finished;                                                                                      \
      goto* sDispatch[opcode];                                                                               \
   } while (0)

// An object selection goes straight on to the field selection that nearly always follows it. The
// words are read as they stand, so a breakpoint on any of them runs them one by one.
#define GO_ON_TO_FIELD                                                                                       \
   do                                                                                                        \
   {                                                                                                         \
      if (code[ip] != OP_SELECT_FIELD)                                                                       \
         NEXT;                                                                                               \
      ip++;                                                                                                  \
      goto op_SELECT_FIELD;                                                                                  \
   } while (0)

// Takes the jump whose target word is at 'at'. A jump back may start a loop that runs on the
// internal code.
#define TAKE_JUMP(at)                                                                                        \
   do                                                                                                        \
   {                                                                                                         \
      const U32 target = code[at];                                                                           \
      if (__builtin_expect(target < (at), 0))                                                                \
      {                                                                                                      \
         ip = target;                                                                                        \
         goto enterLoop;                                                                                     \
      }                                                                                                      \
      ip = target;                                                                                           \
   } while (0)

// A comparison the next instruction branches on jumps at once; its result never reaches the stack.
#define FLOAT_COMPARE(context, NAME, Name, value)                                                            \
   op_##NAME:                                                                                                \
   {                                                                                                         \
      NEED_STACKS(NAME);                                                                                     \
      const F64 x = gFloatStack[ftop];                                                                       \
      const F64 y = gFloatStack[ftop - 1];                                                                   \
      ftop -= 2;                                                                                             \
      const bool holds = (value);                                                                            \
      if (code[ip] == OP_JUMP_IF_INT_FALSE)                                                                  \
         ip = holds ? ip + 2 : code[ip + 1];                                                                 \
      else if (code[ip] == OP_JUMP_IF_INT_TRUE)                                                              \
      {                                                                                                      \
         if (holds)                                                                                          \
            TAKE_JUMP(ip + 1);                                                                               \
         else                                                                                                \
            ip += 2;                                                                                         \
      }                                                                                                      \
      else                                                                                                   \
         PUSH_INT(holds);                                                                                    \
   }                                                                                                         \
   NEXT;

#define INT_BINARY(context, NAME, Name, expression)                                                          \
   op_##NAME:                                                                                                \
   {                                                                                                         \
      NEED_STACKS(NAME);                                                                                     \
      const S64 x = gIntStack[itop];                                                                         \
      const S64 y = gIntStack[itop - 1];                                                                     \
      gIntStack[--itop] = (expression);                                                                      \
   }                                                                                                         \
   NEXT;

#define FLOAT_BINARY(context, NAME, Name, value)                                                             \
   op_##NAME:                                                                                                \
   {                                                                                                         \
      NEED_STACKS(NAME);                                                                                     \
      const F64 x = gFloatStack[ftop];                                                                       \
      const F64 y = gFloatStack[ftop - 1];                                                                   \
      gFloatStack[--ftop] = (value);                                                                         \
   }                                                                                                         \
   NEXT;

U32 CodeBlock::sCaseTestsRunTogether = 0;

const char* CodeBlock::interpret(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                                 const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   // The caller may take a number result without its text (see performCall).
   const bool numberWanted = std::exchange(gNumberResultWanted, false);
   StringStack::ArgumentWholes* const wholes = std::exchange(gArgumentWholes, nullptr);
   if (gCallDepth >= MaxCallDepth)
      return refuseDeepRun();

   StrongRefPtr<CodeBlock> hold(this);
   // The words never move while the block lives; a local copy of the pointer stays in a register.
   U32* const code = this->code;
   gStringStack.resetFunctionOffset();
   Invocation state;
   ip = openInvocation(this, ip, functionName, thisNamespace, argc, argv, packageName, setFrame, wholes,
                       numberWanted, state);

   // Stack levels at entry: code that leaves them unbalanced (a damaged compiled file) cannot take
   // the stacks below what its caller had.
   const U32 intBase = state.intBase = gIntStackTop;
   const U32 floatBase = state.floatBase = gFloatStackTop;
   // The stack tops live in registers; SYNC_OUT writes them back before anything that may run
   // script (which pushes above them) and SYNC_IN takes them up again after code that changed them.
   U32 itop = intBase;
   U32 ftop = floatBase;
   Dictionary::Entry* variable = nullptr;
   const U32 stringFrameBase = state.stringFrameBase = gStringStack.frameCount();
   const U32 stringStartBase = state.stringStartBase = gStringStack.startStackSize();
   const char* result = nullptr;

#define DISPATCH_ADDRESS(number, name, layout, intsTaken, intsLeft, floatsTaken, floatsLeft) &&op_##name,
   static void* const sDispatch[OP_INVALID] = {SCRIPT_OPCODES(DISPATCH_ADDRESS)};
#undef DISPATCH_ADDRESS

   // Whether the call word is CALL_RESOLVE (the two share one body).
   bool resolving = false;
   CallOutcome outcome = CallGoesOn;
   // A comparison's result for branchOnHolds.
   bool holds = false;
   // The form of the variable selection and foreach opcodes that share one body.
   bool byString = false;
   bool create = false;
   StringTableEntry indexedName = nullptr;
   ScriptMachine::KeptVariable* keptVariable = nullptr;
   // The place of the local a selection by fixed name selects, or -1.
   S32 selectedSlot = -1;
   // The element a number's text selects.
   Dictionary::Entry* element = nullptr;

   // A frame a whole run handed over after a call takes the call's result first.
   if (__builtin_expect(argv == handedArguments, 0))
      goto handedFrame;
   NEXT;

op_DECLARE_FUNCTION:
   if (!noCalls)
      declareFunction(this, code, ip, state);
   ip = code[ip + 7];
   NEXT;

op_NEW_OBJECT:
   NEED_FRAME;
   SYNC_OUT;
   state.forgetObjects();
   variable = gEvalState.currentVariable = nullptr;
   ip = beginObjectCreation(state.creation, this, code, ip, noCalls, &state.newObject, &state.failIp);
   if (ip == ObjectCreationDamaged)
      goto damaged;
   NEXT;

op_REGISTER_OBJECT:
   state.pendingDoc = nullptr;
   state.pendingClassDescription = nullptr;
   NEED_INTS(code[ip] ? 1 : 0);
   ROOM_INT;
   SYNC_OUT;
   state.forgetObjects();
   variable = gEvalState.currentVariable = nullptr;
   ip = registerNewObject(state.creation, this, code, ip, &state.newObject, state.failIp);
   SYNC_IN;
   if (ip == ObjectCreationDamaged)
      goto damaged;
   NEXT;

op_CLOSE_OBJECT:
   if (!code[ip++])
   {
      NEED_INTS(1);
      itop--;
   }
   NEXT;

op_LEAVE_OBJECT:
   if (!state.creation.pop(&state.newObject, &state.failIp))
      goto damaged;
   NEXT;

op_JUMP_IF_FLOAT_FALSE:
   NEED_STACKS(JUMP_IF_FLOAT_FALSE);
   ip = floatIsFalse(gFloatStack[ftop--]) ? code[ip] : ip + 1;
   NEXT;

op_JUMP_IF_INT_FALSE:
   NEED_STACKS(JUMP_IF_INT_FALSE);
   ip = intIsFalse(gIntStack[itop--]) ? code[ip] : ip + 1;
   NEXT;

op_JUMP_IF_FLOAT_TRUE:
   NEED_STACKS(JUMP_IF_FLOAT_TRUE);
   if (!floatIsFalse(gFloatStack[ftop--]))
      TAKE_JUMP(ip);
   else
      ip++;
   NEXT;

op_JUMP_IF_INT_TRUE:
   NEED_STACKS(JUMP_IF_INT_TRUE);
   if (!intIsFalse(gIntStack[itop--]))
      TAKE_JUMP(ip);
   else
      ip++;
   NEXT;

op_JUMP_IF_FALSE_KEEP:
   NEED_STACKS(JUMP_IF_FALSE_KEEP);
   if (intIsFalse(INT_TOP))
      ip = code[ip];
   else
   {
      itop--;
      ip++;
   }
   NEXT;

op_JUMP_IF_TRUE_KEEP:
   NEED_STACKS(JUMP_IF_TRUE_KEEP);
   if (!intIsFalse(INT_TOP))
      ip = code[ip];
   else
   {
      itop--;
      ip++;
   }
   NEXT;

op_JUMP:
   TAKE_JUMP(ip);
   NEXT;

op_RETURN_EMPTY:
   gStringStack.setText(nullptr);
   goto op_RETURN_STRING;

// A whole number 'numberResult' returned without its text by the RETURN_STRING at 'ip'.
returnNumber:
   state.holdsNumber = true;
   ip++;
op_RETURN_STRING:
   result = state.loopCount ? closeLoops(state.loopCount, gStringStack.topText()) : gStringStack.topText();
   state.loopCount = 0;
   goto done;

   SCRIPT_FLOAT_COMPARISONS(FLOAT_COMPARE, )
   SCRIPT_INT_OPERATIONS(INT_BINARY, )

op_INT_NOT:
   NEED_STACKS(INT_NOT);
   INT_TOP = intNot(INT_TOP);
   NEXT;

op_FLOAT_NOT:
{
   NEED_STACKS(FLOAT_NOT);
   const F64 value = gFloatStack[ftop--];
   PUSH_INT(floatNot(value));
   NEXT;
}

op_INT_COMPLEMENT:
   NEED_STACKS(INT_COMPLEMENT);
   INT_TOP = intComplement(INT_TOP);
   NEXT;

   SCRIPT_FLOAT_ARITHMETIC(FLOAT_BINARY, )

op_FLOAT_NEG:
   NEED_STACKS(FLOAT_NEG);
   FLOAT_TOP = floatNegate(FLOAT_TOP);
   NEXT;

op_SELECT_VAR:
   // The commonest selection, a local this invocation has found and loads at once, goes straight
   // on to its load (a local read as text is the object of a field read or store).
   if (code[ip + 2] >= OP_LOAD_VAR_INT && code[ip + 2] <= OP_LOAD_VAR_STRING)
      if (Dictionary::Entry* local = state.knownLocal(code, ip))
      {
         if (selectsObjectField(code, ip - 1) && selectObjectField(state, code, ip, local))
         {
            variable = local;
            ip += 7;
            NEXT;
         }
         state.forgetSelection();
         variable = gEvalState.currentVariable = local;
         ip += 3;
         goto* sDispatch[code[ip - 1]];
      }
   byString = create = false;
   goto selectVariable;
op_SELECT_VAR_CREATE:
   // A local with a place in the frame (every store to a plain local of a function) is selected
   // there by number and made when missing, as selectNamed does it, without reading its name.
   if (const S32 slot = state.slotAt(ip); slot >= 0)
   {
      state.forgetSelection();
      variable = gEvalState.currentVariable = state.frame->addSlot(U32(slot));
      ip += 2;
      NEXT;
   }
   byString = false;
   create = true;
   goto selectVariable;
op_SELECT_VAR_BY_STRING:
   byString = true;
   create = false;
   goto selectVariable;
op_SELECT_VAR_BY_STRING_CREATE:
   byString = create = true;
selectVariable:
   if (!byString)
   {
      indexedName = identifierAt(code, ip);
      selectedSlot = state.slotAt(ip);
      // A plain global is found through the site's last find.
      if (indexedName && indexedName[0] == '$')
      {
         SYNC_OUT;
         state.forgetSelection();
         variable = gEvalState.currentVariable = findGlobal(indexedName, create, globalSiteSlot(code, ip));
         if (!variable && Con::warnUndefinedVariables)
            Con::warnPrintfOfKind(ConsoleLogKindScript, "Variable referenced before assignment: %s",
                                  indexedName);
         selectedSlot = -1;
         ip += 2;
         goto variableSelected;
      }
      ip += 2;
   }
   else if (Dictionary::Entry* found = selectByJoinedName(state, create, &indexedName, &keptVariable))
   {
      variable = found;
      goto variableSelected;
   }
selectNamedVariable:
   SYNC_OUT;
   variable = selectNamed(state, indexedName, &selectedSlot, create, &keptVariable);
   goto variableSelected;
// A number's text chose 'element' for the selection by joined name at 'ip' (REWIND, SELECT_VAR_BY_*).
elementSelected:
   ip += 2;
   state.forgetSelection();
   variable = gEvalState.currentVariable = element;
variableSelected:
   // A selection is nearly always followed by its load or store.
   NEXT;

op_LOAD_VAR_INT:
   PUSH_INT(variableInt(variable));
   NEXT;

op_LOAD_VAR_FLOAT:
   PUSH_FLOAT(variableFloat(variable));
   NEXT;

op_LOAD_VAR_STRING:
   // The word after the load picks the one way it may go on at once; every other load writes the
   // variable's text on the top.
   switch (code[ip])
   {
   case OP_RETURN_STRING:
      if (__builtin_expect(state.numberWanted, 0) && holdsWholeResult(state, variable))
      {
         ip++;
         goto op_RETURN_STRING;
      }
      break;
   case OP_STRING_ADVANCE_NUL:
      if (!comparesWithConstant(code, ip))
         break;
      // `%v $= "text"`, as each case of a switch$ is, compares the variable's own text with the
      // constant where they stand and leaves the stack as the comparison would: an empty top. A
      // branch on the comparison (the case's test) is taken at once.
      if (!variable || variable->type == Dictionary::Entry::TypeInternalString)
      {
         const bool equal =
             textsEqualNoCase(variable ? variable->textBuffer : "", state.strings + code[ip + 2]);
         gStringStack.setEmpty();
         ip += 4;
         if (code[ip] == OP_JUMP_IF_INT_FALSE)
         {
            ip = caseBranch(code, codeSize, ip, variable, state, equal);
            NEXT;
         }
         PUSH_INT(equal ? 1 : 0);
         NEXT;
      }
      // `%v $= ""` (whether it holds anything) of a number variable fails without the number's
      // text written: that text is never empty.
      if (U32(variable->type - Dictionary::Entry::TypeInternalInt) <= 1 && !state.strings[code[ip + 2]])
      {
         gStringStack.setEmpty();
         ip += 4;
         if (code[ip] == OP_JUMP_IF_INT_FALSE)
         {
            ip = code[ip + 1];
            NEXT;
         }
         PUSH_INT(0);
         NEXT;
      }
      break;
   case OP_SELECT_OBJECT:
      // An object id held as a number selects its object without its text being written and read
      // back: the code after a selection writes the stack top before reading it, but for a
      // component read when no object has the id, which reads the id's text.
      if (variable && variable->type == Dictionary::Entry::TypeInternalInt && S32(variable->ival) >= 0)
      {
         ip++;
         if (!state.selectObject(objectById(S32(variable->ival))))
            gStringStack.setInt(S32(variable->ival));
         GO_ON_TO_FIELD;
      }
      break;
   case OP_PUSH_ARG:
   {
      S32 whole;
      if (wholeArgumentOf(variable, &whole))
      {
         gStringStack.pushWholeArgument(whole);
         ip++;
         NEXT;
      }
      // A text in the entry itself is short: it is copied.
      if (variable && variable->type == Dictionary::Entry::TypeInternalString &&
          !variable->holdsNoAllocatedText() && referenceArgument(code, ip + 1, variable))
      {
         ip++;
         NEXT;
      }
      break;
   }
   case OP_STRING_ADVANCE:
      // `%obj.field = %v;` of a whole number stores the number with its text, as a number's store
      // does.
      if (variable && variable->type == Dictionary::Entry::TypeInternalInt &&
          isObjectFieldSelection(code, ip + 1))
      {
         const S32 whole = S32(variable->ival);
         gStringStack.setInt(whole);
         ip = storeWholeIntoField(state, code, ip, whole, &variable);
         NEXT;
      }
      if (copyIntoElement(code, &ip, state, &variable, argv != nullptr))
         NEXT;
      [[fallthrough]];
   case OP_STRING_ADVANCE_CHAR:
      if (appendToVariable(code, &ip, state, &variable, argv != nullptr))
         NEXT;
      break;
   default:
      break;
   }
   pushVariableText(variable);
   NEXT;

op_STORE_VAR_INT:
   NEED_STACKS(STORE_VAR_INT);
   if (variable && !storeIntQuickly(variable, S32(INT_TOP)))
   {
      SYNC_OUT;
      variable->storeInt(S32(INT_TOP));
   }
   NEXT;

op_STORE_VAR_FLOAT:
   NEED_STACKS(STORE_VAR_FLOAT);
   if (variable && !storeFloatQuickly(variable, F32(FLOAT_TOP)))
   {
      SYNC_OUT;
      variable->storeFloat(F32(FLOAT_TOP));
   }
   NEXT;

op_STORE_VAR_STRING:
   SYNC_OUT;
   if (variable)
      variable->setStringValue(gStringStack.topText());
   NEXT;

op_SELECT_OBJECT:
   state.selectObject(lookupObjectText(gStringStack.topText(), true));
   GO_ON_TO_FIELD;

op_SELECT_NEW_OBJECT:
   state.currentObject = state.newObject;
   NEXT;

op_SELECT_CHILD_BY_INTERNAL_NAME:
   ip++;
   SYNC_OUT;
   PUSH_INT(S64(childByInternalName(state, code[ip - 1] != 0, ip - 2)));
   NEXT;

op_SELECT_FIELD:
   state.selectField(identifierAt(code, ip));
   ip += 2;
   NEXT;

op_SELECT_FIELD_INDEX:
   SYNC_OUT;
   selectFieldIndex(state, gStringStack.topText(), U32(std::strlen(gStringStack.topText())));
   NEXT;

op_SET_FIELD_TYPE:
   SYNC_OUT;
   setSelectedFieldType(state, S32(code[ip++]));
   NEXT;

op_LOAD_FIELD_INT:
   SYNC_OUT;
   if (state.currentObject)
      PUSH_INT(S64(U32(selectedFieldAsInt(state))));
   else
   {
      state.readComponent(sValueBuffer);
      PUSH_INT(S64(ScriptNumbers::parseSaturatedInt(sValueBuffer)));
   }
   NEXT;

op_LOAD_FIELD_FLOAT:
   SYNC_OUT;
   if (state.currentObject)
      PUSH_FLOAT(selectedFieldAsFloat(state));
   else
   {
      state.readComponent(sValueBuffer);
      PUSH_FLOAT(stringToFloat(sValueBuffer));
   }
   NEXT;

op_LOAD_FIELD_STRING:
   SYNC_OUT;
   if (__builtin_expect(state.numberWanted, 0) && code[ip] == OP_RETURN_STRING && state.currentObject &&
       wholeNumberOfField(state.currentObject, state.field, state.fieldIndexOrNull(state.fieldIndex),
                          &state.numberResult))
      goto returnNumber;
   if (state.currentObject)
   {
      if (endsCaseTest(code, codeSize, ip))
      {
         ip = runFieldCaseTests(code, codeSize, ip, state, &variable);
         NEXT;
      }
      if (code[ip] == OP_PUSH_ARG)
      {
         if (pushFieldArgument(state))
            ip++;
         NEXT;
      }
      // `%obj.field $= "text"` (or `!$=`) leaves the stack as the comparison would, an empty top,
      // and a branch on it is taken at once.
      if (comparesWithConstant(code, ip))
      {
         bool equal = fieldTextIs(state, state.strings + code[ip + 2]);
         gStringStack.setEmpty();
         ip += 4;
         if (code[ip] == OP_INT_NOT)
         {
            equal = !equal;
            ip++;
         }
         if (code[ip] == OP_JUMP_IF_INT_FALSE)
         {
            ip = equal ? ip + 2 : code[ip + 1];
            NEXT;
         }
         PUSH_INT(equal ? 1 : 0);
         NEXT;
      }
      if (code[ip] == OP_STRING_ADVANCE && isObjectFieldSelection(code, ip + 1))
      {
         ip = storeFieldIntoField(state, code, ip, &variable);
         NEXT;
      }
      if (code[ip] == OP_SELECT_VAR_CREATE && code[ip + 3] == OP_STORE_VAR_STRING)
      {
         if (Dictionary::Entry* stored = storeFieldIntoLocal(state, code, ip, argv != nullptr))
         {
            variable = stored;
            ip += 4;
         }
         NEXT;
      }
      // The SELECT_OBJECT done there is passed over.
      ip += loadSelectedField(state, code, ip) ? 1 : 0;
   }
   else
   {
      state.readComponent(sValueBuffer);
      gStringStack.setText(sValueBuffer);
   }
   NEXT;

op_STORE_FIELD_INT:
   NEED_STACKS(STORE_FIELD_INT);
   gStringStack.setInt(S32(INT_TOP));
   state.storedWhole = true;
   state.storedInteger = S32(INT_TOP);
   goto op_STORE_FIELD_STRING;

op_STORE_FIELD_FLOAT:
   NEED_STACKS(STORE_FIELD_FLOAT);
   // A whole number's text is the one its integer writes.
   state.storedWhole = ScriptNumbers::printsAsInteger(FLOAT_TOP, 9, &state.storedInteger);
   if (state.storedWhole)
      gStringStack.setInt(state.storedInteger);
   else
      gStringStack.setFloat(FLOAT_TOP);
   goto op_STORE_FIELD_STRING;

op_STORE_FIELD_STRING:
   SYNC_OUT;
   if (state.currentObject && !state.storedWhole)
      storeSelectedText(state);
   else
      storeSelectedField(state, variable);
   if (code[ip] == OP_STRING_TO_NONE)
      ip++;
   NEXT;

op_STRING_TO_INT:
   PUSH_INT(stringToInt(gStringStack.topText()));
   NEXT;

op_STRING_TO_FLOAT:
   PUSH_FLOAT(stringToFloat(gStringStack.topText()));
   NEXT;

op_STRING_TO_NONE:
   NEXT;

op_FLOAT_TO_INT:
{
   NEED_STACKS(FLOAT_TO_INT);
   const F64 value = gFloatStack[ftop--];
   PUSH_INT(ScriptMachine::floatToInt(value));
   NEXT;
}

op_FLOAT_TO_STRING:
   NEED_STACKS(FLOAT_TO_STRING);
   if (__builtin_expect(state.numberWanted, 0) && code[ip] == OP_RETURN_STRING &&
       ScriptNumbers::printsAsInteger(FLOAT_TOP, 9, &state.numberResult))
   {
      ftop--;
      goto returnNumber;
   }
   if (code[ip] == OP_PUSH_ARG)
   {
      S32 whole;
      if (ScriptNumbers::printsAsInteger(FLOAT_TOP, 9, &whole))
      {
         ftop--;
         gStringStack.pushWholeArgument(whole);
         ip++;
         NEXT;
      }
   }
   // A whole-number index (`$a[%i + 1]`) selects a global's element or the frame's by number.
   if (__builtin_expect(isComputedSelection(code, ip), 0))
   {
      S32 whole;
      if (ScriptNumbers::printsAsInteger(FLOAT_TOP, 9, &whole) &&
          (element = selectComputedElement(code, ip, whole, stringStartBase)) != nullptr)
      {
         ftop--;
         goto elementSelected;
      }
   }
   if (code[ip] == OP_STRING_ADVANCE && isObjectFieldSelection(code, ip + 1))
   {
      // A whole number's text is the one its integer writes, and the store may take the number.
      S32 whole;
      if (ScriptNumbers::printsAsInteger(FLOAT_TOP, 9, &whole))
      {
         ftop--;
         gStringStack.setInt(whole);
         ip = storeWholeIntoField(state, code, ip, whole, &variable);
         NEXT;
      }
   }
   gStringStack.setFloat(gFloatStack[ftop--]);
   NEXT;

op_FLOAT_TO_NONE:
   NEED_STACKS(FLOAT_TO_NONE);
   ftop--;
   NEXT;

op_INT_TO_FLOAT:
{
   NEED_STACKS(INT_TO_FLOAT);
   const S64 value = gIntStack[itop--];
   PUSH_FLOAT(intToFloat(value));
   NEXT;
}

op_INT_TO_STRING:
   NEED_STACKS(INT_TO_STRING);
   if (__builtin_expect(state.numberWanted, 0) && code[ip] == OP_RETURN_STRING)
   {
      state.numberResult = S32(gIntStack[itop--]);
      goto returnNumber;
   }
   // A whole-number index of an element of the frame (`%a[%i % 6]`) selects it by number.
   if (__builtin_expect(isComputedSelection(code, ip), 0) &&
       (element = selectComputedElement(code, ip, S32(gIntStack[itop]), stringStartBase)) != nullptr)
   {
      itop--;
      goto elementSelected;
   }
   // A whole number handed to a call stays a number: its text is written only if read as one.
   if (code[ip] == OP_PUSH_ARG && S32(gIntStack[itop]) > -StringStack::WholeArgumentLimit &&
       S32(gIntStack[itop]) < StringStack::WholeArgumentLimit)
   {
      gStringStack.pushWholeArgument(S32(gIntStack[itop--]));
      ip++;
      NEXT;
   }
   gStringStack.setInt(S32(gIntStack[itop--]));
   if (code[ip] == OP_STRING_ADVANCE && isObjectFieldSelection(code, ip + 1))
      ip = storeWholeIntoField(state, code, ip, S32(gIntStack[itop + 1]), &variable);
   NEXT;

op_INT_TO_NONE:
   NEED_STACKS(INT_TO_NONE);
   itop--;
   NEXT;

op_PUSH_INT_CONST:
   PUSH_INT(S64(code[ip++]));
   NEXT;

op_PUSH_FLOAT_CONST:
{
   const F64 constant = state.floats[code[ip]];
   // A constant, a local variable read as a number and the arithmetic or comparison that takes both
   // (as in "%i + 1" and "%i < 10") run here in one step, with the effects of each instruction. The
   // words are read as they come, so a breakpoint placed on any of them runs them one by one.
   const U32 operation = constantOperationAfter(code, ip);
   Dictionary::Entry* local;
   if (operation && (local = state.knownLocal(code, ip + 2)) != nullptr)
   {
      state.forgetSelection();
      variable = gEvalState.currentVariable = local;
      const F64 x = variable->type < 0 ? F64(variable->fval) : F64(variable->floatValue());
      ip += 6;
      if (operation >= OP_FLOAT_ADD)
      {
         const F64 value = ScriptMachine::floatArithmetic(operation, x, constant);
         // "%i++" and "%i += 1" store the sum back and drop it.
         if (code[ip] == OP_STORE_VAR_FLOAT && code[ip + 1] == OP_FLOAT_TO_NONE)
         {
            ip += 2;
            if (!storeFloatQuickly(variable, F32(value)))
            {
               SYNC_OUT;
               variable->storeFloat(F32(value));
            }
            NEXT;
         }
         PUSH_FLOAT(value);
         NEXT;
      }
      holds = floatComparison(operation, x, constant);
      goto branchOnHolds;
   }
   ip++;
   PUSH_FLOAT(constant);
   NEXT;
}

// A comparison's result the next word branches on is taken at once; otherwise it is pushed.
branchOnHolds:
   if (code[ip] == OP_JUMP_IF_INT_FALSE)
      ip = holds ? ip + 2 : code[ip + 1];
   else if (code[ip] == OP_JUMP_IF_INT_TRUE)
   {
      if (holds)
         TAKE_JUMP(ip + 1);
      else
         ip += 2;
   }
   else
      PUSH_INT(holds);
   NEXT;

op_LOAD_TAGGED_STRING:
   SYNC_OUT;
   convertTaggedConstant(state, code, ip);
   goto op_LOAD_STRING_CONST;

op_LOAD_STRING_CONST:
{
   const char* constant = state.strings + code[ip++];
   // A constant handed to a call that is a whole number as "%d" writes it goes as that number: the
   // callee binds it as its text would bind, and its text is written wherever something reads it.
   S32 whole;
   if (code[ip] == OP_PUSH_ARG && ScriptMachine::writesAsInteger(constant) &&
       ScriptNumbers::parseShortInteger(constant, &whole))
   {
      gStringStack.pushWholeArgument(whole);
      ip++;
      NEXT;
   }
   gStringStack.setText(constant);
   NEXT;
}

op_DOC_BLOCK:
   state.setDocBlock(state.strings + code[ip++]);
   NEXT;

op_LOAD_IDENT:
   // `%a[%i]` with %i a local holding a whole number (integer or float), and `%a[%i, %k]` with such
   // locals or constants, select their variables without building and interning the joined name,
   // which is left on the stack as the joining would leave it.
   if (isIndexedSelection(code, ip))
   {
      create = code[ip + 8] == OP_SELECT_VAR_BY_STRING_CREATE;
      switch (selectIndexed(code, ip, state, create, &variable, &indexedName, &keptVariable))
      {
      case IndexedSelected:
         ip += 9;
         goto variableSelected;
      case IndexedByName:
         ip += 9;
         goto selectNamedVariable;
      default:
         break;
      }
   }
   else if (code[ip + 2] == OP_STRING_ADVANCE &&
            (code[ip + 7] == OP_STRING_ADVANCE_UNDERSCORE || code[ip + 5] == OP_STRING_ADVANCE_UNDERSCORE))
   {
      U32 after = 0;
      indexedName = nullptr;
      if ((variable = selectJoinedIndices(code, codeSize, ip, state, &after, &indexedName)) != nullptr)
      {
         ip = after;
         goto variableSelected;
      }
      if (indexedName)
      {
         ip = after;
         create = false;
         selectedSlot = -1;
         keptVariable = nullptr;
         goto selectNamedVariable;
      }
   }
   else if (isPlainCreation(code, ip, state.strings))
   {
      // `new Class()`: the class goes straight to the creation, without the texts of its frame.
      NEED_FRAME;
      SYNC_OUT;
      state.forgetObjects();
      variable = gEvalState.currentVariable = nullptr;
      ip = beginPlainObjectCreation(state.creation, this, code, ip, noCalls, &state.newObject, &state.failIp);
      NEXT;
   }
   gStringStack.setText(identifierAt(code, ip));
   ip += 2;
   NEXT;

op_CALL_RESOLVE:
   resolving = true;
   goto callFromCode;
op_CALL:
   resolving = false;
callFromCode:
   SYNC_OUT;
   outcome = callFromCode(this, state, code, &ip, resolving, thisNamespace, functionName, noCalls,
                          argv != nullptr, &variable);
callDone:
   switch (outcome)
   {
   case CallDamaged:
      goto damaged;
   case CallReturnsNumber:
      goto returnNumber;
   default:
      SYNC_IN;
      NEXT;
   }
handedFrame:
   outcome = takeHandedResult(this, state, &ip, thisNamespace, functionName, noCalls, &variable);
   goto callDone;

op_STRING_ADVANCE:
   gStringStack.advance();
   // The value of a field store is followed by the selection of the field's object.
   if (code[ip] == OP_SELECT_VAR)
   {
      ip++;
      goto op_SELECT_VAR;
   }
   NEXT;

op_STRING_ADVANCE_CHAR:
   gStringStack.advanceChar(char(code[ip++] & 0xFF));
   NEXT;

op_STRING_ADVANCE_UNDERSCORE:
   gStringStack.advanceChar('_');
   NEXT;

op_STRING_ADVANCE_NUL:
op_PUSH_ARG:
   gStringStack.advanceChar(0);
   NEXT;

op_STRING_REWIND:
   NEED_STARTS;
   gStringStack.rewind();
   NEXT;

op_STRING_DROP_REWIND:
   NEED_STARTS;
   gStringStack.dropAndRewind();
   NEXT;

op_STRING_COMPARE:
{
   NEED_STARTS;
   const bool equal = gStringStack.compareTop();
   PUSH_INT(equal ? 1 : 0);
   NEXT;
}

op_BEGIN_CALL_ARGS:
   gStringStack.pushFrame();
   NEXT;

op_CHECK_ASSERT:
   NEED_STACKS(CHECK_ASSERT);
   ip++;
   if (!gIntStack[itop--])
   {
      SYNC_OUT;
      failAssert(this, ip - 2, state.strings + code[ip - 1]);
   }
   NEXT;

op_BREAKPOINT:
{
   SYNC_OUT;
   const U32 savedOpcode = stopAtBreakpoint(this, ip - 1);
   if (savedOpcode >= OP_INVALID || savedOpcode == OP_BREAKPOINT)
      goto finished;
   // The saved opcode runs even when the stop disarmed this line meanwhile.
   goto* sDispatch[savedOpcode];
}

op_FOREACH_BEGIN:
   SYNC_OUT;
   ip = beginLoop(code, ip, false, state);
   NEXT;
op_FOREACH_WORDS_BEGIN:
   SYNC_OUT;
   ip = beginLoop(code, ip, true, state);
   NEXT;

op_FOREACH_NEXT:
   SYNC_OUT;
   if (state.loopCount == 0)
      goto damaged;
   ip = stepLoop(code, ip);
   NEXT;

op_FOREACH_END:
   if (state.loopCount == 0)
      goto damaged;
   NEED_STARTS;
   gIterators[--gIteratorCount] = IteratorRecord();
   state.loopCount--;
   gStringStack.rewind();
   NEXT;

enterLoop:
   if (ip != compiled.untranslatedLoop)
      if (Dictionary::Entry* selected =
              runLoopCode(this, state, argv != nullptr && !noCalls, &ip, &itop, &ftop))
         variable = selected;
   NEXT;

damaged:
   Con::errorPrintf("%s: damaged code, execution stopped.", describeLocation(ip ? ip - 1 : 0));
   gStringStack.setText("");
finished:
   result = state.loopCount ? closeLoops(state.loopCount, gStringStack.topText()) : gStringStack.topText();
   state.loopCount = 0;

done:
   return closeInvocation(this, state, result, argv != nullptr, functionName, thisNamespace, packageName);
}

// The compiled form runs on the interpreter's one thread and finds many objects in turn (those of
// a set, in a loop): its finds by id go through the kept finds, more than the thread remembers.
SimObject* ScriptMachine::objectOfText(const char* text)
{
   return lookupObjectTextBy(text, true, keptObjectOfId);
}

SimObject* ScriptMachine::objectOfId(S32 id)
{
   return keptObjectOfId(id);
}

F64 ScriptMachine::fieldAsFloat(SimObject* object, StringTableEntry field, const char* index)
{
   return floatOfField(object, field, index);
}

bool ScriptMachine::callResultWanted(CodeBlock* block, U32 ip, bool passNumber)
{
   const CallRequest call{block, block->code, nullptr, nullptr, nullptr, false, passNumber, true, false};
   return resultUseAt(call, ip).wanted;
}

const char* ScriptMachine::interpretHanded(const HandedFrame& frame, const char** argv, bool* numberHeld,
                                           S32* number)
{
   gNumberResultWanted = frame.numberWanted;
   gNumberResultHeld = false;
   const char* text =
       frame.block->interpret(frame.offset, frame.name, frame.nameSpace, 1, argv, false, nullptr, -1);
   *numberHeld = std::exchange(gNumberResultHeld, false);
   *number = gNumberResultValue;
   return text;
}

S32 ScriptMachine::fieldAsInt(SimObject* object, StringTableEntry field, const char* index)
{
   return intOfField(object, field, index);
}

bool ScriptMachine::fieldAsWholeNumber(SimObject* object, StringTableEntry field, const char* index,
                                       S32* integer)
{
   return wholeNumberOfField(object, field, index, integer);
}

#undef SYNC_OUT
#undef SYNC_IN
#undef INT_TOP
#undef FLOAT_TOP
#undef NEED_INTS
#undef NEED_FLOATS
#undef ROOM_INT
#undef ROOM_FLOAT
#undef PUSH_INT
#undef PUSH_FLOAT
#undef NEED_STARTS
#undef NEED_FRAME
#undef NEXT
#undef GO_ON_TO_FIELD
#undef TAKE_JUMP
#undef FLOAT_COMPARE
#undef INT_BINARY
#undef FLOAT_BINARY
