/*
 * Computes the keyboard's keys as plain structs from the bounds, then draws and hit-tests that
 * same layout. keys() chooses the letter or digit layout from the keyboard type, page and shift
 * state; drawRect and keyAtPoint call it afresh each time, so no stored list can go stale after a
 * resize or a page change. A lifted finger goes through keyAtPoint to pressKey, which changes the
 * page or shift state or calls UIKeyboard. UIKeyboard in turn asks canType here before it inserts
 * a character.
 */
#include "Platform/UI/UIKeyboardView.h"

#include "Platform/Graphics/CairoColor.h"
#include "Platform/Graphics/CairoPaths.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/TextRenderer.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UITouch.h"

#include <cmath>

namespace {

const UIColor kGround(0.82, 0.84, 0.86);
const UIColor kKey = UIColor::whiteColor();
const UIColor kFunctionKey(0.67, 0.70, 0.74);
const UIColor kKeyShadow(0.53, 0.55, 0.58);
// The divisor is a double on purpose: 122 / 255 in integers would be 0.
const UIColor kReturnBlue(0, 122 / 255.0, 1);
constexpr CGFloat kKeyRadius = 5;

// The text centred in the rectangle, on one line.
void drawCentred(cairo_t* cr, const std::string& text, CGRect rect, const UIFont& font,
                 const UIColor& color) {
    TextLayoutOptions options;
    options.numberOfLines = 1;
    options.alignment = NSTextAlignmentCenter;
    options.font = font;
    options.color = color;
    // The height is left open so that the measured height is that of the whole line. The line is
    // then centred on the rectangle's middle: 20 points of text in a rectangle from 100 to 140
    // start at 110. Taller text sticks out equally above and below.
    options.maxSize = {rect.size.width, CGFLOAT_MAX_VALUE};
    NSAttributedString string(text);
    CGFloat height = TextMeasurer::shared().measure(string, options).height;
    TextRenderer::draw(cr, string,
                       CGRectMake(rect.origin.x, rect.midY() - height / 2, rect.size.width, height), options);
}

// An upward arrow outline, as the shift key shows.
void drawShift(cairo_t* cr, CGRect key) {
    // `s` is 22% of the key's shorter side, about 7.9 for a 36 by 39 key; every point of the arrow
    // is a multiple of it, so the symbol scales with the key.
    double cx = key.midX(), cy = key.midY(), s = std::min(key.size.width, key.size.height) * 0.22;
    cairo_new_path(cr);
    // Runs clockwise from the tip: right corner of the head, in to the stem, round its foot, and
    // back out to the left corner.
    cairo_move_to(cr, cx, cy - s);
    cairo_line_to(cr, cx + s, cy);
    cairo_line_to(cr, cx + s * 0.45, cy);
    cairo_line_to(cr, cx + s * 0.45, cy + s * 0.8);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.8);
    cairo_line_to(cr, cx - s * 0.45, cy);
    cairo_line_to(cr, cx - s, cy);
    cairo_close_path(cr);
    setSourceColor(cr, UIColor::blackColor());
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A key cap pointing left with a cross in it, as the delete key shows.
void drawDelete(cairo_t* cr, CGRect key) {
    // `h` is half the cap's height. The cap is 3h wide, and its point takes up the first h of
    // that.
    double cx = key.midX(), cy = key.midY(), h = std::min(key.size.width, key.size.height) * 0.2;
    double left = cx - h * 1.6, right = cx + h * 1.4;
    cairo_new_path(cr);
    cairo_move_to(cr, left, cy);
    cairo_line_to(cr, left + h, cy - h);
    cairo_line_to(cr, right, cy - h);
    cairo_line_to(cr, right, cy + h);
    cairo_line_to(cr, left + h, cy + h);
    cairo_close_path(cr);
    setSourceColor(cr, UIColor::blackColor());
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The cross sits in the middle of the cap's rectangular part, which leaves out the point: 0.4h
    // to the right of the key's centre.
    double crossX = (left + h + right) / 2, c = h * 0.45;
    // cairo_stroke has emptied the path, so the cross starts a new one; colour and line width are
    // still set.
    cairo_move_to(cr, crossX - c, cy - c);
    cairo_line_to(cr, crossX + c, cy + c);
    cairo_move_to(cr, crossX + c, cy - c);
    cairo_line_to(cr, crossX - c, cy + c);
    cairo_stroke(cr);
}

} // namespace

UIKeyboardView::UIKeyboardView() {
    // The ground shows between the keys, as drawRect paints only the keys themselves.
    setBackgroundColor(kGround);
}

void UIKeyboardView::setTraits(const UITextInputTraits& traits) {
    setDrawn(m_keyboardType, traits.keyboardType);
    setDrawn(m_returnKeyType, traits.returnKeyType);
    setDrawn(m_secondPage, false);
    setDrawn(m_shifted, false);
}

