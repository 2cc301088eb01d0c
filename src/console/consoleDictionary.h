#pragma once

// Script variables. One Dictionary holds the "$" globals and one per active script frame holds its
// "%" locals; all of them sit in the single process-wide ExprEvalState, which also carries the
// object of the running method, the trace flag and the frame stack. Main thread only.

#include "core/strings/internTable.h"
#include "core/util/dataChunker.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

class CodeBlock;
class ExprEvalState;
class Namespace;
class SimObject;
struct EngineEnumTable;

/// The completion rule shared by variables and functions. A candidate qualifies when its first
/// 'baseLen' characters equal those of the previous text, ignoring case. Forward, the best is the
/// smallest candidate after the previous text; backward, the greatest before it, or, while nothing has
/// been completed yet (the previous text is just the base), the greatest after it.
class TabCompletionChooser
{
public:
   TabCompletionChooser(const char* prevText, S32 baseLen, bool forward);
   void consider(const char* candidate);
   /// The chosen candidate, or null.
   const char* best() const { return mBest; }

private:
   const char* mPrevText;
   S32 mBaseLen;
   bool mForward;
   bool mAtBase;
   const char* mBest = nullptr;
};

class Dictionary
{
public:
   typedef SignalBaseT<void()> NotifySignal;

   struct Entry
   {
      enum
      {
         TypeInternalInt = -3,
         TypeInternalFloat = -2,
         TypeInternalString = -1,
         /// Texts shorter than this live in the entry itself (most locals: ids, numbers, names).
         InlineTextSize = 24,
         /// Significant digits of a float variable's text.
         TextPrecision = 6,
      };

      StringTableEntry name;
      Entry* nextEntry;
      /// One of the internal types, or the console type id of a binding.
      S32 type;
      /// Raised after every assignment; null until a delegate is attached.
      NotifySignal* notify;
      /// Documentation of a binding.
      const char* usage;
      bool isConstant;
      /// The text (internal types; the shared empty text when empty) or the bound value.
      char* textBuffer;
      void* dataPtr;
      U32 ival;
      F32 fval;
      /// The enumeration table of a binding's console type.
      const EngineEnumTable* enumTable;
      /// Size of textBuffer: a multiple of 16 when allocated, InlineTextSize for the entry's own
      /// text, 0 for the shared empty text.
      U32 bufferLen;
      char inlineText[InlineTextSize];

      void init(StringTableEntry entryName);

      /// Internal types: the cached integer; bindings: the bound value's text read as an integer.
      S32 intValue() const;
      F32 floatValue() const;
      /// The value as text; numbers are formatted into the return buffer, so copy it at once.
      const char* textValue() const;

      void setStringValue(const char* text);
      void storeInt(S32 value);
      void storeFloat(F32 value);

      /// Frees the text buffer and the signal (removal from the dictionary).
      void release();
      /// Drops an own text buffer, leaving the shared empty text.
      void freeText();
      /// True while the text is the shared empty text or held in the entry itself: dropping it frees
      /// nothing.
      bool holdsNoAllocatedText() const { return bufferLen == 0 || textBuffer == inlineText; }

   private:
      /// Internal variables keep the number (the text is dropped); bindings parse 'text'.
      void storeNumber(S32 internalType, U32 intValue, F32 floatValue, const char* text);
      bool refuseConstant() const;
      void raiseNotify() const;
   };

   explicit Dictionary(ExprEvalState* state = nullptr);
   ~Dictionary();
   Dictionary(const Dictionary&) = delete;
   Dictionary& operator=(const Dictionary&) = delete;

   Entry* lookup(StringTableEntry name) const;
   /// The entry of that name, made as an empty text variable when missing.
   Entry* add(StringTableEntry name);
   void remove(Entry* entry);
   bool removeNamed(StringTableEntry name);

   /// The text of a variable; "" when it does not exist (with a warning when
   /// Con::warnUndefinedVariables is on).
   const char* getVariable(StringTableEntry name, bool* found = nullptr) const;
   void setVariable(StringTableEntry name, const char* value);

   /// Binds a native value; '$' is put in front of the name when missing.
   Entry* addVariable(const char* name, S32 type, void* address, const char* usage);
   void addVariableNotify(const char* name, const Delegate<void()>& callback);
   void removeVariableNotify(const char* name, const Delegate<void()>& callback);

