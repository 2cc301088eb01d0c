#include "game/display/materialModifiers.h"

#include "core/strings/internTable.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialOverrideUniform.h"

namespace
{
/// The instance's override uniform when a per-object modifier may write it.
MaterialOverrideUniform* writableOverrides(MatInstance* instance)
{
   MaterialOverrideUniform* overrides = instance ? instance->userObject() : nullptr;
   return overrides && !overrides->isGeneric() ? overrides : nullptr;
}

StringTableEntry constantName(const char* name)
{
   return gInternTable->intern(name, true);
}

Point4F asPoint(const ColorF& colour, F32 factor = 1.0f)
{
   return Point4F(colour.red * factor, colour.green * factor, colour.blue * factor, colour.alpha * factor);
}
} // namespace

void LineMaterialModifier::apply(Material*, MatInstance* instance, S32)
{
   MaterialOverrideUniform* overrides = writableOverrides(instance);
   if (!overrides)
      return;
   MaterialOverrideUniform::ScrollOverride& scrolling = overrides->scrollOverride();
   scrolling.enabled = true;
   scrolling.factors.set(scroll, scroll);
   static StringTableEntry diffuse = constantName("$diffuseMaterialColor");
   overrides->setFloat4(diffuse, asPoint(colour));
}

void ModifyMaterialDiffuseColor::apply(Material*, MatInstance* instance, S32)
{
   static StringTableEntry diffuse = constantName("$diffuseMaterialColor");
   if (MaterialOverrideUniform* overrides = writableOverrides(instance))
      overrides->setFloat4(diffuse, asPoint(colour));
}

void ModifyMaterialTeamColor::apply(Material*, MatInstance* instance, S32)
{
   static StringTableEntry team = constantName("$teamColor");
   if (MaterialOverrideUniform* overrides = writableOverrides(instance))
      overrides->setFloat4(team, asPoint(colour));
}

void ModifyLineMaterialTeamColor::apply(Material*, MatInstance* instance, S32)
{
   static StringTableEntry team = constantName("$teamColor");
   static StringTableEntry width = constantName("$lineWidth");
   if (MaterialOverrideUniform* overrides = writableOverrides(instance))
   {
      overrides->setFloat4(team, asPoint(colour));
      overrides->setFloat(width, lineWidth);
   }
}

void ResetMaterialTime::apply(Material* material, MatInstance*, S32)
{
   if (material)
      material->resetAnimationTime();
}

void TintAndFadePlayerModifier::apply(Material* material, MatInstance* instance, S32)
{
   static StringTableEntry tint1Name = constantName("$almTex1_Tint");
   static StringTableEntry tint2Name = constantName("$almTex2_Tint");
   static StringTableEntry teamName = constantName("$teamColor");
   static StringTableEntry visibilityName = constantName("$visibility");
   static StringTableEntry gainName = constantName("$_EmissionGain");
   MaterialOverrideUniform* overrides = writableOverrides(instance);
   if (!overrides || !material)
      return;
   F32 factor = visibility;
   if (material->mTranslucent)
   {
      overrides->setFloat(visibilityName, visibility);
      factor = 1.0f;
   }
   bool tintable = false;
   for (bool stage : material->mTeamTintable)
      tintable = tintable || stage;
   if (tintable)
   {
      overrides->setFloat4(tint1Name, asPoint(tint1, factor));
      overrides->setFloat4(tint2Name, asPoint(tint2, factor));
      overrides->setFloat4(teamName, asPoint(teamColour, factor));
   }
   for (U32 i = 0; i < 4; i++)
      if (emissionGains[i] >= 0.0f)
         overrides->floatElement(gainName, i).value = emissionGains[i];
}
