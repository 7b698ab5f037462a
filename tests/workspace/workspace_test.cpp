#include <gtest/gtest.h>
TEST(WorkspacePlaceholder, Builds) { SUCCEED(); }
