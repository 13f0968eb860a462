/*
 * Builds and lays out one table row: a content view, a hairline separator, and optional accessory,
 * backgrounds, editing control and delete button around it. Labels, image and default selected
 * background are created on first request, while the setters store state, add or remove subviews
 * and mostly just request a layout. layoutSubviews then turns that state into frames, placing the
 * outer pieces first and handing the content view's new bounds to the style layout. The content
 * view and separator are created in initWithFrame and used elsewhere without a null check, so that
 * step has to run before the other calls.
 */
#include "Platform/UI/UITableViewCell.h"

#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageDrawing.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves as the left and right padding of the content, the gap right of the accessory and the
// padding around the delete title, so changing it moves all of these together.
constexpr CGFloat CellMargin = 15;
// Matches the control's frame in layoutSubviews: 8 points of space, a 22 point circle and 8 more
// points make 38. Change both together.
constexpr CGFloat EditingControlWidth = 38;
constexpr CGFloat DeleteButtonMinimumWidth = 82;
constexpr CGFloat SeparatorThickness = 0.5;

// Maps 0-255 channels to the 0-1 range, always opaque. The divisor is a double because integer
// division would turn every channel below 255 into 0; 217, for example, becomes about 0.85.
UIColor cellColour(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

// The drawn accessories: the grey arrow, the check mark and the round detail button.
class AccessoryGlyph : public UIView {
  public:
    void setType(UITableViewCellAccessoryType type) { m_type = type; }

    // Layout and drawing both depend on these sizes: layout reserves and frames them, and drawRect
    // uses offsets that fit inside them. The combined type's 45 is a 22 wide circle, a 15 gap and
    // an 8 wide arrow. Types without a glyph give an empty size.
    static CGSize sizeFor(UITableViewCellAccessoryType type) {
        switch (type) {
        case UITableViewCellAccessoryDisclosureIndicator:
            return {8, 13};
        case UITableViewCellAccessoryCheckmark:
            return {14, 11};
        case UITableViewCellAccessoryDetailButton:
            return {22, 22};
        case UITableViewCellAccessoryDetailDisclosureButton:
            return {45, 22};
        default:
            return {0, 0};
        }
    }

    // Draws inside the bounds that layout sized with sizeFor. Every case leaves through break, not
    // return, so the final restore always balances the save and the pen settings don't leak into
    // later drawing on the same context.
    void drawRect(cairo_t* cr, CGRect) const override {
        CGRect b = bounds();
        cairo_save(cr);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        UIColor tint = tintColor();
        // The points sit 1 point inside an 8 wide box because the 2 point round pen reaches 1
        // point beyond the path; closer to the edge, the tips would be cut off.
        auto chevron = [&](CGFloat x) {
            cairo_set_source_rgb(cr, 199 / 255.0, 199 / 255.0, 204 / 255.0);
            cairo_move_to(cr, x + 1, b.minY() + 1);
            cairo_line_to(cr, x + 7, b.midY());
            cairo_line_to(cr, x + 1, b.maxY() - 1);
            cairo_stroke(cr);
        };
        // Draws an "i" in a ring. Radius 10 around a centre 11 points in, plus half of the 1 point
        // pen, spans 0.5 to 21.5 of the 22 point box. Each stroke clears the current path, so the
        // next arc isn't joined to the previous shape by a line.
        auto detailCircle = [&](CGFloat x) {
            cairo_set_source_rgba(cr, tint.red(), tint.green(), tint.blue(), tint.alpha());
            cairo_set_line_width(cr, 1);
            cairo_arc(cr, x + 11, b.midY(), 10, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, x + 11, b.midY() - 1);
            cairo_line_to(cr, x + 11, b.midY() + 5);
            cairo_stroke(cr);
            cairo_arc(cr, x + 11, b.midY() - 4.5, 1, 0, 2 * M_PI);
            cairo_fill(cr);
        };
        switch (m_type) {
        case UITableViewCellAccessoryDisclosureIndicator:
            chevron(b.minX());
            break;
        case UITableViewCellAccessoryCheckmark:
            cairo_set_source_rgba(cr, tint.red(), tint.green(), tint.blue(), tint.alpha());
            cairo_move_to(cr, b.minX() + 1, b.midY());
            cairo_line_to(cr, b.minX() + 5, b.maxY() - 1);
            cairo_line_to(cr, b.maxX() - 1, b.minY() + 1);
            cairo_stroke(cr);
            break;
        case UITableViewCellAccessoryDetailButton:
            detailCircle(b.minX());
            break;
        case UITableViewCellAccessoryDetailDisclosureButton:
            detailCircle(b.minX());
            chevron(b.maxX() - 8);
            break;
        default:
            break;
        }
        cairo_restore(cr);
    }

  private:
    UITableViewCellAccessoryType m_type = UITableViewCellAccessoryNone;
};

} // namespace

