#pragma once

#include "Api/RQBase.h"

// RQMessagePoint marks notices read by their ids joined by "," ("noticeMsg/read").
// pointType (1 one opened notice, 0 a batch) stays on the object for the caller.
class RQMessagePoint : public RQBase {
  public:
    Value ids;
    int32_t pointType = 0;

    void prepare() override;
};
