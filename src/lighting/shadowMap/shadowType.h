#pragma once

// The kinds of shadow map a light can have.

enum ShadowType
{
   ShadowType_Spot = 0,
   ShadowType_PSSM = 1,
   ShadowType_Paraboloid = 2,
   ShadowType_DualParaboloidSinglePass = 3,
   ShadowType_DualParaboloid = 4,
   ShadowType_CubeMap = 5,
   ShadowType_Count = 6,
};
