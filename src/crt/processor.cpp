#include "crt/processor.h"

#if defined(__x86_64__) && defined(__GLIBC__)
#include <sys/platform/x86.h>
#endif

namespace crt {

bool has_avx2() {
#if defined(__x86_64__) && defined(__GLIBC__)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return false;
#endif
}

}  // namespace crt
