#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void ReturnFreedMemory() {
    // The C runtime's heap releases what it no longer uses.
    _heapmin();
}

}  // namespace platform
