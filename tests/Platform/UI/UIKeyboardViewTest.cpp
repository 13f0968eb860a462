/*
 * Checks the on-screen keyboard in two ways. Plain tests build a keyboard view, give it input
 * traits and examine the list of keys it reports, or render it and read pixels. The typing tests
 * go through the whole chain: tapping a field brings the shared keyboard up in its own window,
 * keys are found there by caption and tapped at their centre, and the field's text shows the
 * outcome. That keyboard is one shared object, so its view is looked up again for each use instead
 * of being kept.
 */
#include "Platform/UI/UIKeyboardView.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Key = UIKeyboardView::Key;
using KeyKind = UIKeyboardView::KeyKind;

// Keeps the order in which the keyboard lists its keys, which is what lets a test compare the
// first three captions.
std::vector<std::string> captions(const std::vector<Key>& keys, KeyKind kind) {
    std::vector<std::string> result;
    for (auto& key : keys)
        if (key.kind == kind)
            result.push_back(key.caption);
    return result;
}

// The colour at a point of a rendered surface (points, at scale 1), as 0-255 values.
std::array<int, 3> colourAt(const UIViewRenderer::Surface& surface, CGPoint point) {
    // Cairo may pad its rows, so the step from one row to the next is the stride and not the width
    // times 4.
    int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* pixel =
        cairo_image_surface_get_data(surface.get()) + int(point.y) * stride + int(point.x) * 4;
    // In cairo's 32-bit formats a pixel is one native-endian word, so on a little-endian machine
    // its bytes lie in the order blue, green, red. Reading them backwards gives red, green, blue.
    return {pixel[2], pixel[1], pixel[0]};
}

} // namespace

TEST(UIKeyboardViewTest, EveryKindLaysOutSeparateKeysWithinTheKeyboard) {
    struct Case {
        UIKeyboardType type;
        bool digitPad;
        std::vector<std::string> firstCharacters;
    };
    // The two letter layouts start with the top row of a QWERTY keyboard, the three pads with 1,
    // 2, 3.
    const Case cases[] = {
        {UIKeyboardTypeDefault, false, {"Q", "W", "E"}},
        {UIKeyboardTypeEmailAddress, false, {"Q", "W", "E"}},
        {UIKeyboardTypeNumberPad, true, {"1", "2", "3"}},
        {UIKeyboardTypePhonePad, true, {"1", "2", "3"}},
        {UIKeyboardTypeDecimalPad, true, {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        auto keyboard = UIView::make<UIKeyboardView>(CGRectMake(0, 0, 320, UIKeyboard::Height));
        UITextInputTraits traits;
        traits.keyboardType = c.type;
        keyboard->setTraits(traits);
        EXPECT_EQ(keyboard->showsDigitPad(), c.digitPad) << c.type;
        auto keys = keyboard->keys();
        auto characters = captions(keys, KeyKind::Character);
        // This must stop the test when it fails, because the next line steps three places into the
        // list.
        ASSERT_GE(characters.size(), 3u) << c.type;
        EXPECT_EQ(std::vector<std::string>(characters.begin(), characters.begin() + 3), c.firstCharacters);
        EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](auto& k) { return k.kind == KeyKind::Delete; }),
                  1);
        // Each key is checked against the bounds and then against the keys after it, so each pair
        // is compared once.
        for (size_t i = 0; i < keys.size(); ++i) {
            // The right and lower edges get a tolerance of 1e-9, because widths that are divided
            // and added up again may miss the bound by a rounding error.
            CGRect frame = keys[i].frame, b = keyboard->bounds();
            EXPECT_TRUE(frame.minX() >= b.minX() && frame.maxX() <= b.maxX() + 1e-9 &&
                        frame.minY() >= b.minY() && frame.maxY() <= b.maxY() + 1e-9)
                << c.type << " key " << i;
            EXPECT_GT(keys[i].frame.size.width, 20) << c.type << " key " << i;
            for (size_t j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(CGRectIntersectsRect(keys[i].frame, keys[j].frame))
                    << c.type << " keys " << i << " and " << j;
        }
    }
    auto letters = UIView::make<UIKeyboardView>(CGRectMake(0, 0, 320, UIKeyboard::Height));
    EXPECT_EQ(captions(letters->keys(), KeyKind::Character).size(), 26u + 1); // the letters and the space bar
}