   /// Removes every variable whose name matches the wildcard pattern (ignoring case).
   void deleteVariables(const char* pattern);
   /// Writes "name = value;" lines of the matching variables, sorted by name, to a file (or the
   /// console when the file name is null or empty).
   void exportVariables(const char* pattern, const char* fileName, bool append);
   void exportVariablesToLists(const char* pattern, Vector<String>* names, Vector<String>* values);

   /// Empties the dictionary for reuse as a frame (keeps its grown bucket array).
   void reset();
   /// Shares the table of another dictionary (a frame that sees another frame's locals).
   void setState(ExprEvalState* state, Dictionary* ref = nullptr);
   /// setState(state) without a reference; a frame in use again after a reset is ready as it is.
   void useOwnTable(ExprEvalState* state)
   {
      if (hashTable != &ownHashTable || !ownHashTable.data || exprState != state)
         setState(state);
   }

   const char* tabComplete(const char* prevText, S32 baseLen, bool forward) const;

   U32 entryCount() const { return hashTable->count; }
   U32 bucketCount() const { return hashTable->size; }
   /// Visits every entry; 'visit' gets each Entry*.
   template<class Visit> void forEachEntry(Visit&& visit) const
   {
      for (U32 i = 0; i < hashTable->size; i++)
         for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
            visit(walk);
   }

   /// Set and used by the interpreter: the frame's function, namespace, code block and position.
   StringTableEntry scopeName = nullptr;
   Namespace* scopeNamespace = nullptr;
   CodeBlock* code = nullptr;
   U32 ip = 0;

private:
   enum
   {
      UsedBucketRecordSize = 8,
   };

   struct HashTableData
   {
      Dictionary* owner = nullptr;
      U32 size = 0;
      /// 2^64 / size rounded up: a bucket is found by two multiplications instead of a division.
      U64 sizeReciprocal = 0;
      U32 count = 0;
      Entry** data = nullptr;
      DataChunker chunker;
      Entry* freeList = nullptr;
      /// The buckets that took a first entry since the last reset, so a frame's reset visits only
      /// those; past the record's size (or after a rehash) reset visits every bucket.
      U32 usedBuckets[UsedBucketRecordSize];
      U32 usedBucketCount = 0;
   };

   void ensureTable();
   void rehash(U32 newSize);
   U32 bucketOf(StringTableEntry name) const;
   void collectMatching(const char* pattern, Vector<Entry*>& out) const;
   void unlinkAndFree(Entry* entry);
   /// Moves the entries of one bucket of the own table to the free list.
   void emptyBucket(U32 bucket);

   HashTableData* hashTable;
   HashTableData ownHashTable;
   ExprEvalState* exprState;
};

class ExprEvalState
{
public:
   ExprEvalState();
   ~ExprEvalState();
   ExprEvalState(const ExprEvalState&) = delete;
   ExprEvalState& operator=(const ExprEvalState&) = delete;

   /// The object whose method runs (set by method calls).
   SimObject* thisObject = nullptr;
   Dictionary::Entry* currentVariable = nullptr;
   bool traceOn = false;
   /// Number of active script frames.
   U32 stackDepth = 0;
   /// Frame dictionaries, made on demand and reused.
   Vector<Dictionary*> stack;
   Dictionary globalVars;

   /// Inline: every script call opens and closes one.
   void pushFrame(StringTableEntry frameName, Namespace* ns)
   {
      Dictionary* frame = stackDepth < stack.size() ? stack[stackDepth] : takeFrame();
      frame->useOwnTable(this);
      frame->scopeName = frameName;
      frame->scopeNamespace = ns;
      stackDepth++;
      currentVariable = nullptr;
   }
   /// A frame that shares the locals of the frame at 'stackIndex'.
   void pushFrameRef(S32 stackIndex);
   void popFrame()
   {
      if (stackDepth == 0)
      {
         refuseEmptyPop();
         return;
      }
      stackDepth--;
      stack[stackDepth]->reset();
      currentVariable = nullptr;
   }

   /// The innermost active frame, or null.
   Dictionary* currentFrame() const { return stackDepth ? stack[stackDepth - 1] : nullptr; }

private:
   Dictionary* takeFrame();
   void refuseEmptyPop();
};

extern ExprEvalState gEvalState;
