#include "core/util/signal.h"

void SignalBase::DelegateLink::insertByOrder(DelegateLink* link, F32 order)
{
   link->mOrder = order;
   DelegateLink* before = mNext;
   while (before != this && before->mOrder <= order)
      before = before->mNext;
   link->mNext = before;
   link->mPrev = before->mPrev;
   before->mPrev->mNext = link;
   before->mPrev = link;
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
