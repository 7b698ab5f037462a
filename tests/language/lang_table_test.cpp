/*
 * Holds one test that succeeds whenever it runs, checking nothing.
 */
#include <gtest/gtest.h>
TEST(LanguagePlaceholder, Builds) { SUCCEED(); }