TEST(UIKeyboardViewTest, TheReturnKeyIsTitledByItsKind) {
    const std::pair<UIReturnKeyType, const char*> cases[] = {
        {UIReturnKeyDefault, "换行"}, {UIReturnKeyGo, "前往"},   {UIReturnKeySearch, "搜索"},
        {UIReturnKeyNext, "下一项"},  {UIReturnKeyDone, "完成"}, {UIReturnKeySend, "发送"},
    };
    for (auto [type, title] : cases) {
        auto keyboard = UIView::make<UIKeyboardView>(CGRectMake(0, 0, 320, UIKeyboard::Height));
        UITextInputTraits traits;
        traits.returnKeyType = type;
        keyboard->setTraits(traits);
        // Comparing the whole list also proves that there is exactly one return key.
        EXPECT_EQ(captions(keyboard->keys(), KeyKind::Return), std::vector<std::string>{title});
    }
}

TEST(UIKeyboardViewTest, TheKeyboardFollowsTheFieldAndDrawsWhiteKeysOnGrey) {
    UITestDriver driver;
    auto screen = UIViewController::create();
    driver.showRootViewController(screen);
    auto name = UITextField::create(CGRectMake(20, 80, 280, 30));
    auto phone = UITextField::create(CGRectMake(20, 120, 280, 30));
    phone->setKeyboardType(UIKeyboardTypeNumberPad);
    screen->view()->addSubview(name);
    screen->view()->addSubview(phone);

    // Finds the keyboard's view among the window's subviews, or gives null when there is no
    // window. It is called again after the focus moves, so the test doesn't depend on whether the
    // view is kept or replaced.
    auto keyboardView = [] {
        auto window = UIKeyboard::shared().window();
        std::shared_ptr<UIKeyboardView> found;
        if (window)
            for (auto& view : window->subviews())
                if (auto keys = std::dynamic_pointer_cast<UIKeyboardView>(view))
                    found = keys;
        return found;
    };
    ASSERT_TRUE(name->becomeFirstResponder());
    auto letters = keyboardView();
    ASSERT_TRUE(letters);
    EXPECT_FALSE(letters->showsDigitPad());
    // The keyboard's size is what layouts rely on.
    EXPECT_EQ(letters->frame().size.height, UIKeyboard::Height);
    EXPECT_EQ(UIKeyboard::shared().frame().size.height, UIKeyboard::Height);

    auto surface = UIViewRenderer::renderView(letters, 1);
    auto keys = letters->keys();
    // Three points in from the corner lies on the key's face, away from its edge and from the
    // caption in the middle.
    auto white = colourAt(surface, CGPointMake(keys[0].frame.minX() + 3, keys[0].frame.minY() + 3));
    EXPECT_EQ(white, (std::array<int, 3>{255, 255, 255}));
    // Two points to the right of the first key is the gap before its neighbour, so this reads the
    // background.
    auto ground = colourAt(surface, CGPointMake(keys[0].frame.maxX() + 2, keys[0].frame.midY()));
    // Red alone is checked, and only as a range from 181 to 229: darker than the white keys but
    // still light.
    EXPECT_LT(ground[0], 230);
    EXPECT_GT(ground[0], 180);
    driver.saveScreenshot(std::filesystem::path(KORVANE_SOURCE_DIR) / "build" / "screenshots" /
                          "keyboard-letters.png");

    // The focus goes straight from one field to the other, without the keyboard being dismissed in
    // between, and the layout has to change with it.
    ASSERT_TRUE(phone->becomeFirstResponder());
    auto digits = keyboardView();
    ASSERT_TRUE(digits);
    EXPECT_TRUE(digits->showsDigitPad());
    EXPECT_EQ(UIKeyboard::shared().frame().size.height, UIKeyboard::Height);
    driver.saveScreenshot(std::filesystem::path(KORVANE_SOURCE_DIR) / "build" / "screenshots" /
                          "keyboard-digits.png");
}

