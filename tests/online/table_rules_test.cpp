#include <gtest/gtest.h>
TEST(TableRules, Placeholder) {}
