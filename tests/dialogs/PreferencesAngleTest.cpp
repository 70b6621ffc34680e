#include "CPreferencesDlg.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The stereo angle beside the slider is written with a point in every user
// language (ctest runs this once more under de_DE.UTF-8, which writes a
// decimal comma).
TEST(DecimalPoint, PreferencesWritesTheStereoAngleWithAPoint) {
    ASSERT_EQ(dravo::test::missingUserLanguage(), "") << "the C library lacks the user's language";
    EXPECT_EQ(CPreferencesDlg::angleText(-2.0f), L"-2.0\u00B0");
    EXPECT_EQ(CPreferencesDlg::angleText(0.5f), L"+0.5\u00B0");
}

} // namespace
