/*
 * Checks the CRC-32 routine against the standard check value of "123456789", and expects zero for
 * lengths of zero or below.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "services/Crc32.h"

TEST(Crc32, GivesTheCheckValueOfTheStandardInput)
{
    constexpr std::string_view check = "123456789";
    EXPECT_EQ(Crc32(check.data(), static_cast<int>(check.size())), 0xFC891918u);
}

TEST(Crc32, IsZeroWithoutBytes)
{
    const char byte = 'x';
    EXPECT_EQ(Crc32(&byte, 0), 0u);
    EXPECT_EQ(Crc32(&byte, -1), 0u);
}
