#pragma once

// SFXController: the source that plays a play list. It compiles the list into a short program
// (delays, waits, stops, plays, jumps and loops) and runs it at every source update until an
// instruction has to wait. The sources it starts are kept on a stack, latest on top; they follow
// its volume, pitch, priority and status, and the slots' states pause or stop them.

#include "console/simObject.h"
#include "core/util/vector.h"
#include "sfx/sfxSource.h"

class SFXPlayList;
class SFXState;

class SFXController : public SFXSource
{
   typedef SFXSource Parent;

public:
   DECLARE_CONOBJECT(SFXController);

   enum EOp
   {
      OP_Delay = 0,
      OP_WaitSingle,
      OP_WaitAll,
      OP_StopSingle,
      OP_StopAll,
      OP_Play,
      OP_Jump,
      OP_LoopBegin,
      OP_LoopEnd,
   };

   struct Insn
   {
      EOp opcode = OP_Delay;
      U32 slotIndex = 0;
      /// Held weakly: a state deleted while the program exists reads as none.
      SimObjectPtr<SFXState> state;
      /// Delay: value, lower and upper variance.
      F32 delay[3] = {0.0f, 0.0f, 0.0f};
      /// Jump: target; LoopBegin: repeat count; LoopEnd: first instruction of the loop.
      S32 argument = 0;
   };

   struct SourceEntry
   {
      SimObjectPtr<SFXSource> source;
      SimObjectPtr<SFXState> state;
      U32 slotIndex = 0;
      F32 volumeScale = 1.0f;
      F32 pitchScale = 1.0f;
      F32 fadeInTime = -1.0f;
      F32 fadeOutTime = -1.0f;
   };

   SFXController() = default;
   explicit SFXController(SFXPlayList* playList);
   ~SFXController() override;

   static void initPersistFields();

   /// A registered controller for the list; null when registration fails.
   static SFXController* _create(SFXPlayList* playList);

   SFXPlayList* getPlayList() const;
   /// The slot of the instruction at the instruction pointer; 0 past the program.
   U32 getCurrentSlot() const;
   /// Moves to the first instruction of the slot (instruction 0 when it has none); the sources
   /// already playing are left alone.
   void setCurrentSlot(U32 index);

   const Vector<Insn>& getProgram() const { return mInsns; }
   const Vector<SourceEntry>& getSourceStack() const { return mSources; }
   U32 getInstructionPointer() const { return mIp; }
   /// Each instruction's trace line, in program order (for inspection).
   String listProgram() const;
   /// The trace line of one instruction.
   String traceLine(U32 ip) const;

   void play(F32 fadeInTime = -1.0f) override;

protected:
   void _updateVolume(const MatrixF& listener) override;
   void _updatePriority() override;
   void _updatePitch() override;
   void _onParameterEvent(SFXParameter* parameter, SFXParameterEvent event) override;
   void _play() override;
   void _pause() override;
   void _stop() override;
   void _update() override;

   void _compileList(SFXPlayList* playList);
   void _initInsn();
   /// True to wait at the current instruction.
   bool _execInsn();
   void _advanceIp();
   void _execPlay(const Insn& insn);
   /// Without a state (or with one that is gone), or with an active one.
   static bool isStateActive(SFXState* state);
   void _printTrace(U32 ip) const;
   /// Calls 'action' (a copy of the entry, its source) for each child that still exists, from the
   /// bottom of the stack up, dropping the entries of the others; stops once the controller is
   /// deleted by a child's callback.
   template<class Action> void _forEachChild(Action&& action)
   {
      for (U32 i = 0; i < mSources.size() && !isDeleted();)
      {
         const SourceEntry entry = mSources[i];
         if (!entry.source)
         {
            mSources.erase(i);
            continue;
         }
         action(entry, entry.source.get());
         i++;
      }
   }

   /// The status was Paused when play was asked for.
   bool mResumingFromPause = false;
   U32 mIp = 0;
   Vector<Insn> mInsns;
   Vector<SourceEntry> mSources;
   bool mTrace = false;
   U32 mDelayEndTime = 0;
   S32 mLoopCounter = 0;
};
