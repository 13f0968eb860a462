#pragma once

#include <memory>
#include <utility>

// Small operations every object offers: calling a member function with one argument
// chosen at run time, and the manual reference-counting calls that older code still
// makes. Counting is the smart pointers' job here, so those answer the receiver and
// change nothing.
namespace Orvel {

// invokeMethod:target: calls `method` on `target` with the receiver as its one
// argument. A missing target is not an error: nothing is called, the way a message
// to nothing does nothing.
template <class Target, class Result, class Param, class Receiver>
void invokeMethodTarget(Receiver&& receiver, Result (Target::*method)(Param), Target* target) {
    if (target && method)
        (target->*method)(std::forward<Receiver>(receiver));
}
template <class Target, class Result, class Param, class Receiver>
void invokeMethodTarget(Receiver&& receiver, Result (Target::*method)(Param),
                        const std::shared_ptr<Target>& target) {
    invokeMethodTarget(std::forward<Receiver>(receiver), method, target.get());
}

// invokeMethod:object: calls `method` on the receiver with `object` as its one
// argument; nothing for a missing receiver.
template <class Receiver, class Result, class Param, class Object>
void invokeMethodObject(Receiver* receiver, Result (Receiver::*method)(Param), Object&& object) {
    if (receiver && method)
        (receiver->*method)(std::forward<Object>(object));
}
template <class Receiver, class Result, class Param, class Object>
void invokeMethodObject(const std::shared_ptr<Receiver>& receiver, Result (Receiver::*method)(Param),
                        Object&& object) {
    invokeMethodObject(receiver.get(), method, std::forward<Object>(object));
}

// The receiver itself: its owners keep it alive, not these calls.
template <class T> T& retain_(T& receiver) {
    return receiver;
}
template <class T> T& autorelease_(T& receiver) {
    return receiver;
}
template <class T> void release_(T&) {}

} // namespace Orvel
