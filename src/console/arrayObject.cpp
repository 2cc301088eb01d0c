#include "console/arrayObject.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

IMPLEMENT_CONOBJECT_FULL(ArrayObject, 0, AbstractClassRep::NetClassTypeNone, 0, "Core",
                         "An object storing an indexed sequence of key/value pairs.");
SIM_REF_TYPE(ArrayObject);
DefineSimCreateExport(ArrayObject);

ConsoleDocClass(ArrayObject,
                "@brief Data structure for storing indexed sequences of key/value pairs.\n\n"
                "This is a powerful array class providing PHP style arrays in KorvexScript.\n\n"
                "The following features are supported:\n"
                "- array pointers: this allows you to move forwards or backwards through the array as "
                "if it was a list, including jumping to the start or end.\n"
                "- sorting: the array can be sorted in either alphabetic or numeric mode, on the key or "
                "the value, and in ascending or descending order.\n"
                "- add/remove elements: elements can be pushed/popped from the start or end of the "
                "array, or can be inserted/erased from anywhere in the middle.\n"
                "- removal of duplicates: remove duplicate keys or duplicate values.\n"
                "- searching: search the array and return the index of a particular key or value.\n"
                "- counting: count the number of instances of a particular value or key in the array, "
                "as well as the total number of elements.\n"
                "- advanced features: array append, array crop and array duplicate.\n\n"
                "Array element keys and values can be strings or numbers.\n\n"
                "@ingroup Scripting");

namespace
{
ArrayObject* arrayOf(void* object)
{
   return static_cast<ArrayObject*>(static_cast<ConsoleObject*>(object));
}

S32 sign(F32 difference)
{
   return difference < 0.0f ? -1 : (difference > 0.0f ? 1 : 0);
}

/// The three-way comparison of two texts for one sort; 'function' names the script compare function.
S32 compareTexts(ArrayObject::SortKind kind, bool caseSensitive, const char* function, const String& a,
                 const String& b)
{
   switch (kind)
   {
   case ArrayObject::SortAlphabetic:
      return caseSensitive ? naturalCompare(a.chars(), b.chars())
                           : naturalCompareNoCase(a.chars(), b.chars());
   case ArrayObject::SortNumeric:
      return sign(std::strtof(a.chars(), nullptr) - std::strtof(b.chars(), nullptr));
   case ArrayObject::SortFunction:
   {
      const char* argv[] = {function, a.chars(), b.chars()};
      const long result = std::strtol(Con::executeFunction(3, argv), nullptr, 10);
      return result < 0 ? -1 : (result > 0 ? 1 : 0);
   }
   }
   return 0;
}

/// A stable bottom-up merge sort. Every index stays within the range whatever the comparison
/// answers, so a script compare function that is not consistent only gives an odd order.
template<class Before> void mergeSort(std::vector<ArrayObject::Element>& items, Before before)
{
   const size_t count = items.size();
   std::vector<ArrayObject::Element> merged(count);
   for (size_t width = 1; width < count; width *= 2)
   {
      for (size_t low = 0; low < count; low += 2 * width)
      {
         const size_t middle = std::min(low + width, count);
         const size_t high = std::min(low + 2 * width, count);
         size_t left = low;
         size_t right = middle;
         size_t out = low;
         while (left < middle && right < high)
            merged[out++] = before(items[right], items[left]) ? items[right++] : items[left++];
         while (left < middle)
            merged[out++] = items[left++];
         while (right < high)
            merged[out++] = items[right++];
      }
      items.swap(merged);
   }
}
} // namespace

// --- construction and fields ---------------------------------------------------------------------

ArrayObject::ArrayObject() = default;

void ArrayObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ArrayObject);
   registerField("caseSensitive", TypeBool, Offset(mCaseSensitive, ArrayObject),
                 "Makes the keys and values case-sensitive.\nBy default, comparison of key and value "
                 "strings will be case-insensitive.");
   registerFieldWithAccessors("key", TypeCaseString, Offset(mKeyFieldSlot, ArrayObject), setKeyField,
                              getKeyField,
                              "Helper field which allows you to add new key['keyname'] = value pairs.");
   Parent::initPersistFields();
}

