// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace velunis {

namespace {

constexpr std::size_t kReserveBytes = std::size_t{2} << 20;

// The new-handler takes no argument: the reserve it frees can only be
// reached from here.
void* reserve = nullptr;

// The allocation is tried again with the reserve freed; once it is spent
// the next failure throws.
void SpendReserve() {
    if (reserve == nullptr) throw std::bad_alloc();
    std::free(reserve);
    reserve = nullptr;
}

}  // namespace

bool HaveRoomFor(std::size_t bytes) {
    void* room = std::malloc(bytes);
    std::free(room);
    return room != nullptr;
}

void ArmMemoryReserve() {
    if (reserve == nullptr) reserve = std::malloc(kReserveBytes);
    std::set_new_handler(SpendReserve);
}

}  // namespace velunis
