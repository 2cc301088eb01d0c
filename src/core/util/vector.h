#pragma once

// Vector: the engine's growable array. Storage grows in steps of 16 elements and never shrinks on
// its own; compact() trims it to the next multiple of 16.

#include "platform/types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

/// Storage size rule of every Vector: capacity is the count rounded up to a multiple of 16.
inline U32 vectorCapacityFor(U32 count)
{
   return (count + 15u) & ~15u;
}

/// Sets count to newCount and reallocates the raw array to the rounded capacity; a new count of 0
/// frees it. Used directly only for element types that may be moved bytewise.
bool reallocVectorStorage(U32* capacity, U32* count, void** elements, U32 newCount, U32 elementSize);
/// The same with a capacity of exactly newCount (still rounded in sanitizer builds, which keep
/// spare room of their own).
bool reallocVectorStorageExact(U32* capacity, U32* count, void** elements, U32 newCount, U32 elementSize);

template<class T> class Vector
{
public:
   typedef T value_type;
   typedef T* iterator;
   typedef const T* const_iterator;

   Vector() = default;
   explicit Vector(U32 initialCapacity) { reserve(initialCapacity); }
   Vector(std::initializer_list<T> items)
   {
      reserve(U32(items.size()));
      for (const T& item : items)
         push_back(item);
   }
   Vector(const Vector& other) { *this = other; }
   Vector(Vector&& other) noexcept { swap(other); }
   ~Vector() { freeStorage(); }

   Vector& operator=(const Vector& other)
   {
      if (this == &other)
         return *this;
      clear();
      reserve(other.mCount);
      for (U32 i = 0; i < other.mCount; i++)
         new (&mArray[i]) T(other.mArray[i]);
      mCount = other.mCount;
      return *this;
   }
   Vector& operator=(Vector&& other) noexcept
   {
      if (this != &other)
      {
         freeStorage();
         swap(other);
      }
      return *this;
   }

   void swap(Vector& other) noexcept
   {
      std::swap(mCount, other.mCount);
      std::swap(mCapacity, other.mCapacity);
      std::swap(mArray, other.mArray);
   }

   // --- size ------------------------------------------------------------------
   U32 size() const { return mCount; }
   bool empty() const { return mCount == 0; }
   U32 capacity() const { return mCapacity; }
   U32 memSize() const { return mCapacity * sizeof(T); }

   /// Makes sure at least 'count' elements fit without growing again.
   void reserve(U32 count)
   {
      if (count > mCapacity)
         setCapacity(vectorCapacityFor(count));
   }

   /// Makes sure 'count' elements fit, with no spare room when it has to grow: for lists filled
   /// once and kept, such as a class's fields. Later growth rounds as usual.
   void reserveExact(U32 count)
   {
      if (count <= mCapacity)
         return;
      if constexpr (std::is_trivially_copyable_v<T>)
      {
         U32 unused = mCount;
         void* storage = mArray;
         reallocVectorStorageExact(&mCapacity, &unused, &storage, count, sizeof(T));
         mArray = static_cast<T*>(storage);
      }
      else
         setCapacity(count);
   }

   /// Trims the storage to the next multiple of 16 of the count (frees it when empty).
   void compact()
   {
      if (mCount == 0)
         freeStorage();
      else
         setCapacity(vectorCapacityFor(mCount));
   }

   /// Resizes; new elements are value-initialised.
   void setSize(U32 count)
   {
      if (count > mCount)
      {
         reserve(count);
         for (U32 i = mCount; i < count; i++)
            new (&mArray[i]) T();
      }
      else
         destroyRange(count, mCount);
      mCount = count;
   }
   void resize(U32 count) { setSize(count); }

   /// Grows by 'delta' value-initialised elements.
   void increment(U32 delta = 1) { setSize(mCount + delta); }
   void decrement(U32 delta = 1) { setSize(delta >= mCount ? 0 : mCount - delta); }

   void clear()
   {
      destroyRange(0, mCount);
      mCount = 0;
   }

   /// Empties the vector and frees its storage.
   void freeStorage()
   {
      clear();
      std::free(mArray);
      mArray = nullptr;
      mCapacity = 0;
   }

   // --- element access --------------------------------------------------------
   T& operator[](U32 index) { return mArray[index]; }
   const T& operator[](U32 index) const { return mArray[index]; }
   T& at(U32 index) { return mArray[index]; }
   const T& at(U32 index) const { return mArray[index]; }
   T& first() { return mArray[0]; }
   const T& first() const { return mArray[0]; }
   T& front() { return mArray[0]; }
   const T& front() const { return mArray[0]; }
   T& last() { return mArray[mCount - 1]; }
   const T& last() const { return mArray[mCount - 1]; }
   T& back() { return mArray[mCount - 1]; }
   const T& back() const { return mArray[mCount - 1]; }
   T* address() { return mArray; }
   const T* address() const { return mArray; }
   T* data() { return mArray; }
   const T* data() const { return mArray; }

   iterator begin() { return mArray; }
   iterator end() { return mArray + mCount; }
   const_iterator begin() const { return mArray; }
   const_iterator end() const { return mArray + mCount; }

   // --- growth ----------------------------------------------------------------
   void push_back(const T& value)
   {
      if (mCount == mCapacity)
      {
         // 'value' may live inside this vector: copy it before the storage moves.
         T copy(value);
         grow();
         new (&mArray[mCount++]) T(std::move(copy));
         return;
      }
      new (&mArray[mCount++]) T(value);
   }
   void push_back(T&& value)
   {
      if (mCount == mCapacity)
      {
         T moved(std::move(value));
         grow();
         new (&mArray[mCount++]) T(std::move(moved));
         return;
      }
      new (&mArray[mCount++]) T(std::move(value));
   }
   template<class... Args> T& emplace_back(Args&&... args)
   {
      if (mCount == mCapacity)
      {
         T made(std::forward<Args>(args)...);
         grow();
         return *new (&mArray[mCount++]) T(std::move(made));
      }
      return *new (&mArray[mCount++]) T(std::forward<Args>(args)...);
   }

   void push_front(const T& value) { insert(0, value); }

   /// Inserts at 'index' (0..size), moving the tail up by one element.
   void insert(U32 index, const T& value)
   {
      T copy(value);
      insert(index, std::move(copy));
   }
   void insert(U32 index, T&& value)
   {
      push_back(std::move(value));
      for (U32 i = mCount - 1; i > index; i--)
         std::swap(mArray[i], mArray[i - 1]);
   }
   /// Inserts a value-initialised element at 'index'.
   void insert(U32 index) { insert(index, T()); }

   void pop_back()
   {
      mArray[mCount - 1].~T();
      mCount--;
   }
   void pop_front() { erase(0); }

   /// Removes the element at 'index', moving the tail down by one element.
   void erase(U32 index)
   {
      for (U32 i = index; i + 1 < mCount; i++)
         mArray[i] = std::move(mArray[i + 1]);
      pop_back();
   }
   void erase(U32 index, U32 count)
   {
      for (U32 i = index; i + count < mCount; i++)
         mArray[i] = std::move(mArray[i + count]);
      destroyRange(mCount - count, mCount);
      mCount -= count;
   }
   /// Removes the element at 'index' by moving the last element into its place.
   void erase_fast(U32 index)
   {
      if (index + 1 < mCount)
         mArray[index] = std::move(mArray[mCount - 1]);
      pop_back();
   }

   // --- search ----------------------------------------------------------------
   /// Index of the first element equal to 'value' at or after 'start', or -1.
   S32 find_next(const T& value, U32 start = 0) const
   {
      for (U32 i = start; i < mCount; i++)
         if (mArray[i] == value)
            return S32(i);
      return -1;
   }
   bool contains(const T& value) const { return find_next(value) != -1; }
   /// Appends the value unless an equal element is present; true when it was added.
   bool push_back_unique(const T& value)
   {
      if (contains(value))
         return false;
      push_back(value);
      return true;
   }
   /// Removes the first element equal to 'value'; true when one was removed.
   bool remove(const T& value)
   {
      S32 index = find_next(value);
      if (index < 0)
         return false;
      erase(U32(index));
      return true;
   }

   /// Sorts with a qsort-style comparison (negative, zero, positive).
   template<class Compare> void sort(Compare compare)
   {
      std::sort(begin(), end(), [&](const T& a, const T& b) { return compare(&a, &b) < 0; });
   }

   bool operator==(const Vector& other) const
   {
      return mCount == other.mCount && std::equal(begin(), end(), other.begin());
   }

private:
   // Kept out of line so that push_back inlines as a compare and a store in hot loops.
   [[gnu::noinline, gnu::cold]] void grow() { setCapacity(vectorCapacityFor(mCount + 1)); }

   void setCapacity(U32 newCapacity)
   {
      if constexpr (std::is_trivially_copyable_v<T>)
      {
         U32 count = mCount;
         void* storage = mArray;
         reallocVectorStorage(&mCapacity, &count, &storage, newCapacity, sizeof(T));
         mArray = static_cast<T*>(storage);
         // reallocVectorStorage rounds; keep the count we had.
         if (newCapacity == 0)
            mCount = 0;
      }
      else
      {
         T* storage = static_cast<T*>(std::malloc(size_t(newCapacity) * sizeof(T)));
         if (!storage && newCapacity)
            throw std::bad_alloc();
         for (U32 i = 0; i < mCount; i++)
         {
            new (&storage[i]) T(std::move(mArray[i]));
            mArray[i].~T();
         }
         std::free(mArray);
         mArray = storage;
         mCapacity = newCapacity;
      }
   }

   void destroyRange(U32 from, U32 to)
   {
      if constexpr (!std::is_trivially_destructible_v<T>)
         for (U32 i = from; i < to; i++)
            mArray[i].~T();
   }

   U32 mCount = 0;
   U32 mCapacity = 0;
   T* mArray = nullptr;
};
