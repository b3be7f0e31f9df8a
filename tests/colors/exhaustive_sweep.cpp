#include "colors/colors.h"

#include <gtest/gtest.h>
