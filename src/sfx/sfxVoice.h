#pragma once

// SFXVoice: one playing channel of a device, bound to one buffer. The base carries the status
// machine that keeps a voice in step with a buffer that is still loading or streaming; devices
// supply the channel operations. Status changes come from the main thread and from the thread
// that updates buffers, and the only synchronisation between them is compare-and-swap on the
// status with Transition as the intermediate value: a change runs its device operation while the
// status is Transition, and other threads wait until it has left Transition. Device operations
// therefore never change the status themselves.

#include "core/stream/streamInterfaces.h"
#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxCommon.h"

#include <atomic>

class MatrixF;
struct Point3F;
typedef Point3F VectorF;

namespace SFXInternal
{
class SFXStreamQueue;
}

class SFXVoice : public StrongRefBase, public IPositionable<U32>
{
public:
   typedef SignalBaseT<void(SFXVoice*)> DestroyedSignal;

   /// Raised by every voice's destructor.
   static DestroyedSignal& getDestroyedSignal();

   ~SFXVoice() override;

   SFXBuffer* getBuffer() const { return mBuffer.get(); }
   /// Sample at which the buffer's current stream begins (streaming buffers).
   U32 getOffset() const { return mOffset.load(); }
   /// Sample frames of the buffer's duration; 0 without a buffer.
   U32 getSampleCount() const;

   /// The status; a voice of a whole buffer whose channel ran out becomes Stopped here.
   virtual SFXStatus getStatus();
   /// Starts or resumes playback; a voice whose buffer is not ready waits Blocked and starts when
   /// the buffer turns Ready. A stopped voice of a streaming buffer starts again at its beginning.
   virtual void play(bool looping);
   virtual void stop();
   virtual void pause();

   virtual void setTransform(const MatrixF& transform) = 0;
   virtual void setVelocity(const VectorF& velocity) = 0;
   virtual void setMinMaxDistance(F32 minDistance, F32 maxDistance) = 0;
   virtual void setRolloffFactor(F32 factor) {}
   virtual void setVolume(F32 volume) = 0;
   virtual void setPitch(F32 pitch) = 0;
   virtual void setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume) = 0;
   virtual void setReverb(const SFXSoundReverbProperties& reverb) {}
   virtual void setPriority(F32 priority) {}
   virtual bool isVirtual() const { return false; }

   /// Play position in samples: 0 when stopped, wrapped at the sample count for a looping buffer.
   U32 getPosition() override;
   /// Moves playback; a streaming voice restarts its stream at the sample.
   void setPosition(U32 sample) override;

protected:
   friend class SFXDevice;
   friend class SFXBuffer;
   friend class SFXInternal::SFXStreamQueue;

   explicit SFXVoice(SFXBuffer* buffer);

   /// What the device reports for the channel.
   virtual SFXStatus queryDeviceStatus() = 0;
   virtual void deviceStop() = 0;
   /// Starts or resumes the channel.
   virtual void devicePlay() = 0;
   virtual void devicePause() = 0;
   /// Position within the data the channel holds now.
   virtual void deviceSeek(U32 sample) = 0;
   virtual U32 deviceTell() = 0;

   /// Follows the buffer: Ready starts a waiting voice, Blocked pauses a playing one, AtEnd stops it.
   /// A status that finds the voice in Transition is taken up by the thread that leaves it.
   virtual void handleBufferStatus(SFXBuffer* buffer, SFXBuffer::Status status);

   /// Called when the device takes the voice: a unique buffer keeps it, and the voice listens to
   /// the buffer's status.
   void attachToBuffer();
   /// Stops listening to the buffer's status; once it returns, no status change reaches the voice.
   /// Device voices call it first in their destructors: a change raised on the update thread
   /// must not reach a voice whose device part is being destroyed.
   void detachFromBuffer();
   /// Restarts a streaming buffer's stream at 'sample' through a clone of its stream.
   void _resetStream(U32 sample, bool wakeUpdateThread = true);

   SFXStatus loadStatus() const { return SFXStatus(mStatus.load()); }
   bool changeStatus(SFXStatus from, SFXStatus to);
   /// Moves the status, whatever it is once it has left Transition, to Transition; answers it.
   SFXStatus enterTransition();
   /// Moves the status from Transition to 'to', then follows a buffer status that arrived
   /// meanwhile.
   void leaveTransition(SFXStatus to);
   /// Tries once the change a Ready, Blocked or AtEnd of the buffer asks for; false when the
   /// voice was in Transition, so nothing was tried.
   bool followBufferStatus(SFXBuffer::Status status);

   std::atomic<U32> mStatus{SFXStatusNull};
   /// A buffer status that found the voice in Transition (STATUS_Null: none).
   std::atomic<U32> mPendingBufferStatus{SFXBuffer::STATUS_Null};
   WeakRefPtr<SFXBuffer> mBuffer;
   std::atomic<U32> mOffset{0};
};
