#pragma once

#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <memory>

class RQMaintenanceHistory;

// SearchDeatilVC shows one maintenance order's report: native, on the web, or why it failed.
class SearchDeatilVC : public OVBaseViewController {
  public:
    // 0 native report, 1 web report by external report id, 2 (or any other) failure view.
    int32_t detailType = 0;
    // The order, carrying at least its order number, external report id and state.
    std::shared_ptr<RQMaintenanceHistory> object;
};