bool ArrayObject::setKeyField(void* object, void*, const char* index, const char* value)
{
   arrayOf(object)->push_back(index ? index : "", value);
   return false;
}

const char* ArrayObject::getKeyField(void*, void*, const char*)
{
   return "";
}

// --- elements ------------------------------------------------------------------------------------

bool ArrayObject::equal(const String& a, const String& b) const
{
   return a.equalsWithMode(b, mCaseSensitive ? 0u : U32(String::IgnoreCase));
}

const String& ArrayObject::getKey(S32 index) const
{
   static const String none;
   return validIndex(index) ? mElements[U32(index)].key : none;
}

const String& ArrayObject::getValue(S32 index) const
{
   static const String none;
   return validIndex(index) ? mElements[U32(index)].value : none;
}

void ArrayObject::setKey(const String& key, S32 index)
{
   if (validIndex(index))
      mElements[U32(index)].key = key;
}

void ArrayObject::setValue(const String& value, S32 index)
{
   if (validIndex(index))
      mElements[U32(index)].value = value;
}

void ArrayObject::reserveFor(U32 count)
{
   // Vector grows 16 elements at a time, moving every element each time; doubling instead makes
   // adding n elements cost O(n).
   if (count > mElements.capacity())
      mElements.reserve(std::max(count, 2 * mElements.capacity()));
}

void ArrayObject::push_back(const String& key, const String& value)
{
   reserveFor(mElements.size() + 1);
   mElements.push_back(Element{key, value});
}

void ArrayObject::push_front(const String& key, const String& value)
{
   reserveFor(mElements.size() + 1);
   mElements.push_front(Element{key, value});
}

void ArrayObject::insert(const String& key, const String& value, S32 index)
{
   const S32 clamped = index < 0 ? 0 : (index > count() ? count() : index);
   reserveFor(mElements.size() + 1);
   mElements.insert(U32(clamped), Element{key, value});
}

void ArrayObject::erase(S32 index)
{
   if (validIndex(index))
      mElements.erase(U32(index));
}

void ArrayObject::clampCursorAfterPop()
{
   if (mCurrentIndex >= count())
      mCurrentIndex = count() - 1;
}

void ArrayObject::pop_back()
{
   if (mElements.empty())
      return;
   mElements.pop_back();
   clampCursorAfterPop();
}

void ArrayObject::pop_front()
{
   if (mElements.empty())
      return;
   mElements.pop_front();
   clampCursorAfterPop();
}

void ArrayObject::empty()
{
   mElements.clear();
   mCurrentIndex = 0;
}

// --- searching and counting ----------------------------------------------------------------------

S32 ArrayObject::countMatches(const String& text, bool byKey) const
{
   S32 matches = 0;
   for (const Element& element : mElements)
      if (equal(byKey ? element.key : element.value, text))
         matches++;
   return matches;
}

S32 ArrayObject::countKey(const String& key) const
{
   return countMatches(key, true);
}

S32 ArrayObject::countValue(const String& value) const
{
   return countMatches(value, false);
}

S32 ArrayObject::searchFromCursor(const String& text, bool byKey) const
{
   // From the cursor to the end, then from the start up to the cursor; a cursor outside the array
   // makes the second pass cover every element.
   const S32 start = validIndex(mCurrentIndex) ? mCurrentIndex : count();
   for (S32 pass = 0; pass < 2; pass++)
   {
      const S32 from = pass == 0 ? start : 0;
      const S32 to = pass == 0 ? count() : start;
      for (S32 i = from; i < to; i++)
         if (equal(byKey ? mElements[U32(i)].key : mElements[U32(i)].value, text))
            return i;
   }
   return -1;
}

