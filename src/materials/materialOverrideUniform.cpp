/*
 * Stores named shader constants in four lists, by width from one to four floats, and writes them
 * over a material's own parameters. Scripts fill the lists through indexed fields, and code does
 * so through setters or entry references. bind() resolves the names to parameter handles once;
 * apply() then writes the live values through them, while applySnapshot() writes values copied
 * earlier by writeSnapshot(). All of these walk the lists in the same order, floats first and
 * float4s last, and match handles to values by position alone. Adding an entry changes the version
 * and layout; changing a value only makes the hash stale.
 */
#include "materials/materialOverrideUniform.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/keyedFields.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "core/util/hashFunction.h"
#include "materials/matInstance.h"
#include "materials/materialParameters.h"
#include "math/mathTypes.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

IMPLEMENT_CONOBJECT(MaterialOverrideUniform);
DefineSimCreateExport(MaterialOverrideUniform);
SIM_REF_TYPE(MaterialOverrideUniform);

ConsoleDocClass(MaterialOverrideUniform, "@brief Shader constant values overriding a material's own.\n\n");

ConsoleType(MaterialOverrideUniform, TypeMaterialOverrideUniform, MaterialOverrideUniform*,
            MaterialOverrideUniform::staticGetType());
// An object without a name is written as its id, which the setter below can look up again. A null
// pointer becomes empty text.
ConsoleGetType(TypeMaterialOverrideUniform)
{
   MaterialOverrideUniform* overrides = *static_cast<MaterialOverrideUniform**>(dptr);
   return overrides ? (overrides->getName() ? overrides->getName() : overrides->getIdString()) : "";
}
// An unknown name, or an object of another class, stores null. With more than one argument the old
// pointer stays.
ConsoleSetType(TypeMaterialOverrideUniform)
{
   if (argc == 1)
      *static_cast<MaterialOverrideUniform**>(dptr) =
          dynamic_cast<MaterialOverrideUniform*>(Sim::lookupObject(argv[0]));
   else
      Con::normalPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
// Entry names are compared by address throughout, so a name has to come through this table to
// match. The table is requested on each call, so callers need no set-up order.
StringTableEntry internName(const char* name)
{
   InternTable::createGlobal();
   return gInternTable->intern(name, true);
}

/// Parses the value text with the console type into the entry value.
template<typename T> void parseInto(S32 type, T& value, const char* text)
{
   const char* argv[1] = {text ? text : ""};
   Con::parseTypedValue(type, &value, 0, 1, argv, nullptr, 0);
}

// The formatter is given the address of a copy, so the const entry itself is never exposed to it.
template<typename T> const char* formatOf(S32 type, const T& value)
{
   T copy = value;
   return Con::formatTypedValue(type, &copy, 0, nullptr, 0);
}

/// Parses the value into the entry named by the index; an index text is required, without one there
/// is no entry to write. The stored field itself is never written.
template<typename T, typename Find>
bool setEntry(void* object, const char* index, const char* value, S32 type, Find find)
{
   if (index && *index)
      parseInto(type, find(*static_cast<MaterialOverrideUniform*>(object), internName(index)).value, value);
   return false;
}
bool setFloatField(void* object, void*, const char* index, const char* value)
{
   // The auto& return type matters: without it the lambda would return a copy of the entry, and
   // the parsed value could not reach the list.
   return setEntry<F32>(
       object, index, value, TypeF32,
       [](MaterialOverrideUniform & o, StringTableEntry n) -> auto& { return o.floatEntry(n); });
}
bool setFloat2Field(void* object, void*, const char* index, const char* value)
{
   return setEntry<Point2F>(
       object, index, value, TypePoint2F,
       [](MaterialOverrideUniform & o, StringTableEntry n) -> auto& { return o.float2Entry(n); });
}
bool setFloat3Field(void* object, void*, const char* index, const char* value)
{
   return setEntry<Point3F>(
       object, index, value, TypePoint3F,
       [](MaterialOverrideUniform & o, StringTableEntry n) -> auto& { return o.float3Entry(n); });
}
bool setFloat4Field(void* object, void*, const char* index, const char* value)
{
   return setEntry<Point4F>(
       object, index, value, TypePoint4F,
       [](MaterialOverrideUniform & o, StringTableEntry n) -> auto& { return o.float4Entry(n); });
}

/// The value of the entry named by the index as text of the list's type; "" without one.
template<typename T>
const char* entryText(const Vector<MaterialOverrideUniform::Entry<T>>& list, const char* index, S32 type,
                      bool everyPass)
{
   // Interning gives the address that the entries hold, so the loop can compare pointers.
   StringTableEntry name = internName(index);
   for (const MaterialOverrideUniform::Entry<T>& entry : list)
      if (entry.name == name && (!everyPass || entry.pass == -1))
         return formatOf(type, entry.value);
   return "";
}
const char* getFloatField(void* object, const char* index)
{
   return entryText(static_cast<MaterialOverrideUniform*>(object)->floats(), index, TypeF32, true);
}
const char* getFloat2Field(void* object, const char* index)
{
   return entryText(static_cast<MaterialOverrideUniform*>(object)->float2s(), index, TypePoint2F, false);
}
const char* getFloat3Field(void* object, const char* index)
{
   return entryText(static_cast<MaterialOverrideUniform*>(object)->float3s(), index, TypePoint3F, false);
}
const char* getFloat4Field(void* object, const char* index)
{
   return entryText(static_cast<MaterialOverrideUniform*>(object)->float4s(), index, TypePoint4F, false);
}

/// Entries of one kind taking part in a binding: the binding's counts are 8 bits.
U8 boundCount(U32 size)
{
   return U8(size < 255u ? size : 255u);
}

/// Writes a float entry of the given pass (-1: every pass) while the pass drawn is 'pass'.
void setForPass(MaterialParameterTable& table, const MaterialParameterHandle& handle, F32 value,
                S32 entryPass, U32 pass)
{
   if (entryPass >= 0 && U32(entryPass) != pass)
      return;
   // An entry with a pass goes to that pass only: every other pass's mask bit is set.
   const U32 mask = entryPass >= 0 ? ~(1u << (U32(entryPass) % 32)) : 0u;
   table.set(handle, value, mask);
}
} // namespace

