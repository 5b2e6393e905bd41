// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>

namespace velunis {

// Memory kept aside for when it runs out. Once armed, the first allocation
// that fails frees the reserve and fails all the same (std::bad_alloc), so
// that the unwinding after it, whose destructors may allocate, and the
// dumps written after the run find room. Arming again after a failure
// takes the reserve back when there is memory for it.
void ArmMemoryReserve();

// Whether `bytes` could be allocated now (they are not kept).
bool HaveRoomFor(std::size_t bytes);

}  // namespace velunis