S32 ArrayObject::getIndexFromKey(const String& key) const
{
   return searchFromCursor(key, true);
}

S32 ArrayObject::getIndexFromValue(const String& value) const
{
   return searchFromCursor(value, false);
}

// --- the cursor ----------------------------------------------------------------------------------

bool ArrayObject::setCurrent(S32 index)
{
   if (!validIndex(index))
   {
      Con::errorPrintf("ArrayObject::setCurrent( %d ) is out of the array bounds!", index);
      return false;
   }
   mCurrentIndex = index;
   return true;
}

S32 ArrayObject::moveFirst()
{
   mCurrentIndex = 0;
   return mCurrentIndex;
}

S32 ArrayObject::moveLast()
{
   mCurrentIndex = mElements.empty() ? 0 : count() - 1;
   return mCurrentIndex;
}

S32 ArrayObject::moveNext()
{
   if (mCurrentIndex >= count() - 1)
      return -1;
   return ++mCurrentIndex;
}

S32 ArrayObject::movePrev()
{
   if (mCurrentIndex <= 0)
      return -1;
   return --mCurrentIndex;
}

// --- whole arrays --------------------------------------------------------------------------------

void ArrayObject::append(const ArrayObject& target)
{
   const Vector<Element> copies = target.mElements;
   reserveFor(mElements.size() + copies.size());
   for (const Element& element : copies)
      mElements.push_back(element);
}

void ArrayObject::removeMatchesFrom(U32 start, const String& text, bool byKey)
{
   for (U32 i = start; i < mElements.size();)
   {
      if (equal(byKey ? mElements[i].key : mElements[i].value, text))
         mElements.erase(i);
      else
         i++;
   }
}

void ArrayObject::crop(const ArrayObject& target)
{
   const Vector<Element> keys = target.mElements;
   for (const Element& element : keys)
      removeMatchesFrom(0, element.key, true);
}

void ArrayObject::duplicate(const ArrayObject& target)
{
   const Vector<Element> copies = target.mElements;
   const S32 cursor = target.mCurrentIndex;
   mElements = copies;
   mCurrentIndex = cursor;
}

void ArrayObject::removeDuplicates(bool byKey)
{
   for (U32 p = 0; p < mElements.size(); p++)
   {
      const String first = byKey ? mElements[p].key : mElements[p].value;
      removeMatchesFrom(p + 1, first, byKey);
   }
}

void ArrayObject::uniqueKey()
{
   removeDuplicates(true);
}

void ArrayObject::uniqueValue()
{
   removeDuplicates(false);
}

void ArrayObject::echo() const
{
   Con::normalPrintf("ArrayObject Listing:");
   Con::normalPrintf("Index   Key       Value");
   for (U32 i = 0; i < mElements.size(); i++)
      Con::normalPrintf("%d      [%s]    =>    %s", S32(i), mElements[i].key.chars(),
                        mElements[i].value.chars());
}

// --- sorting -------------------------------------------------------------------------------------

void ArrayObject::sort(bool byKey, SortKind kind, bool ascendingFlag, const char* function)
{
   if (mElements.size() < 2)
      return;

   // The settings belong to this call, so a compare function may sort other arrays meanwhile. The
   // elements are sorted as a copy: a compare function may change the array or delete it.
   const bool caseSensitive = mCaseSensitive;
   const String functionName = function ? function : "";
   const bool reversed = (kind == SortAlphabetic) == ascendingFlag;
   std::vector<Element> items(mElements.begin(), mElements.end());
   SimObjectPtr<ArrayObject> self = this;

   mergeSort(items,
             [&](const Element& a, const Element& b)
             {
                S32 r = compareTexts(kind, caseSensitive, functionName.chars(), byKey ? a.key : a.value,
                                     byKey ? b.key : b.value);
                return (reversed ? -r : r) < 0;
             });

   if (ArrayObject* array = self.get())
   {
      array->mElements.clear();
      for (Element& element : items)
         array->mElements.push_back(element);
   }
}

