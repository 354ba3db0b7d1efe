#include "ai/plane/groundattack/DiveCommon.h"

#include <gtest/gtest.h>
