#pragma once

// What the script faces of both kinds of city object share: the fields they register alike, the
// layout field's accessors, and the console methods of material overrides, the rectangle test
// against the polygon set and switching the layout definition.

#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityObjectType.h"
#include "game/encounter/levelPreparation.h"
#include "math/mRect.h"
#include "math/mathTypes.h"
#include "platform/platformAssert.h"

/// The layout field: written, it looks the text up as a definition; read, the definition's name.
template<class T> bool setCityLayoutField(void* object, void*, const char*, const char* value)
{
   static_cast<T*>(object)->setLayout(value && *value ? Sim::lookupObjectOf<CityLayoutDef>(value) : nullptr);
   return false;
}
template<class T> const char* getCityLayoutField(void* object, void*, const char*)
{
   return cityObjectNameOrId(static_cast<T*>(object)->getLayout());
}

/// What both kinds of object do once registered, after their road lines: a unit box, the scene,
/// "DefaultCityLayout" when they have no definition, and their first geometry.
template<class T> void placeCityObject(T* object)
{
   object->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   object->updateWorldBounds();
   object->attachToScene();
   if (!object->getLayout())
   {
      CityLayoutDef* fallback = Sim::lookupObjectOf<CityLayoutDef>("DefaultCityLayout");
      if (!fallback)
         Platform::noteMissingName(object->getClassName(), "city layout", "DefaultCityLayout");
      object->setLayout(fallback);
   }
   object->rebuildGeometry();
}

/// The error line of a layout set to no definition; the object keeps the one it has.
inline void reportNoCityLayout(const char* className, const SimObject* object, const CityLayoutDef* current)
{
   Con::errorPrintf("%s::setLayout - no layout definition given; %s keeps %s", className,
                    cityObjectNameOrId(object), current ? cityObjectNameOrId(current) : "none");
}

/// The road-line fields.
template<class T> void registerCityRoadFields()
{
   T::registerField("isRoadLine", TypeBool, Offset(isRoadLine, T));
   T::registerField("desiredRoadWidth", TypeF32, Offset(desiredRoadWidth, T));
   T::registerField("useGameSpace", TypeBool, Offset(useGameSpace, T));
}

/// The two texture offsets, whose setter marks the geometry dirty.
template<class T> void registerCityTextureFields(ConsoleFieldSetFn setter)
{
   T::registerFieldWithAccessors("buildingTexXOffset", TypeF32, Offset(buildingTexXOffset, T), setter,
                                 defaultFieldGetFn, "Wall texture x offset of the object.");
   T::registerFieldWithAccessors("buildingRoofTexXYOffset", TypePoint2F, Offset(buildingRoofTexXYOffset, T),
                                 setter, defaultFieldGetFn, "Roof texture x,y offset.");
}

/// The "Rendering" group (the layout field stored at 'layoutOffset') and the fields kept for scripts.
template<class T> void registerCityRenderingFields(U32 layoutOffset)
{
   T::beginFieldGroup("Rendering");
   T::registerFieldWithAccessors("layout", TypeString, layoutOffset, &setCityLayoutField<T>,
                                 &getCityLayoutField<T>, "Associated layout");
   T::registerField("renderWall", TypeBool, Offset(renderWall, T));
   T::registerField("renderSurface", TypeBool, Offset(renderSurface, T));
   T::registerField("renderOutline", TypeBool, Offset(renderOutline, T));
   T::registerField("renderVisibility", TypeF32, Offset(renderVisibility, T));
   T::endFieldGroup("Rendering");
   T::registerField("renderText", TypeString, Offset(renderText, T));
   T::registerField("renderTextColour", TypeColorF, Offset(renderTextColour, T));
   T::registerField("isSelected", TypeBool, Offset(isSelected, T), "");
}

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
