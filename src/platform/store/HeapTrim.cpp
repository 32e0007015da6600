/*
 * Returns unused heap memory to the system through glibc's malloc_trim.
 */
#include "platform/store/HeapTrim.h"

#include <malloc.h>

namespace quillet::store {

void trimHeap() { malloc_trim(0); }

}  // namespace quillet::store
