#pragma once

// Asynchronous reading in fixed-size packets: AsyncPacketBufferedInputStream reads its source ahead
// in packets of packetSize elements, each filled by a PacketReadItem on the thread pool. A short
// read (the end of the source, or a read error) is not an error: a looping reader goes on from the
// start of its source, any other fills the rest of the packet with zeros. A packet therefore always
// holds packetSize elements; sizeActual says how many came from the source.

#include "core/stream/asyncBufferedStream.h"
#include "core/stream/stream.h"

#include <cstring>
#include <new>

/// A packet: header and data in one allocation; data past sizeActual is zero. Built on RawData, whose data
/// lies behind the header and is not owned separately.
struct AsyncPacket : public RawData
{
   /// Sequence number given by the reader, from 0.
   U32 index = 0;
   /// Bytes that came from the source; the rest of the data is zero.
   U32 sizeActual = 0;
   /// The last packet of a reader that does not loop.
   bool isLast = false;

   /// A packet of type P (an AsyncPacket) with 'size' bytes of data, zeroed unless the caller
   /// fills every byte itself (a read item writes what it read and zeroes the rest).
   template<class P> static P* create(U32 size, bool zeroed = true)
   {
      char* memory = static_cast<char*>(::operator new(sizeof(P) + size));
      P* packet = new (memory) P();
      packet->data = memory + sizeof(P);
      packet->size = size;
      if (zeroed)
         std::memset(packet->data, 0, size);
      return packet;
   }
   /// Frees a packet made by create, with its data.
   template<class P> static void destroy(P* packet)
   {
      if (!packet)
         return;
      packet->~P();
      ::operator delete(static_cast<void*>(packet));
   }
};

/// Reads packets of type Packet (an AsyncPacket) from a source of bytes held as Stream. Packets are
/// freed through Packet::destroy, so a packet type that keeps its memory for reuse gets it back.
template<class Packet, class Stream>
class AsyncPacketBufferedInputStream : public AsyncBufferedInputStream<Packet*, Stream>
{
public:
   typedef AsyncBufferedInputStream<Packet*, Stream> Parent;
   typedef AsyncPacketBufferedInputStream<Packet, Stream> ThisType;

   /// Fills one packet and hands it to its reader.
   class PacketReadItem : public AsyncReadItem<U8, Stream>
   {
   public:
      typedef AsyncReadItem<U8, Stream> ItemParent;

      PacketReadItem(ThisType* reader, Packet* packet, U32 numElements)
          : ItemParent(reader->getSourceStream(), reinterpret_cast<U8*>(packet->data), numElements, 0, false,
                       reader->getThreadContext()),
            mReader(reader), mPacket(packet)
      {
      }
      ~PacketReadItem() override { Packet::destroy(mPacket); }

      void onCancelled() override
      {
         Packet::destroy(mPacket);
         mPacket = nullptr;
         mReader = nullptr;
      }

      void performWork() override
      {
         if (this->cancellationPoint())
            return;
         U32 numRead = readInto();
         if (this->cancellationPoint())
            return;
         if (numRead < mPacket->size)
         {
            auto* resettable = dynamic_cast<IResettable*>(AsyncStreams::sourcePointer(this->mStream));
            // The packet takes the end of this pass and goes on with the passes after it, as many
            // as it holds; a source that gives nothing after a reset ends the filling.
            while (mReader->isLooping() && resettable && mPacket->sizeActual < mPacket->size)
            {
               resettable->reset();
               this->mOffsetInBuffer = mPacket->sizeActual;
               this->mOffsetInStream = 0;
               this->mNumElements = mPacket->size - this->mOffsetInBuffer;
               if (readInto() == 0)
                  break;
            }
         }
         // Packets are made without zeroing: whatever the source did not deliver reads as silence.
         if (mPacket->sizeActual < mPacket->size)
            std::memset(mPacket->data + mPacket->sizeActual, 0, mPacket->size - mPacket->sizeActual);
         if (this->cancellationPoint())
            return;
         Packet* packet = mPacket;
         mPacket = nullptr;
         ThreadSafeRef<ThisType> reader = mReader;
         mReader = nullptr;
         reader->onArrival(packet);
      }

   private:
      U32 readInto()
      {
         U32 numRead = this->readFromSource();
         this->mNumRead += numRead;
         mPacket->sizeActual += numRead;
         return numRead;
      }

      ThreadSafeRef<ThisType> mReader;
      Packet* mPacket;
   };

   /// 'numSourceElementsToRead': see AsyncBufferedInputStream. A pass over the source is the data
   /// from its first element: what is left plus the position, when the source has one.
   AsyncPacketBufferedInputStream(const Stream& source, U32 packetSize, U32 numSourceElementsToRead,
                                  U32 numReadAhead, bool isLooping, ThreadPool* threadPool,
                                  ThreadPool::WorkContext* threadContext)
       : Parent(source, numSourceElementsToRead, numReadAhead, isLooping, threadPool, threadContext),
         mPacketSize(packetSize)
   {
      auto* object = AsyncStreams::sourcePointer(source);
      if (auto* positionable = dynamic_cast<IPositionable<U32>*>(object))
         mNumTotal = numSourceElementsToRead + positionable->getPosition();
      else if (auto* sizeable = dynamic_cast<ISizeable<U32>*>(object))
         mNumTotal = sizeable->getSize();
      else
         mNumTotal = numSourceElementsToRead;
   }

   /// Frees the packets nobody took.
   ~AsyncPacketBufferedInputStream() override
   {
      Packet* packet = nullptr;
      while (this->mBuffered.tryPopFront(packet))
         Packet::destroy(packet);
   }

   U32 getPacketSize() const { return mPacketSize; }
   U32 getNextIndex() const { return mNextIndex; }

   void requestNext() override
   {
      if (this->mNumRemaining == 0)
      {
         if (!this->mIsLooping)
            return;
         if (auto* resettable =
                 dynamic_cast<IResettable*>(AsyncStreams::sourcePointer(this->getSourceStream())))
            resettable->reset();
         this->mNumRemaining = mNumTotal;
      }

      U32 size = mPacketSize;
      Packet* packet = newPacket(size);
      packet->index = mNextIndex++;
      if (size < this->mNumRemaining)
         this->mNumRemaining -= size;
      else if (!this->mIsLooping)
      {
         this->mNumRemaining = 0;
         packet->isLast = true;
      }
      else
      {
         // What the packet reads past this pass comes from the passes after it; a pass shorter
         // than a packet is read more than once.
         const U32 beyond = size - this->mNumRemaining;
         this->mNumRemaining = mNumTotal ? mNumTotal - beyond % mNumTotal : 0;
      }

      ThreadSafeRef<ThreadPool::WorkItem> item;
      newReadItem(item, packet, size);
      AsyncStreams::queueItem(this->mThreadPool, item.ptr());
   }

protected:
   virtual Packet* newPacket(U32 size) { return AsyncPacket::create<Packet>(size, false); }

   virtual void newReadItem(ThreadSafeRef<ThreadPool::WorkItem>& item, Packet* packet, U32 numElements)
   {
      item = new PacketReadItem(this, packet, numElements);
   }

   U32 mPacketSize;
   U32 mNextIndex = 0;
   U32 mNumTotal = 0;
};
