/*
 * Builds the untitled notice, shows it at once and hands it back to the caller.
 */
#include "Util/UIAlertView+Orvel.h"

#include "Util/LocalizedString.h"

namespace Orvel {

std::shared_ptr<UIAlertView> alert(const std::string& message) {
    auto notice = UIAlertView::create("", message, {}, localizedString("OK"));
    notice->show();
    return notice;
}

} // namespace Orvel
