#pragma once

// Material modifiers: small values that write per-object shader constants (team colour, tints,
// fade, line width, emission gain) into a material instance's override uniform, or restart a
// material's texture animation. A holder of prefab instances builds one and applies it to every
// material slot of an instance. Colour modifiers leave instances without an override uniform, or
// with a generic one, alone.

#include "math/mColor.h"
#include "platform/types.h"

class Material;
class MatInstance;

class BaseMaterialModifier
{
public:
   virtual ~BaseMaterialModifier() = default;
   virtual void apply(Material* material, MatInstance* instance, S32 value) = 0;
   virtual S32 modifierType() const = 0;
};

class LineMaterialModifier : public BaseMaterialModifier
{
public:
   LineMaterialModifier(const ColorF& colour, F32 scroll) : colour(colour), scroll(scroll) {}
   void apply(Material* material, MatInstance* instance, S32 value) override;
   S32 modifierType() const override { return 1; }
   ColorF colour;
   F32 scroll;
};

class ModifyMaterialDiffuseColor : public BaseMaterialModifier
{
public:
   explicit ModifyMaterialDiffuseColor(const ColorF& colour) : colour(colour) {}
   void apply(Material* material, MatInstance* instance, S32 value) override;
   S32 modifierType() const override { return 2; }
   ColorF colour;
};

class ModifyMaterialTeamColor : public BaseMaterialModifier
{
public:
   explicit ModifyMaterialTeamColor(const ColorF& colour) : colour(colour) {}
   void apply(Material* material, MatInstance* instance, S32 value) override;
   S32 modifierType() const override { return 3; }
   ColorF colour;
};

class ModifyLineMaterialTeamColor : public BaseMaterialModifier
{
public:
   ModifyLineMaterialTeamColor(const ColorF& colour, F32 lineWidth) : colour(colour), lineWidth(lineWidth) {}
   void apply(Material* material, MatInstance* instance, S32 value) override;
   S32 modifierType() const override { return 4; }
   ColorF colour;
   F32 lineWidth;
};

class ResetMaterialTime : public BaseMaterialModifier
{
public:
   void apply(Material* material, MatInstance* instance, S32 value) override;
   S32 modifierType() const override { return 5; }
};

/// The unit model's tints, team colour, fade and emission gains. Opaque materials take the
/// visibility as a factor on their colours; translucent ones get "$visibility" instead.
class TintAndFadePlayerModifier : public BaseMaterialModifier
{
public:
   void apply(Material* material, MatInstance* instance, S32 value) override;
   S32 modifierType() const override { return 6; }
   ColorF tint1 = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF tint2 = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF teamColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 visibility = 1.0f;
   /// A negative gain leaves its element unwritten.
   F32 emissionGains[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
};