// --- script methods and exports ------------------------------------------------------------------

// clang-format off
DefineSimMethod(ArrayObject, add, void, ( const char* key, const char* value ), ( "" ), 3, 4,
                "Adds a new element to the end of an array (same as push_back()).\n"
                "@param key Key for the new element\n@param value Value for the new element\n")
{
   object->push_back(key, value);
}

DefineSimMethod(ArrayObject, push_back, void, ( const char* key, const char* value ), ( "" ), 3, 4,
                "Adds a new element to the end of an array.\n"
                "@param key Key for the new element\n@param value Value for the new element\n")
{
   object->push_back(key, value);
}

DefineSimMethod(ArrayObject, push_front, void, ( const char* key, const char* value ), ( "" ), 3, 4,
                "Adds a new element to the front of an array.\n"
                "@param key Key for the new element\n@param value Value for the new element\n")
{
   object->push_front(key, value);
}

DefineSimMethod(ArrayObject, insert, void, ( const char* key, const char* value, S32 index ), , 5, 5,
                "Adds a new element to a specified position in the array.\n"
                "- index = 0 will insert an element at the start of the array (same as push_front())\n"
                "- index = %array.count() will insert an element at the end of the array (same as "
                "push_back())\n\n"
                "@param key Key for the new element\n@param value Value for the new element\n"
                "@param index 0-based index at which to insert the new element")
{
   object->insert(key, value, index);
}

DefineSimMethod(ArrayObject, erase, void, ( S32 index ), , 3, 3,
                "Removes an element at a specific position from the array.\n"
                "@param index 0-based index of the element to remove\n")
{
   object->erase(index);
}

DefineSimMethod(ArrayObject, pop_back, void, (), , 0, 0, "Removes the last element from the array\n")
{
   object->pop_back();
}

DefineSimMethod(ArrayObject, pop_front, void, (), , 0, 0, "Removes the first element from the array\n")
{
   object->pop_front();
}

DefineSimMethod(ArrayObject, empty, void, (), , 0, 0, "Emptys all elements from an array\n")
{
   object->empty();
}

DefineSimMethod(ArrayObject, count, S32, (), , 0, 0, "Get the number of elements in the array.")
{
   return object->count();
}

DefineSimMethod(ArrayObject, countKey, S32, ( const char* key ), , 3, 3,
                "Get the number of times a particular key is found in the array.\n"
                "@param key Key value to count\n")
{
   return object->countKey(key);
}

DefineSimMethod(ArrayObject, countValue, S32, ( const char* value ), , 3, 3,
                "Get the number of times a particular value is found in the array.\n"
                "@param value Array element value to count\n")
{
   return object->countValue(value);
}

DefineSimMethod(ArrayObject, getKey, const char*, ( S32 index ), , 3, 3,
                "Get the key of the array element at the submitted index.\n"
                "@param index 0-based index of the array element to get\n"
                "@return The key associated with the array element at the specified index, or \"\" if "
                "the index is out of range\n")
{
   return Con::stringObjectToReturnBuffer(object->getKey(index));
}

DefineSimMethod(ArrayObject, getValue, const char*, ( S32 index ), , 3, 3,
                "Get the value of the array element at the submitted index.\n"
                "@param index 0-based index of the array element to get\n"
                "@return The value of the array element at the specified index, or \"\" if the index "
                "is out of range\n")
{
   return Con::stringObjectToReturnBuffer(object->getValue(index));
}

DefineSimMethod(ArrayObject, setKey, void, ( const char* key, S32 index ), , 4, 4,
                "Set the key at the given index.\n"
                "@param key New key value\n@param index 0-based index of the array element to update\n")
{
   object->setKey(key, index);
}

DefineSimMethod(ArrayObject, setValue, void, ( const char* value, S32 index ), , 4, 4,
                "Set the value at the given index.\n"
                "@param value New array element value\n"
                "@param index 0-based index of the array element to update\n")
{
   object->setValue(value, index);
}

