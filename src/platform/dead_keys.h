// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// What a dead "^" and a key compose to ("²", "â"...) is typed as "^" and that
// key: the formula language has no use for the composed character. The key
// for a composed character, or '\0' when it is none of them.
char Uncircumflexed(char32_t composed);

}  // namespace velunis
