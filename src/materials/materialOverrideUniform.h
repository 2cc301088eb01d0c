#pragma once

// MaterialOverrideUniform: named shader-constant values that replace what a processed material
// writes into those constants, for the material instances it is attached to. Game code keeps one
// per drawn thing needing its own values and changes them over time; each instance binds the entries
// to its parameter handles and writes them while a pass's scene constants are set.

#include "console/simObject.h"
#include "core/util/vector.h"
#include "materials/tickedFieldList.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class MatInstance;
struct MaterialParameterHandle;

/// How an instance's parameter handles stand for the entries of its override object.
struct MaterialOverrideBinding
{
   /// Set while a float entry is named "$visibility": the instance then writes its visibility itself.
   enum
   {
      ControlsVisibility = 1,
   };

   U8 flags = 0;
   /// The entries of each kind taking part (at most 255 each).
   U8 counts[4] = {0, 0, 0, 0};
   U32 version = 0;
   /// The layout id of the object the handles were bound for.
   U32 layout = 0;
   /// Floats first, then float2, float3 and float4 entries; owned by the instance.
   Vector<MaterialParameterHandle*> handles;
};

struct MaterialOverrideSnapshot;

class MaterialOverrideUniform : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(MaterialOverrideUniform);
   static void initPersistFields();

   template<typename T> struct Entry
   {
      StringTableEntry name;
      T value;
      /// The pass written, -1 for every pass (only float entries name one).
      S32 pass;
   };

   /// Finds or adds the entry of the name (and pass, for floats); a new entry starts at zero. The
   /// caller may write the value: the values hash is taken again at its next use.
   Entry<F32>& floatEntry(StringTableEntry name, S32 pass = -1);
   Entry<Point2F>& float2Entry(StringTableEntry name);
   Entry<Point3F>& float3Entry(StringTableEntry name);
   Entry<Point4F>& float4Entry(StringTableEntry name);

   /// Write the entry's value (found or added as above); the hash is kept while the value stays.
   void setFloat(StringTableEntry name, F32 value, S32 pass = -1);
   void setFloat4(StringTableEntry name, const Point4F& value);

   const Vector<Entry<F32>>& floats() const { return mFloats; }
   const Vector<Entry<Point2F>>& float2s() const { return mFloat2s; }
   const Vector<Entry<Point3F>>& float3s() const { return mFloat3s; }
   const Vector<Entry<Point4F>>& float4s() const { return mFloat4s; }
   /// Grows by one with every entry added.
   U32 version() const { return mVersion; }
   /// Names the entries' names, passes and order: objects of equal ids bind alike (0 for none).
   U32 layoutId() const { return mLayout; }
   /// A hash of the entries' values as they are now: objects of equal values hash alike. Kept
   /// from one use to the next while no value may have changed.
   U32 valuesHash() const;
   StringTableEntry materialName() const { return mMaterial; }

   /// Prints the object's name (or id), then one line per entry.
   void dumpOverrides() const;

   /// How many owners count on the object (team colour lists raise and lower it).
   S32 useCount() const { return mUseCount; }
   void addUse() { mUseCount++; }
   void dropUse() { mUseCount--; }
   /// Shared by many objects: per-object modifiers leave it alone.
   bool isGeneric() const { return mGeneric; }
   void setGeneric(bool generic) { mGeneric = generic; }
   /// How many material instances hold the object as their override (kept by MatInstance).
   U32 attachmentCount() const { return mAttachments; }
   void noteAttached() { mAttachments++; }
   void noteDetached()
   {
      if (mAttachments > 0)
         mAttachments--;
   }

   /// Replaces the stages' texture scrolling while on: each stage's scroll offset becomes the
   /// factors times its scroll direction, its rotation position the one given here.
   struct ScrollOverride
   {
      bool enabled = false;
      Point2F factors = Point2F(0.0f, 0.0f);
      F32 rotation = 0.0f;
   };
   ScrollOverride& scrollOverride() { return mScrollOverride; }
   /// Elements of float-array constants by index ("$_EmissionGain" 0 to 3). Held for the passes
   /// that declare the array; not bound to shader constants yet.
   struct ElementEntry
   {
      StringTableEntry name;
      U32 index;
      F32 value;
   };
   ElementEntry& floatElement(StringTableEntry name, U32 index);
   const Vector<ElementEntry>& floatElements() const { return mFloatElements; }
   const ScrollOverride& scrollOverride() const { return mScrollOverride; }

   /// Asks the instance for one parameter handle per entry (floats with their pass as tag).
   static void bind(MaterialOverrideBinding& binding, MatInstance& instance,
                    const MaterialOverrideUniform& overrides);
   /// Whether the binding's handles stand for the object's entries as they are (the same names,
   /// passes and order), so another object of the same entries can be written through it.
   static bool fits(const MaterialOverrideBinding& binding, const MaterialOverrideUniform& overrides);
   /// Rebinds when forced or when entries were added, then writes the entries for the pass.
   static void apply(MaterialOverrideBinding& binding, MatInstance& instance,
                     const MaterialOverrideUniform& overrides, bool forceBind, U32 pass);
   /// Writes a snapshot's values for the pass through a binding that fits its layout.
   static void applySnapshot(const MaterialOverrideBinding& binding, MatInstance& instance,
                             const MaterialOverrideSnapshot& snapshot, U32 pass);

   /// Starts loading what modifiers and draws read of the object: the fields, or with 'lists' the
   /// entry lists they point at (best once the fields have arrived).
   void prefetchValues(bool lists) const;
   /// The bytes writeSnapshot fills.
   U32 snapshotBytes() const;
   /// Copies what a draw reads of the object into the memory (snapshotBytes long).
   const MaterialOverrideSnapshot* writeSnapshot(void* memory) const;

private:
   /// Entries of one kind a binding can count.
   static const U32 MaxEntries = 255;
   template<typename T>
   Entry<T>& findOrAdd(Vector<Entry<T>>& list, StringTableEntry name, S32 pass, const char* kind);
   /// Takes the id of the entries' layout after one was added.
   void refreshLayout();
   template<typename T> void setValue(Entry<T>& entry, const T& value);

   StringTableEntry mMaterial;
   Vector<Entry<F32>> mFloats;
   Vector<Entry<Point2F>> mFloat2s;
   Vector<Entry<Point3F>> mFloat3s;
   Vector<Entry<Point4F>> mFloat4s;
   U32 mVersion = 1;
   U32 mLayout = 0;
   mutable U32 mValuesHash = 0;
   mutable bool mHashStale = true;
   S32 mUseCount = 0;
   bool mGeneric = false;
   U32 mAttachments = 0;
   ScrollOverride mScrollOverride;
   Vector<ElementEntry> mFloatElements;
   /// Storage the four keyed fields point at; their values live in the entry lists.
   String mFieldStorage;
   /// Values following the match manager's ticker tables ("float $name tickerName").
   TickedFieldList mTickedFields{this};
};

/// An override object's values as they stood when a draw was submitted, kept in the draw's pass
/// storage: the bins write them without reading the object again. The values follow, floats
/// first, then float2, float3 and float4 entries, as a binding's handles do.
struct MaterialOverrideSnapshot
{
   U32 id;
   U32 version;
   U32 layout;
   U32 valueCount;
   MaterialOverrideUniform::ScrollOverride scroll;

   const F32* values() const { return reinterpret_cast<const F32*>(this + 1); }
};

extern S32 TypeMaterialOverrideUniform;

ENGINE_EXPORT_FULL_DOCS(MaterialOverrideUniform);
