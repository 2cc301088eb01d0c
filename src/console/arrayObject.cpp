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
                "@brief A KorvexScript array of key/value pairs, kept in order.\n\n"
                "Keys and values are strings or numbers, and a key may appear more than once. The array "
                "pointer is a current index that moveFirst(), moveLast(), moveNext() and movePrev() step "
                "through, and that getIndexFromKey() and getIndexFromValue() search from.\n\n"
                "Elements are pushed and popped at either end, inserted or erased at any index, counted "
                "by key or value, and searched for. uniqueKey() and uniqueValue() drop repeats; append(), "
                "crop() and duplicate() work with a second array. The sort methods order the elements "
                "alphabetically, numerically or through a script function, by key or by value, either "
                "way round.\n\n"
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
                "Appends an element at the end, as push_back() does.\n\n"
                "@param key The key\n@param value The value; \"\" when left out")
{
   object->push_back(key, value);
}

DefineSimMethod(ArrayObject, push_back, void, ( const char* key, const char* value ), ( "" ), 3, 4,
                "Appends an element at the end.\n\n"
                "@param key The key\n@param value The value; \"\" when left out")
{
   object->push_back(key, value);
}

DefineSimMethod(ArrayObject, push_front, void, ( const char* key, const char* value ), ( "" ), 3, 4,
                "Inserts an element at index 0.\n\n"
                "@param key The key\n@param value The value; \"\" when left out")
{
   object->push_front(key, value);
}

DefineSimMethod(ArrayObject, insert, void, ( const char* key, const char* value, S32 index ), , 5, 5,
                "Inserts an element before the element at the given index.\n\n"
                "@param key The key\n@param value The value\n"
                "@param index Where the element goes: 0 is the front and count() the end; an index "
                "outside that range is brought into it")
{
   object->insert(key, value, index);
}

DefineSimMethod(ArrayObject, erase, void, ( S32 index ), , 3, 3,
                "Removes the element at the given index.\n\n"
                "@param index The element's index; outside 0 to count() - 1 nothing is removed")
{
   object->erase(index);
}

DefineSimMethod(ArrayObject, pop_back, void, (), , 0, 0, "Removes the last element, if there is one.")
{
   object->pop_back();
}

DefineSimMethod(ArrayObject, pop_front, void, (), , 0, 0, "Removes the first element, if there is one.")
{
   object->pop_front();
}

DefineSimMethod(ArrayObject, empty, void, (), , 0, 0,
                "Removes every element and puts the array pointer back to 0.")
{
   object->empty();
}

DefineSimMethod(ArrayObject, count, S32, (), , 0, 0, "@return The number of elements")
{
   return object->count();
}

DefineSimMethod(ArrayObject, countKey, S32, ( const char* key ), , 3, 3,
                "Counts the elements with the given key.\n\n"
                "@param key The key to look for\n@return How many elements have it")
{
   return object->countKey(key);
}

DefineSimMethod(ArrayObject, countValue, S32, ( const char* value ), , 3, 3,
                "Counts the elements with the given value.\n\n"
                "@param value The value to look for\n@return How many elements have it")
{
   return object->countValue(value);
}

DefineSimMethod(ArrayObject, getKey, const char*, ( S32 index ), , 3, 3,
                "@param index The element's index\n"
                "@return The element's key; \"\" when the index is outside 0 to count() - 1")
{
   return Con::stringObjectToReturnBuffer(object->getKey(index));
}

DefineSimMethod(ArrayObject, getValue, const char*, ( S32 index ), , 3, 3,
                "@param index The element's index\n"
                "@return The element's value; \"\" when the index is outside 0 to count() - 1")
{
   return Con::stringObjectToReturnBuffer(object->getValue(index));
}

DefineSimMethod(ArrayObject, setKey, void, ( const char* key, S32 index ), , 4, 4,
                "Replaces the key of an element.\n\n"
                "@param key The new key\n"
                "@param index The element's index; outside 0 to count() - 1 nothing changes")
{
   object->setKey(key, index);
}

