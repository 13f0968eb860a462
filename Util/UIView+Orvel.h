#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

// View conveniences: a view made from the interface builder named after its class,
// corner radius, removing subviews, ending editing in a view tree, and making a whole
// view a tap target.
namespace Orvel {

// Runs the interface builder registered under `name` with no owner and answers the
// first of its top-level views that is a T (or of a class derived from T); null when
// there is no such builder or none of its views is a T.
template <class T> std::shared_ptr<T> loadFromNib(const std::string& name) {
    auto nib = UINib::nibWithNibName(name);
    if (!nib)
        return nullptr;
    for (auto& view : nib->instantiateWithOwner(nullptr)) {
        if (auto match = std::dynamic_pointer_cast<T>(view))
            return match;
    }
    return nullptr;
}

// The same with the builder named after T.
template <class T> std::shared_ptr<T> loadFromNib() {
    return loadFromNib<T>(demangledTypeName(typeid(T).name()));
}

// Rounds the corners of the view's layer; clipping is left as it is.
void setCorner(UIView& view, CGFloat radius);
void removeSubviews(UIView& view);
// Ends editing below the view: every text field or text view in its tree resigns first
// responder. The view itself is not tested, and the insides of a text input are not
// visited.
void cancelKeyBoard(UIView& view);

using TapAction = std::function<void(const std::shared_ptr<UIView>& view)>;
// Makes the whole view a tap target: every tap recogniser the view has goes (also ones
// added by other code), a new one sends `action` with the view, and the view takes
// touches. The target is held weakly: once it is gone a tap does nothing, so a screen
// and the views it taps never keep each other alive.
void setTarget(const std::shared_ptr<UIView>& view, std::weak_ptr<void> target, TapAction action);

template <class T>
void setTarget(const std::shared_ptr<UIView>& view, const std::shared_ptr<T>& target,
               void (T::*action)(const std::shared_ptr<UIView>&)) {
    std::weak_ptr<T> weak = target;
    setTarget(view, std::weak_ptr<void>(target), [weak, action](const std::shared_ptr<UIView>& tapped) {
        if (auto strong = weak.lock())
            ((*strong).*action)(tapped);
    });
}

} // namespace Orvel
