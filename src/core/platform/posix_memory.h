#pragma once

#include <cstddef>

namespace zorvel {

// Maps, with one call each, the fresh heap and stack pages a run goes on to use. On a virtual
// machine a page fault costs several times the work of filling its page, and a run would
// fault in some sixty of them one by one; a page filled and never used costs under a
// microsecond. Only a hint: where the system cannot do it, pages come as they are touched.
void prefaultRunMemory();

// Fills the pages of [start, start + bytes) at once, as touching each would one by one.
void fillPages(void* start, std::size_t bytes);

}  // namespace zorvel
