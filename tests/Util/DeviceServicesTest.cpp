#include "Platform/Core/Settings.h"
#include "Platform/Services/SystemSound.h"
#include "Platform/Services/UIPasteboard.h"
#include "Util/NSString+Orvel.h"
#include "Util/UIDevice+Orvel.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

bool isUpperCaseUUID(const std::optional<std::string>& text) {
    static const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    return text && std::regex_match(*text, form);
}

TEST(JailbreakTest, FollowsTheSettingAndIsOffByDefault) {
    TestHome home;
    EXPECT_FALSE(Orvel::isJailbroken());
    ASSERT_FALSE(Settings::shared().set("jailbroken", true));
    EXPECT_TRUE(Orvel::isJailbroken());
    EXPECT_TRUE(Settings::shared().set("jailbroken", "yes")); // not a flag: refused
}

TEST(PasteboardUUIDTest, ANewUUIDIsKeptOnTheNamedPasteboard) {
    TestHome home;
    auto first = Orvel::UUID("com.korvane.device");
    EXPECT_TRUE(isUpperCaseUUID(first)) << first.value_or("nothing");
    EXPECT_EQ(Orvel::UUID("com.korvane.device"), first); // kept, also for the other reader
    EXPECT_EQ(Orvel::getUUID("com.korvane.device"), first);
    auto pasteboard = UIPasteboard::pasteboardWithName("com.korvane.device", false);
    ASSERT_TRUE(pasteboard);
    EXPECT_TRUE(pasteboard->persistent());
    EXPECT_TRUE(pasteboard->filePath().string().starts_with(home.root().string()));

    // getUUID makes its own, without making the pasteboard persistent.
    auto other = Orvel::getUUID("other board");
    EXPECT_TRUE(isUpperCaseUUID(other));
    EXPECT_NE(other, first);
    EXPECT_FALSE(UIPasteboard::pasteboardWithName("other board", false)->persistent());

    // Text someone else put there is answered as it is.
    UIPasteboard::pasteboardWithName("shared", true)->setString("given");
    EXPECT_EQ(Orvel::getUUID("shared"), "given");
    EXPECT_EQ(Orvel::UUID("shared"), "given");

    // No name, no pasteboard; a name cannot reach outside the pasteboards folder.
    EXPECT_FALSE(Orvel::UUID(""));
    EXPECT_FALSE(Orvel::getUUID(""));
    EXPECT_FALSE(UIPasteboard::pasteboardWithName("never made", false));
    auto climbing = UIPasteboard::pasteboardWithName("../../escape", true);
    ASSERT_TRUE(climbing);
    EXPECT_EQ(climbing->filePath().parent_path().filename(), "Pasteboards");
}

TEST(SystemSoundTest, VibrationAndEffectsAreRecordedAsPlayed) {
    TestHome home;
    SystemSound::setAudioOutputEnabledForTesting(false);
    // A short WAV file: 8 kHz, 8-bit mono, a few samples of silence.
    std::string wav = "RIFF";
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&](uint16_t v) {
        wav.push_back(char(v & 0xFF));
        wav.push_back(char(v >> 8));
    };
    le32(36 + 8);
    wav += "WAVEfmt ";
    le32(16), le16(1), le16(1), le32(8000), le32(8000), le16(1), le16(8);
    wav += "data";
    le32(8);
    wav += std::string(8, char(0x80));
    auto click = home.writeFile("Resources/click", wav);

    home.useResourceFolder("Resources");
    Orvel::playVibrate();
    Orvel::playEffect("click");
    Orvel::playEffect("no such sound");

    auto played = SystemSound::playedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sound, SystemSound::Vibrate);
    EXPECT_TRUE(played[0].file.empty());
    EXPECT_EQ(played[1].file, click);
    EXPECT_FALSE(played[1].heard);
    SystemSound::playSystemSound(987654); // never registered
    EXPECT_EQ(SystemSound::playedSounds().size(), 2u);
}

} // namespace