DefineSimMethod(ArrayObject, getIndexFromKey, S32, ( const char* key ), , 3, 3,
                "Search the array from the current position for the key\n"
                "@param key Array key to search for\n"
                "@return Index of the first element found, or -1 if none\n")
{
   return object->getIndexFromKey(key);
}

DefineSimMethod(ArrayObject, getIndexFromValue, S32, ( const char* value ), , 3, 3,
                "Search the array from the current position for the element\n"
                "@param value Array value to search for\n"
                "@return Index of the first element found, or -1 if none\n")
{
   return object->getIndexFromValue(value);
}

DefineSimMethod(ArrayObject, getCurrent, S32, (), , 0, 0,
                "Gets the current pointer index.\n@return Current pointer index\n")
{
   return object->getCurrent();
}

DefineSimMethod(ArrayObject, setCurrent, void, ( S32 index ), , 3, 3,
                "Sets the current pointer index.\n@param index New 0-based pointer index\n")
{
   object->setCurrent(index);
}

DefineSimMethod(ArrayObject, moveFirst, S32, (), , 0, 0,
                "Moves array pointer to start of array\n\n@return Returns the new array pointer")
{
   return object->moveFirst();
}

DefineSimMethod(ArrayObject, moveLast, S32, (), , 0, 0,
                "Moves array pointer to end of array\n\n@return Returns the new array pointer")
{
   return object->moveLast();
}

DefineSimMethod(ArrayObject, moveNext, S32, (), , 0, 0,
                "Moves array pointer to next position\n\n"
                "@return Returns the new array pointer, or -1 if already at the end")
{
   return object->moveNext();
}

DefineSimMethod(ArrayObject, movePrev, S32, (), , 0, 0,
                "Moves array pointer to prev position\n\n"
                "@return Returns the new array pointer, or -1 if already at the start")
{
   return object->movePrev();
}

DefineSimMethod(ArrayObject, append, bool, ( ArrayObject* target ), , 3, 3,
                "Appends the target array to the array object.\n@param target ArrayObject to append to "
                "the end of this array\n")
{
   if (!target)
      return false;
   object->append(*target);
   return true;
}

DefineSimMethod(ArrayObject, crop, bool, ( ArrayObject* target ), , 3, 3,
                "Removes elements with matching keys from array.\n"
                "@param target ArrayObject containing keys to remove from this array\n")
{
   if (!target)
      return false;
   object->crop(*target);
   return true;
}

DefineSimMethod(ArrayObject, duplicate, bool, ( ArrayObject* target ), , 3, 3,
                "Alters array into an exact duplicate of the target array.\n"
                "@param target ArrayObject to duplicate\n")
{
   if (!target)
      return false;
   object->duplicate(*target);
   return true;
}

DefineSimMethod(ArrayObject, uniqueKey, void, (), , 0, 0,
                "Removes any elements that have duplicated keys (leaving the first instance)")
{
   object->uniqueKey();
}

DefineSimMethod(ArrayObject, uniqueValue, void, (), , 0, 0,
                "Removes any elements that have duplicated values (leaving the first instance)")
{
   object->uniqueValue();
}

DefineSimMethod(ArrayObject, echo, void, (), , 0, 0, "Echos the array contents to the console")
{
   object->echo();
}

DefineSimMethod(ArrayObject, sort, void, ( bool descending ), ( false ), 2, 3,
                "Alpha sorts the array by value\n\n@param descending [optional] True for descending sort, "
                "false for ascending sort (default)\n")
{
   object->sort(false, ArrayObject::SortAlphabetic, !descending);
}

DefineSimMethod(ArrayObject, sorta, void, (), , 0, 0, "Alpha sorts the array by value in ascending order")
{
   object->sort(false, ArrayObject::SortAlphabetic, true);
}

