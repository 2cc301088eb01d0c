#pragma once

// A generator that hands out the given values in order, then 0: the draws of display records
// (blood drops, wall marks) fixed by a test.

#include "math/mRandom.h"

#include <initializer_list>
#include <vector>

namespace GameTest
{
class GivenDraws : public MRandomGenerator
{
public:
   GivenDraws(std::initializer_list<U32> values) : mValues(values) {}
   void reseed(S32) override {}
   U32 next31() override { return mNext < mValues.size() ? mValues[mNext++] : 0; }
   size_t used() const { return mNext; }

private:
   std::vector<U32> mValues;
   size_t mNext = 0;
};
} // namespace GameTest