UITableViewCell::UITableViewCell() {
    setBackgroundColor(UIColor::whiteColor());
}

// Adds the content view first and the separator second, which puts the line on top of the content.
void UITableViewCell::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_contentView = UIView::create(bounds());
    // No background here, so the cell's colour and the selected background, which is inserted
    // below this view, show through.
    m_contentView->setBackgroundColor(std::nullopt);
    addSubview(m_contentView);
    m_separator = UIView::create();
    m_separator->setBackgroundColor(cellColour(200, 199, 204));
    m_separator->setUserInteractionEnabled(false);
    // Stays hidden until setSeparator asks for it.
    m_separator->setHidden(true);
    addSubview(m_separator);
}

// Only stores the values. Labels take their fonts from the style when they are first requested and
// are not restyled later, so this has to run before textLabel or detailTextLabel is called.
void UITableViewCell::initWithStyle(UITableViewCellStyle style, std::string reuseIdentifier) {
    m_style = style;
    m_reuseIdentifier = std::move(reuseIdentifier);
}

UITableViewCell::~UITableViewCell() = default;

// setEditing is virtual, so a subclass override runs here too; the separate hide covers an
// override that doesn't call the base. Selection and highlight are cleared directly instead, so
// overrides of setSelected and setHighlighted are not called, and the look is updated once for
// both.
void UITableViewCell::prepareForReuse() {
    setEditing(false, false);
    hideDeleteConfirmation();
    setDrawn(m_highlighted, false);
    setDrawn(m_selected, false);
    updateSelectionLook();
}

// Creates the label once and requests a layout, since a new label has no place until
// layoutBuiltInStyle runs. The second value style gets a small, tinted, right-aligned caption that
// ends next to its detail.
std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = UILabel::create();
        m_textLabel->setFont(UIFont::systemFontOfSize(m_style == UITableViewCellStyleValue2 ? 12 : 17));
        if (m_style == UITableViewCellStyleValue2) {
            m_textLabel->setTextColor(tintColor());
            m_textLabel->setTextAlignment(NSTextAlignmentRight);
        }
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

// Callers must check for null, because the default style has no detail label. Other styles create
// it on the first call, with font, colour and alignment fixed by the style at that moment.
std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    if (m_style == UITableViewCellStyleDefault)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = UILabel::create();
        switch (m_style) {
        case UITableViewCellStyleValue1:
            m_detailTextLabel->setFont(UIFont::systemFontOfSize(17));
            m_detailTextLabel->setTextColor(cellColour(142, 142, 147));
            m_detailTextLabel->setTextAlignment(NSTextAlignmentRight);
            break;
        case UITableViewCellStyleSubtitle:
            m_detailTextLabel->setFont(UIFont::systemFontOfSize(12));
            break;
        default:
            m_detailTextLabel->setFont(UIFont::systemFontOfSize(15));
            break;
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!m_imageView) {
        m_imageView = UIImageView::create();
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

// Replaces the glyph view on every call, even for the same type. None just removes it, and the
// layout request lets the content take back the freed width.
void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    setDrawn(m_accessoryType, type);
    if (m_builtInAccessory) {
        m_builtInAccessory->removeFromSuperview();
        m_builtInAccessory.reset();
    }
    if (type != UITableViewCellAccessoryNone) {
        auto glyph = UIView::make<AccessoryGlyph>();
        glyph->setType(type);
        glyph->setBackgroundColor(std::nullopt);
        // Touches on the glyph go to the cell, so tapping the arrow acts like tapping the row.
        glyph->setUserInteractionEnabled(false);
        m_builtInAccessory = glyph;
        insertSubviewAbove(glyph, m_contentView);
    }
    setNeedsLayout();
}

