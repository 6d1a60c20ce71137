#include "crt/processor.h"

// The C library's header, where it has one, says what it found; its
// presence is asked of the compiler, as no header has named the C library
// yet at this point.
#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
#define VELMOQ_LIBC_CPU_FEATURES 1
#include <sys/platform/x86.h>
#endif

namespace crt {

bool has_avx2() {
#if defined(VELMOQ_LIBC_CPU_FEATURES)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return false;
#endif
}

}  // namespace crt
