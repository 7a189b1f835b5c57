// The screen's text from code page 1251: each byte as the character its UTF-8 form names.
#include "platform/gui/qt/Text1251.h"
#include "platform/os/CodePage1251.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Text1251, EveryByteShowsAsItsCharacterAndComesBack) {
    std::string All;
    for (int B = 0; B < 256; ++B)
        All += static_cast<char>(B);
    const QString Screen = platform::qt::ToScreen(All);
    EXPECT_EQ(Screen, QString::fromStdString(platform::Cp1251ToUtf8(All)));
    EXPECT_EQ(platform::qt::FromScreen(Screen), All);
    EXPECT_TRUE(platform::qt::ToScreen("").isEmpty());
}

} // namespace
