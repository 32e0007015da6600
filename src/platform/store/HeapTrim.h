#pragma once

namespace quillet::store {

// Hands the free pages of every malloc arena back to the system. A large
// read allocates on several threads and frees much of it again (parsing,
// converting, the previous read's values); glibc keeps what each thread
// freed in that thread's arena, so without this the process grows with
// every such read. Costs a few milliseconds on a large heap: call it on a
// worker thread, after the read.
void trimHeap();

}  // namespace quillet::store