// Any type not named here gets the letter layout, and canType then lets every character through.
bool UIKeyboardView::isDigitPad(UIKeyboardType type) {
    return type == UIKeyboardTypeNumberPad || type == UIKeyboardTypePhonePad ||
           type == UIKeyboardTypeDecimalPad;
}

bool UIKeyboardView::showsDigitPad() const {
    return isDigitPad(m_keyboardType);
}

std::string UIKeyboardView::returnKeyTitle(UIReturnKeyType type) {
    switch (type) {
    case UIReturnKeyGo:
        return "前往";
    case UIReturnKeyGoogle:
    case UIReturnKeySearch:
    case UIReturnKeyYahoo:
        return "搜索";
    case UIReturnKeyJoin:
        return "加入";
    case UIReturnKeyNext:
        return "下一项";
    case UIReturnKeyRoute:
        return "路线";
    case UIReturnKeySend:
        return "发送";
    case UIReturnKeyDone:
        return "完成";
    // There is no default label, so a compiler can warn when a new kind has no case; such a kind
    // would get the line break title below.
    case UIReturnKeyDefault:
        break;
    }
    return "换行";
}

// The digit grid takes neither the shift state nor the return key kind, because it has neither of
// those keys.
std::vector<UIKeyboardView::Key> UIKeyboardView::keys() const {
    CGRect b = bounds();
    return showsDigitPad() ? digitKeys(b, m_keyboardType, m_secondPage)
                           : letterKeys(b, m_secondPage, m_shifted, m_returnKeyType);
}

// A point in the gap between two keys gives no key. The key is returned as a copy, since the list
// it comes from is a temporary.
std::optional<UIKeyboardView::Key> UIKeyboardView::keyAtPoint(CGPoint point) const {
    for (auto& key : keys())
        if (key.frame.contains(point))
            return key;
    return std::nullopt;
}

bool UIKeyboardView::canType(UIKeyboardType type, const std::string& character) {
    if (!isDigitPad(type))
        return true;
    // Only the keys' texts are compared, so any size would do here.
    CGRect b = CGRectMake(0, 0, 320, 216);
    // Both pages count, whichever one is showing: "+" can be typed on a phone pad although only
    // its second page has that key. On a number pad "5" passes and "." does not.
    for (bool secondPage : {false, true})
        for (auto& key : digitKeys(b, type, secondPage))
            if (key.kind == KeyKind::Character && key.text == character)
                return true;
    return false;
}

