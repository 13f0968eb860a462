#pragma once

#include "Platform/UI/UITextInputTraits.h"
#include "Platform/UI/UIView.h"

#include <string>
#include <vector>

// UIKeyboardView draws the on-screen keyboard as a phone shows it: rows of rounded
// white keys with their letters on a light grey ground, the shift, delete, number and
// return keys in a darker grey (the return key blue, titled by its kind, when it is
// not the plain line break), and for the number, phone and decimal pads a grid of
// digit keys. It only draws: typing goes to the first responder directly, and the
// keys are no views of their own, so nothing on them is found or touched as a view.
class UIKeyboardView : public UIView {
  public:
    UIKeyboardView();

    UIKeyboardType keyboardType() const { return m_keyboardType; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    // Takes the keyboard and return key kinds of the input the keyboard serves.
    void setTraits(const UITextInputTraits& traits);

    // One key as drawn: where it lies in the bounds, its caption (none for the shift
    // and delete keys, which are drawn as symbols) and its kind.
    enum class KeyKind { Character, Function, Shift, Delete, Return };
    struct Key {
        CGRect frame;
        std::string caption;
        std::string subCaption;
        KeyKind kind = KeyKind::Character;
    };
    std::vector<Key> keys() const;
    // Whether the keyboard shows the digit grid rather than the letters.
    bool showsDigitPad() const;
    // The return key's caption for its kind.
    static std::string returnKeyTitle(UIReturnKeyType type);

    void drawRect(cairo_t* cr, CGRect rect) const override;

  private:
    std::vector<Key> letterKeys(CGRect b) const;
    std::vector<Key> digitKeys(CGRect b) const;

    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
};
