/*
 * Shows a date on three wheels of five labels each and changes it by touch. touchesBegan remembers
 * the start point and the wheel, touchesEnded turns the distance into a number of rows, and spin
 * applies them, clamps the date, refreshes the labels and sends value changed. updateWheels
 * rewrites the labels from m_date and the limits, so a change to any of these has to be followed
 * by a call to it. The touch methods replace those of UIControl without calling them, so they send
 * no touch events and leave tracking off.
 */
#include "Platform/UI/UIDatePicker.h"

#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the picker's width each wheel takes.
constexpr double ColumnShares[] = {0.4, 0.3, 0.3};
// Indexed by column, as ColumnShares is, so both have to keep the order of UIDatePickerComponent.
constexpr const char* Units[] = {"年", "月", "日"};

int daysInMonth(const Calendar& calendar, int year, int month) {
    // Day 0 of the next month is the last day of this one.
    return calendar.components(calendar.date(year, month + 1, 0, 12)).day;
}

} // namespace

UIDatePicker::UIDatePicker() : m_date(Date::now()) {
    setBackgroundColor(UIColor::whiteColor());
}

void UIDatePicker::initWithFrame(CGRect frame) {
    UIControl::initWithFrame(frame);
    m_selectionBand = UIView::create();
    m_selectionBand->setBackgroundColor(UIColor::colorWithWhite(0.5, 0.12));
    m_selectionBand->setUserInteractionEnabled(false);
    addSubview(m_selectionBand);
    // updateWheels reads the rows by index unchecked, so all labels must exist before it runs.
    // They are added after the band and so lie over it.
    for (auto& column : m_rows) {
        for (int row = 0; row < VisibleRows; ++row) {
            auto label = UILabel::create();
            label->setTextAlignment(NSTextAlignmentCenter);
            label->setFont(UIFont::systemFontOfSize(row == VisibleRows / 2 ? 21 : 17));
            addSubview(label);
            column.push_back(label);
        }
    }
    updateWheels();
}

Date UIDatePicker::clamped(Date date) const {
    // The minimum is checked last and so wins if the two limits cross.
    if (m_maximumDate && date > *m_maximumDate)
        date = *m_maximumDate;
    if (m_minimumDate && date < *m_minimumDate)
        date = *m_minimumDate;
    return date;
}

void UIDatePicker::setDate(Date date, bool) {
    setDrawn(m_date, clamped(date));
    updateWheels();
}

void UIDatePicker::setMinimumDate(std::optional<Date> date) {
    setDrawn(m_minimumDate, date);
    setDrawn(m_date, clamped(m_date));
    updateWheels();
}

void UIDatePicker::setMaximumDate(std::optional<Date> date) {
    setDrawn(m_maximumDate, date);
    setDrawn(m_date, clamped(m_date));
    updateWheels();
}

DateComponents UIDatePicker::components() const {
    return Calendar::gregorian().components(m_date);
}

void UIDatePicker::spin(UIDatePickerComponent component, int rows) {
    Calendar calendar = Calendar::gregorian();
    DateComponents c = calendar.components(m_date);
    switch (component) {
    case UIDatePickerComponent::Year:
        c.year += rows;
        break;
    case UIDatePickerComponent::Month:
        // The month wheel goes round: December is followed by January of the same year.
        c.month = ((c.month - 1 + rows) % 12 + 12) % 12 + 1;
        break;
    case UIDatePickerComponent::Day: {
        int days = daysInMonth(calendar, c.year, c.month);
        // In C++ % keeps the sign, so the length is added before the second %: day 1 turned by -1
        // in a 30-day month gives -1, then 29, then day 30.
        c.day = ((c.day - 1 + rows) % days + days) % days + 1;
        break;
    }
    }
    // Turning the year or month wheel can leave a day the new month lacks: 31 January turned one
    // month on becomes 28 or 29 February.
    c.day = std::min(c.day, daysInMonth(calendar, c.year, c.month));
    double seconds = c.second + c.nanosecond / 1e9;
    m_date = clamped(calendar.date(c.year, c.month, c.day, c.hour, c.minute, seconds));
    updateWheels();
    // NOTE: We keep ourselves: an action may take the picker off the screen.
    auto self = sharedAs<UIDatePicker>();
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIDatePicker::updateWheels() {
    Calendar calendar = Calendar::gregorian();
    DateComponents c = calendar.components(m_date);
    int days = daysInMonth(calendar, c.year, c.month);
    std::optional<DateComponents> low, high;
    if (m_minimumDate)
        low = calendar.components(*m_minimumDate);
    if (m_maximumDate)
        high = calendar.components(*m_maximumDate);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < VisibleRows; ++row) {
            int offset = row - VisibleRows / 2;
            int value = 0;
            bool reachable = true;
            if (column == 0) {
                value = c.year + offset;
                // Only years are checked against the limits; month and day rows keep reachable
                // true.
                reachable = (!low || value >= low->year) && (!high || value <= high->year);
            } else if (column == 1) {
                value = ((c.month - 1 + offset) % 12 + 12) % 12 + 1;
            } else {
                value = ((c.day - 1 + offset) % days + days) % days + 1;
            }
            auto& label = m_rows[static_cast<size_t>(column)][static_cast<size_t>(row)];
            label->setText(std::to_string(value) + Units[column]);
            UIColor colour = offset == 0 ? UIColor::blackColor() : UIColor::grayColor();
            label->setTextColor(reachable ? colour : UIColor::lightGrayColor());
        }
    }
}

