#pragma once

#include "Platform/Core/Calendar.h"
#include "Platform/Core/Date.h"
#include "Platform/UI/UIControl.h"
#include "Platform/UI/UIDisplayChanges.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class UILabel;

enum UIDatePickerMode : int {
    UIDatePickerModeTime = 0,
    UIDatePickerModeDate,
    UIDatePickerModeDateAndTime,
    UIDatePickerModeCountDownTimer,
};

// The wheels of a date picker, left to right.
enum class UIDatePickerComponent : int { Year = 0, Month, Day };

// UIDatePicker chooses a day on three wheels, year, month and day (in the Gregorian
// calendar of the device's time zone), keeping the time of day of its date. Its date
// always lies within its minimum and maximum dates: setting either limit, or a date
// beyond them, moves the date to the limit. A finger dragging a wheel up or down turns
// it one row per row height moved, and a tap on a row above or below the middle turns
// that row to the middle; when the wheel settles the day is cut to the length of its
// month, the date is held within the limits and the control sends its value-changed
// event. Code that sets the date sends no event. Only the date mode has
// wheels of its own; the other modes show the same three. Main thread only.
class UIDatePicker : public UIControl {
  public:
    static constexpr CGFloat RowHeight = 36;
    static constexpr CGFloat DefaultHeight = 216;

    static std::shared_ptr<UIDatePicker> create(CGRect frame = CGRectZero) {
        return make<UIDatePicker>(frame);
    }
    UIDatePicker();
    void initWithFrame(CGRect frame) override;

    UIDatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(UIDatePickerMode mode) { setDrawn(m_mode, mode); }
    Date date() const { return m_date; }
    void setDate(Date date) { setDate(date, false); }
    void setDate(Date date, bool animated);
    const std::optional<Date>& minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<Date> date);
    const std::optional<Date>& maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<Date> date);

    // The wheels' values for the date: year, month (1 to 12), day.
    DateComponents components() const;
    // Turns one wheel by `rows` (down the list for positive rows) as a finger does, then
    // lets it settle.
    void spin(UIDatePickerComponent component, int rows);
    // Where a wheel lies in the picker, and the wheel at a point of the bounds.
    CGRect frameOfComponent(UIDatePickerComponent component) const;
    std::optional<UIDatePickerComponent> componentAtPoint(CGPoint point) const;

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

  private:
    static constexpr int VisibleRows = 5;
    Date clamped(Date date) const;
    void updateWheels();

    UIDatePickerMode m_mode = UIDatePickerModeDateAndTime;
    Date m_date;
    std::optional<Date> m_minimumDate;
    std::optional<Date> m_maximumDate;
    // The labels of each wheel's visible rows, the middle one the chosen value.
    std::array<std::vector<std::shared_ptr<UILabel>>, 3> m_rows;
    std::shared_ptr<UIView> m_selectionBand;
    int m_touchColumn = -1;
    CGPoint m_touchStart;
};
