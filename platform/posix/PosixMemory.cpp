#include "platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed pages below the heap's top; other C libraries give them back themselves.
    malloc_trim(0);
#endif
}

}  // namespace platform
