// The unit-test program: engine asserts that fail the checks of the program's own logic fail the
// running test instead of ending the process.

#include "support/testSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
   testing::InitGoogleTest(&argc, argv);
   VL2Test::installTestAssertHandler();
   return RUN_ALL_TESTS();
}
