#pragma once

#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <memory>

class RQValuationSearch;

// MaintenanceListVC is the history list of one kind: maintenance orders, insurance reports or valuations.
class MaintenanceListVC : public OVBaseViewController {
  public:
    // 0 maintenance, 1 insurance, 2 valuation; set by the opener before the screen loads.
    int32_t historyType = 0;
    // The valuation just made, shown at the top of the valuation history; nil otherwise.
    std::shared_ptr<RQValuationSearch> passObject;
};
