#pragma once

// SFX3DWorld: the client's record of where the listener stands among the spaces that give what
// they enclose a sound ambience (sound spaces, zones, portals, water). Each tracked object's world
// box lies on three sorted axis lists (sweep and prune) together with the listening point, so the
// boxes that hold the point are known without testing every box. Spaces whose box holds the point
// stand in the scope list, largest first; once per pass those whose shape holds the point push
// their ambience onto the soundscape stack above the spaces around them.

#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "scene/sceneTracker.h"

class SceneObject;
class SFX3DWorld;
class SFXSoundscapeEntry;
class SFXSoundscapeManager;

class SFX3DObject : public SceneObjectLink
{
public:
   enum NodeKind : U8
   {
      MinNode = 1,
      MaxNode = 2,
      ReferenceNode = 4,
   };
   struct Node
   {
      U8 kind = 0;
      Node* opposite = nullptr;
      F32 position = 0.0f;
      SFX3DObject* owner = nullptr;
      Node* next = nullptr;
      Node* prev = nullptr;
   };

   SFX3DObject(SFX3DWorld* world, SceneObject* object);

   /// All three axes hold the listening point: it lies in the object's world box.
   bool isInScope() const { return mScope[0] && mScope[1] && mScope[2]; }
   bool isListener() const { return mListener; }
   /// The transform whose position is the point the spaces are tested with: a shape's ear node
   /// when its shape has one apart from the eye, else the client connection's camera for a shape,
   /// else the object's transform.
   MatrixF listeningTransform() const;

private:
   friend class SFX3DWorld;

   /// [axis][0 minimum, 1 maximum].
   Node mNodes[3][2];
   U8 mScope[4] = {0, 0, 0, 0};
   bool mListener = false;
   bool mTracked = false;
};

class SFX3DWorld : public SceneTracker
{
public:
   /// Static, water and static-shape objects.
   static constexpr U32 TrackedTypes = 529;
   /// The object flag of objects that always count as ambient.
   static constexpr U32 AmbientObjectFlag = 16;

   struct ScopeEntry
   {
      F32 sortKey;
      SFXSoundscapeEntry* ambience;
      SFX3DObject* record;
   };

   /// Ambiences go onto 'soundscape'; null uses the sound system's.
   explicit SFX3DWorld(SFXSoundscapeManager* soundscape = nullptr);
   ~SFX3DWorld() override;

   bool acceptsObject(SceneObject* object) const;
   void registerObject(SceneObject* object) override;
   void unregisterObject(SceneObject* object) override;
   void updateObject(SceneObjectLink* link) override;

   void setListenerObject(SceneObject* object);
   /// Gives the transform the sound system hears from (the game's camera); false when there is
   /// none, and the listener object's listening transform is used.
   typedef bool (*ListenerCameraSource)(MatrixF* out);
   static void setListenerCameraSource(ListenerCameraSource source);
   static ListenerCameraSource listenerCameraSource();
   SceneObject* getListenerObject() const;
   /// An object's ambience changed: it starts, keeps or stops being tracked.
   void notifyObjectChanged(SceneObject* object);
   /// Pushes and pops ambiences for the spaces in scope that hold or no longer hold the point.
   void updateAmbiences();

   const Vector<ScopeEntry>& getScopeList() const { return mScope; }
   bool isTracked(SceneObject* object) const;

   /// The smallest edge of the object's world box.
   static F32 sortKeyOf(SceneObject* object);

private:
   typedef SFX3DObject::Node Node;

   SFX3DObject* newRecord(SceneObject* object);
   void freeRecord(SFX3DObject* record);
   SFX3DObject* recordOf(SceneObject* object) const;
   SFXSoundscapeManager* soundscape() const;

   void insertNode(U32 axis, Node* node);
   static void unlinkNode(Node* node);
   void moveNode(U32 axis, Node* node, F32 position);
   void beginTracking(SFX3DObject* record);
   void endTracking(SFX3DObject* record);
   void followObject(SFX3DObject* record);
   void attachReference();
   void detachReference();
   void onEnterScope(SFX3DObject* record);
   void onLeaveScope(SFX3DObject* record);
   void refreshAmbience(SFX3DObject* record);
   void placeListener();

   SFXSoundscapeManager* mSoundscape;
   Node mHead[3];
   Node mTail[3];
   SFX3DObject* mReference = nullptr;
   Vector<SFX3DObject*> mCandidates;
   Vector<ScopeEntry> mScope;
   /// Storage of records given back, reused before new storage is taken.
   Vector<void*> mFreeRecords;
};

/// The client's sound world; null when "$SFX::noSFXWorld" was set at start-up.
extern SFX3DWorld* sfx3DWorldInstance;
