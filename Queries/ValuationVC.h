#pragma once

#include "Platform/Core/Date.h"
#include "Platform/UI/UITextField.h"
#include "Queries/CarBrandVC.h"
#include "Queries/SelectDriveZoneVC.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class RQCarBrand;
class RQProvsCity;
class UIDatePicker;
class UILabel;
class UIToolbar;

// ValuationVC is the free valuation form: a car model from the car picker, the region
// where the car is driven, the month of first registration (from a date picker that
// never offers a month before January of the model's year or after the moment the
// form was set up) and the mileage in 10,000 km. Its checks run in a fixed order and
// stop at the first that fails; a successful valuation clears the form and opens the
// valuation history showing the new valuation. Main thread only.
class ValuationVC : public OVBaseViewController,
                    public UITextFieldDelegate,
                    public CarBrandVCDelegate,
                    public SelectDriveZoneVCDelegate {
  public:
    static constexpr double MaximumDateMargin = 2222;
    static constexpr const char* BrandPrompt = "选择车型*";
    static constexpr const char* ZonePrompt = "您的行驶区域";

    std::shared_ptr<RQCarBrand> carBrand;
    std::shared_ptr<RQProvsCity> zone;

    // Outlets, owned by the view tree.
    std::weak_ptr<UILabel> brandL;
    std::weak_ptr<UILabel> zoneL;
    std::weak_ptr<UITextField> timeF;
    std::weak_ptr<UITextField> mileF;
    std::weak_ptr<UILabel> registrationTimeL;
    std::weak_ptr<UILabel> mileageL;
    std::weak_ptr<UILabel> timeL;

    // The month picker (timeF's input view) and the bar above it.
    std::shared_ptr<UIDatePicker> datePicker;
    std::shared_ptr<UIToolbar> toolbar;

    void viewDidLoad() override;
    void setLabelStarTextRed(UILabel& label);
    // Pushes the whole valuation history.
    void rightAction(const std::shared_ptr<UIControl>& sender) override;

    void selecteCarBrand(const std::shared_ptr<UIView>& sender);
    // The car picker's final row: the month must be chosen again, and the picker starts
    // at January of the model's year.
    void selectedCarBrand(const std::shared_ptr<RQCarBrand>& row) override;
    void selectDrivePlace(const std::shared_ptr<UIView>& sender);
    void selectedZone(const std::shared_ptr<RQProvsCity>& row) override;
    void registrationTimeSelect(const std::shared_ptr<UIView>& sender);
    void dateChanged(const std::shared_ptr<UIControl>& sender);
    void didSelectedTime(const std::shared_ptr<UIControl>& sender);
    void mileFEditingChanged(const std::shared_ptr<UITextField>& field);
    void freeValuation(const std::shared_ptr<UIControl>& sender);
    void clearUIData();

    // The first failing check's message, or nothing when the valuation may go out. The
    // mileage must be a plain number (digits with at most one decimal point) of at
    // most 100; 0 is a car not yet driven 10,000 km.
    static std::optional<std::string> validationMessage(bool hasModel, bool hasZone, const std::string& month,
                                                        const std::string& mileage);
    static bool isAcceptableMileage(const std::string& mileage);
    // The first moment of the model's year, when the year is four digits.
    static std::optional<Date> minimumDateForYear(const std::string& year);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    bool textFieldShouldReturn(UITextField& textField) override;

  private:
    void popBackHere();
};
