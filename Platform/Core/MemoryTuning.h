#pragma once

// The process's one adjustment of the C library's allocator, made at start-up by
// UIApplicationMain (and by the benchmarks, which stand in for the app's process).
//
// Decoding an answer builds a tree of many small blocks and frees it again soon after.
// With the allocator's defaults, freeing such a tree leaves more than 128 KiB free at
// the top of the heap, which is handed back to the system at once and faulted in again,
// page by page, by the next answer: for a 1,000-row list that doubled the cost of
// decoding and mapping it. Keeping up to a few megabytes of freed memory for the next
// answer removes that churn. Safe to call more than once; the first call counts.
void tuneMemoryAllocator();