void MaterialOverrideUniform::initPersistFields()
{
   REGISTER_FIELDS_ONCE(MaterialOverrideUniform);
   registerField("material", TypeString, Offset(mMaterial, MaterialOverrideUniform), "Material name.");
   // The element named by the index is the entry of that uniform name.
   const ConsoleFieldSetFn setters[4] = {setFloatField, setFloat2Field, setFloat3Field, setFloat4Field};
   const ConsoleFieldKeyedGetFn getters[4] = {getFloatField, getFloat2Field, getFloat3Field, getFloat4Field};
   const char* const names[4] = {"float", "float2", "float3", "float4"};
   for (U32 i = 0; i < 4; i++)
   {
      // All four fields name the same storage offset because their values live in the entry lists,
      // reached through the accessors.
      registerFieldWithAccessors(names[i], TypeRealString, Offset(mFieldStorage, MaterialOverrideUniform),
                                 setters[i], defaultFieldGetFn, "Values by uniform name.");
      // The keyed getter is filed under its setter's address, so each field needs a setter
      // function of its own.
      Con::registerKeyedFieldGetter(setters[i], getters[i]);
   }
   TickedFieldList::registerTickerMethods("MaterialOverrideUniform");
   TickedFieldList::registerTickerFields("MaterialOverrideUniform",
                                         Offset(mTickedFields, MaterialOverrideUniform));
   Parent::initPersistFields();
}

// Returns the entry with this name and pass, adding one if needed. The reference points into the
// list and may dangle once another entry of that kind is added, so write through it straight away.
template<typename T>
MaterialOverrideUniform::Entry<T>&
MaterialOverrideUniform::findOrAdd(Vector<Entry<T>>& list, StringTableEntry name, S32 pass, const char* kind)
{
   for (Entry<T>& entry : list)
      if (entry.name == name && entry.pass == pass)
         return entry;
   // Bindings count 255 entries of a kind at most: more would never be written.
   if (list.size() >= MaxEntries)
   {
      Con::errorPrintf("MaterialOverrideUniform - too many %s entries", kind);
      // Callers always need something to write to. When the list is full they get this scratch
      // entry, shared by all objects for the type T; it is reset on each refusal and belongs to no
      // list, so the value is dropped.
      static Entry<T> refused;
      refused = Entry<T>{name, T(), pass};
      return refused;
   }
   list.push_back(Entry<T>{name, T(), pass});
   // Tells bindings made earlier that their handles no longer cover all entries.
   mVersion++;
   mHashStale = true;
   refreshLayout();
   return list.back();
}

