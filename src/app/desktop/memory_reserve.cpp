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

namespace {

// Grows the stack's mapping now, while there is address space for it: once
// the space runs out a call deeper than any before could not grow it, and
// the run would die of SIGSEGV instead of reaching its out-of-memory path.
[[gnu::noinline]] unsigned char GrowStack() {
    constexpr std::size_t kStackBytes = std::size_t{512} << 10;
    constexpr std::size_t kPageBytes = 4096;
    volatile unsigned char pages[kStackBytes];
    for (std::size_t i = 0; i < kStackBytes; i += kPageBytes) pages[i] = 0;
    return pages[0];
}

}  // namespace

void ArmMemoryReserve() {
    // A start without room for this is a start that fails, as when the
    // libraries do not fit: nothing after it could run.
    static const unsigned char grown = GrowStack();
    (void)grown;
    if (reserve == nullptr) reserve = std::malloc(kReserveBytes);
    std::set_new_handler(SpendReserve);
}

}  // namespace velunis
