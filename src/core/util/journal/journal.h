#pragma once

// Journal: records the calls of declared callables (the platform's input, window, timer and
// network signals) into a journal file and plays such a file back, so that a run can be
// reproduced. While a journal plays back only recorded calls run: live calls are dropped.
//
// Journal file, little-endian: a U32 count of the recorded calls (rewritten after every call),
// then per call the U32 id of its declaration and its arguments in their stream forms: integers
// as U32, event records in their own size, byte blocks as U32 size and bytes, network addresses
// as type, port and address block.

#include "core/stream/stream.h"
#include "platform/platformNet.h"
#include "platform/types.h"

#include <tuple>
#include <type_traits>
#include <utility>

class IdAllocator;

/// How one argument type travels in a journal. Integers (up to 32 bits), enums and floats are
/// provided; event record types opt in with JournalEventRecordArgument.
template<class T, class Enable = void> struct JournalArgument;

template<class T> struct JournalArgument<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
{
   static_assert(sizeof(T) <= 4, "journaled integers travel as 32 bits");
   static bool write(Stream& stream, const T& value) { return stream.writeU32(U32(value)); }
   static bool read(Stream& stream, T& value)
   {
      U32 raw = 0;
      bool ok = stream.readU32(raw);
      value = T(raw);
      return ok;
   }
};

template<> struct JournalArgument<F32>
{
   static bool write(Stream& stream, const F32& value) { return stream.writeF32(value); }
   static bool read(Stream& stream, F32& value) { return stream.readF32(value); }
};

template<> struct JournalArgument<RawData>
{
   static bool write(Stream& stream, const RawData& value) { return stream.writeRawData(value); }
   static bool read(Stream& stream, RawData& value) { return stream.readRawData(value); }
};

template<> struct JournalArgument<NetAddress>
{
   static bool write(Stream& stream, const NetAddress& value) { return stream.writeNetAddress(value); }
   static bool read(Stream& stream, NetAddress& value) { return stream.readNetAddress(value); }
};

template<> struct JournalArgument<NetSocket>
{
   static bool write(Stream& stream, const NetSocket& value)
   {
      return stream.writeU32(S32(value.getHandle()));
   }
   static bool read(Stream& stream, NetSocket& value)
   {
      S32 handle = -1;
      bool ok = stream.readU32(handle);
      value = NetSocket::fromHandle(handle);
      return ok;
   }
};

/// For record types whose bytes 2..3 hold their size: specialise JournalArgument<T> as
/// `template<> struct JournalArgument<T> : JournalEventRecordArgument<T> {};`. A default-made T
/// must carry its own size; a stored size larger than the type is refused.
template<class T> struct JournalEventRecordArgument
{
   static bool write(Stream& stream, const T& value) { return stream.writeEventRecord(&value); }
   static bool read(Stream& stream, T& value)
   {
      if (Stream::eventRecordSize(&value) > sizeof(T))
      {
         stream.setStatus(Stream::IOError);
         return false;
      }
      return stream.readEventRecord(&value);
   }
};

class Journal
{
public:
   enum Mode
   {
      Stopped = 0,
      Playing = 1,
      Recording = 2,
      Disabled = 3,
   };

   /// One call read back from a journal.
   class Functor
   {
   public:
      virtual ~Functor() = default;
      virtual bool read(Stream& stream) = 0;
      virtual void dispatch() = 0;
   };

   /// One declared callable: an object and a member function of one signature.
   class FuncDecl
   {
   public:
      virtual ~FuncDecl() = default;
      virtual bool matches(const FuncDecl& other) const = 0;
      virtual Functor* makeFunctor() const = 0;

      FuncDecl* next = nullptr;
      S32 id = 0;
   };

   /// Starts recording into a new file at 'path'.
   static void Record(const char* path);
   /// Starts playing the journal file at 'path' back.
   static void Play(const char* path);
   static void stop();
   /// Refuses recording and playback from now on (once the canvas or a connection exists).
   static void disable();
   static Mode mode();
   static bool isPlaying() { return mode() == Playing; }
   static bool isRecording() { return mode() == Recording; }

   /// Plays the next recorded call; false once playback has ended.
   static bool playNext();

   /// Declares object->method so its calls can be journaled; nothing when already declared.
   template<class T, class... Args> static void declareMethod(T* object, void (T::*method)(Args...))
   {
      MethodDecl<T, Args...> key(object, method);
      if (findFunctorId(key) == 0)
         addDeclaration(new MethodDecl<T, Args...>(object, method));
   }
   template<class T, class... Args> static void removeMethod(T* object, void (T::*method)(Args...))
   {
      removeDeclaration(MethodDecl<T, Args...>(object, method));
   }
   template<class T, class... Args> static S32 findMethodId(T* object, void (T::*method)(Args...))
   {
      return findFunctorId(MethodDecl<T, Args...>(object, method));
   }

   /// A journaled call: recorded while recording, dropped while playing back or while another
   /// journaled call runs, executed otherwise.
   template<class T, class... Args, class... Passed>
   static void callMethod(T* object, void (T::*method)(Args...), Passed&&... arguments)
   {
      if (!beginCall())
         return;
      if (Stream* stream = recordingStream())
      {
         stream->writeU32(U32(findMethodId(object, method)));
         (JournalArgument<std::decay_t<Args>>::write(*stream, arguments), ...);
         updateEventCount();
      }
      (object->*method)(std::forward<Passed>(arguments)...);
      endCall();
   }
   /// The form for two 32-bit arguments.
   template<class T, class A, class B> static void callMethod2(T* object, void (T::*method)(A, B), A a, B b)
   {
      callMethod(object, method, a, b);
   }

   /// While playing, one call fewer to play; while recording, one more call in the file's count.
   static void updateEventCount();

   /// The journal stream while recording, else null. Values that are not calls (results a live
   /// run computed) are written straight into it and read back from playbackStream.
   static Stream* recordingStream();
   /// The journal stream while playing back, else null.
   static Stream* playbackStream();

private:
   template<class T, class... Args> class MethodDecl : public FuncDecl
   {
   public:
      typedef void (T::*Method)(Args...);
      MethodDecl(T* object, Method method) : mObject(object), mMethod(method) {}

      bool matches(const FuncDecl& other) const override
      {
         const MethodDecl* same = dynamic_cast<const MethodDecl*>(&other);
         return same && same->mObject == mObject && same->mMethod == mMethod;
      }
      Functor* makeFunctor() const override { return new MethodCall(mObject, mMethod); }

   private:
      class MethodCall : public Functor
      {
      public:
         MethodCall(T* object, Method method) : mObject(object), mMethod(method) {}
         bool read(Stream& stream) override
         {
            // Every argument is read, in order, even after one fails.
            return std::apply(
                [&](auto&... values)
                {
                   bool ok = true;
                   ((ok = readOne(stream, values) && ok), ...);
                   return ok;
                },
                mArguments);
         }
         void dispatch() override
         {
            std::apply([this](auto&... values) { (mObject->*mMethod)(values...); }, mArguments);
         }

      private:
         template<class V> static bool readOne(Stream& stream, V& value)
         {
            return JournalArgument<V>::read(stream, value);
         }

         T* mObject;
         Method mMethod;
         std::tuple<std::decay_t<Args>...> mArguments;
      };

      T* mObject;
      Method mMethod;
   };

   static S32 findFunctorId(const FuncDecl& key);
   static void addDeclaration(FuncDecl* declaration);
   static void removeDeclaration(const FuncDecl& key);
   /// False when the call is to be dropped; otherwise marks a journaled call as running.
   static bool beginCall();
   static void endCall();
};
