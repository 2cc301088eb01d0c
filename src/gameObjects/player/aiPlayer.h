#pragma once

// AIPlayer: a Player that script sends to a destination and points at a location or an object. On
// every server tick without a move from a controlling client it makes its own move: a turn towards
// its aim, a push towards its destination (slowing down inside 5 units), the image triggers held as
// script set them. It tells its datablock when it arrives ("onReachDestination"), stops making
// progress ("onMoveStuck") and gains or loses sight of its aim object ("onTargetEnterLOS",
// "onTargetExitLOS"). Everything else is the Player's. Main thread only.

#include "gameObjects/player/player.h"

class AIPlayer : public Player
{
   typedef Player Parent;

public:
   DECLARE_CONOBJECT(AIPlayer);
   static void initPersistFields();

   enum MoveState : S32
   {
      MoveStopped = 0,
      MoveMoving = 1,
      MoveStuck = 2,
      MoveSlowing = 3,
   };
   /// What the line-of-sight ray stops at.
   static const U32 SightMask;
   /// The distance inside which a slowing player scales its speed down.
   static constexpr F32 SlowdownDistance = 5.0f;

   AIPlayer();
   ~AIPlayer() override;

   bool onAdd() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   bool queryAiMove(Move* move) override;

   void setMoveDestination(const Point3F& goal, bool slowDown);
   void setMoveSpeed(F32 speed);
   void stop() { moveState = MoveStopped; }
   void setAimLocation(const Point3F& target);
   /// False (and no aim object) when 'object' is null.
   bool setAimObject(GameBase* object, const Point3F& offset);
   void clearAim();
   GameBase* aimObject() const { return mAimObject; }

   S32 moveState = MoveStopped;
   F32 moveSpeed = 1.0f;
   F32 moveTolerance = 0.25f;
   Point3F moveDestination = Point3F(0.0f, 0.0f, 0.0f);
   Point3F lastLocation = Point3F(0.0f, 0.0f, 0.0f);
   F32 moveStuckTolerance = 0.01f;
   S32 moveStuckTestDelay = 30;
   S32 stuckCountdown = 0;
   bool moveSlowdown = true;
   bool aimLocationSet = false;
   Point3F aimLocation = Point3F(0.0f, 0.0f, 0.0f);
   bool targetInLOS = false;
   Point3F aimOffset = Point3F(0.0f, 0.0f, 0.0f);

private:
   void setAimTarget(GameBase* object);
   void raise(const char* callback);

   /// Watched: a deleted aim object reads as none.
   GameBase* mAimObject = nullptr;
};

DefineConsoleType(TypeAIPlayer, AIPlayer*);