DefineSimMethod(ArrayObject, setValue, void, ( const char* value, S32 index ), , 4, 4,
                "Replaces the value of an element.\n\n"
                "@param value The new value\n"
                "@param index The element's index; outside 0 to count() - 1 nothing changes")
{
   object->setValue(value, index);
}

DefineSimMethod(ArrayObject, getIndexFromKey, S32, ( const char* key ), , 3, 3,
                "Finds an element by key, looking from the array pointer to the end and then from the "
                "start. The array pointer does not move.\n\n"
                "@param key The key to find\n@return The index of the element found, or -1")
{
   return object->getIndexFromKey(key);
}

DefineSimMethod(ArrayObject, getIndexFromValue, S32, ( const char* value ), , 3, 3,
                "Finds an element by value, looking from the array pointer to the end and then from the "
                "start. The array pointer does not move.\n\n"
                "@param value The value to find\n@return The index of the element found, or -1")
{
   return object->getIndexFromValue(value);
}

DefineSimMethod(ArrayObject, getCurrent, S32, (), , 0, 0,
                "@return The array pointer")
{
   return object->getCurrent();
}

DefineSimMethod(ArrayObject, setCurrent, void, ( S32 index ), , 3, 3,
                "Moves the array pointer.\n\n"
                "@param index The new index; outside 0 to count() - 1 it is refused with an error")
{
   object->setCurrent(index);
}

DefineSimMethod(ArrayObject, moveFirst, S32, (), , 0, 0,
                "Moves the array pointer to the first element.\n\n@return 0")
{
   return object->moveFirst();
}

DefineSimMethod(ArrayObject, moveLast, S32, (), , 0, 0,
                "Moves the array pointer to the last element.\n\n"
                "@return The new array pointer; 0 when the array is empty")
{
   return object->moveLast();
}

DefineSimMethod(ArrayObject, moveNext, S32, (), , 0, 0,
                "Moves the array pointer one element on.\n\n"
                "@return The new array pointer, or -1 when it was already at the last element")
{
   return object->moveNext();
}

DefineSimMethod(ArrayObject, movePrev, S32, (), , 0, 0,
                "Moves the array pointer one element back.\n\n"
                "@return The new array pointer, or -1 when it was already at the first element")
{
   return object->movePrev();
}

DefineSimMethod(ArrayObject, append, bool, ( ArrayObject* target ), , 3, 3,
                "Appends copies of another array's elements, in their order.\n\n"
                "@param target The other ArrayObject\n@return False when target names no ArrayObject")
{
   if (!target)
      return false;
   object->append(*target);
   return true;
}

DefineSimMethod(ArrayObject, crop, bool, ( ArrayObject* target ), , 3, 3,
                "Removes every element whose key is also a key of another array.\n\n"
                "@param target The ArrayObject holding the keys\n"
                "@return False when target names no ArrayObject")
{
   if (!target)
      return false;
   object->crop(*target);
   return true;
}

DefineSimMethod(ArrayObject, duplicate, bool, ( ArrayObject* target ), , 3, 3,
                "Replaces the elements by copies of another array's, and takes its array pointer.\n\n"
                "@param target The ArrayObject to copy\n@return False when target names no ArrayObject")
{
   if (!target)
      return false;
   object->duplicate(*target);
   return true;
}

DefineSimMethod(ArrayObject, uniqueKey, void, (), , 0, 0,
                "Removes each element whose key an earlier element already has.")
{
   object->uniqueKey();
}

DefineSimMethod(ArrayObject, uniqueValue, void, (), , 0, 0,
                "Removes each element whose value an earlier element already has.")
{
   object->uniqueValue();
}

DefineSimMethod(ArrayObject, echo, void, (), , 0, 0,
                "Prints the index, key and value of each element to the console.")
{
   object->echo();
}

DefineSimMethod(ArrayObject, sort, void, ( bool descending ), ( false ), 2, 3,
                "Sorts the elements by value in natural text order.\n\n"
                "@param descending False (the default) puts Z before A; true puts A first")
{
   object->sort(false, ArrayObject::SortAlphabetic, !descending);
}

