/*
 * Builds the views of a notice row, fills them from an RQMessage and sizes them to its texts. The
 * layout block creates the views once with provisional frames; setObject later puts in the texts
 * and asks for a layout pass, and layoutSubviews places everything from the measured text heights.
 * The static height methods do the same sum without a cell, so a table can ask for the height
 * first. Both sides share the constants, fonts and textHeight below, and a change to one side
 * needs the same change in the other. Taps go to selectAction and gotoDetailViewAction.
 */
#include "Account/MessageCell.h"

#include "Api/RQMessage.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+WBFrame.h"

namespace {

// Where the white box starts below the time, and the title inside it.
constexpr CGFloat WrapTop = 35;
// These distances are used twice, in calulateHeightWithtObject as a sum and in the views' frames
// as positions. With a title 20 high and a text 40 high, the box is 10 + 20 + 12 + 40 + 12 = 94
// high, or 138 with the detail row.
constexpr CGFloat TitleTop = 10;
constexpr CGFloat Gap = 12;
constexpr CGFloat DetailHeight = 44;
constexpr CGFloat BottomMargin = 5;
constexpr CGFloat SelectWidth = 40;

CGFloat screenWidth() {
    return UIScreen::mainScreen()->bounds().size.width;
}

// The title and content fonts serve both the labels and the height sum. A label given another font
// would no longer fit the row height worked out for it.
UIFont titleFont() {
    return UIFont::systemFontOfSize(16 * screenScaleFactor());
}
UIFont contentFont() {
    return UIFont::systemFontOfSize(13 * screenScaleFactor());
}

// The height of a text in a font at a width, with as many lines as it needs.
CGFloat textHeight(const Value& text, const UIFont& font, CGFloat width) {
    // A missing text counts as empty and takes no height, though the gaps around it stay in the
    // row height.
    std::string string = text.str().value_or("");
    if (string.empty())
        return 0;
    return TextMeasurer::shared().measure(string, font, CGSizeMake(width, CGFLOAT_MAX_VALUE), 0).height;
}

// Zero lines with word wrapping lets a label draw as many lines as textHeight measured. The
// one-line labels set their own limit afterwards.
std::shared_ptr<UILabel> label(const UIFont& font, const UIColor& colour) {
    auto result = UILabel::create();
    result->setFont(font);
    result->setTextColor(colour);
    result->setNumberOfLines(0);
    result->setLineBreakMode(NSLineBreakByWordWrapping);
    return result;
}

// The views of a notice row; MessageCell::layoutSubviews sizes them for the notice.
UINibRegistration messageCellLayout(MessageCell::ReuseIdentifier, [](UINibContext& context) {
    // The heights of 150 and the text frames are provisional, as layoutSubviews replaces them once
    // a notice is set. The horizontal insets do count: they must agree with the 26, 50, 29 and 22
    // subtracted there and in layoutDetailView.
    const CGFloat width = screenWidth();
    const UIColor background(240 / 255.0, 240 / 255.0, 240 / 255.0);
    auto cell =
        UITableViewCell::makeCell<MessageCell>(UITableViewCellStyleDefault, MessageCell::ReuseIdentifier);
    cell->setFrame(CGRectMake(0, 0, width, 150));
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->setBackgroundColor(background);
    cell->contentView()->setBackgroundColor(background);
    cell->contentView()->setClipsToBounds(true);

    auto select = UIButton::buttonWithType(UIButtonTypeCustom);
    select->setFrame(CGRectMake(0, 0, SelectWidth, 150));
    select->setImage(UIImage::imageNamed("message_select_normal"), UIControlStateNormal);
    select->setImage(UIImage::imageNamed("message_select_selected"), UIControlStateSelected);
    select->setHidden(true);
    select->addTarget(cell, &MessageCell::selectAction, UIControlEventTouchUpInside);
    // The cell's outlets are weak pointers, so it is the view tree that keeps these views alive.
    // Each view is therefore added to its parent as well as stored in its outlet.
    cell->contentView()->addSubview(select);
    cell->selectBtn = context.outlet("selectBtn", select);

    auto msg = UIView::create(CGRectMake(0, 0, width, 150));
    cell->contentView()->addSubview(msg);
    cell->msgView = context.outlet("msgView", msg);

    auto time = label(UIFont::systemFontOfSize(12), UIColor(0.55, 0.55, 0.55));
    time->setFrame(CGRectMake(13, 10, width - 26, 20));
    time->setNumberOfLines(1);
    time->setTextAlignment(NSTextAlignmentCenter);
    msg->addSubview(time);
    cell->timeL = context.outlet("timeL", time);

    auto wrap = UIView::create(CGRectMake(13, WrapTop, width - 26, 100));
    wrap->setBackgroundColor(UIColor::whiteColor());
    wrap->layer().setCornerRadius(5);
    wrap->setClipsToBounds(true);
    msg->addSubview(wrap);
    cell->wrapView = context.outlet("wrapView", wrap);

    auto title = label(titleFont(), UIColor(0.15, 0.15, 0.15));
    title->setFrame(CGRectMake(12, TitleTop, width - 50, 20));
    wrap->addSubview(title);
    cell->titleL = context.outlet("titleL", title);

    auto content = label(contentFont(), UIColor(0.45, 0.45, 0.45));
    content->setFrame(CGRectMake(12, 42, width - 50, 20));
    wrap->addSubview(content);
    cell->contentL = context.outlet("contentL", content);

    auto detail = UIView::create(CGRectMake(0, 70, width - 26, DetailHeight));
    wrap->addSubview(detail);
    cell->detailView = context.outlet("detailView", detail);
    auto hairline = UIImageView::create(CGRectMake(0, 0, width - 26, 0.5));
    hairline->setImage(UIImage::imageNamed("message_line"));
    detail->addSubview(hairline);
    cell->line = context.outlet("line", hairline);
    auto caption = label(UIFont::systemFontOfSize(14), UIColor(0.2, 0.2, 0.2));
    caption->setFrame(CGRectMake(12, 0, 120, DetailHeight));
    caption->setNumberOfLines(1);
    caption->setText("查看详情");
    detail->addSubview(caption);
    // The button covers the whole row, over its caption and arrow.
    auto open = UIButton::buttonWithType(UIButtonTypeCustom);
    open->setFrame(CGRectMake(0, 0, width - 26, DetailHeight));
    open->addTarget(cell, &MessageCell::gotoDetailViewAction, UIControlEventTouchUpInside);
    // The arrow starts 22 from the right edge of the detail row, which is itself 26 narrower than
    // the screen. layoutDetailView keeps the same 22 when the row narrows.
    auto chevron = UIImageView::create(CGRectMake(width - 26 - 22, (DetailHeight - 16) / 2, 12, 16));
    chevron->setImage(UIImage::imageNamed("message_detail_arrow"));
    detail->addSubview(chevron);
    cell->arrow = context.outlet("arrow", chevron);
    detail->addSubview(open);
    cell->DetailBtn = context.outlet("DetailBtn", open);

    // The dot is 8 wide and starts 29 from the container's right edge, so it ends 21 from it. The
    // box ends 13 from that edge, which leaves the dot 8 inside the box's right side and 8 below
    // its top.
    auto dot = UIImageView::create(CGRectMake(width - 29, WrapTop + 8, 8, 8));
    dot->setImage(UIImage::imageNamed("message_unread_point"));
    msg->addSubview(dot);
    cell->pointV = context.outlet("pointV", dot);

    context.addTopLevelObject(cell);
});

} // namespace

