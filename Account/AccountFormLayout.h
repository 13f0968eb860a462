#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"

#include <memory>
#include <string>

class UIButton;
class UIImage;
class UITextField;
class UIView;

// AccountFormLayout holds the pieces the account forms (log-in, registration, password
// change) are laid out from, so the three look alike: a field in a rounded row with an
// icon at its left, a full-width action button and the placeholder style. "On blue"
// pieces sit on the app's blue (the log-in screen), the others on the light grey of the
// other screens.
class AccountFormLayout {
  public:
    static UIColor blue() { return UIColor(0, 140 / 255.0, 221 / 255.0); }

    // A field of the row's height inside a rounded row at `frame`, with the icon at its
    // left; the row is added to `parent` and the field answered.
    static std::shared_ptr<UITextField> addField(UIView& parent, CGRect frame, std::shared_ptr<UIImage> icon,
                                                 bool onBlue);
    // The placeholder drawn in the colour with the system font of that size.
    static void setPlaceholder(UITextField& field, const std::string& text, const UIColor& colour,
                               CGFloat fontSize);
    // A form's refusal: a message over the screen's view, gone at a tap or after 1.5 s.
    static void showMessage(const std::shared_ptr<UIView>& view, const std::string& text);
    static std::shared_ptr<UIButton> addActionButton(UIView& parent, CGRect frame, const std::string& title,
                                                     bool onBlue);
};
