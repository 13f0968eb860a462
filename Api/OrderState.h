#pragma once

#include <cstdint>

// The state of a maintenance order. The server numbers it in an order's `status` (the
// order list, the notices and the push messages use the same numbers): -1 failed,
// 0 awaiting payment, 1 to 3 in progress (paid and waiting, then being queried), 4 done.
// The number stays as the server sent it; this names what it means. A number outside
// those is a state the app does not know: it shows no state for it, lets the order be
// deleted and opens no report.
enum class OrderState { Failed, AwaitingPayment, InProgress, Done, Unknown };

// The state a status number from the server stands for.
constexpr OrderState orderStateOf(int32_t status) {
    switch (status) {
    case -1:
        return OrderState::Failed;
    case 0:
        return OrderState::AwaitingPayment;
    case 1:
    case 2:
    case 3:
        return OrderState::InProgress;
    case 4:
        return OrderState::Done;
    default:
        return OrderState::Unknown;
    }
}
