#pragma once

#include "Platform/UI/UITextInputTraits.h"
#include "Platform/UI/UIView.h"

#include <optional>
#include <string>
#include <vector>

// UIKeyboardView is the on-screen keyboard as a phone shows it: rows of rounded white
// keys with their letters on a light grey ground, the shift, delete, number and return
// keys in a darker grey (the return key blue, titled by its kind, when it is not the
// plain line break), and for the number, phone and decimal pads a grid of digit keys.
// A finger lifted on a key presses it: a character key types into the text input being
// edited (a letter in lower case, in upper case after the shift key, which then lets
// go), delete and return act as on the phone, and the mode keys turn the letters to
// digits and punctuation and back ("123", "ABC") or the phone pad to its symbols and
// back ("+*#", "123"). A new input starts on the first page, unshifted. The keys are
// no views of their own.
class UIKeyboardView : public UIView {
  public:
    UIKeyboardView();

    UIKeyboardType keyboardType() const { return m_keyboardType; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    // Takes the keyboard and return key kinds of the input the keyboard serves.
    void setTraits(const UITextInputTraits& traits);

    // One key as drawn: where it lies in the bounds, its caption (none for the shift
    // and delete keys, which are drawn as symbols), its kind and, for a character key,
    // what it types. The function keys are the mode keys.
    enum class KeyKind { Character, Function, Shift, Delete, Return };
    struct Key {
        CGRect frame;
        std::string caption;
        std::string subCaption;
        KeyKind kind = KeyKind::Character;
        std::string text;
    };
    // The keys of the page shown.
    std::vector<Key> keys() const;
    // Whether the keyboard shows the digit grid rather than the letters.
    bool showsDigitPad() const;
    // Whether the second page shows (digits and punctuation, or the phone pad's symbols).
    bool showsSecondPage() const { return m_secondPage; }
    bool isShifted() const { return m_shifted; }
    // The key at a point of the bounds, if any.
    std::optional<Key> keyAtPoint(CGPoint point) const;
    // Presses the key as a finger lifted on it does.
    void pressKey(const Key& key);
    // Whether a keyboard of the kind has a key that types the character (one UTF-8
    // character); every letter keyboard has them all.
    static bool canType(UIKeyboardType type, const std::string& character);
    // The return key's caption for its kind.
    static std::string returnKeyTitle(UIReturnKeyType type);

    void drawRect(cairo_t* cr, CGRect rect) const override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

  private:
    static std::vector<Key> letterKeys(CGRect b, bool secondPage, bool shifted,
                                       UIReturnKeyType returnKeyType);
    static std::vector<Key> digitKeys(CGRect b, UIKeyboardType type, bool secondPage);
    static bool isDigitPad(UIKeyboardType type);

    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    bool m_secondPage = false;
    bool m_shifted = false;
};
