#include "core/util/signal.h"

void SignalBase::DelegateLink::insertByOrder(DelegateLink* link, F32 order)
{
   link->mOrder = order;
   // The ring is kept in order, so the place is after the last link whose order is not greater:
   // searched from the end, where links of the usual equal orders go at once.
   DelegateLink* after = mPrev;
   while (after != this && !(after->mOrder <= order))
      after = after->mPrev;
   link->mPrev = after;
   link->mNext = after->mNext;
   after->mNext->mPrev = link;
   after->mNext = link;
}

void SignalBase::DelegateLink::detach()
{
   mPrev->mNext = mNext;
   mNext->mPrev = mPrev;
   mNext = this;
   mPrev = this;
}

SignalBase::~SignalBase()
{
   removeAll();
}

void SignalBase::removeAll()
{
   while (!isEmpty())
   {
      DelegateLink* link = mList.mNext;
      link->detach();
      delete link;
   }
   // Raises in progress would otherwise go on with deleted links.
   for (DelegateLink*& next : mTriggerNext)
      next = &mList;
}

void SignalBase::removeLink(DelegateLink* link)
{
   for (DelegateLink*& next : mTriggerNext)
      if (next == link)
         next = link->mNext;
   link->detach();
   delete link;
}
