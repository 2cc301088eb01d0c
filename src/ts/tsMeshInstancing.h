#pragma once

// InstancingMaterialHook: keeps, on a material instance, its hardware-instancing variant (made once;
// a failure is kept as null, so it is not tried again).

#include "materials/matInstance.h"

class InstancingMaterialHook : public MatInstanceHook
{
public:
   ~InstancingMaterialHook() override;
   const MatHookTypeId& getHookType() const override { return hookType(); }
   static const MatHookTypeId& hookType();

   /// The instancing variant of an instance, made and attached on first use; null for none.
   static MatInstance* instancingVariant(MatInstance* instance);

private:
   MatInstance* mVariant = nullptr;
};