// Null removes the custom view, after which layout falls back to the built-in glyph, if there is
// one. The view's own frame size is kept, so the caller has to size it.
void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView)
        insertSubviewAbove(m_accessoryView, m_contentView);
    setNeedsLayout();
}

// The animated flag is ignored and the change is immediate. Selection and highlight are separate
// flags with one shared look, so ending a highlight on a selected row leaves its background
// showing.
void UITableViewCell::setSelected(bool selected, bool) {
    setDrawn(m_selected, selected);
    updateSelectionLook();
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
    setDrawn(m_highlighted, highlighted);
    updateSelectionLook();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    replaceBackgroundSubview(m_backgroundView, std::move(view));
    setNeedsLayout();
}

// Creates the grey default on demand but doesn't attach it; updateSelectionLook does that when the
// row needs it.
std::shared_ptr<UIView> UITableViewCell::selectedBackgroundView() {
    if (!m_selectedBackgroundView) {
        m_selectedBackgroundView = UIView::create();
        m_selectedBackgroundView->setBackgroundColor(cellColour(217, 217, 217));
    }
    return m_selectedBackgroundView;
}

// Passing null is not a way to have no background: the next time the row is selected, the getter
// creates the grey default again.
void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    updateSelectionLook();
}

// Attaches or detaches the background according to the current flags, so it can be called
// repeatedly. Detaching keeps the view in its member for the next selection. The frame is set here
// because no layout is requested, and the size may have changed while the view was detached.
void UITableViewCell::updateSelectionLook() {
    bool show = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone;
    if (!show) {
        if (m_selectedBackgroundView)
            m_selectedBackgroundView->removeFromSuperview();
        return;
    }
    auto view = selectedBackgroundView();
    if (view->superview().get() != this)
        insertSubviewBelow(view, m_contentView);
    view->setFrame(bounds());
}

void UITableViewCell::setSeparatorInset(std::optional<UIEdgeInsets> insets) {
    setDrawn(m_separatorInset, insets);
    setNeedsLayout();
}

// Keeps the table's insets apart from the cell's own, so clearing the cell's insets brings the
// table's back.
void UITableViewCell::setSeparator(bool shown, UIEdgeInsets tableInsets, const UIColor& color) {
    setDrawn(m_tableSeparatorInset, tableInsets);
    m_separator->setHidden(!shown);
    m_separator->setBackgroundColor(color);
    setNeedsLayout();
}

// Leaving edit mode also removes a delete button that is showing. The control, once made, is only
// hidden and gets reused.
void UITableViewCell::setEditing(bool editing, bool) {
    setDrawn(m_editing, editing);
    if (!editing)
        hideDeleteConfirmation();
    if (m_editingControl)
        m_editingControl->setHidden(!editing || m_editingStyle == UITableViewCellEditingStyleNone);
    setNeedsLayout();
}