namespace {

// A field being edited on a screen, with the keyboard up for it.
class KeyboardTypingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = UIViewController::create();
        driver.showRootViewController(screen);
    }
    // Adds a field and taps it, so the keyboard comes up the way it does for a user. Each field
    // gets the same frame; a field added later lies over an earlier one and receives the tap.
    std::shared_ptr<UITextField> edit(UIKeyboardType type) {
        auto field = UITextField::create(CGRectMake(20, 80, 280, 30));
        field->setKeyboardType(type);
        field->setDelegate(returns);
        screen->view()->addSubview(field);
        EXPECT_TRUE(driver.tap(field));
        return field;
    }
    // Looked up afresh on each call, since the view may differ from one field to the next. It is
    // null when no keyboard window exists.
    std::shared_ptr<UIKeyboardView> keyboard() const {
        if (auto window = UIKeyboard::shared().window())
            for (auto& view : window->subviews())
                if (auto keys = std::dynamic_pointer_cast<UIKeyboardView>(view))
                    return keys;
        return nullptr;
    }
    // Taps the key with the caption ("shift" and "delete" for the keys drawn as symbols)
    // as a finger does, through the keyboard window's hit testing.
    bool tapKey(const std::string& caption) {
        auto keys = keyboard();
        if (!keys)
            return false;
        for (auto& key : keys->keys()) {
            // Shift and delete are matched by kind, the other keys by their caption. Letters are
            // captioned as capitals, so a test taps \"K\" even where a small k is typed.
            bool match = key.kind == KeyKind::Shift    ? caption == "shift"
                         : key.kind == KeyKind::Delete ? caption == "delete"
                                                       : key.caption == caption;
            // The key's centre is converted from the keyboard's coordinates to the window's,
            // because the tap is given in the window's. The first match wins.
            if (match)
                return driver.tapAt(
                    keys->convertPointToView(CGPointMake(key.frame.midX(), key.frame.midY()), nullptr),
                    UIKeyboard::shared().window());
        }
        // False means that no such key is on the current page, so a test also fails when a mode
        // key has not switched pages.
        return false;
    }
    // Counts how often the return key reaches the field's delegate.
    struct ReturnCounter : UITextFieldDelegate {
        int count = 0;
        bool textFieldShouldReturn(UITextField&) override {
            ++count;
            return true;
        }
    };

    UITestDriver driver;
    std::shared_ptr<UIViewController> screen;
    // The test holds the delegate itself, so it stays alive as long as the fixture, and one count
    // covers all the fields made by edit().
    std::shared_ptr<ReturnCounter> returns = std::make_shared<ReturnCounter>();
};

} // namespace

