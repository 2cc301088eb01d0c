#include "console/typeValidators.h"

#include "console/simObject.h"
#include "math/mPoint3.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>

FRangeValidator nonNegativeFloatValidator(0.0f, FLT_MAX);
FRangeValidator positiveFloatValidator(0.0001f, FLT_MAX);
FRangeValidator unitIntervalValidator(0.0f, 1.0f);
Point3NormalizeValidator unitVectorValidator(1.0f);

namespace
{
/// The name of the object's field stored at 'value'; the validator's own field index when no field
/// lies there.
const char* validatedFieldName(const TypeValidator& validator, SimObject* object, const void* value)
{
   const AbstractClassRep::FieldList& fields = object->getFieldList();
   for (const ConsoleField& field : fields)
      if (field.type >= 0 && reinterpret_cast<const U8*>(object) + field.offset == value)
         return field.name;
   if (validator.fieldIndex >= 0 && U32(validator.fieldIndex) < fields.size())
      return fields[U32(validator.fieldIndex)].name;
   return "";
}
} // namespace

void TypeValidator::reportError(SimObject* object, const void* value, const char* format, ...) const
{
   char message[1024];
   va_list args;
   va_start(args, format);
   std::vsnprintf(message, sizeof(message), format, args);
   va_end(args);
   Con::warnPrintf("%s - %s(%d) - invalid value for %s: %s", object->getClassName(),
                   object->getName() ? object->getName() : "unnamed", S32(object->getId()),
                   validatedFieldName(*this, object, value), message);
}

void IRangeValidator::checkValue(SimObject* object, void* typePtr)
{
   S32& value = *static_cast<S32*>(typePtr);
   if (value >= mMinimum && value <= mMaximum)
      return;
   reportError(object, typePtr, "Must be between %d and %d", mMinimum, mMaximum);
   value = value < mMinimum ? mMinimum : mMaximum;
}

void FRangeValidator::checkValue(SimObject* object, void* typePtr)
{
   F32& value = *static_cast<F32*>(typePtr);
   if (!(value < mMinimum) && !(value > mMaximum))
      return;
   reportError(object, typePtr, "Must be between %g and %g", double(mMinimum), double(mMaximum));
   value = value < mMinimum ? mMinimum : mMaximum;
}

void Point3NormalizeValidator::checkValue(SimObject* object, void* typePtr)
{
   Point3F& vector = *static_cast<Point3F*>(typePtr);
   const F32 length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
   if (std::fabs(length - 1.0f) < 0.000001f)
      return;
   reportError(object, typePtr, "Vector length must be %g", double(mLength));
   if (length == 0.0f)
      return;
   const F32 scale = mLength / length;
   vector.x *= scale;
   vector.y *= scale;
   vector.z *= scale;
}
