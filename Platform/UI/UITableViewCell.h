#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImageView;
class UILabel;

enum UITableViewCellStyle : int {
    UITableViewCellStyleDefault = 0, // an image and a text on the left
    UITableViewCellStyleValue1,      // a text on the left, a grey detail on the right
    UITableViewCellStyleValue2,      // a small blue text, then a detail
    UITableViewCellStyleSubtitle,    // a text with a smaller grey detail below it
};

enum UITableViewCellAccessoryType : int {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator,
    UITableViewCellAccessoryDetailDisclosureButton,
    UITableViewCellAccessoryCheckmark,
    UITableViewCellAccessoryDetailButton,
};

enum UITableViewCellSelectionStyle : int {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue,
    UITableViewCellSelectionStyleGray,
    UITableViewCellSelectionStyleDefault,
};

enum UITableViewCellEditingStyle : int {
    UITableViewCellEditingStyleNone = 0,
    UITableViewCellEditingStyleDelete,
    UITableViewCellEditingStyleInsert,
};

// UITableViewCell is one row of a table. Its contents go into the content view, which
// leaves room at the right for the accessory (an arrow, a check mark, or a view of its
// own) and moves aside for the editing control in edit mode and for the delete button
// a swipe reveals. The built-in styles lay out a text label, a detail label and an
// image view in the content view; a cell from a layout builder uses its own subviews.
// A selected or highlighted cell shows its selected background unless its selection
// style is none. A line at its bottom edge separates it from the next row.
//
// A cell is made with create() (or makeCell<T>() for a subclass), which runs
// initWithStyle after the view exists. The table sets its frame and tells it when it is
// reused (prepareForReuse). Main thread only.
class UITableViewCell : public UIView {
  public:
    static constexpr CGFloat DefaultHeight = 44;
    static constexpr CGFloat DefaultSeparatorInset = 15;

    template <class T = UITableViewCell>
    static std::shared_ptr<T> makeCell(UITableViewCellStyle style, std::string reuseIdentifier) {
        auto cell = make<T>(CGRectMake(0, 0, 320, DefaultHeight));
        cell->initWithStyle(style, std::move(reuseIdentifier));
        return cell;
    }
    static std::shared_ptr<UITableViewCell> create(UITableViewCellStyle style = UITableViewCellStyleDefault,
                                                   std::string reuseIdentifier = {}) {
        return makeCell<UITableViewCell>(style, std::move(reuseIdentifier));
    }
    UITableViewCell();
    // Builds the content view and the separator; a cell made without make() has none.
    void initWithFrame(CGRect frame) override;
    // Called by makeCell after initWithFrame; subclasses that override it call the base
    // first.
    virtual void initWithStyle(UITableViewCellStyle style, std::string reuseIdentifier);
    ~UITableViewCell() override;

    UITableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Before the table hands the cell out again: it leaves edit mode, selection,
    // highlight and a shown delete button behind.
    virtual void prepareForReuse();

    std::shared_ptr<UIView> contentView() const { return m_contentView; }
    // Made on first use; every style has a text label and an image view.
    std::shared_ptr<UILabel> textLabel();
    // Null for the default style.
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    std::shared_ptr<UIView> accessoryView() const { return m_accessoryView; }
    // A view of its own in place of the accessory type's.
    void setAccessoryView(std::shared_ptr<UIView> view);

    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style) { setDrawn(m_selectionStyle, style); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    std::shared_ptr<UIView> backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    // Shown behind the content while selected; a light grey view unless set.
    std::shared_ptr<UIView> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    // The separator's insets; unset, the table's apply.
    std::optional<UIEdgeInsets> separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(std::optional<UIEdgeInsets> insets);
    UIEdgeInsets layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(UIEdgeInsets margins) { setDrawn(m_layoutMargins, margins); }
    bool preservesSuperviewLayoutMargins() const { return m_preservesSuperviewLayoutMargins; }
    void setPreservesSuperviewLayoutMargins(bool preserves) {
        setDrawn(m_preservesSuperviewLayoutMargins, preserves);
    }

    // Edit mode: the editing control at the left (for the delete style) pushes the
    // content right.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    UITableViewCellEditingStyle editingStyle() const { return m_editingStyle; }
    std::shared_ptr<UIButton> editingControl() const { return m_editingControl; }

    // The delete button at the right edge, which slides the content left. Shown by the
    // table (after a swipe or a tap on the editing control); pressing it runs `action`.
    bool showingDeleteConfirmation() const { return m_deleteButton != nullptr; }
    std::shared_ptr<UIButton> deleteConfirmationButton() const { return m_deleteButton; }

    void layoutSubviews() override;

  private:
    friend class UITableView;
    // Set by the table as it lays the cell out.
    void setEditingStyle(UITableViewCellEditingStyle style, std::function<void()> controlAction);
    void showDeleteConfirmation(const std::string& title, std::function<void()> action);
    void hideDeleteConfirmation();
    void setSeparator(bool shown, UIEdgeInsets tableInsets, const UIColor& color);
    void updateSelectionLook();
    CGFloat accessoryWidth() const;
    void layoutBuiltInStyle(CGRect content);

    UITableViewCellStyle m_style = UITableViewCellStyleDefault;
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UILabel> m_detailTextLabel;
    std::shared_ptr<UIImageView> m_imageView;
    UITableViewCellAccessoryType m_accessoryType = UITableViewCellAccessoryNone;
    std::shared_ptr<UIView> m_accessoryView;
    std::shared_ptr<UIView> m_builtInAccessory;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyleDefault;
    bool m_selected = false;
    bool m_highlighted = false;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    std::optional<UIEdgeInsets> m_separatorInset;
    UIEdgeInsets m_tableSeparatorInset = UIEdgeInsetsMake(0, DefaultSeparatorInset, 0, 0);
    UIEdgeInsets m_layoutMargins = UIEdgeInsetsMake(8, 15, 8, 15);
    bool m_preservesSuperviewLayoutMargins = false;
    std::shared_ptr<UIView> m_separator;
    bool m_editing = false;
    UITableViewCellEditingStyle m_editingStyle = UITableViewCellEditingStyleNone;
    std::shared_ptr<UIButton> m_editingControl;
    std::shared_ptr<UIButton> m_deleteButton;
};
