// Numbers of definition files at the edges of the 64-bit range: a file may
// hold any digits, and reading them must stay defined (found by fuzzing).
#include "model/DeviceDefinitions.h"

#include <gtest/gtest.h>

#include <climits>

TEST(DefinitionNumberEdge, MostNegativeValueReadsWithoutOverflow)
{
    EXPECT_EQ(ParseDefinitionNumber(QStringLiteral("-9223372036854775808")), LLONG_MIN);
    EXPECT_EQ(ParseDefinitionNumber(QStringLiteral("-9223372036854775807")), -LLONG_MAX);
    EXPECT_EQ(ParseDefinitionNumber(QStringLiteral("9223372036854775807")), LLONG_MAX);
}
