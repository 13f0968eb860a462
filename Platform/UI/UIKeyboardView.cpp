#include "Platform/UI/UIKeyboardView.h"

#include "Platform/Graphics/CairoPaths.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/TextRenderer.h"

#include <cmath>

namespace {

const UIColor kGround(0.82, 0.84, 0.86);
const UIColor kKey = UIColor::whiteColor();
const UIColor kFunctionKey(0.67, 0.70, 0.74);
const UIColor kKeyShadow(0.53, 0.55, 0.58);
const UIColor kReturnBlue(0, 122 / 255.0, 1);
constexpr CGFloat kKeyRadius = 5;

void setSource(cairo_t* cr, const UIColor& color) {
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
}

// The text centred in the rectangle, on one line.
void drawCentred(cairo_t* cr, const std::string& text, CGRect rect, const UIFont& font,
                 const UIColor& color) {
    TextLayoutOptions options;
    options.numberOfLines = 1;
    options.alignment = NSTextAlignmentCenter;
    options.font = font;
    options.color = color;
    options.maxSize = {rect.size.width, CGFLOAT_MAX_VALUE};
    NSAttributedString string(text);
    CGFloat height = TextMeasurer::shared().measure(string, options).height;
    TextRenderer::draw(cr, string,
                       CGRectMake(rect.origin.x, rect.midY() - height / 2, rect.size.width, height), options);
}

// An upward arrow outline, as the shift key shows.
void drawShift(cairo_t* cr, CGRect key) {
    double cx = key.midX(), cy = key.midY(), s = std::min(key.size.width, key.size.height) * 0.22;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s);
    cairo_line_to(cr, cx + s, cy);
    cairo_line_to(cr, cx + s * 0.45, cy);
    cairo_line_to(cr, cx + s * 0.45, cy + s * 0.8);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.8);
    cairo_line_to(cr, cx - s * 0.45, cy);
    cairo_line_to(cr, cx - s, cy);
    cairo_close_path(cr);
    setSource(cr, UIColor::blackColor());
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A key cap pointing left with a cross in it, as the delete key shows.
void drawDelete(cairo_t* cr, CGRect key) {
    double cx = key.midX(), cy = key.midY(), h = std::min(key.size.width, key.size.height) * 0.2;
    double left = cx - h * 1.6, right = cx + h * 1.4;
    cairo_new_path(cr);
    cairo_move_to(cr, left, cy);
    cairo_line_to(cr, left + h, cy - h);
    cairo_line_to(cr, right, cy - h);
    cairo_line_to(cr, right, cy + h);
    cairo_line_to(cr, left + h, cy + h);
    cairo_close_path(cr);
    setSource(cr, UIColor::blackColor());
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    double crossX = (left + h + right) / 2, c = h * 0.45;
    cairo_move_to(cr, crossX - c, cy - c);
    cairo_line_to(cr, crossX + c, cy + c);
    cairo_move_to(cr, crossX + c, cy - c);
    cairo_line_to(cr, crossX - c, cy + c);
    cairo_stroke(cr);
}

} // namespace

UIKeyboardView::UIKeyboardView() {
    setBackgroundColor(kGround);
}

void UIKeyboardView::setTraits(const UITextInputTraits& traits) {
    setDrawn(m_keyboardType, traits.keyboardType);
    setDrawn(m_returnKeyType, traits.returnKeyType);
}

bool UIKeyboardView::showsDigitPad() const {
    return m_keyboardType == UIKeyboardTypeNumberPad || m_keyboardType == UIKeyboardTypePhonePad ||
           m_keyboardType == UIKeyboardTypeDecimalPad;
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
    case UIReturnKeyDefault:
        break;
    }
    return "换行";
}

std::vector<UIKeyboardView::Key> UIKeyboardView::keys() const {
    CGRect b = bounds();
    return showsDigitPad() ? digitKeys(b) : letterKeys(b);
}