CGRect UIDatePicker::frameOfComponent(UIDatePickerComponent component) const {
    int column = static_cast<int>(component);
    CGRect b = bounds();
    CGFloat x = 0;
    // At a width of 320 the wheels start at 0, 128 and 224.
    for (int i = 0; i < column; ++i)
        x += b.size.width * ColumnShares[i];
    return CGRectMake(x, 0, b.size.width * ColumnShares[column], b.size.height);
}

std::optional<UIDatePickerComponent> UIDatePicker::componentAtPoint(CGPoint point) const {
    for (int column = 0; column < 3; ++column) {
        auto component = static_cast<UIDatePickerComponent>(column);
        if (frameOfComponent(component).contains(point))
            return component;
    }
    return std::nullopt;
}

void UIDatePicker::layoutSubviews() {
    UIControl::layoutSubviews();
    CGRect b = bounds();
    CGFloat middle = b.size.height / 2;
    m_selectionBand->setFrame(CGRectMake(0, middle - RowHeight / 2, b.size.width, RowHeight));
    for (int column = 0; column < 3; ++column) {
        CGRect frame = frameOfComponent(static_cast<UIDatePickerComponent>(column));
        for (int row = 0; row < VisibleRows; ++row) {
            // With a height of 216 the middle is 108, so the rows start at 18, 54, 90, 126 and
            // 162, and row 2 lies on the band.
            CGFloat y = middle + (row - VisibleRows / 2) * RowHeight - RowHeight / 2;
            m_rows[static_cast<size_t>(column)][static_cast<size_t>(row)]->setFrame(
                CGRectMake(frame.origin.x, y, frame.size.width, RowHeight));
        }
    }
}

void UIDatePicker::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (touches.empty())
        return;
    m_touchStart = touches.front()->locationInView(sharedAs<UIView>());
    auto component = componentAtPoint(m_touchStart);
    m_touchColumn = component ? static_cast<int>(*component) : -1;
}

void UIDatePicker::touchesMoved(const UITouchSet&, UIEvent*) {}

void UIDatePicker::touchesEnded(const UITouchSet& touches, UIEvent*) {
    if (touches.empty() || m_touchColumn < 0)
        return;
    CGPoint end = touches.front()->locationInView(sharedAs<UIView>());
    // Dragging up brings later values to the middle; a tap brings the row it touched.
    int rows = static_cast<int>(std::lround((m_touchStart.y - end.y) / RowHeight));
    // Less than half a row of movement counts as a tap. At a height of 216, a tap at y 144 gives
    // (144 - 108) / 36 = 1, the row below the middle. The clamp holds taps beyond the outer rows
    // to two, and a tap on the middle row gives 0, so nothing turns.
    if (rows == 0)
        rows = std::clamp(static_cast<int>(std::lround((end.y - bounds().size.height / 2) / RowHeight)),
                          -VisibleRows / 2, VisibleRows / 2);
    // The column is cleared before spin because the actions spin runs may free the picker; no
    // member may be touched after that call.
    int column = m_touchColumn;
    m_touchColumn = -1;
    if (rows != 0)
        spin(static_cast<UIDatePickerComponent>(column), rows);
}

void UIDatePicker::touchesCancelled(const UITouchSet&, UIEvent*) {
    m_touchColumn = -1;
}
