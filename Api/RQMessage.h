#pragma once

#include "Api/RQBase.h"

#include "Util/PropertyTable.h"

// RQMessage lists the user's notices ("noticeMsg/listNotice") and is also the record of
// one notice. The list stays in `data`; the notice screen builds its records from it.
class RQMessage : public RQBase {
  public:
    Value Id;
    Value userId;
    Value regId;
    Value type;
    Value objectId;
    Value title;
    Value contents;
    Value readTime;
    Value createTime;
    Value isDel;
    Value orderNo;
    Value brandName;
    Value orderStatus;
    Value cjdId;
    bool isReaded = false;
    bool isSelected = false;

    void prepare() override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
