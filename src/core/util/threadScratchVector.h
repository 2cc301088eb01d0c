#pragma once

// A list kept per thread for work that needs an empty list many times over (the segment casts of the
// planner run by the million): it is handed out empty with the room of its earlier uses, so a call
// does not allocate. A list grown past 'keep' entries by a rare long use is freed first rather than
// held. One use must end before the next on the same thread begins (the Tag keeps uses apart).

#include "core/util/vector.h"

template<typename T, typename Tag, U32 keep = 1024>
Vector<T>& threadScratchVector()
{
   thread_local Vector<T> list;
   if (list.capacity() > keep)
      list.freeStorage();
   list.clear();
   return list;
}
