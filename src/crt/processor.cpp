#include "crt/processor.h"

// The C library's header, where it has one, says what it found; its
// presence is asked of the compiler, as no header has named the C library
// yet at this point. clang reads that header only as C (it spells bool
// `_Bool`), so there the compiler's own reading of the processor serves.
#if defined(__x86_64__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define VELMOQ_LIBC_CPU_FEATURES 1
#include <sys/platform/x86.h>
#endif

namespace crt {

bool has_avx2() {
#if defined(VELMOQ_LIBC_CPU_FEATURES)
    return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

}  // namespace crt