// The name must equal the one the layout block is registered under; both use ReuseIdentifier.
std::shared_ptr<UINib> MessageCell::nib() {
    return UINib::nibWithNibName(ReuseIdentifier);
}

// This one test decides the row height, whether the detail row shows, and which unread list
// MyMessageVC puts a notice in. A type of 1 means no detail row; 0 or 2 means there is one.
bool MessageCell::hasDetail(const RQMessage& notice) {
    return notice.type.intValue() != 1;
}

CGFloat MessageCell::calulateHeightWithtObject(const RQMessage& notice) {
    return calulateHeightWithtObject(notice, false);
}

// On a screen 320 wide this gives 320 normally and 280 in edit mode.
CGFloat MessageCell::cardAreaWidth(bool editing) {
    return screenWidth() - (editing ? SelectWidth : 0);
}

CGFloat MessageCell::calulateHeightWithtObject(const RQMessage& notice, bool editing) {
    // The box is inset 13 on both sides and its labels a further 12, together 50. At a screen
    // width of 320 the texts wrap at 270, or at 230 in edit mode.
    const CGFloat w = cardAreaWidth(editing) - 50;
    CGFloat t = textHeight(notice.title, titleFont(), w);
    CGFloat c = textHeight(notice.contents, contentFont(), w);
    // With a title 20 high and a text 40 high this is 129. The detail row makes it 173 and the
    // bottom margin 178; without a detail row the result is 134.
    CGFloat height = t + WrapTop + TitleTop + Gap + c + Gap;
    if (hasDetail(notice))
        height += DetailHeight;
    return height + BottomMargin;
}

