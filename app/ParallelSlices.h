#pragma once
// Work on the slices of a stack spread over several threads, for the
// stages of a load whose slices are independent of each other: each thread
// takes the next slice in stack order; the user-interface thread steps the
// stage's progress once per slice done and watches for a cancel. Whatever
// goes wrong is reported as doing the slices one by one would: of the
// slices that failed the first in the stack, whose reader's message boxes
// are shown and whose exception is thrown; slices after it are dropped.

#include <cstdint>
#include <functional>

class LoadProgress;

// Threads for slice work: reading from the page cache stops scaling at a
// few; never more than there are slices.
unsigned sliceThreads(std::int64_t nrSlices);

// Runs work(slice, thread) for every slice in 0 .. nrSlices - 1 on
// nrThreads threads (thread in 0 .. nrThreads - 1, so that work can keep a
// reader and buffers per thread). Returns 0 when all are done, 1 when the
// user cancelled (after the running slices ended; the progress is closed);
// throws what the first failed slice threw. alongside, when given, runs
// once on the calling thread while the threads work, before the progress
// follows them; done, when given, is called on the calling thread as the
// slices are done, with the number of slices from the first on that all
// are (each time more than before), until a cancel.
int runSliceWork(std::int32_t nrSlices, unsigned nrThreads, LoadProgress& progress,
                 const std::function<void(std::int32_t slice, unsigned thread)>& work,
                 const std::function<void()>& alongside = {},
                 const std::function<void(std::int32_t donePrefix)>& done = {});
