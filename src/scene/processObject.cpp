/*
 * Maintains the circular, doubly linked ring in which a process list keeps its objects. An
 * unlinked node points at itself, so unlinking needs no null checks and may be repeated. Joining,
 * leaving and splicing count up linkChanges on the rings involved, which tells a walk that its
 * remembered order is out of date.
 */
#include "scene/processObject.h"

ProcessObject::~ProcessObject()
{
   unlinkFromList();
}

void ProcessObject::unlinkFromList()
{
   if (mRing)
   {
      // Otherwise the walk would continue from a node that now links only to itself.
      if (mRing->walkNext == this)
         mRing->walkNext = mProcessNext;
      mRing->linkChanges++;
   }
   mProcessPrevious->mProcessNext = mProcessNext;
   mProcessNext->mProcessPrevious = mProcessPrevious;
   mProcessNext = this;
   mProcessPrevious = this;
   mRing = nullptr;
}

void ProcessObject::linkAfter(ProcessObject* node)
{
   mProcessNext = node->mProcessNext;
   mProcessPrevious = node;
   node->mProcessNext->mProcessPrevious = this;
   node->mProcessNext = this;
   mRing = node->mRing;
   if (mRing)
      mRing->linkChanges++;
}

void ProcessObject::linkBefore(ProcessObject* node)
{
   linkAfter(node->mProcessPrevious);
}

void ProcessObject::makeHead(ProcessObject* head, ProcessRing* ring)
{
   head->unlinkFromList();
   head->mRing = ring;
}

void ProcessObject::spliceRing(ProcessObject* from, ProcessObject* to)
{
   if (from->mProcessNext == from)
      return;
   to->mProcessNext = from->mProcessNext;
   to->mProcessPrevious = from->mProcessPrevious;
   to->mProcessNext->mProcessPrevious = to;
   to->mProcessPrevious->mProcessNext = to;
   from->mProcessNext = from;
   from->mProcessPrevious = from;
   if (from->mRing)
      from->mRing->linkChanges++;
   if (to->mRing)
      to->mRing->linkChanges++;
}