DefineSimMethod(ArrayObject, sortd, void, (), , 0, 0, "Alpha sorts the array by value in descending order")
{
   object->sort(false, ArrayObject::SortAlphabetic, false);
}

DefineSimMethod(ArrayObject, sortk, void, ( bool descending ), ( false ), 2, 3,
                "Alpha sorts the array by key\n\n@param descending [optional] True for descending sort, "
                "false for ascending sort (default)\n")
{
   object->sort(true, ArrayObject::SortAlphabetic, !descending);
}

DefineSimMethod(ArrayObject, sortka, void, (), , 0, 0, "Alpha sorts the array by key in ascending order")
{
   object->sort(true, ArrayObject::SortAlphabetic, true);
}

DefineSimMethod(ArrayObject, sortkd, void, (), , 0, 0, "Alpha sorts the array by key in descending order")
{
   object->sort(true, ArrayObject::SortAlphabetic, false);
}

DefineSimMethod(ArrayObject, sortn, void, ( bool descending ), ( false ), 2, 3,
                "Numerically sorts the array by value\n\n@param descending [optional] True for descending "
                "sort, false for ascending sort (default)\n")
{
   object->sort(false, ArrayObject::SortNumeric, !descending);
}

DefineSimMethod(ArrayObject, sortna, void, (), , 0, 0,
                "Numerically sorts the array by value in ascending order")
{
   object->sort(false, ArrayObject::SortNumeric, true);
}

DefineSimMethod(ArrayObject, sortnd, void, (), , 0, 0,
                "Numerically sorts the array by value in descending order")
{
   object->sort(false, ArrayObject::SortNumeric, false);
}

DefineSimMethod(ArrayObject, sortnk, void, ( bool descending ), ( false ), 2, 3,
                "Numerically sorts the array by key\n\n@param descending [optional] True for descending "
                "sort, false for ascending sort (default)\n")
{
   object->sort(true, ArrayObject::SortNumeric, !descending);
}

DefineSimMethod(ArrayObject, sortnka, void, (), , 0, 0, "Numerical sorts the array by key in ascending order")
{
   object->sort(true, ArrayObject::SortNumeric, true);
}

DefineSimMethod(ArrayObject, sortnkd, void, (), , 0, 0,
                "Numerical sorts the array by key in descending order")
{
   object->sort(true, ArrayObject::SortNumeric, false);
}

DefineSimMethod(ArrayObject, sortf, void, ( const char* functionName ), , 3, 3,
                "Sorts the array by value in ascending order using the given callback function.\n"
                "@param functionName Name of a function that takes two arguments A and B and returns "
                "-1 if A is less, 1 if B is less, and 0 if both are equal.\n")
{
   object->sort(false, ArrayObject::SortFunction, true, functionName);
}

DefineSimMethod(ArrayObject, sortfd, void, ( const char* functionName ), , 3, 3,
                "Sorts the array by value in descending order using the given callback function.\n"
                "@param functionName Name of a function that takes two arguments A and B and returns "
                "-1 if A is less, 1 if B is less, and 0 if both are equal.\n")
{
   object->sort(false, ArrayObject::SortFunction, false, functionName);
}

DefineSimMethod(ArrayObject, sortfk, void, ( const char* functionName ), , 3, 3,
                "Sorts the array by key in ascending order using the given callback function.\n"
                "@param functionName Name of a function that takes two arguments A and B and returns "
                "-1 if A is less, 1 if B is less, and 0 if both are equal.\n")
{
   object->sort(true, ArrayObject::SortFunction, true, functionName);
}

DefineSimMethod(ArrayObject, sortfkd, void, ( const char* functionName ), , 3, 3,
                "Sorts the array by key in descending order using the given callback function.\n"
                "@param functionName Name of a function that takes two arguments A and B and returns "
                "-1 if A is less, 1 if B is less, and 0 if both are equal.\n")
{
   object->sort(true, ArrayObject::SortFunction, false, functionName);
}
// clang-format on
