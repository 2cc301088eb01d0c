#pragma once

/// The thread's object 'storage' (a thread_local), its address worked out once here. In the shared
/// library each reach of thread storage is a call through its descriptor, and the compiler works the
/// address out again at each use instead of keeping it. Passed through an empty asm, the address is a
/// value the compiler cannot work out again, so it stays in a register for the caller's later uses.
template<class T> inline T& threadStorageOnce(T& storage)
{
   T* address = &storage;
   asm("" : "+r"(address));
   return *address;
}
