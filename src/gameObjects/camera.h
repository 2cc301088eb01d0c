#pragma once

// Camera: the free-flying and orbiting viewpoint, a ShapeBase without a shape of its own that a game
// connection takes as its control or camera object. Each 32 ms tick turns the connection's move
// into motion by the camera's mode (fly, orbit a point or an object, track an object, overhead,
// editor orbit), with optional Newton (force, mass, drag) movement and rotation; between ticks the
// client places it between the ends of its last tick. Orbit modes keep the eye behind the orbit
// point without passing through geometry. Game code places cameras directly through
// placeLookingAt and lookAt. A camera is not ghosted except while the editor is active; its
// controlling client learns its full state from the control state.
//
// The rotation is Euler angles: x is pitch, z is yaw; y is kept and reported but never tilts the
// view. The transform is the rotation about Z by z times the rotation about X by x.
//
// Update of a Camera, after ShapeBase's:
//    1  offset; set: 1 locked, 3 x F32 offset
//    1  Newton; set: 7 x F32 angularForce, angularDrag, mass, drag, force, speedMultiplier,
//       brakeMultiplier
//    1  edit orbit; set: 3 x F32 point, F32 distance
//    1  controlling connection and not the first update: the update ends here
//    1  motion (clear ends the update); set: 3 x F32 position, F32 pitch, F32 yaw, then
//       1 velocity; set: normal(10), 13 bits speed x 32 (at most 8191); then
//       1 angular velocity; set: normal(10), 13 bits speed x 32
// Control state, after ShapeBase's:
//    3 x F32 position (made the stream's reference point), F32 pitch, F32 yaw; 3 mode as sent;
//    modes 3 and 4: 3 x F32 min, max and current orbit distance; mode 3: 1 own-client flag,
//    12 ghost index; mode 4: packed orbit point (scale 0.001); mode 5: 12 ghost index;
//    1 newtonMode, 3 x F32 velocity when set; 1 newtonRotation, 3 x F32 angular velocity when set;
//    1 valid edit orbit point; mode 7: 3 x F32 edit orbit point, F32 distance.
// Floats that are no finite number refuse the packet ("Invalid packet Camera::unpackUpdate()").
// Main thread only.

#include "gameObjects/shapeBase.h"

/// Set while the game's camera controller drives the view (script "$gCamConControllingCamera"): the
/// camera object and the 3D views then leave their camera to it.
extern bool gCamConControllingCamera;

class CameraData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(CameraData);
   static void initPersistFields();
};