void MaterialOverrideUniform::refreshLayout()
{
   // Each entry as its kind, name and pass; equal texts are equal layouts.
   std::string text;
   auto add = [&text](U32 kind, StringTableEntry name, S32 pass)
   {
      // Names are interned, so the address stands for the text. Pass -1 becomes 4294967295,
      // distinct from any pass from 0 up. Fixed-size records keep neighbouring entries from
      // running together.
      const uintptr_t fields[3] = {kind, reinterpret_cast<uintptr_t>(name), uintptr_t(U32(pass))};
      text.append(reinterpret_cast<const char*>(fields), sizeof(fields));
   };
   for (const Entry<F32>& entry : mFloats)
      add(0, entry.name, entry.pass);
   for (const Entry<Point2F>& entry : mFloat2s)
      add(1, entry.name, entry.pass);
   for (const Entry<Point3F>& entry : mFloat3s)
      add(2, entry.name, entry.pass);
   for (const Entry<Point4F>& entry : mFloat4s)
      add(3, entry.name, entry.pass);
   // Shared by all objects, so two of them that gained the same entries in the same order get the
   // same number. Numbers start at 1: the first text gets 1, the next new one 2, and a known text
   // keeps the number it has.
   static std::unordered_map<std::string, U32> layouts;
   mLayout = layouts.emplace(text, U32(layouts.size() + 1)).first->second;
}

// Covers values only, not names or passes; objects are comparable by this hash only when their
// layouts are equal. The result is cached until a setter, an entry accessor or a new entry marks
// it stale.
U32 MaterialOverrideUniform::valuesHash() const
{
   if (!mHashStale)
      return mValuesHash;
   // Each value's bytes are plain floats, chained through the hash's initial value.
   U32 hash = 0;
   for (const Entry<F32>& entry : mFloats)
      hash = computeJenkinsHash(&entry.value, sizeof(entry.value), hash);
   for (const Entry<Point2F>& entry : mFloat2s)
      hash = computeJenkinsHash(&entry.value, sizeof(entry.value), hash);
   for (const Entry<Point3F>& entry : mFloat3s)
      hash = computeJenkinsHash(&entry.value, sizeof(entry.value), hash);
   for (const Entry<Point4F>& entry : mFloat4s)
      hash = computeJenkinsHash(&entry.value, sizeof(entry.value), hash);
   mValuesHash = hash;
   mHashStale = false;
   return hash;
}

template<typename T> void MaterialOverrideUniform::setValue(Entry<T>& entry, const T& value)
{
   // Compared as the hash sees them: as bytes.
   if (std::memcmp(&entry.value, &value, sizeof(T)) == 0)
      return;
   entry.value = value;
   // The version stays as it is: handles depend on names and passes, so existing bindings remain
   // usable and apply() reads the new value from the list.
   mHashStale = true;
}

void MaterialOverrideUniform::setFloat(StringTableEntry name, F32 value, S32 pass)
{
   setValue(findOrAdd(mFloats, name, pass, "float"), value);
}

void MaterialOverrideUniform::setFloat4(StringTableEntry name, const Point4F& value)
{
   setValue(findOrAdd(mFloat4s, name, -1, "float4"), value);
}

MaterialOverrideUniform::Entry<F32>& MaterialOverrideUniform::floatEntry(StringTableEntry name, S32 pass)
{
   // The caller can write through the returned reference unseen, so the hash is marked stale in
   // advance. Finish the write before the next valuesHash(), or the cached hash will miss it.
   mHashStale = true;
   return findOrAdd(mFloats, name, pass, "float");
}

MaterialOverrideUniform::Entry<Point2F>& MaterialOverrideUniform::float2Entry(StringTableEntry name)
{
   mHashStale = true;
   return findOrAdd(mFloat2s, name, -1, "float2");
}

MaterialOverrideUniform::Entry<Point3F>& MaterialOverrideUniform::float3Entry(StringTableEntry name)
{
   mHashStale = true;
   return findOrAdd(mFloat3s, name, -1, "float3");
}

MaterialOverrideUniform::Entry<Point4F>& MaterialOverrideUniform::float4Entry(StringTableEntry name)
{
   mHashStale = true;
   return findOrAdd(mFloat4s, name, -1, "float4");
}

// A float set for several passes prints one line per entry, in the order they were added.
void MaterialOverrideUniform::dumpOverrides() const
{
   Con::normalPrintf("%s dump...", getName() ? getName() : getIdString());
   for (const Entry<F32>& e : mFloats)
      Con::normalPrintf("\tfloat[%s] == %f", e.name, e.value);
   for (const Entry<Point2F>& e : mFloat2s)
      Con::normalPrintf("\tfloat2[%s] == %f %f", e.name, e.value.x, e.value.y);
   for (const Entry<Point3F>& e : mFloat3s)
      Con::normalPrintf("\tfloat3[%s] == %f %f %f", e.name, e.value.x, e.value.y, e.value.z);
   for (const Entry<Point4F>& e : mFloat4s)
      Con::normalPrintf("\tfloat4[%s] == %f %f %f %f", e.name, e.value.x, e.value.y, e.value.z, e.value.w);
}