DefineSimMethod(ArrayObject, sorta, void, (), , 0, 0,
                "Sorts the elements by value in natural text order, Z before A.")
{
   object->sort(false, ArrayObject::SortAlphabetic, true);
}

DefineSimMethod(ArrayObject, sortd, void, (), , 0, 0,
                "Sorts the elements by value in natural text order, A before Z.")
{
   object->sort(false, ArrayObject::SortAlphabetic, false);
}

DefineSimMethod(ArrayObject, sortk, void, ( bool descending ), ( false ), 2, 3,
                "Sorts the elements by key in natural text order.\n\n"
                "@param descending False (the default) puts Z before A; true puts A first")
{
   object->sort(true, ArrayObject::SortAlphabetic, !descending);
}

DefineSimMethod(ArrayObject, sortka, void, (), , 0, 0,
                "Sorts the elements by key in natural text order, Z before A.")
{
   object->sort(true, ArrayObject::SortAlphabetic, true);
}

DefineSimMethod(ArrayObject, sortkd, void, (), , 0, 0,
                "Sorts the elements by key in natural text order, A before Z.")
{
   object->sort(true, ArrayObject::SortAlphabetic, false);
}

DefineSimMethod(ArrayObject, sortn, void, ( bool descending ), ( false ), 2, 3,
                "Sorts the elements by value as numbers.\n\n"
                "@param descending True for the largest first; false (the default) for the smallest first")
{
   object->sort(false, ArrayObject::SortNumeric, !descending);
}

DefineSimMethod(ArrayObject, sortna, void, (), , 0, 0,
                "Sorts the elements by value as numbers, smallest first.")
{
   object->sort(false, ArrayObject::SortNumeric, true);
}

DefineSimMethod(ArrayObject, sortnd, void, (), , 0, 0,
                "Sorts the elements by value as numbers, largest first.")
{
   object->sort(false, ArrayObject::SortNumeric, false);
}

DefineSimMethod(ArrayObject, sortnk, void, ( bool descending ), ( false ), 2, 3,
                "Sorts the elements by key as numbers.\n\n"
                "@param descending True for the largest first; false (the default) for the smallest first")
{
   object->sort(true, ArrayObject::SortNumeric, !descending);
}

DefineSimMethod(ArrayObject, sortnka, void, (), , 0, 0,
                "Sorts the elements by key as numbers, smallest first.")
{
   object->sort(true, ArrayObject::SortNumeric, true);
}

DefineSimMethod(ArrayObject, sortnkd, void, (), , 0, 0,
                "Sorts the elements by key as numbers, largest first.")
{
   object->sort(true, ArrayObject::SortNumeric, false);
}

DefineSimMethod(ArrayObject, sortf, void, ( const char* functionName ), , 3, 3,
                "Sorts the elements by value, in the order the function gives.\n\n"
                "@param functionName A global script function given two texts, a and b; a negative "
                "result puts a first, a positive one b, and 0 leaves them equal")
{
   object->sort(false, ArrayObject::SortFunction, true, functionName);
}

DefineSimMethod(ArrayObject, sortfd, void, ( const char* functionName ), , 3, 3,
                "Sorts the elements by value, in the reverse of the order the function gives.\n\n"
                "@param functionName A global script function given two texts, a and b; a negative "
                "result puts a first, a positive one b, and 0 leaves them equal")
{
   object->sort(false, ArrayObject::SortFunction, false, functionName);
}

DefineSimMethod(ArrayObject, sortfk, void, ( const char* functionName ), , 3, 3,
                "Sorts the elements by key, in the order the function gives.\n\n"
                "@param functionName A global script function given two texts, a and b; a negative "
                "result puts a first, a positive one b, and 0 leaves them equal")
{
   object->sort(true, ArrayObject::SortFunction, true, functionName);
}

DefineSimMethod(ArrayObject, sortfkd, void, ( const char* functionName ), , 3, 3,
                "Sorts the elements by key, in the reverse of the order the function gives.\n\n"
                "@param functionName A global script function given two texts, a and b; a negative "
                "result puts a first, a positive one b, and 0 leaves them equal")
{
   object->sort(true, ArrayObject::SortFunction, false, functionName);
}
// clang-format on
