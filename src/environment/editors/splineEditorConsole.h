/*
 * Lets scripts drive a road editor by expanding macros into console types and console methods. The
 * generated methods forward to the editor object, so the selection and the node values stay there.
 * Positions and normals cross to script as text of three numbers: one helper formats them for
 * getters, the other parses them for setters, which call the editor only when parsing succeeded.
 * Widths and depths go through atof instead, so text without a leading number arrives as 0 and is
 * still passed on. Selecting a road with no argument clears the selection, while a lookup that
 * asRoad turns into null leaves it alone.
 */
#pragma once

// The console face the three road editors share: the class record's console types and the node
// methods they all answer. Each editor's console file expands these for its own class.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/editors/guiSplineEditorCtrl.h"

#include <cstdlib>

/// The text of a node point, "%f %f %f".
inline const char* splineEditorPointText(const Point3F& point)
{
   // The formatted String is a temporary that dies at the end of this statement, so its characters
   // are handed to the console return buffer instead of being returned as they are. The point (1,
   // 2.5, -3) comes out as "1.000000 2.500000 -3.000000", three fields in the order the setters
   // read, so a script can feed a getter's result to a setter. %f keeps six decimals: a component
   // of 0.0000001 prints as 0.000000, and such a round trip through text loses it. The position
   // and normal getters share this form, so changing it changes both.
   return Con::cstringToReturnBuffer(String::formatted("%f %f %f", point.x, point.y, point.z).chars());
}

/// Reads "x y z" for a setter; the normal-level line on failure.
inline bool readSplineEditorPoint(const char* text, Point3F* out)
{
   // Callers pass the address of a local point and use it only after true comes back, so whatever
   // the parser leaves in out on failure does not reach the editor. Success is silent. The parser
   // alone decides what counts as a point; nothing here checks range or length, so a normal given
   // as "0 0 2" is handed on with length 2 if the parser takes it.
   if (parseSplineEditorPoint(text, out))
      return true;
   // The rejected text is printed whole, so a script author can see what really arrived. The
   // setters for position and normal both end up here, so the message says "px py pz" for a bad
   // normal too. It is ordinary console output, not an error, and the script goes on after the
   // call.
   Con::normalPrintf("Failed to parse node information \"px py pz\" from '%s'", text);
   // False makes the calling setter skip its call to the editor, so the selected node keeps the
   // value it had. The setters return void, so a script learns of the failure from the console
   // line alone, or by reading the value back.
   return false;
}