TEST_F(KeyboardTypingTest, TappedKeysTypeAsAFingerWould) {
    struct Case {
        UIKeyboardType type;
        std::vector<std::string> taps;
        std::string typed;
    };
    // In the first case K and O give \"ko\", shift makes the R a capital, V is typed and deleted
    // again, the space bar adds a blank and A comes out small: \"koR a\". In the third, a second
    // shift takes back the first, so X gives \"x\".
    const Case cases[] = {
        // Letters come in lower case; the shift key makes the next one a capital and lets go.
        {UIKeyboardTypeDefault, {"K", "O", "shift", "R", "V", "delete", "空格", "A"}, "koR a"},
        // The mode keys: digits and punctuation, then the letters again.
        {UIKeyboardTypeDefault, {"E", "123", "2", "0", ".", "@", "ABC", "Q"}, "e20.@q"},
        {UIKeyboardTypeASCIICapable, {"shift", "shift", "X"}, "x"},
        {UIKeyboardTypeNumberPad, {"1", "3", "8", "delete", "0"}, "130"},
        {UIKeyboardTypeDecimalPad, {"1", ".", "5"}, "1.5"},
        // The phone pad's symbols page and back.
        {UIKeyboardTypePhonePad, {"+*#", "+", "123", "8", "6"}, "+86"},
    };
    for (const auto& c : cases) {
        auto field = edit(c.type);
        ASSERT_TRUE(field->isFirstResponder());
        for (const auto& caption : c.taps)
            ASSERT_TRUE(tapKey(caption)) << "no key " << caption << " on keyboard " << c.type;
        EXPECT_EQ(field->text(), c.typed) << "keyboard " << c.type;
        // The field is taken away before the next case, so each one starts with a new, empty field
        // on the screen.
        field->removeFromSuperview();
    }
    // A new field starts on the letters, unshifted.
    auto field = edit(UIKeyboardTypeDefault);
    ASSERT_TRUE(tapKey("123"));
    EXPECT_TRUE(keyboard()->showsSecondPage());
    // The first field was left on the digits page. Focusing another one has to bring the letters
    // back, even though both have the same keyboard type.
    auto other = edit(UIKeyboardTypeDefault);
    EXPECT_FALSE(keyboard()->showsSecondPage());
    ASSERT_TRUE(tapKey("W"));
    EXPECT_EQ(other->text(), "w");
    // The second field took the \"w\"; the first, still on the screen, must not receive any text.
    EXPECT_EQ(field->text(), "");
}

TEST_F(KeyboardTypingTest, TheReturnKeyReturnsAndALineBreakGoesIntoATextView) {
    auto field = edit(UIKeyboardTypeDefault);
    ASSERT_TRUE(tapKey("换行"));
    // In a text field the key is passed to the delegate. In the text view below, the same key
    // inserts a line break, and the count stays at 1.
    EXPECT_EQ(returns->count, 1);
    auto note = UITextView::create(CGRectMake(20, 130, 280, 80));
    screen->view()->addSubview(note);
    ASSERT_TRUE(note->becomeFirstResponder());
    for (const char* caption : {"A", "换行", "B"})
        ASSERT_TRUE(tapKey(caption));
    EXPECT_EQ(note->text(), "a\nb");
    EXPECT_EQ(returns->count, 1);
}

TEST_F(KeyboardTypingTest, ADesktopKeyboardTypesOnlyWhatTheFieldsKeysCouldType) {
    struct Case {
        UIKeyboardType type;
        const char* typed;
        const char* kept;
    };
    // Characters are dropped one by one and the rest is kept: \"+86 (10) x\" loses its two spaces
    // and the x and becomes \"+86(10)\". The default keyboard drops nothing, not even a character
    // that has no key of its own.
    const Case cases[] = {
        {UIKeyboardTypeNumberPad, "abc13800x", "13800"},   {UIKeyboardTypeDecimalPad, "1a.5,", "1.5"},
        {UIKeyboardTypePhonePad, "+86 (10) x", "+86(10)"}, {UIKeyboardTypeDefault, "Ab 1,张", "Ab 1,张"},
        {UIKeyboardTypeASCIICapable, "x-9", "x-9"},
    };
    for (const auto& c : cases) {
        auto field = edit(c.type);
        // typeText returns true as soon as something was kept, even if other characters were
        // dropped. That holds for all these cases; the one where nothing is kept follows after the
        // loop.
        EXPECT_EQ(UIKeyboard::shared().typeText(c.typed), std::string(c.kept) != "") << c.typed;
        EXPECT_EQ(field->text(), c.kept) << "keyboard " << c.type;
        field->removeFromSuperview();
    }
    auto pad = edit(UIKeyboardTypeNumberPad);
    EXPECT_FALSE(UIKeyboard::shared().typeText("abc")) << "nothing was taken";
    EXPECT_EQ(pad->text(), "");
}
