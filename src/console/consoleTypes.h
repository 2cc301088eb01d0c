/*
 * Declares the ids by which bindings name the standard console types, with shortcuts that convert
 * one value in memory from or to text. Each id is a plain integer that the matching type object
 * fills in when it is constructed, and ConsoleBaseType::lookupById leads from the id back to that
 * object. The shortcuts take an untyped address, so the caller must pick the one that fits the
 * stored value.
 */
#pragma once

// The console's standard types: texts, file names, numbers, flags, vectors, colours, rectangles and
// UUIDs. The object and persistent-id types belong to the object system.

#include "console/dynamicTypes.h"
#include "platform/types.h"

// Forward declarations are enough, because DefineConsoleType drops its native type argument and
// needs no size or members.
struct ColorF;
struct ColorI;

// Each entry expands to an extern S32 only; TypeS32, for example, becomes "extern S32 TypeS32;".
// ConsoleType defines it as -1 until the constructor writes the id, counting from 0 in
// construction order, so an id must not be stored or assumed equal across builds. Types sharing a
// native type, such as TypeS32 and TypeFlag, still have separate ids.
DefineConsoleType(TypeString, StringTableEntry) DefineConsoleType(TypeCaseString, StringTableEntry)
    DefineConsoleType(TypeRealString, String) DefineConsoleType(TypeCommand, String)
        DefineConsoleType(TypeCubemapName, String) DefineConsoleType(TypeMaterialName, String)
            DefineConsoleType(TypeParticleParameterString, StringTableEntry) DefineConsoleType(
                TypeTerrainMaterialName, StringTableEntry) DefineConsoleType(TypeName, StringTableEntry)
                DefineConsoleType(TypeFilename, StringTableEntry) DefineConsoleType(TypeShapeFilename,
                                                                                    StringTableEntry)
                    DefineConsoleType(TypeStringFilename, String) DefineConsoleType(TypeImageFilename, String)
                        DefineConsoleType(TypePrefabFilename, String) DefineConsoleType(TypeS8, S8)
                            DefineConsoleType(TypeS32, S32) DefineConsoleType(TypeTerrainMaterialIndex, S32)
                                DefineConsoleType(TypeF32, F32) DefineConsoleType(TypeBool, bool)
                                    DefineConsoleType(TypeFlag, S32) DefineConsoleType(TypeBitSetVector, U32)
                                        DefineConsoleType(TypeS32Vector, Vector<S32>)
                                            DefineConsoleType(TypeF32Vector, Vector<F32>)
                                                DefineConsoleType(TypeBoolVector, Vector<bool>)
                                                    DefineConsoleType(TypePoint2FVector, Vector<Point2F>)
                                                        DefineConsoleType(TypeColorF, ColorF)
                                                            DefineConsoleType(TypeColorI, ColorI)
                                                                DefineConsoleType(TypeRectUV, RectF)
                                                                    DefineConsoleType(TypeUUID, Korvex::UUID)

    // Conversions through the standard types: one argument, no enumeration table, no flags.
    bool setColorFFieldFromString(void* address, const char* text);
bool setColorIFieldFromString(void* address, const char* text);
bool setRealStringFieldFromString(void* address, const char* text);
bool setBoolFieldFromString(void* address, const char* text);
// The text normally lies in the console's shared return buffer, so copy it before another
// conversion can overwrite it.
const char* formatS32FieldValue(void* address);
const char* formatF32FieldValue(void* address);
const char* formatColorFFieldValue(void* address);
const char* formatRealStringFieldValue(void* address);
const char* formatUUIDFieldValue(void* address);
const char* formatBoolFieldValue(void* address);

S32 consoleTypeIdS32();
S32 consoleTypeIdF32();
S32 consoleTypeIdString();
S32 consoleTypeIdColorF();
S32 consoleTypeIdBool();
