// The packing of a point style's size and shape into the one value that options and lists keep.
#include <gtest/gtest.h>

#include "fitting/PointStyle.h"

TEST(PointStyle, SizeAndShapePackIntoOneValueAndBack)
{
    EXPECT_EQ(PackPointStyle(6, 7), 458758);
    int size = 0;
    int shape = 0;
    UnpackPointStyle(458758, size, shape);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(shape, 7);
}