// Resolves every counted entry to a handle of this instance, in one flat list: with two floats and
// one float3, handles 0 and 1 are the floats and 2 is the float3. The binding is rebuilt from
// scratch, so it can be reused for another instance or override object.
void MaterialOverrideUniform::bind(MaterialOverrideBinding& binding, MatInstance& instance,
                                   const MaterialOverrideUniform& overrides)
{
   binding.flags = 0;
   binding.handles.clear();
   binding.counts[0] = boundCount(overrides.mFloats.size());
   binding.counts[1] = boundCount(overrides.mFloat2s.size());
   binding.counts[2] = boundCount(overrides.mFloat3s.size());
   binding.counts[3] = boundCount(overrides.mFloat4s.size());
   // Interned once, so the test in the loop is a pointer comparison.
   static const StringTableEntry visibility = internName("$visibility");
   for (U32 i = 0; i < binding.counts[0]; i++)
   {
      const Entry<F32>& entry = overrides.mFloats[i];
      if (entry.name == visibility)
         binding.flags |= MaterialOverrideBinding::ControlsVisibility;
      binding.handles.push_back(instance.getMaterialParameterHandle(entry.name, S16(entry.pass)));
   }
   for (U32 i = 0; i < binding.counts[1]; i++)
      binding.handles.push_back(instance.getMaterialParameterHandle(overrides.mFloat2s[i].name, -1));
   for (U32 i = 0; i < binding.counts[2]; i++)
      binding.handles.push_back(instance.getMaterialParameterHandle(overrides.mFloat3s[i].name, -1));
   for (U32 i = 0; i < binding.counts[3]; i++)
      binding.handles.push_back(instance.getMaterialParameterHandle(overrides.mFloat4s[i].name, -1));
   // Stored so that apply() can notice added entries and fits() can compare layouts.
   binding.version = overrides.mVersion;
   binding.layout = overrides.mLayout;
}

// Compares layouts rather than versions, so a binding made from one object also serves another
// with the same entries.
bool MaterialOverrideUniform::fits(const MaterialOverrideBinding& binding,
                                   const MaterialOverrideUniform& overrides)
{
   // Bound at all, and for the same names, passes and order.
   return binding.version != 0 && binding.layout == overrides.mLayout;
}

void MaterialOverrideUniform::apply(MaterialOverrideBinding& binding, MatInstance& instance,
                                    const MaterialOverrideUniform& overrides, bool forceBind, U32 pass)
{
   // The version reports added entries only. When the handles are out of date for another reason,
   // such as a different instance, the caller has to pass forceBind.
   if (forceBind || binding.version != overrides.mVersion)
      bind(binding, instance, overrides);
   ProcessedMaterial* processed = instance.processedMaterial();
   // Without a processed material there is no table to write to; the binding made above is kept.
   if (!processed)
      return;
   MaterialParameterTable& table = processed->parameters();
   U32 next = 0;
   for (U32 i = 0; i < binding.counts[0]; i++)
      setForPass(table, *binding.handles[next++], overrides.mFloats[i].value, overrides.mFloats[i].pass,
                 pass);
   for (U32 i = 0; i < binding.counts[1]; i++)
      table.set(*binding.handles[next++], overrides.mFloat2s[i].value);
   for (U32 i = 0; i < binding.counts[2]; i++)
      table.set(*binding.handles[next++], overrides.mFloat3s[i].value);
   for (U32 i = 0; i < binding.counts[3]; i++)
      table.set(*binding.handles[next++], overrides.mFloat4s[i].value);
}