std::vector<UIKeyboardView::Key> UIKeyboardView::letterKeys(CGRect b, bool secondPage, bool shifted,
                                                            UIReturnKeyType returnKeyType) {
    // Proportions of the phone's 320 by 216 point keyboard, scaled to the bounds.
    CGFloat sx = b.size.width / 320, sy = b.size.height / 216;
    // Ten keys and nine gaps leave half a gap at either edge: at width 320 the gap is 6, a key is
    // 26 wide, and the row covers 314 points from x = 3.
    CGFloat gap = 6 * sx, keyWidth = (b.size.width - 10 * gap) / 10;
    // At height 216 the rows start at 11, 65, 119 and 173, and the last one ends at 212.
    CGFloat top = 11 * sy, keyHeight = 39 * sy, rowStep = 54 * sy;
    std::vector<Key> keys;
    // A row of character keys of one width, centred.
    auto row = [&](const std::vector<std::string>& characters, int index, CGFloat width) {
        auto count = static_cast<CGFloat>(characters.size());
        CGFloat rowWidth = count * width + (count - 1) * gap;
        // Shorter rows are indented by centring: nine letters at width 320 take 9 * 26 + 8 * 6 =
        // 282 points and start at 19.
        CGFloat x = b.origin.x + (b.size.width - rowWidth) / 2;
        for (size_t i = 0; i < characters.size(); ++i) {
            std::string text = characters[i];
            // Only the text typed turns to lower case; the caption stays a capital. The arithmetic
            // needs a capital ASCII letter, which holds because the first page passes nothing else
            // to this lambda.
            if (!secondPage && !shifted)
                text[0] = static_cast<char>(text[0] - 'A' + 'a');
            keys.push_back({CGRectMake(x + static_cast<CGFloat>(i) * (width + gap),
                                       b.origin.y + top + index * rowStep, width, keyHeight),
                            characters[i],
                            {},
                            KeyKind::Character,
                            text});
        }
    };
    // At width 320 the third row spans 218 points on both pages, as seven keys of 26 with six gaps
    // or five of 38.8 with four. That leaves room for the 36 point keys at its sides.
    if (secondPage) {
        row({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, 0, keyWidth);
        row({"-", "/", ":", ";", "(", ")", "¥", "&", "@", "\""}, 1, keyWidth);
        // Five wider keys over the span of the seven letters of the row below the letters.
        row({".", ",", "?", "!", "'"}, 2, (7 * keyWidth + 2 * gap) / 5);
    } else {
        row({"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"}, 0, keyWidth);
        row({"A", "S", "D", "F", "G", "H", "J", "K", "L"}, 1, keyWidth);
        row({"Z", "X", "C", "V", "B", "N", "M"}, 2, keyWidth);
    }
    // These repeat the row formula above for rows 2 and 3, and must change with it to keep the
    // side keys in line.
    CGFloat y2 = b.origin.y + top + 2 * rowStep, y3 = b.origin.y + top + 3 * rowStep;
    CGFloat sideWidth = 36 * sx, edge = b.origin.x + gap / 2;
    // The second page has no shift key, and the place at the left of its third row stays empty.
    if (!secondPage)
        keys.push_back({CGRectMake(edge, y2, sideWidth, keyHeight), {}, {}, KeyKind::Shift, {}});
    keys.push_back(
        {CGRectMake(b.maxX() - gap / 2 - sideWidth, y2, sideWidth, keyHeight), {}, {}, KeyKind::Delete, {}});
    CGFloat numbersWidth = 40 * sx, returnWidth = 74 * sx;
    // The caption names the page the key leads to, not the one showing.
    keys.push_back({CGRectMake(edge, y3, numbersWidth, keyHeight),
                    secondPage ? "ABC" : "123",
                    {},
                    KeyKind::Function,
                    {}});
    CGFloat returnX = b.maxX() - gap / 2 - returnWidth;
    keys.push_back({CGRectMake(returnX, y3, returnWidth, keyHeight),
                    returnKeyTitle(returnKeyType),
                    {},
                    KeyKind::Return,
                    {}});
    // The space key fills what is left between its neighbours: at width 320 it starts at 49 and is
    // 243 - 6 - 49 = 188 wide.
    CGFloat spaceX = edge + numbersWidth + gap;
    keys.push_back(
        {CGRectMake(spaceX, y3, returnX - gap - spaceX, keyHeight), "空格", {}, KeyKind::Character, " "});
    return keys;
}

std::vector<UIKeyboardView::Key> UIKeyboardView::digitKeys(CGRect b, UIKeyboardType type, bool secondPage) {
    // Indexed by digit - 1, so the empty first entry belongs to 1.
    static const char* const letters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    // The phone pad's second page: the signs a dialled number may hold.
    static const char* const signs[] = {"+", "*", "#", "(", ")", "/", ",", ";", "-"};
    // Only the phone pad has a second page; the other pads give the same keys whatever secondPage
    // says.
    bool symbols = secondPage && type == UIKeyboardTypePhonePad;
    CGFloat sx = b.size.width / 320, sy = b.size.height / 216;
    CGFloat gap = 6 * sx, vgap = 7 * sy;
    // Three columns and four rows with a gap on every side, hence four gaps across and five down.
    // At 320 by 216 a key is about 98.7 by 45.25.
    CGFloat keyWidth = (b.size.width - 4 * gap) / 3, keyHeight = (b.size.height - 5 * vgap) / 4;
    auto frameAt = [&](int row, int column) {
        return CGRectMake(b.origin.x + gap + column * (keyWidth + gap),
                          b.origin.y + vgap + row * (keyHeight + vgap), keyWidth, keyHeight);
    };
    std::vector<Key> keys;
    for (int digit = 1; digit <= 9; ++digit) {
        std::string text = symbols ? signs[digit - 1] : std::to_string(digit);
        // Digits fill the grid row by row: 6 gives 5 / 3 = row 1 and 5 % 3 = column 2, with the
        // letters "MNO".
        keys.push_back({frameAt((digit - 1) / 3, (digit - 1) % 3), text, symbols ? "" : letters[digit - 1],
                        KeyKind::Character, text});
    }
    // The bottom left place holds the decimal point or the phone pad's mode key, and stays empty
    // on a number pad.
    if (type == UIKeyboardTypeDecimalPad)
        keys.push_back({frameAt(3, 0), ".", {}, KeyKind::Character, "."});
    else if (type == UIKeyboardTypePhonePad)
        keys.push_back({frameAt(3, 0), symbols ? "123" : "+*#", {}, KeyKind::Function, {}});
    // The "+" under the 0 is only a caption; the key types "0" on both pages.
    keys.push_back(
        {frameAt(3, 1), "0", type == UIKeyboardTypePhonePad && !symbols ? "+" : "", KeyKind::Character, "0"});
    keys.push_back({frameAt(3, 2), {}, {}, KeyKind::Delete, {}});
    return keys;
}

void UIKeyboardView::pressKey(const Key& key) {
    UIKeyboard& keyboard = UIKeyboard::shared();
    switch (key.kind) {
    case KeyKind::Character:
        keyboard.typeText(key.text);
        // Shift goes off after any character key, the space included, whether or not the input
        // took the character.
        setDrawn(m_shifted, false);
        break;
    case KeyKind::Delete:
        keyboard.deleteBackward();
        break;
    case KeyKind::Return:
        keyboard.pressReturn();
        break;
    case KeyKind::Shift:
        setDrawn(m_shifted, !m_shifted);
        break;
    case KeyKind::Function:
        setDrawn(m_secondPage, !m_secondPage);
        // Coming back from the second page therefore starts in lower case.
        setDrawn(m_shifted, false);
        break;
    }
}

// A key is pressed when the finger lifts on it; the touches go no further.
void UIKeyboardView::touchesBegan(const UITouchSet&, UIEvent*) {}

// Sliding changes nothing: only the place where the finger lifts counts.
void UIKeyboardView::touchesMoved(const UITouchSet&, UIEvent*) {}

// Presses one key at most, for the first touch of the set; a lift between keys presses none.
void UIKeyboardView::touchesEnded(const UITouchSet& touches, UIEvent*) {
    if (touches.empty())
        return;
    // NOTE: We keep ourselves: the return key may end editing and take the keyboard down.
    auto self = sharedAs<UIKeyboardView>();
    if (auto key = keyAtPoint(touches.front()->locationInView(self)))
        pressKey(*key);
}

// A cancelled touch presses no key.
void UIKeyboardView::touchesCancelled(const UITouchSet&, UIEvent*) {}

void UIKeyboardView::drawRect(cairo_t* cr, CGRect) const {
    bool pad = showsDigitPad();
    // Font sizes follow the width alone and are rounded to whole points: at width 375 a 22 point
    // letter becomes 25.78, so 26.
    CGFloat scale = bounds().size.width / 320;
    for (auto& key : keys()) {
        // A shift key that is on shows white, as a plain key.
        bool plain = key.kind == KeyKind::Character || (key.kind == KeyKind::Shift && m_shifted);
        bool blueReturn = key.kind == KeyKind::Return && m_returnKeyType != UIReturnKeyDefault;
        UIColor fill = plain ? kKey : blueReturn ? kReturnBlue : kFunctionKey;
        cairo_save(cr);
        // The key stands on a thin darker edge along its bottom, as the phone's keys do.
        addRoundedRectanglePath(cr, CGRectOffset(key.frame, 0, 1), kKeyRadius);
        setSourceColor(cr, kKeyShadow);
        cairo_fill(cr);
        addRoundedRectanglePath(cr, key.frame, kKeyRadius);
        setSourceColor(cr, fill);
        cairo_fill(cr);
        cairo_restore(cr);
        if (key.kind == KeyKind::Shift) {
            drawShift(cr, key.frame);
            continue;
        }
        if (key.kind == KeyKind::Delete) {
            drawDelete(cr, key.frame);
            continue;
        }
        UIColor ink = blueReturn ? UIColor::whiteColor() : UIColor::blackColor();
        // The digits 1 to 9 stand above their letters (1 has none, but keeps the row's line).
        bool digitWithLetters = pad && key.kind == KeyKind::Character && key.caption.size() == 1 &&
                                key.caption[0] >= '1' && key.caption[0] <= '9';
        // The 0 of a phone pad comes in here through its "+". The two rectangles overlap, but the
        // text is centred in each, so the digit sits at 34% of the key's height and the letters at
        // 75%.
        if (digitWithLetters || (pad && !key.subCaption.empty())) {
            CGRect upper = key.frame;
            upper.size.height *= 0.68;
            drawCentred(cr, key.caption, upper, UIFont::systemFontOfSize(std::round(24 * scale)), ink);
            CGRect lower = CGRectMake(key.frame.origin.x, key.frame.origin.y + key.frame.size.height * 0.55,
                                      key.frame.size.width, key.frame.size.height * 0.4);
            drawCentred(cr, key.subCaption, lower, UIFont::boldSystemFontOfSize(std::round(10 * scale)), ink);
            continue;
        }
        // Single characters are larger than words; the space key is a character key but carries a
        // word, so it takes the small size.
        CGFloat size = key.kind == KeyKind::Character && key.text != " " ? 22 : 15;
        if (pad)
            size = key.kind == KeyKind::Character ? 24 : 17;
        drawCentred(cr, key.caption, key.frame, UIFont::systemFontOfSize(std::round(size * scale)), ink);
    }
}