std::vector<UIKeyboardView::Key> UIKeyboardView::letterKeys(CGRect b) const {
    // Proportions of the phone's 320 by 216 point keyboard, scaled to the bounds.
    CGFloat sx = b.size.width / 320, sy = b.size.height / 216;
    CGFloat gap = 6 * sx, keyWidth = (b.size.width - 10 * gap) / 10;
    CGFloat top = 11 * sy, keyHeight = 39 * sy, rowStep = 54 * sy;
    std::vector<Key> keys;
    auto row = [&](const char* letters, int index) {
        int count = static_cast<int>(std::char_traits<char>::length(letters));
        CGFloat rowWidth = count * keyWidth + (count - 1) * gap;
        CGFloat x = b.origin.x + (b.size.width - rowWidth) / 2;
        for (int i = 0; i < count; ++i)
            keys.push_back({CGRectMake(x + i * (keyWidth + gap), b.origin.y + top + index * rowStep, keyWidth,
                                       keyHeight),
                            std::string(1, letters[i]),
                            {},
                            KeyKind::Character});
    };
    row("QWERTYUIOP", 0);
    row("ASDFGHJKL", 1);
    row("ZXCVBNM", 2);
    CGFloat y2 = b.origin.y + top + 2 * rowStep, y3 = b.origin.y + top + 3 * rowStep;
    CGFloat sideWidth = 36 * sx, edge = b.origin.x + gap / 2;
    keys.push_back({CGRectMake(edge, y2, sideWidth, keyHeight), {}, {}, KeyKind::Shift});
    keys.push_back(
        {CGRectMake(b.maxX() - gap / 2 - sideWidth, y2, sideWidth, keyHeight), {}, {}, KeyKind::Delete});
    CGFloat numbersWidth = 40 * sx, returnWidth = 74 * sx;
    keys.push_back({CGRectMake(edge, y3, numbersWidth, keyHeight), "123", {}, KeyKind::Function});
    CGFloat returnX = b.maxX() - gap / 2 - returnWidth;
    keys.push_back({CGRectMake(returnX, y3, returnWidth, keyHeight),
                    returnKeyTitle(m_returnKeyType),
                    {},
                    KeyKind::Return});
    CGFloat spaceX = edge + numbersWidth + gap;
    keys.push_back(
        {CGRectMake(spaceX, y3, returnX - gap - spaceX, keyHeight), "空格", {}, KeyKind::Character});
    return keys;
}

std::vector<UIKeyboardView::Key> UIKeyboardView::digitKeys(CGRect b) const {
    static const char* const letters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    CGFloat sx = b.size.width / 320, sy = b.size.height / 216;
    CGFloat gap = 6 * sx, vgap = 7 * sy;
    CGFloat keyWidth = (b.size.width - 4 * gap) / 3, keyHeight = (b.size.height - 5 * vgap) / 4;
    auto frameAt = [&](int row, int column) {
        return CGRectMake(b.origin.x + gap + column * (keyWidth + gap),
                          b.origin.y + vgap + row * (keyHeight + vgap), keyWidth, keyHeight);
    };
    std::vector<Key> keys;
    for (int digit = 1; digit <= 9; ++digit)
        keys.push_back({frameAt((digit - 1) / 3, (digit - 1) % 3), std::to_string(digit), letters[digit - 1],
                        KeyKind::Character});
    if (m_keyboardType == UIKeyboardTypeDecimalPad)
        keys.push_back({frameAt(3, 0), ".", {}, KeyKind::Character});
    else if (m_keyboardType == UIKeyboardTypePhonePad)
        keys.push_back({frameAt(3, 0), "+*#", {}, KeyKind::Function});
    keys.push_back(
        {frameAt(3, 1), "0", m_keyboardType == UIKeyboardTypePhonePad ? "+" : "", KeyKind::Character});
    keys.push_back({frameAt(3, 2), {}, {}, KeyKind::Delete});
    return keys;
}

void UIKeyboardView::drawRect(cairo_t* cr, CGRect) const {
    bool pad = showsDigitPad();
    CGFloat scale = bounds().size.width / 320;
    for (auto& key : keys()) {
        bool plain = key.kind == KeyKind::Character;
        bool blueReturn = key.kind == KeyKind::Return && m_returnKeyType != UIReturnKeyDefault;
        UIColor fill = plain ? kKey : blueReturn ? kReturnBlue : kFunctionKey;
        cairo_save(cr);
        // The key stands on a thin darker edge along its bottom, as the phone's keys do.
        addRoundedRectanglePath(cr, CGRectOffset(key.frame, 0, 1), kKeyRadius);
        setSource(cr, kKeyShadow);
        cairo_fill(cr);
        addRoundedRectanglePath(cr, key.frame, kKeyRadius);
        setSource(cr, fill);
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
        if (digitWithLetters || (pad && !key.subCaption.empty())) {
            CGRect upper = key.frame;
            upper.size.height *= 0.68;
            drawCentred(cr, key.caption, upper, UIFont::systemFontOfSize(std::round(24 * scale)), ink);
            CGRect lower = CGRectMake(key.frame.origin.x, key.frame.origin.y + key.frame.size.height * 0.55,
                                      key.frame.size.width, key.frame.size.height * 0.4);
            drawCentred(cr, key.subCaption, lower, UIFont::boldSystemFontOfSize(std::round(10 * scale)), ink);
            continue;
        }
        CGFloat size = key.kind == KeyKind::Character && key.caption.size() == 1 ? 22 : 15;
        if (pad)
            size = key.kind == KeyKind::Character ? 24 : 17;
        drawCentred(cr, key.caption, key.frame, UIFont::systemFontOfSize(std::round(size * scale)), ink);
    }
}
