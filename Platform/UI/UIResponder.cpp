/*
 * Tracks the single first responder and passes unhandled touches along the responder chain. The
 * first responder and two flags, for a forced resign and for a transfer, are shared by all
 * responders. Becoming first responder goes through the current one's resignFirstResponder, which
 * overrides can refuse.
 */
#include "Platform/UI/UIResponder.h"

#include "Platform/Core/ScopedRestore.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

// Weak, so being first responder keeps nothing alive, and a destroyed one reads as none.
std::weak_ptr<UIResponder>& firstResponder() {
    static std::weak_ptr<UIResponder> responder;
    return responder;
}

bool& forcing() {
    static bool value = false;
    return value;
}

bool& transferring() {
    static bool value = false;
    return value;
}

} // namespace

std::string demangledTypeName(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // __cxa_demangle allocates its result with malloc, so it is freed here; freeing null does
    // nothing.
    std::free(readable);
    // Classes private to one source file read as their plain name.
    const std::string anonymous = "(anonymous namespace)::";
    // Tests for a prefix: "(anonymous namespace)::LoginVC" becomes "LoginVC".
    if (name.rfind(anonymous, 0) == 0)
        name.erase(0, anonymous.size());
    return name;
}

UIResponder::~UIResponder() = default;

std::string UIResponder::className() const {
    return demangledTypeName(typeid(*this).name());
}

bool UIResponder::isFirstResponder() const {
    return firstResponder().lock().get() == this;
}

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() {
    return firstResponder().lock();
}

bool UIResponder::isTransferringFirstResponder() {
    return transferring();
}

void UIResponder::clearFirstResponder() {
    firstResponder().reset();
}

bool UIResponder::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Keeps this object alive while the current responder resigns. It must be owned by a
    // shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    if (auto current = firstResponder().lock()) {
        transferring() = true;
        bool resigned = current->resignFirstResponder();
        transferring() = false;
        // A refusal leaves the current responder in place.
        if (!resigned)
            return false;
    }
    firstResponder() = self;
    return true;
}

bool UIResponder::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder() && !isForcingResign())
        return false;
    firstResponder().reset();
    return true;
}

bool UIResponder::isForcingResign() {
    return forcing();
}

bool UIResponder::resignForced(const std::shared_ptr<UIResponder>& responder) {
    if (!responder)
        return true;
    {
        // The normal resign runs first, so overrides still get their call. If the responder is
        // still first afterwards, it is cleared directly.
        ScopedRestore forced(forcing(), true);
        responder->resignFirstResponder();
    }
    if (responder->isFirstResponder())
        firstResponder().reset();
    return true;
}

// This and the other touch defaults climb until an override handles the touches or there is no
// next responder, where they are dropped.
void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}
