#pragma once

// What a screen needs of a request it stops when it is freed: that the request can drop
// its delegate, so nothing reaches the screen being freed, and can be cancelled. Both
// default to doing nothing, for objects that have no delegate or cannot be stopped; the
// request classes override them. Main thread only.
class OVRunningRequest {
  public:
    virtual ~OVRunningRequest() = default;
    virtual void dropDelegate() {}
    virtual void cancel() {}
};
