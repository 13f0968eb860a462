/*
 * Lays out the valuation form in code and runs it from input to request. The layout block connects
 * the rows to the controller's handlers and fills its outlets, which viewDidLoad then uses to
 * attach the date picker. The two pushed pickers answer through the delegate methods, which keep
 * the chosen model and region in carBrand and zone; month and mileage exist only as the text of
 * their fields. freeValuation reads all four, checks them and posts the request, and its
 * completion empties the form before the history is pushed.
 */
#include "Queries/ValuationVC.h"

#include "Api/RQCarBrand.h"
#include "Api/RQProvsCity.h"
#include "Api/RQValuationSearch.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIToolbar.h"
#include "Queries/QueryFormStyle.h"
#include "Util/HUDView.h"
#include "Util/NSDate+DateStringIO.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+Orvel.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The form's interface file: the model and region rows open pickers, the month row
// brings up the date picker, the mileage is typed in 10,000 km.
UINibRegistration valuationLayout("ValuationVC", [](UINibContext& context) {
    using namespace QueryFormStyle;
    auto owner = context.ownerAs<ValuationVC>();
    const CGFloat width = 320;
    auto scroll = formScrollView(context, width);

    auto inputs = rowBlock(15, width, 4);
    scroll->addSubview(inputs);

    auto brand = pickerRow(*inputs, context, 0, width, ValuationVC::BrandPrompt, "brandRow");
    Orvel::setTarget(brand.tapView, owner, &ValuationVC::selecteCarBrand);
    owner->brandL = context.outlet("brandL", brand.label);
    auto zone = pickerRow(*inputs, context, 1, width, ValuationVC::ZonePrompt, "zoneRow");
    Orvel::setTarget(zone.tapView, owner, &ValuationVC::selectDrivePlace);
    owner->zoneL = context.outlet("zoneL", zone.label);

    // A tap on the row outside the field also has to open the date picker, so the row gets its own
    // target, registrationTimeSelect, which gives the field the focus.
    auto timeRow = tapRow(2, width);
    Orvel::setTarget(timeRow, owner, &ValuationVC::registrationTimeSelect);
    inputs->addSubview(timeRow);
    auto time = fieldRow(*inputs, 2, width, "上牌时间*", "请选择上牌时间", owner);
    owner->registrationTimeL = context.outlet("registrationTimeL", time.caption);
    time.field->setClearButtonMode(UITextFieldViewModeNever);
    owner->timeF = context.outlet("timeF", time.field);

    // The mileage field leaves room for its unit at the right.
    auto mile = fieldRow(*inputs, 3, width, "行驶里程*", "请输入行驶里程", owner);
    owner->mileageL = context.outlet("mileageL", mile.caption);
    CGRect mileFrame = mile.field->frame();
    mile.field->setFrame(CGRectMake(mileFrame.origin.x, RowHeight * 3, mileFrame.size.width - 50, RowHeight));
    mile.field->setKeyboardType(UIKeyboardTypeDecimalPad);
    mile.field->setClearButtonMode(UITextFieldViewModeNever);
    mile.field->addTarget(owner, &ValuationVC::mileFEditingChanged, UIControlEventEditingChanged);
    owner->mileF = context.outlet("mileF", mile.field);
    auto unit = UILabel::create(CGRectMake(width - Margin - 50, RowHeight * 3, 50, RowHeight));
    unit->setText("万公里");
    unit->setFont(UIFont::systemFontOfSize(15));
    unit->setTextColor(UIColor::grayColor());
    unit->setTextAlignment(NSTextAlignmentRight);
    // The flexible left margin keeps the unit at the right edge when the form is stretched beyond
    // the 320 points it is laid out in.
    unit->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    inputs->addSubview(unit);

    // The button's top is the block's offset of 15, plus its four rows, plus a gap of 30; a
    // further row has to be counted here too.
    auto submit =
        submitButton(CGRectMake(Margin, 15 + 4 * RowHeight + 30, width - 2 * Margin, 44), "免费估价");
    submit->addTarget(owner, &ValuationVC::freeValuation, UIControlEventTouchUpInside);
    scroll->addSubview(submit);
    context.outlet("valuationButton", submit);
});

// Pads with a zero, so 3 gives "03" and a month typed by the picker matches the "yyyy-MM" form
// used in didSelectedTime.
std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

void ValuationVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("查估价");
    setupRightButtonWithTitle("历史记录");
    CGFloat s = screenScaleFactor();
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;

    datePicker = UIDatePicker::create(CGRectMake(0, 0, width, UIDatePicker::DefaultHeight));
    datePicker->setDatePickerMode(UIDatePickerModeDate);
    // The upper limit is worked out once, while the view loads, and does not move on while the
    // form stays open.
    datePicker->setMaximumDate(Date::now().addingTimeInterval(MaximumDateMargin));
    datePicker->addTarget(sharedAs<ValuationVC>(), &ValuationVC::dateChanged, UIControlEventValueChanged);

    toolbar = UIToolbar::create(CGRectMake(0, 0, width, 44 * s));
    auto done = UIButton::buttonWithType(UIButtonTypeCustom);
    done->setFrame(CGRectMake(0, 0, 44 * s, 44 * s));
    done->setTitle("确定", UIControlStateNormal);
    done->setTitleColor(QueryFormStyle::accentColor(), UIControlStateNormal);
    done->titleLabel()->setFont(UIFont::systemFontOfSize(18 * s));
    done->addTarget(sharedAs<ValuationVC>(), &ValuationVC::didSelectedTime, UIControlEventTouchUpInside);
    // The flexible space takes up the free width and so pushes the button to the right end of the
    // bar.
    toolbar->setItems({UIBarButtonItem::createWithBarButtonSystemItem(UIBarButtonSystemItemFlexibleSpace),
                       UIBarButtonItem::createWithCustomView(done)});

    // With the picker as its input view, the field shows the picker instead of a keyboard as soon
    // as it gets the focus. Nothing else has to present or hide the picker.
    if (auto field = timeF.lock()) {
        field->setInputView(datePicker);
        field->setInputAccessoryView(toolbar);
    }
    QueryFormStyle::setLabelsStarTextRed({brandL, mileageL, registrationTimeL});
}

void ValuationVC::setLabelStarTextRed(UILabel& label) {
    QueryFormStyle::setLabelStarTextRed(label);
}

void ValuationVC::rightAction(const std::shared_ptr<UIControl>&) {
    QueryFormStyle::pushHistory(*this, 2);
}

// The choice comes back through selectedCarBrand, which also removes the picker. Without a
// navigation controller nothing is pushed and the new picker is simply dropped.
void ValuationVC::selecteCarBrand(const std::shared_ptr<UIView>&) {
    auto makes = OVBaseViewController::make<CarBrandVC>();
    makes->selectPageType = 1;
    makes->selectType = 0;
    makes->delegate = std::static_pointer_cast<CarBrandVCDelegate>(sharedAs<ValuationVC>());
    if (auto navigation = navigationController())
        navigation->pushViewController(makes, true);
}

// Must run after viewDidLoad, because it uses datePicker unchecked. The month is emptied since one
// chosen for the previous model could lie before the new model's year. With year "2015" the
// picker's earliest date becomes the start of 2015.
void ValuationVC::selectedCarBrand(const std::shared_ptr<RQCarBrand>& row) {
    carBrand = row;
    if (auto label = brandL.lock())
        label->setText(row->name.str().value_or(""));
    if (auto field = timeF.lock())
        field->setText("");
    if (auto year = row->year.str(); year && !year->empty())
        if (auto minimum = minimumDateForYear(*year)) {
            datePicker->setMinimumDate(*minimum);
            datePicker->setNeedsLayout();
        }
    popBackHere();
}

void ValuationVC::selectDrivePlace(const std::shared_ptr<UIView>&) {
    auto provinces = OVBaseViewController::make<SelectDriveZoneVC>();
    provinces->selectType = 0;
    provinces->delegate = sharedAs<ValuationVC>();
    if (auto navigation = navigationController())
        navigation->pushViewController(provinces, true);
}

// Unlike a new model, a new region leaves the month alone, as the picker's range does not depend
// on it.
void ValuationVC::selectedZone(const std::shared_ptr<RQProvsCity>& row) {
    zone = row;
    if (auto label = zoneL.lock())
        label->setText(row->name.str().value_or(""));
    popBackHere();
}

// Pops to this controller rather than by one level, so a picker that has pushed further pages of
// its own disappears in a single step.
void ValuationVC::popBackHere() {
    if (auto navigation = navigationController())
        navigation->popToViewController(sharedAs<ValuationVC>(), true);
}

void ValuationVC::registrationTimeSelect(const std::shared_ptr<UIView>&) {
    if (auto field = timeF.lock())
        field->becomeFirstResponder();
}

// Runs only when the picker's value changes, so opening it and leaving it untouched writes
// nothing. March 2015 becomes "2015-03"; the day is dropped.
void ValuationVC::dateChanged(const std::shared_ptr<UIControl>&) {
    DateComponents chosen = datePicker->components();
    if (auto field = timeF.lock())
        field->setText(std::to_string(chosen.year) + "-" + twoDigits(chosen.month));
}

void ValuationVC::didSelectedTime(const std::shared_ptr<UIControl>&) {
    auto field = timeF.lock();
    if (!field)
        return;
    // An empty field here means that the picker was not moved, so the current month is taken. A
    // month already in the field is kept.
    if (field->text().empty())
        field->setText(DateStringIO::toString(Date::now(), "yyyy-MM"));
    field->resignFirstResponder();
}

