// The live allocations of this test program, counted by its own global operator new and
// delete: a run that leaves nothing behind per event keeps the count flat.
#pragma once

#include <cstdint>

namespace console_test {

std::int64_t liveAllocations();

}  // namespace console_test