void UITableViewCell::setEditingStyle(UITableViewCellEditingStyle style,
                                      std::function<void()> controlAction) {
    m_editingStyle = style;
    if (style == UITableViewCellEditingStyleNone || !controlAction) {
        if (m_editingControl)
            m_editingControl->setHidden(true);
        return;
    }
    if (!m_editingControl) {
        m_editingControl = UIButton::buttonWithType(UIButtonTypeCustom);
        m_editingControl->setBackgroundColor(cellColour(255, 59, 48));
        m_editingControl->layer().setCornerRadius(11);
        m_editingControl->setTitle(style == UITableViewCellEditingStyleInsert ? "+" : "−",
                                   UIControlStateNormal);
        m_editingControl->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        addSubview(m_editingControl);
    }
    // The control outlives this call, so the earlier action is dropped before the new one is
    // added; otherwise one tap could run several.
    m_editingControl->removeTarget(nullptr, UIControlEventAllEvents);
    m_editingControl->addAction([controlAction = std::move(controlAction)](const auto&) { controlAction(); },
                                UIControlEventTouchUpInside);
    m_editingControl->setHidden(!m_editing);
    setNeedsLayout();
}

// Removes any earlier button first, so at most one exists. Laying out at once gives the button and
// the shifted content their frames before this returns.
void UITableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> action) {
    hideDeleteConfirmation();
    m_deleteButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_deleteButton->setBackgroundColor(cellColour(255, 59, 48));
    m_deleteButton->setTitle(title, UIControlStateNormal);
    m_deleteButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_deleteButton->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_deleteButton->addAction([action = std::move(action)](const auto&) { action(); },
                              UIControlEventTouchUpInside);
    addSubview(m_deleteButton);
    // The button was added last and would otherwise cover the separator.
    bringSubviewToFront(m_separator);
    setNeedsLayout();
    layoutIfNeeded();
}

void UITableViewCell::hideDeleteConfirmation() {
    if (!m_deleteButton)
        return;
    m_deleteButton->removeFromSuperview();
    m_deleteButton.reset();
    setNeedsLayout();
}

// Width taken from the content's right side: the accessory, its outer margin and a 10 point gap.
// An arrow takes 8 + 15 + 10 = 33, leaving 287 of a 320 wide row. A custom view takes precedence
// over the type.
CGFloat UITableViewCell::accessoryWidth() const {
    if (m_accessoryView)
        return m_accessoryView->frame().size.width + CellMargin + 10;
    if (m_accessoryType == UITableViewCellAccessoryNone)
        return 0;
    return AccessoryGlyph::sizeFor(m_accessoryType).width + CellMargin + 10;
}

void UITableViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect b = bounds();
    CGFloat left = m_editing && m_editingStyle != UITableViewCellEditingStyleNone ? EditingControlWidth : 0;
    CGFloat deleteWidth = 0;
    if (m_deleteButton) {
        CGFloat titleWidth = m_deleteButton->sizeThatFits(CGSizeZero).width;
        // Rounded up so a fractional title width isn't cut. A 60.3 wide title needs 61 + 30 = 91,
        // while a 40 wide one needs 70 and gets the minimum of 82.
        deleteWidth = std::max(DeleteButtonMinimumWidth, std::ceil(titleWidth) + 2 * CellMargin);
        m_deleteButton->setFrame(CGRectMake(b.size.width - deleteWidth, 0, deleteWidth, b.size.height));
    }
    CGFloat accessory = accessoryWidth();
    // The delete button shifts the content without narrowing it, so the text isn't laid out to a
    // new width. In a 320 wide row with no accessory and an 82 wide button, the content runs from
    // -82 to 238, exactly where the button starts.
    CGRect content = CGRectMake(left - deleteWidth, 0, b.size.width - left - accessory, b.size.height);
    m_contentView->setFrame(content);
    if (m_editingControl)
        m_editingControl->setFrame(CGRectMake(8, (b.size.height - 22) / 2, 22, 22));

    std::shared_ptr<UIView> accessoryView = m_accessoryView ? m_accessoryView : m_builtInAccessory;
    if (accessoryView) {
        CGSize size =
            m_accessoryView ? m_accessoryView->frame().size : AccessoryGlyph::sizeFor(m_accessoryType);
        accessoryView->setFrame(CGRectMake(b.size.width - CellMargin - size.width - deleteWidth,
                                           (b.size.height - size.height) / 2, size.width, size.height));
        // Hidden in edit mode or beside a delete button, though accessoryWidth still reserves its
        // space.
        accessoryView->setHidden(m_deleteButton != nullptr || m_editing);
    }
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);

    UIEdgeInsets inset = m_separatorInset.value_or(m_tableSeparatorInset);
    // In a 44 high, 320 wide row with a left inset of 15, the line starts at x 15, y 43.5 and is
    // 305 wide. Insets wider than the row give zero width, not a negative one.
    m_separator->setFrame(CGRectMake(inset.left, b.size.height - SeparatorThickness,
                                     std::max<CGFloat>(0, b.size.width - inset.left - inset.right),
                                     SeparatorThickness));
    // Has to follow the content view's setFrame above, because it reads the bounds that call
    // produced.
    layoutBuiltInStyle(m_contentView->bounds());
}

