#pragma once

// AIConnection: a game connection without a remote peer whose one move scripts set and read; it is
// flagged AI-controlled. AIClient: an AIConnection that steers a player control object toward a
// destination while facing an aim point, with a move state (stopped, moving, stuck), a target
// object and a line-of-sight flag, and script callbacks on itself when these change.
//
// Nothing in the tick processing asks an AI connection for its moves: fetchMoves is the operation
// a later move source would call, and it is reached directly for now. The AI client's move
// computation needs the player's position, body yaw and head pitch; the player class answers them
// through the pose query it installs. Main thread only.

#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"

class SceneContainer;
class ShapeBase;

class AIConnection : public GameConnection
{
   typedef GameConnection Parent;

public:
   DECLARE_CONOBJECT(AIConnection);
   AIConnection();

   /// Points 'moves' at the connection's one move; always one move, true.
   virtual bool fetchMoves(Move** moves, U32* count);

   /// The move value named (without regard to case) "x", "y", "z", "yaw", "pitch" or "roll"; 0 for
   /// any other name.
   F32 getMoveValue(const char* field) const;
   /// Axes are clamped to -1..1, rotations to -2pi..2pi and then brought into 0..2pi; other names
   /// change nothing.
   void setMoveValue(const char* field, F32 value);
   /// Triggers 0..5; others read false and are not written.
   bool getTrigger(S32 index) const;
   void setTrigger(S32 index, bool on);

   Move move;
};

class AIClient : public AIConnection
{
   typedef AIConnection Parent;

public:
   DECLARE_CONOBJECT(AIClient);
   ~AIClient() override;

   enum MoveState : S32
   {
      Stopped = 0,
      Moving = 1,
      Stuck = 2,
   };

   /// What the move computation reads of a player control object: false for an object that is no
   /// player. The player class installs it.
   typedef bool (*PlayerPoseQuery)(GameBase* object, Point3F* position, F32* bodyYaw, F32* headPitch);
   static void setPlayerPoseQuery(PlayerPoseQuery query);
   static PlayerPoseQuery playerPoseQuery();

   /// Recomputes the move from the steering state, then answers as AIConnection does.
   bool fetchMoves(Move** moves, U32* count) override;

   void setAimLocation(const Point3F& location);
   void setMoveDestination(F32 x, F32 y);
   /// 100 units along world +y from the control object (a ShapeBase); nothing without one.
   void moveForward();
   /// Enters Moving with "onMove" (from Stopped) or "onUnStuck" (from Stuck).
   void startMoving();
   /// Enters Stopped with "onStop" when it was not already stopped.
   void stopMoving();
   /// 0 or less stores 0, otherwise at most 1.
   void setMoveSpeed(F32 speed);
   /// A different object (or none) clears the line-of-sight flag.
   void setTargetObject(ShapeBase* object);
   ShapeBase* getTargetObject() const;
   /// Switches the object's script namespace to 'name', made a child of the current one, unless
   /// the current one already has that name.
   void adoptNamespace(const char* name);

   F32 moveSpeed = 1.0f;
   MoveState moveState = Stopped;
   F32 moveTolerance = 0.25f;
   Point3F moveDestination = Point3F(0.0f, 0.0f, 0.0f);
   Point3F location = Point3F(0.0f, 0.0f, 0.0f);
   Point3F lastLocation = Point3F(0.0f, 0.0f, 0.0f);
   bool aimFollowsDestination = true;
   Point3F aimLocation = Point3F(0.0f, 0.0f, 0.0f);
   bool targetInLOS = false;

private:
   /// The steering of one move for a player at 'position'; false when a callback deleted the
   /// connection.
   bool steer(GameBase* player, const Point3F& position, F32 bodyYaw, F32 headPitch);
   /// "onTargetEnterLOS" / "onTargetExitLOS" from a ray to the destination.
   void lineOfSightTest(GameBase* player);

   SimObjectPtr<ShapeBase> mTargetObject;
};
