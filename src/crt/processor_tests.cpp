#include <gtest/gtest.h>

#include "crt/processor.h"

namespace crt {
namespace {

// The C library's finding and the compiler's own reading of the processor
// agree: a check that always said no would leave the fast rows unused
// while every test of them, which asks for each width, still passed.
TEST(Processor, Avx2AsTheProcessorHasIt) {
#if defined(__x86_64__)
    EXPECT_EQ(has_avx2(), __builtin_cpu_supports("avx2") != 0);
#else
    EXPECT_FALSE(has_avx2());
#endif
}

}  // namespace
}  // namespace crt
