#pragma once

// PermanentRecord: a static record that lives until the process ends. The record is built in place
// and never destroyed, so its static does not register an exit-time destructor; the engine's
// thousands of export and type records each cost one at start-up and another at exit otherwise.
// Only for records whose destruction would do nothing the process needs.

#include <new>
#include <utility>

template<class T> class PermanentRecord
{
public:
   template<class... Args> explicit PermanentRecord(Args&&... args)
   {
      new (mStorage) T(std::forward<Args>(args)...);
   }
   PermanentRecord(const PermanentRecord&) = delete;
   PermanentRecord& operator=(const PermanentRecord&) = delete;

   T* get() { return std::launder(reinterpret_cast<T*>(mStorage)); }
   const T* get() const { return std::launder(reinterpret_cast<const T*>(mStorage)); }
   T* operator->() { return get(); }

private:
   alignas(T) unsigned char mStorage[sizeof(T)];
};
