#pragma once

// Signals: ordered lists of delegates that are called together. Delegates run in ascending order
// value (equal values in the order they were added) and may remove themselves or other delegates
// while the signal is being raised.

#include "core/util/vector.h"
#include "platform/types.h"

#include <cstring>
#include <type_traits>
#include <utility>

template<class Signature> class Delegate;

/// A callable bound to an object and a member function, or to a free function. Two delegates are
/// equal when they are bound to the same object and the same function.
template<class R, class... Args> class Delegate<R(Args...)>
{
public:
   Delegate() = default;
   Delegate(R (*function)(Args...)) : mInvoke(&invokeFunction) { store(function); }
   template<class T, class U>
   Delegate(U* object, R (T::*method)(Args...))
       : mObject(static_cast<T*>(object)), mInvoke(&invokeMethod<T, R (T::*)(Args...)>)
   {
      store(method);
   }
   template<class T, class U>
   Delegate(const U* object, R (T::*method)(Args...) const)
       : mObject(const_cast<T*>(static_cast<const T*>(object))),
         mInvoke(&invokeMethod<const T, R (T::*)(Args...) const>)
   {
      store(method);
   }

   R operator()(Args... args) const { return mInvoke(*this, std::forward<Args>(args)...); }
   explicit operator bool() const { return mInvoke != nullptr; }
   bool operator==(const Delegate& other) const
   {
      return mObject == other.mObject && std::memcmp(mFunction, other.mFunction, sizeof(mFunction)) == 0;
   }

private:
   typedef R (*Invoker)(const Delegate&, Args...);

   template<class F> void store(F function)
   {
      static_assert(sizeof(F) <= sizeof(mFunction) && std::is_trivially_copyable_v<F>,
                    "function pointer does not fit a delegate");
      std::memcpy(mFunction, &function, sizeof(F));
   }
   template<class F> F load() const
   {
      F function;
      std::memcpy(&function, mFunction, sizeof(F));
      return function;
   }
   static R invokeFunction(const Delegate& self, Args... args)
   {
      return self.load<R (*)(Args...)>()(std::forward<Args>(args)...);
   }
   template<class T, class Method> static R invokeMethod(const Delegate& self, Args... args)
   {
      return (static_cast<T*>(self.mObject)->*self.load<Method>())(std::forward<Args>(args)...);
   }

   void* mObject = nullptr;
   // The function or member-function pointer, zero-padded so equal bindings compare equal bytewise.
   alignas(void*) unsigned char mFunction[2 * sizeof(void*)] = {};
   Invoker mInvoke = nullptr;
};

class SignalBase
{
public:
   /// One entry of a signal's ring. The signal's head is a link too; an empty ring points at it.
   class DelegateLink
   {
   public:
      DelegateLink() = default;
      virtual ~DelegateLink() = default;
      DelegateLink(const DelegateLink&) = delete;
      DelegateLink& operator=(const DelegateLink&) = delete;

      /// Called on a ring's head: gives 'link' the order value and puts it before the first link
      /// with a greater one, or at the end.
      void insertByOrder(DelegateLink* link, F32 order);
      /// Takes this link out of its ring. Raises in progress are not told; see removeLink.
      void detach();

      DelegateLink* mNext = this;
      DelegateLink* mPrev = this;
      F32 mOrder = 0.5f;
   };

   SignalBase() = default;
   ~SignalBase();
   SignalBase(const SignalBase&) = delete;
   SignalBase& operator=(const SignalBase&) = delete;

   bool isEmpty() const { return mList.mNext == &mList; }
   /// Removes and deletes every delegate; raises in progress end after their current delegate.
   void removeAll();

protected:
   /// Moves raises in progress past 'link', then unlinks and deletes it.
   void removeLink(DelegateLink* link);

   /// Walks the ring for one raise. 'visit' gets each link and answers whether to go on; the
   /// result is false when a visit stopped the walk.
   template<class Visit> bool walk(Visit&& visit)
   {
      mTriggerNext.push_back(nullptr);
      U32 slot = mTriggerNext.size() - 1;
      bool completed = true;
      for (DelegateLink* link = mList.mNext; link != &mList; link = mTriggerNext[slot])
      {
         // Stored before the call: removing a link advances every slot that points at it.
         mTriggerNext[slot] = link->mNext;
         if (!visit(link))
         {
            completed = false;
            break;
         }
      }
      mTriggerNext.pop_back();
      return completed;
   }

