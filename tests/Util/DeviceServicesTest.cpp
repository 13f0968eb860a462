#include "Platform/Core/Settings.h"
#include "Platform/Services/SystemSound.h"
#include "Platform/Services/UIPasteboard.h"
#include "Util/NSString+Orvel.h"
#include "Util/UIDevice+Orvel.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// A WAV file of `samples` samples of silence: 44.1 kHz, 8-bit mono.
std::string silentWav(uint32_t samples) {
    std::string wav = "RIFF";
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&](uint16_t v) {
        wav.push_back(char(v & 0xFF));
        wav.push_back(char(v >> 8));
    };
    le32(36 + samples);
    wav += "WAVEfmt ";
    le32(16), le16(1), le16(1), le32(44100), le32(44100), le16(1), le16(8);
    wav += "data";
    le32(samples);
    wav += std::string(samples, char(0x80));
    return wav;
}

TEST(SystemSoundTest, VibrationAndEffectsAreRecordedAsPlayed) {
    TestHome home;
    SystemSound::setAudioOutputEnabledForTesting(false);
    auto click = home.writeFile("Resources/click", silentWav(8));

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

// Through SDL's silent dummy output a sound goes the whole way: it is heard, and its
// device is closed once the sound has been fed to the end. That output has one device,
// which opens again only once the last sound has closed it.
TEST(SystemSoundTest, AHeardSoundClosesItsDeviceWhenItEnds) {
    TestHome home;
    bool driverWasSet = std::getenv("SDL_AUDIODRIVER") != nullptr;
    if (!driverWasSet)
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto sound = SystemSound::createSystemSoundID(home.writeFile("click.wav", silentWav(80)));
    ASSERT_TRUE(sound);

    SystemSound::playSystemSound(*sound);
    if (!driverWasSet)
        unsetenv("SDL_AUDIODRIVER"); // read when the sound opened the output
    if (!SystemSound::playedSounds().at(0).heard)
        GTEST_SKIP() << "SDL's dummy audio output is not available";
    EXPECT_TRUE(SystemSound::waitForSoundsToEndForTesting(10));
    SystemSound::playSystemSound(*sound);
    EXPECT_TRUE(SystemSound::playedSounds().at(1).heard);
    EXPECT_TRUE(SystemSound::waitForSoundsToEndForTesting(10));
}

} // namespace
