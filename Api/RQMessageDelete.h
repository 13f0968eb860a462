#pragma once

#include "Api/RQBase.h"

// RQMessageDelete deletes notices by their ids joined by "," ("noticeMsg/delete").
class RQMessageDelete : public RQBase {
  public:
    Value ids;

    void prepare() override;
};