// Keeps the first three characters: "9.8" and "100" stay, while "12.5" is cut to "12.", which
// isAcceptableMileage still accepts as 12. The text is set again only when something was cut.
void ValuationVC::mileFEditingChanged(const std::shared_ptr<UITextField>& field) {
    // Counted in characters, so a cut never splits one.
    const std::string& text = field->text();
    size_t characters = 0, cut = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so only the other bytes are
        // counted. The fourth such byte starts the fourth character, and its index is where the
        // text is cut.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (++characters == 4) {
            cut = i;
            break;
        }
    }
    if (cut < text.size())
        field->setText(text.substr(0, cut));
}

// The characters are checked before strtod sees them, because strtod alone would also take signs,
// exponents and leading blanks, and would stop silently at trailing text. ".5" and "5." pass; "."
// and the empty text fail for want of a digit. Exactly 100 passes, 101 does not.
bool ValuationVC::isAcceptableMileage(const std::string& mileage) {
    int digits = 0, points = 0;
    for (char c : mileage) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    double value = std::strtod(mileage.c_str(), nullptr);
    return value <= 100;
}

// The checks follow the form's rows from top to bottom, so the message names the topmost entry
// that needs attention. An empty mileage is tested before its format to get a message of its own.
std::optional<std::string> ValuationVC::validationMessage(bool hasModel, bool hasZone,
                                                          const std::string& month,
                                                          const std::string& mileage) {
    if (!hasModel)
        return "请选择车型品牌";
    if (!hasZone)
        return "请选择行驶区域";
    if (month.empty())
        return "请选择上牌时间";
    if (mileage.empty())
        return "请输入行驶里程！";
    if (!isAcceptableMileage(mileage))
        return "请输入正确的行驶里程,里程单位为【万公里】";
    return std::nullopt;
}

// Testing for four ASCII digits first keeps text such as "2015款" from reaching the date parser.
std::optional<Date> ValuationVC::minimumDateForYear(const std::string& year) {
    if (year.size() != 4)
        return std::nullopt;
    for (char c : year)
        if (c < '0' || c > '9')
            return std::nullopt;
    return DateStringIO::dateFromFormatedString(year, "yyyy");
}

void ValuationVC::freeValuation(const std::shared_ptr<UIControl>&) {
    auto time = timeF.lock();
    auto mile = mileF.lock();
    // A field that no longer exists counts as empty and therefore stops at the validation below.
    std::string month = time ? time->text() : "", mileage = mile ? mile->text() : "";
    if (auto message = validationMessage(carBrand != nullptr, zone != nullptr, month, mileage)) {
        HUDView::showMessageToView(view(), *message, std::nullopt, true, 1.5);
        return;
    }
    if (mile)
        mile->resignFirstResponder();
    // Clears messages still showing from an earlier attempt before the loading display goes up.
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(view(), "正在查询...", std::nullopt, true);
    // Month and mileage are sent as the text in the fields, for example "2015-03" and "9.8".
    // Reading zone and carBrand needs no null check, since validation has just required both.
    auto request = std::make_shared<RQValuationSearch>();
    request->requestType = 0;
    request->regDate = Value(month);
    request->zone = zone->Id;
    request->mile = Value(mileage);
    request->modelId = carBrand->Id;
    // The completion owns the form until it has run.
    auto self = sharedAs<ValuationVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& finished, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // Comes before the success test so that the loading display also goes away after a
        // failure. The entries then stay in the form and can be submitted again.
        HUDView::dismissCurrent();
        if (!finished->isRequestSuccess)
            return;
        // Clearing first means that going back from the history leads to an empty form. The cast
        // is unchecked and relies on the completion receiving the request started above.
        self->clearUIData();
        QueryFormStyle::pushHistory(*self, 2, std::static_pointer_cast<RQValuationSearch>(finished));
    });
}

// Resetting carBrand and zone is what makes the next submission fail its checks; the label texts
// are only display. BrandPrompt ends in a star, which has to be coloured again after the text is
// replaced, while ZonePrompt has none.
void ValuationVC::clearUIData() {
    if (auto label = zoneL.lock())
        label->setText(ZonePrompt);
    carBrand.reset();
    zone.reset();
    if (auto label = brandL.lock()) {
        label->setText(BrandPrompt);
        setLabelStarTextRed(*label);
    }
    for (auto& weak : {timeF, mileF})
        if (auto field = weak.lock())
            field->setText("");
}

// A touch that reaches the controller itself, such as one on the background, closes the keyboard
// or the date picker.
void ValuationVC::touchesBegan(const UITouchSet&, UIEvent*) {
    view()->endEditing(true);
}

bool ValuationVC::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}