// dptr is the address of a Class* variable, so both directions work through one extra level of
// pointer. Reading gives the object's name, or its id as text when it has none, and an empty text
// for a null pointer. Writing looks the one argument up in Sim; an object of another class, like a
// null lookup, comes out of dynamic_cast as null, so a bad name clears the variable rather than
// keeping the old object. With an argc other than 1 the variable is left as it is and an error is
// printed.
#define SPLINE_EDITOR_CONSOLE_TYPE(Class, TypeName)                                                          \
   ConsoleType(Class, TypeName, Class*, Class::staticGetType());                                             \
   ConsoleGetType(TypeName)                                                                                  \
   {                                                                                                         \
      Class* view = *static_cast<Class**>(dptr);                                                             \
      if (!view)                                                                                             \
         return "";                                                                                          \
      return view->getName() ? view->getName() : Con::cstringToReturnBuffer(view->getIdString());            \
   }                                                                                                         \
   ConsoleSetType(TypeName)                                                                                  \
   {                                                                                                         \
      if (argc == 1)                                                                                         \
         *static_cast<Class**>(dptr) = dynamic_cast<Class*>(Sim::lookupObject(argv[0]));                     \
      else                                                                                                   \
         Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");                           \
   }

// The two numbers in each ConsoleMethod are its least and greatest argc, which counts the method
// name and the object ahead of the script's own arguments: 2, 2 takes none, and 3, 3 takes one,
// found in argv[2]. object is the editor the call was made on, supplied by ConsoleMethod.
// setNodeWidth reads with atof, which stops at the first character that does not fit, so "12.5 7"
// sets 12.5. Lines are joined before comments are removed, so a // comment inside the body would
// swallow the rest of the macro; every line but the last needs its backslash.
#define SPLINE_EDITOR_NODE_METHODS(Class)                                                                    \
   ConsoleMethod(Class, deleteNode, void, 2, 2, "")                                                          \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      object->deleteSelectedNode();                                                                          \
   }                                                                                                         \
   ConsoleMethod(Class, getMode, const char*, 2, 2, "")                                                      \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      return Con::cstringToReturnBuffer(object->getMode().chars());                                          \
   }                                                                                                         \
   ConsoleMethod(Class, setMode, void, 3, 3, "")                                                             \
   {                                                                                                         \
      (void)argc;                                                                                            \
      object->setMode(argv[2]);                                                                              \
   }                                                                                                         \
   ConsoleMethod(Class, getNodePosition, const char*, 2, 2, "")                                              \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      return splineEditorPointText(object->selectedNodeValues().position);                                   \
   }                                                                                                         \
   ConsoleMethod(Class, getNodeWidth, F32, 2, 2, "")                                                         \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      return object->selectedNodeValues().width;                                                             \
   }                                                                                                         \
   ConsoleMethod(Class, setNodePosition, void, 3, 3, "")                                                     \
   {                                                                                                         \
      (void)argc;                                                                                            \
      Point3F point;                                                                                         \
      if (readSplineEditorPoint(argv[2], &point))                                                            \
         object->setSelectedNodePosition(point);                                                             \
   }                                                                                                         \
   ConsoleMethod(Class, setNodeWidth, void, 3, 3, "")                                                        \
   {                                                                                                         \
      (void)argc;                                                                                            \
      object->setSelectedNodeWidth(F32(std::atof(argv[2])));                                                 \
   }

/// The methods of the editors whose nodes have a depth and a normal.
#define SPLINE_EDITOR_DEPTH_METHODS(Class)                                                                   \
   ConsoleMethod(Class, getNodeDepth, F32, 2, 2, "")                                                         \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      return object->selectedNodeValues().depth;                                                             \
   }                                                                                                         \
   ConsoleMethod(Class, getNodeNormal, const char*, 2, 2, "")                                                \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      return splineEditorPointText(object->selectedNodeValues().normal);                                     \
   }                                                                                                         \
   ConsoleMethod(Class, setNodeDepth, void, 3, 3, "")                                                        \
   {                                                                                                         \
      (void)argc;                                                                                            \
      object->setSelectedNodeDepth(F32(std::atof(argv[2])));                                                 \
   }                                                                                                         \
   ConsoleMethod(Class, setNodeNormal, void, 3, 3, "")                                                       \
   {                                                                                                         \
      (void)argc;                                                                                            \
      Point3F normal;                                                                                        \
      if (readSplineEditorPoint(argv[2], &normal))                                                           \
         object->setSelectedNodeNormal(normal);                                                              \
   }                                                                                                         \
   ConsoleMethod(Class, regenerate, void, 2, 2, "")                                                          \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      object->regenerateSelected();                                                                          \
   }

/// getSelected<Kind> and setSelected<Kind>: the selected road's id, and selecting one by name.
#define SPLINE_EDITOR_SELECTION_METHODS(Class, getName, setName)                                             \
   ConsoleMethod(Class, getName, const char*, 2, 2, "")                                                      \
   {                                                                                                         \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      SceneObject* road = object->getSelectedRoad();                                                         \
      return road ? Con::cstringToReturnBuffer(road->getIdString()) : "";                                    \
   }                                                                                                         \
   ConsoleMethod(Class, setName, void, 2, 3, "")                                                             \
   {                                                                                                         \
      if (argc < 3)                                                                                          \
      {                                                                                                      \
         object->setSelectedRoad(nullptr);                                                                   \
         return;                                                                                             \
      }                                                                                                      \
      if (SceneObject* road = object->asRoad(Sim::lookupObject(argv[2])))                                    \
         object->setSelectedRoad(road);                                                                      \
   }