// Works in the content view's coordinates and places only views that already exist, so it never
// creates a label. An image view without an image takes no space.
void UITableViewCell::layoutBuiltInStyle(CGRect content) {
    CGFloat x = CellMargin;
    if (m_imageView && m_imageView->image()) {
        CGSize size = UIImageDrawing::sizeOf(m_imageView->image().get());
        size.height = std::min(size.height, content.size.height);
        m_imageView->setFrame(
            CGRectMake(CellMargin, (content.size.height - size.height) / 2, size.width, size.height));
        // Text starts one margin after the image: a 29 wide image puts it at 15 + 29 + 15 = 59
        // instead of 15.
        x = CellMargin + size.width + CellMargin;
    }
    CGFloat width = std::max<CGFloat>(0, content.size.width - x - CellMargin);
    CGFloat height = content.size.height;
    switch (m_style) {
    case UITableViewCellStyleSubtitle: {
        if (!m_textLabel)
            break;
        CGFloat textHeight = TextMeasurer::shared().lineHeight(m_textLabel->font());
        // An empty detail counts as zero height, so the text is centred alone. With line heights
        // of 20 and 15 in a 44 high row, the text starts at 4.5 and the detail at 24.5; without
        // detail text, the text starts at 12.
        CGFloat detailHeight = m_detailTextLabel && !m_detailTextLabel->text().empty()
                                   ? TextMeasurer::shared().lineHeight(m_detailTextLabel->font())
                                   : 0;
        CGFloat top = (height - textHeight - detailHeight) / 2;
        m_textLabel->setFrame(CGRectMake(x, top, width, textHeight));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(CGRectMake(x, top + textHeight, width, detailHeight));
        break;
    }
    case UITableViewCellStyleValue1: {
        CGFloat detailWidth = 0;
        if (m_detailTextLabel) {
            // The detail is measured first and the text gets what remains, less an 8 point gap.
            // With 290 available and a 50 wide detail, the text gets 232; a detail that fills the
            // width leaves the text none.
            detailWidth = std::min(width, std::ceil(m_detailTextLabel->sizeThatFits(CGSizeZero).width));
            m_detailTextLabel->setFrame(CGRectMake(x + width - detailWidth, 0, detailWidth, height));
        }
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, 0, std::max<CGFloat>(0, width - detailWidth - 8), height));
        break;
    }
    case UITableViewCellStyleValue2: {
        // A fixed caption column lines up the details of different rows. With x at 15, the detail
        // starts at 15 + 67 + 6 = 88.
        CGFloat captionWidth = 67;
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, 0, captionWidth, height));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(
                CGRectMake(x + captionWidth + 6, 0, std::max<CGFloat>(0, width - captionWidth - 6), height));
        break;
    }
    default:
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, 0, width, height));
        break;
    }
}