// Needs no live override object, but never rebinds either. The binding must have the snapshot's
// layout, because the binding's counts decide how many values are read and which handle each one
// goes to.
void MaterialOverrideUniform::applySnapshot(const MaterialOverrideBinding& binding, MatInstance& instance,
                                            const MaterialOverrideSnapshot& snapshot, U32 pass)
{
   ProcessedMaterial* processed = instance.processedMaterial();
   if (!processed)
      return;
   MaterialParameterTable& table = processed->parameters();
   const F32* value = snapshot.values();
   U32 next = 0;
   // A float handle's tag is its entry's pass.
   for (U32 i = 0; i < binding.counts[0]; i++, value++)
   {
      const MaterialParameterHandle& handle = *binding.handles[next++];
      setForPass(table, handle, *value, handle.tag, pass);
   }
   for (U32 i = 0; i < binding.counts[1]; i++, value += 2)
      table.set(*binding.handles[next++], Point2F(value[0], value[1]));
   for (U32 i = 0; i < binding.counts[2]; i++, value += 3)
      table.set(*binding.handles[next++], Point3F(value[0], value[1], value[2]));
   for (U32 i = 0; i < binding.counts[3]; i++, value += 4)
      table.set(*binding.handles[next++], Point4F(value[0], value[1], value[2], value[3]));
}

// Meant to be called in two steps. The first, with false, fetches the object's own fields, among
// them the list headers; the second, with true, reads those headers to fetch the element arrays.
// Prefetches are hints, so skipping or swapping the steps costs time but changes no result.
void MaterialOverrideUniform::prefetchValues(bool lists) const
{
   if (!lists)
   {
      __builtin_prefetch(getIdString());
      __builtin_prefetch(&mFloats);
      __builtin_prefetch(&mScrollOverride);
      return;
   }
   __builtin_prefetch(mFloats.address());
   __builtin_prefetch(mFloat2s.address());
   __builtin_prefetch(mFloat3s.address());
   __builtin_prefetch(mFloat4s.address());
}

U32 MaterialOverrideUniform::snapshotBytes() const
{
   // Two floats, one float3 and one float4 make 2 + 3 + 4 = 9 values, 36 bytes after the header.
   // The counts have to be limited exactly as in writeSnapshot(), or that would write past the
   // block.
   const U32 count = boundCount(mFloats.size()) + 2 * boundCount(mFloat2s.size()) +
                     3 * boundCount(mFloat3s.size()) + 4 * boundCount(mFloat4s.size());
   return U32(sizeof(MaterialOverrideSnapshot) + count * sizeof(F32));
}

// The memory stays the caller's; it must hold at least snapshotBytes(), be aligned for the header,
// and see no entries added between the two calls. The result is the same address, typed.
const MaterialOverrideSnapshot* MaterialOverrideUniform::writeSnapshot(void* memory) const
{
   auto* snapshot = static_cast<MaterialOverrideSnapshot*>(memory);
   snapshot->id = getId();
   snapshot->version = mVersion;
   snapshot->layout = mLayout;
   snapshot->scroll = mScrollOverride;
   // The values start directly behind the header, with no pointer stored to them.
   F32* out = reinterpret_cast<F32*>(snapshot + 1);
   // The output position is captured by reference, so each call goes on where the last one ended.
   // Points are read as consecutive floats.
   auto copy = [&out](const auto& entries, U32 width)
   {
      for (U32 i = 0; i < boundCount(entries.size()); i++)
      {
         const F32* value = reinterpret_cast<const F32*>(&entries[i].value);
         for (U32 k = 0; k < width; k++)
            *out++ = value[k];
      }
   };
   // The same order as the handles in bind(); applySnapshot() relies on it.
   copy(mFloats, 1);
   copy(mFloat2s, 2);
   copy(mFloat3s, 3);
   copy(mFloat4s, 4);
   snapshot->valueCount = U32(out - reinterpret_cast<F32*>(snapshot + 1));
   return snapshot;
}

ConsoleMethod(MaterialOverrideUniform, dumpOverrides, void, 2, 2, "")
{
   object->dumpOverrides();
}

// Takes name, pass and value. A pass of -1 means every pass, and text that is not a number is read
// by atoi as pass 0.
ConsoleMethod(MaterialOverrideUniform, setStageFloatOverride, void, 5, 5, "")
{
   MaterialOverrideUniform::Entry<F32>& entry =
       object->floatEntry(internName(argv[2]), S32(std::atoi(argv[3])));
   parseInto(TypeF32, entry.value, argv[4]);
   object->dumpOverrides();
}

// Finds or adds by name and element index, starting new entries at 0. These entries have a list of
// their own: adding one changes neither version, layout nor hash, and bind(), apply() and the
// snapshots do not read it. The reference may dangle after the next addition.
MaterialOverrideUniform::ElementEntry& MaterialOverrideUniform::floatElement(StringTableEntry name, U32 index)
{
   for (ElementEntry& entry : mFloatElements)
      if (entry.name == name && entry.index == index)
         return entry;
   mFloatElements.push_back(ElementEntry{name, index, 0.0f});
   return mFloatElements.last();
}
