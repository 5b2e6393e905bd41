#pragma once
#include "study/menu.h"
