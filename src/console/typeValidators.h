#pragma once

// Field validators: attached to a static field when it is registered, they check the value each
// time the field is set by name and correct it when it is out of bounds, with a warning naming the
// object and the field. Setting a field directly from engine code does not run them.

#include "console/consoleObject.h"
#include "platform/types.h"

/// Clamps a signed 32-bit field to [minimum, maximum].
class IRangeValidator : public TypeValidator
{
public:
   IRangeValidator(S32 minimum, S32 maximum) : mMinimum(minimum), mMaximum(maximum) {}
   void checkValue(SimObject* object, void* typePtr) override;

private:
   S32 mMinimum;
   S32 mMaximum;
};

/// Clamps a 32-bit float field to [minimum, maximum]; NaN passes unchanged.
class FRangeValidator : public TypeValidator
{
public:
   FRangeValidator(F32 minimum, F32 maximum) : mMinimum(minimum), mMaximum(maximum) {}
   void checkValue(SimObject* object, void* typePtr) override;

private:
   F32 mMinimum;
   F32 mMaximum;
};

/// Scales a three-float vector field to the given length unless its length is 1. A zero vector
/// has no direction: it is reported and left as it is.
class Point3NormalizeValidator : public TypeValidator
{
public:
   explicit Point3NormalizeValidator(F32 length) : mLength(length) {}
   void checkValue(SimObject* object, void* typePtr) override;

private:
   F32 mLength;
};

extern FRangeValidator nonNegativeFloatValidator;
extern FRangeValidator positiveFloatValidator;
extern FRangeValidator unitIntervalValidator;
extern Point3NormalizeValidator unitVectorValidator;
