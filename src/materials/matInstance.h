#pragma once

// MatInstance: one usable form of a material. Renderers hold instances, never materials. An instance
// carries hooks, keyed by a small type id, in which other systems keep their own variants of it
// (glow, shadow, reflection ...). Every instance is listed with the material manager for its whole
// life, so that graphics or lighting changes can rebuild them all.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

class Material;
class MatInstanceHook;

/// The id of a hook class: names (ignoring case) receive 0, 1, 2 ... in the order they are first seen.
class MatHookTypeId
{
public:
   explicit MatHookTypeId(const char* name);
   U32 id() const { return mId; }
   operator U32() const { return mId; }

private:
   U32 mId;
};

/// A variant of an instance kept by another system; the instance owns it.
class MatInstanceHook
{
public:
   virtual ~MatInstanceHook() = default;
   virtual const MatHookTypeId& getHookType() const = 0;
};

class MatInstance
{
public:
   /// Lists the instance with the material manager.
   explicit MatInstance(Material& material);
   virtual ~MatInstance();
   MatInstance(const MatInstance&) = delete;
   MatInstance& operator=(const MatInstance&) = delete;

   Material* getMaterial() const { return mMaterial; }
   /// True once the instance compiled into passes.
   bool isValid() const { return mIsValid; }

   /// Drops every hook and compiles again from the stored features and format; the valid flag.
   virtual bool rebuild();

   /// Stores the hook at its type's index; a hook already there is deleted first.
   void attachHook(MatInstanceHook* hook);
   /// The hook of that type, or null.
   MatInstanceHook* findHook(U32 typeId) const;
   /// Deletes the hook of that type, when there is one.
   void dropHook(U32 typeId);
   /// Deletes every hook; the number deleted.
   U32 dropAllHooks();

   /// Prints the material's name and texture name and the state of the compiled form.
   void dumpInfo() const;

protected:
   Material* mMaterial;
   Vector<MatInstanceHook*> mHooks;
   bool mIsValid = false;
};