// A null notice leaves the old texts in place and stops layoutSubviews from arranging the row. The
// frames depend on the texts, hence the layout request at the end. editorEnable is a plain field
// that requests no layout itself, so set it before calling this.
void MessageCell::setObject(std::shared_ptr<RQMessage> notice) {
    m_object = std::move(notice);
    if (!m_object)
        return;
    if (auto label = timeL.lock())
        label->setText(m_object->createTime.str().value_or(""));
    if (auto label = titleL.lock())
        label->setText(m_object->title.str().value_or(""));
    if (auto label = contentL.lock())
        label->setText(m_object->contents.str().value_or(""));
    if (auto dot = pointV.lock())
        dot->setHidden(m_object->isReaded);
    setNeedsLayout();
}

void MessageCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    if (!m_object)
        return;
    auto msg = msgView.lock();
    auto time = timeL.lock();
    auto wrap = wrapView.lock();
    auto title = titleL.lock();
    auto content = contentL.lock();
    auto detail = detailView.lock();
    auto select = selectBtn.lock();
    if (!msg || !time || !wrap || !title || !content || !detail || !select)
        return;
    // In edit mode the select button takes the left of the row, so the notice narrows
    // to the rest of it: sliding a full-width card would push its right edge off screen.
    const CGFloat width = cardAreaWidth(editorEnable);
    // The height must be taken with the same edit mode as the table's row height, or the card and
    // its row would differ.
    const CGFloat rowHeight = calulateHeightWithtObject(*m_object, editorEnable);

    WBFrame::setWidth(*msg, width);
    WBFrame::setHeight(*msg, rowHeight);
    WBFrame::setWidth(*time, width - 26);
    WBFrame::setWidth(*wrap, width - 26);
    // The detail row copies the box's width, so the box has to be resized first.
    WBFrame::setWidth(*detail, WBFrame::width(*wrap));

    // The order matters from here on: each view is placed from the bottom of the one above, so the
    // title's height comes before the content's position, and the content's height before the
    // detail row or the end of the box.
    WBFrame::setWidth(*title, width - 50);
    WBFrame::setHeight(*title, textHeight(m_object->title, title->font(), width - 50));
    WBFrame::setWidth(*content, width - 50);
    WBFrame::setHeight(*content, textHeight(m_object->contents, content->font(), width - 50));
    WBFrame::setY(*content, WBFrame::bottom(*title) + Gap);

    if (hasDetail(*m_object)) {
        WBFrame::setY(*detail, WBFrame::bottom(*content) + Gap);
        detail->setHidden(false);
        WBFrame::setHeight(*wrap, WBFrame::bottom(*detail));
    } else {
        detail->setHidden(true);
        WBFrame::setHeight(*wrap, WBFrame::bottom(*content) + Gap);
    }
    // This reads the detail row's new width, so it has to follow the resizing above.
    layoutDetailView();

    if (editorEnable) {
        select->setHidden(false);
        WBFrame::setHeight(*select, rowHeight);
        CGFloat slid = WBFrame::width(*select);
        // Only the horizontal position is animated; the sizes above are already final. The
        // container slides by the button's width of 40 and, being 40 narrower, still ends at the
        // screen's right edge.
        UIView::animateWithDuration(0.25, [msg, slid] { WBFrame::setX(*msg, slid); });
    } else {
        select->setHidden(true);
        UIView::animateWithDuration(0.25, [msg] { WBFrame::setX(*msg, 0); });
    }
    // The selection lives in the notice, so a reused cell shows the state of the notice it now
    // holds.
    select->setSelected(m_object->isSelected);
    // The dot rides in the notice's container, at the card's top right corner.
    if (auto dot = pointV.lock())
        WBFrame::setX(*dot, width - 29);
}

void MessageCell::layoutDetailView() {
    auto detail = detailView.lock();
    if (!detail)
        return;
    const CGFloat width = WBFrame::width(*detail);
    if (auto hairline = line.lock())
        WBFrame::setWidth(*hairline, width);
    if (auto button = DetailBtn.lock())
        WBFrame::setWidth(*button, width);
    if (auto chevron = arrow.lock())
        WBFrame::setX(*chevron, width - 22);
}

void MessageCell::selectAction(const std::shared_ptr<UIButton>& sender) {
    if (!sender)
        return;
    // The button flips first and the notice then copies its state, which keeps the two equal and
    // lets the choice outlast this cell's use for the row.
    sender->setSelected(!sender->isSelected());
    if (m_object)
        m_object->isSelected = sender->isSelected();
}

void MessageCell::gotoDetailViewAction(const std::shared_ptr<UIButton>&) {
    // The block may reload the table, which can hand this cell to another notice.
    auto notice = m_object;
    if (gotoDetailView && notice)
        gotoDetailView(notice);
}
