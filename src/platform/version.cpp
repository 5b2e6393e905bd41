// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/version.h"

namespace velunis {

const char kVersion[] = VELUNIS_VERSION;

}  // namespace velunis
