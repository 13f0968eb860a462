#pragma once

#include "Api/RQMaintenanceHistory.h"
#include "Platform/UI/UILabel.h"
#include "tests/Queries/QueriesScreenTest.h"

#include <memory>
#include <string>

// The screens of the query results (reports, the photo browser, deletions) with the demo
// user logged in.
class ResultsScreenTest : public QueriesScreenTest {
  protected:
    void SetUp() override {
        QueriesScreenTest::SetUp();
        logInDemoUser();
    }

    // An order record as the history list hands it over.
    static std::shared_ptr<RQMaintenanceHistory> order(const std::string& orderNo, int status,
                                                       const Value& cjdId = Value()) {
        auto record = std::make_shared<RQMaintenanceHistory>();
        record->orderNo = orderNo;
        record->status = status;
        record->cjdId = cjdId;
        return record;
    }

    // Whether a message or loading overlay with the text shows.
    static bool hasMessage(const std::string& text) {
        for (const auto& overlay : HUDView::liveOverlays())
            if (overlay->textLbl() && overlay->textLbl()->text() == text)
                return true;
        return false;
    }
};