   DelegateLink mList;
   /// Per raise in progress, the link it visits next.
   Vector<DelegateLink*> mTriggerNext;
};

template<class Signature> class SignalBaseT;

/// A signal whose delegates have the signature R(Args...).
template<class R, class... Args> class SignalBaseT<R(Args...)> : public SignalBase
{
public:
   typedef Delegate<R(Args...)> DelegateSig;

   SignalBaseT() = default;
   /// A copy holds its own links to the same delegates, with the same order values.
   SignalBaseT(const SignalBaseT& other) : SignalBase() { copyLinksOf(other); }
   SignalBaseT& operator=(const SignalBaseT& other)
   {
      if (this != &other)
      {
         removeAll();
         copyLinksOf(other);
      }
      return *this;
   }

   /// Adds a delegate; lower order values run first, equal ones in the order they were added.
   void insertByOrder(const DelegateSig& delegate, F32 order = 0.5f)
   {
      mList.insertByOrder(new Link(delegate), order);
   }
   template<class T, class U> void insertByOrder(U* object, R (T::*method)(Args...), F32 order = 0.5f)
   {
      insertByOrder(DelegateSig(object, method), order);
   }

   /// Adds a delegate as insertByOrder does and answers its link, which removeLink takes out
   /// without a search: for an owner among thousands of delegates of one signal.
   template<class T, class U>
   DelegateLink* insertLinkByOrder(U* object, R (T::*method)(Args...), F32 order = 0.5f)
   {
      Link* link = new Link(DelegateSig(object, method));
      mList.insertByOrder(link, order);
      return link;
   }
   using SignalBase::removeLink;

   /// Removes the first link bound to the same object and function; nothing when there is none.
   void removeDelegate(const DelegateSig& delegate)
   {
      if (Link* link = findLink(delegate))
         removeLink(link);
   }
   template<class T, class U> void removeDelegate(U* object, R (T::*method)(Args...))
   {
      removeDelegate(DelegateSig(object, method));
   }

   bool contains(const DelegateSig& delegate) const { return findLink(delegate) != nullptr; }

   /// Calls every delegate in order with the arguments.
   void raise(Args... args)
   {
      walk(
          [&](DelegateLink* link)
          {
             callLink(link, args...);
             return true;
          });
   }
   void raiseNoArgs() requires(sizeof...(Args) == 0) { raise(); }
   void raiseOneArg(Args... args) requires(sizeof...(Args) == 1) { raise(args...); }
   void raiseTwoArgs(Args... args) requires(sizeof...(Args) == 2) { raise(args...); }
   void raiseIntArg(Args... args) requires(sizeof...(Args) == 1 &&
                                           (std::is_integral_v<std::remove_cvref_t<Args>> && ...))
   {
      raise(args...);
   }
   /// Calls the delegates in order until one returns false; true when none did.
   bool raiseUntilFalse(Args... args) requires std::is_same_v<R, bool>
   {
      return walk([&](DelegateLink* link) { return callLink(link, args...); });
   }

private:
   struct Link : DelegateLink
   {
      explicit Link(const DelegateSig& bound) : delegate(bound) {}
      DelegateSig delegate;
   };

   static R callLink(DelegateLink* link, Args&... args)
   {
      // A copy, so a delegate that removes its own link can still finish.
      DelegateSig delegate = static_cast<Link*>(link)->delegate;
      return delegate(static_cast<Args>(args)...);
   }

   Link* findLink(const DelegateSig& delegate) const
   {
      for (DelegateLink* link = mList.mNext; link != &mList; link = link->mNext)
         if (static_cast<Link*>(link)->delegate == delegate)
            return static_cast<Link*>(link);
      return nullptr;
   }

   void copyLinksOf(const SignalBaseT& other)
   {
      for (const DelegateLink* link = other.mList.mNext; link != &other.mList; link = link->mNext)
         mList.insertByOrder(new Link(static_cast<const Link*>(link)->delegate), link->mOrder);
   }
};
