#pragma once

// The console methods both kinds of city object share: material overrides, the rectangle test
// against the polygon set and switching the layout definition.

#include "console/consoleConstructor.h"
#include "game/city/cityLayoutDef.h"
#include "game/encounter/levelPreparation.h"
#include "math/mRect.h"

#define CITY_OBJECT_COMMON_METHODS(className)                                                                \
   ConsoleMethod(className, activateMaterialOverrides, void, 2, 2, "")                                       \
   {                                                                                                         \
      for (S32 slot = 0; slot < 3; slot++)                                                                   \
         object->createMaterialOverride(slot);                                                               \
   }                                                                                                         \
   ConsoleMethod(className, clearMaterialOverrides, void, 2, 2, "")                                          \
   {                                                                                                         \
      object->clearMaterialOverrides();                                                                      \
   }                                                                                                         \
   ConsoleMethod(className, getMaterialOverride, S32, 3, 3, "")                                              \
   {                                                                                                         \
      return object->overrides().uniformId(LevelPrep::intArgument(argv[2]));                                 \
   }                                                                                                         \
   ConsoleMethod(className, intersectsRect, bool, 6, 6, "")                                                  \
   {                                                                                                         \
      return object->polygonSet().overlapsRect(                                                              \
          RectF(LevelPrep::floatArgument(argv[2]), LevelPrep::floatArgument(argv[3]),                        \
                LevelPrep::floatArgument(argv[4]), LevelPrep::floatArgument(argv[5])));                      \
   }                                                                                                         \
   ConsoleMethod(className, switchLayout, void, 3, 3, "")                                                    \
   {                                                                                                         \
      if (CityLayoutDef* layout = Sim::lookupObjectOf<CityLayoutDef>(argv[2]))                               \
         object->setLayout(layout);                                                                          \
   }                                                                                                         \
   static_assert(true, "")
