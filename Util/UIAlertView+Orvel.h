#pragma once

#include "Platform/UI/UIAlertView.h"

#include <memory>
#include <string>

namespace Orvel {

// A one-line notice: an alert with no title, the message and one "OK" button.
std::shared_ptr<UIAlertView> alert(const std::string& message);

} // namespace Orvel