class Camera : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   DECLARE_CONOBJECT(Camera);
   static void initPersistFields();
   static void consoleInit();

   enum CameraMotionMode : S32
   {
      StationaryMode = 0,
      FreeRotateMode = 1,
      FlyMode = 2,
      OrbitObjectMode = 3,
      OrbitPointMode = 4,
      TrackObjectMode = 5,
      OverheadMode = 6,
      EditOrbitMode = 7,
      CameraModeCount = 8,
   };
   /// The mode's script name; empty for a value outside the table.
   static const char* modeName(S32 mode);
   /// The mode of a name, compared without case; -1 for none.
   static S32 modeByName(const char* name);

   enum UpdateMask : U32
   {
      MotionDirtyBit = 1u << 26,
      OffsetDirtyBit = 1u << 27,
      NewtonDirtyBit = 1u << 28,
      EditOrbitDirtyBit = 1u << 29,
   };

   /// What interpolation blends between: where the last tick left the camera, and the start of
   /// that tick minus its end.
   struct TickDelta
   {
      Point3F endPosition = Point3F(0.0f, 0.0f, 100.0f);
      Point3F endRotation = Point3F(0.0f, 0.0f, 0.0f);
      Point3F backPosition = Point3F(0.0f, 0.0f, 0.0f);
      Point3F backRotation = Point3F(0.0f, 0.0f, 0.0f);
   };

   /// The tick length in seconds.
   static constexpr F32 TickSeconds = 0.032f;
   /// Pitch is held within this of straight up or down.
   static constexpr F32 PitchLimit = 1.5706f;
   /// Type mask of the pull-back ray: terrain, wall, water, static shape, player, item, vehicle.
   static const U32 PullBackMask = 0x3821C;
   /// "$Camera::movementSpeed": units per second of fly, overhead and edit-orbit motion.
   static F32 movementSpeed;

   Camera();
   ~Camera() override;

   bool onAdd() override;
   void onRemove() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void enterEditMode() override;
   void leaveEditMode() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void applyRenderTransform(const MatrixF& matrix) override;
   Point3F getVelocity() const override { return velocity; }
   void setVelocity(const Point3F& value) override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;

   // --- GameBase queries ----------------------------------------------------------------------------
   void writeControlState(GameConnection* connection, BitStream* stream) override;
   void readControlState(GameConnection* connection, BitStream* stream) override;
   F32 defaultCameraFovValue() override;
   F32 cameraFovValue() override;
   void assignCameraFov(F32 fov) override;
   bool isCameraFovInRange(F32 fov) override;
   F32 damageFlashLevel() override;
   F32 whiteOutLevel() override;
   void eyeCameraTransform(F32* position, MatrixF* out) override;

   // --- placement -------------------------------------------------------------------------------------
   /// Sets the transform from position and rotation and stores all three rotation components.
   void placeAt(const Point3F& position, const Point3F& rot);
   /// The same matrix as the render transform; the rotation member is not touched.
   void placeRenderAt(const Point3F& position, const Point3F& rot);
   /// Points the forward axis from 'eye' at 'target', rolled about it, through setTransform.
   void placeLookingAt(const Point3F& eye, const Point3F& target, F32 roll);
   /// Turns the camera toward 'point' without moving it.
   void lookAt(const Point3F& point);
   /// The rotation with the current position; the y component is kept but never used.
   void setRotation(const Point3F& rot);
   Point3F getRotation() const { return rotation; }
   Point3F getPosition() const { return transformRef().getPosition(); }

   // --- modes -----------------------------------------------------------------------------------------
   void setFlyMode();
   void setNewtonFlyMode();
   /// Orbits 'object' (its box centre) when given, else 'position'; see the source for the steps.
   void beginOrbit(GameBase* object, const Point3F& position, const Point3F& rot, const Point3F& orbitOffset,
                   F32 minDistance, F32 maxDistance, F32 currentDistance, bool ownClient, bool lock);
   void setTrackObject(GameBase* object, const Point3F& trackOffset);
   void setOffset(const Point3F& value);
   Point3F getOffset() const { return offset; }
   void setEditOrbitMode();
   void setEditOrbitPoint(const Point3F& point);
   void setValidEditOrbitPoint(bool valid);
   /// The editor-orbit distance that fits a sphere of 'radius' into the field of view.
   void autoFitRadius(F32 radius);
   /// The controlMode field's setter: the rules of a mode set by name (see the source).
   void setModeByName(const char* name);
   /// Releases the orbited or tracked object.
   void dropOrbitObject();
   GameBase* getOrbitObject() const { return orbitObject; }
   CameraMotionMode getMode() const { return mode; }

   // --- Newton parameters ----------------------------------------------------------------------------
   void setMass(F32 value);
   void setDrag(F32 value);
   void setFlyForce(F32 value);
   void setAngularDrag(F32 value);
   void setAngularForce(F32 value);
   void setSpeedMultiplier(F32 value);
   void setBrakeMultiplier(F32 value);
   void setAngularVelocity(const Point3F& value);
   Point3F getAngularVelocity() const { return angularVelocity; }

   /// Moves the eye back from the orbit point along the matrix's forward axis, stopping short of
   /// geometry; 'amount' is scaled by the orbit distance range.
   void pullBackFromObstacles(F32 amount, MatrixF* matrix);
   /// Puts the matrix's translation on the editor orbit sphere for the rotation.
   void positionOnEditOrbit(MatrixF* matrix, const Point3F& rot);
   /// The point an orbited or tracked object is watched at: its render eye, or its box centre.
   static Point3F targetPointOf(GameBase* object);

   // --- state -------------------------------------------------------------------------------------
   Point3F rotation = Point3F(0.0f, 0.0f, 0.0f);
   TickDelta tickDelta;
   Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
   SimObjectPtr<GameBase> orbitObject;
   F32 minOrbitDistance = 0.0f;
   F32 maxOrbitDistance = 0.0f;
   F32 currentOrbitDistance = 0.0f;
   Point3F orbitPosition = Point3F(0.0f, 0.0f, 0.0f);
   bool ownClientObject = false;
   Point3F angularVelocity = Point3F(0.0f, 0.0f, 0.0f);
   F32 angularForce = 100.0f;
   F32 angularDrag = 2.0f;
   Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   bool newtonMode = false;
   bool newtonRotation = false;
   F32 mass = 10.0f;
   F32 drag = 2.0f;
   F32 force = 500.0f;
   F32 speedMultiplier = 2.0f;
   F32 brakeMultiplier = 2.0f;
   bool validEditOrbitPoint = false;
   Point3F editOrbitPoint = Point3F(0.0f, 0.0f, 0.0f);
   F32 editOrbitDistance = 2.0f;
   bool locked = false;
   CameraMotionMode mode = FlyMode;

private:
   /// The object the deletion watch is on (compared only: the weak reference is gone by the time
   /// the deletion is reported).
   SimObject* mWatchedOrbitObject = nullptr;

   /// The orbited object when it is a shape seen through (its datablock's observeThroughObject).
   ShapeBase* observedShape() const;
   /// Holds 'object' (or none) as the orbit object: ticks after it and watches it for deletion.
   void holdOrbitObject(GameBase* object);
   void limitPitch();
   /// Turns the camera to face the edit orbit point.
   void faceEditOrbitPoint();
   void moveStep(const Move& move);
   /// Rotation input of a tick by the effective mode.
   void rotationInput(const Move& move, CameraMotionMode effective, bool strafing, F32* deltaPitch,
                      F32* deltaYaw);
   /// Displacement and start point of a tick by the effective mode.
   void displacement(const Move& move, CameraMotionMode effective, bool strafing, F32 speed, Point3F* start,
                     Point3F* delta);
   /// Whether a Newton step may accelerate: mass above 0 and every parameter finite.
   bool newtonParametersUsable() const;
   /// Reads one float; false (with the packet error) when it is no finite number.
   static bool readCameraFloat(BitStream* stream, F32& value);
   static bool readCameraPoint(BitStream* stream, Point3F& value);
   /// The mode as the connection's control state sends it.
   S32 modeSentTo(GameConnection* connection, Point3F* orbitPoint, S32* ghost) const;
   static bool setFieldControlMode(void* object, void* address, const char* index, const char* value);
   static const char* getFieldControlMode(void* object, void* address, const char* index);
   static bool setFieldNewton(void* object, void* address, const char* index, const char* value);
};

DefineConsoleType(TypeCameraData, CameraData*);
DefineConsoleType(TypeCamera, Camera*);
