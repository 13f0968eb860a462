/*
 * Keeps a table of view-building functions by name and runs them on request. A builder fills a
 * context with top-level views, which are then walked depth first and told awakeFromNib.
 */
#include "Platform/UI/UINib.h"

#include "Platform/UI/UIView.h"

#include <map>

namespace {

// Built on first use, so registrations made by static objects in other files work in whatever
// order those are initialised.
std::map<std::string, UINib::Builder>& registry() {
    static std::map<std::string, UINib::Builder> builders;
    return builders;
}

void awake(const std::shared_ptr<UIView>& view) {
    view->awakeFromNib();
    // A copy, so an awakeFromNib that changes this view's subviews cannot upset the loop.
    auto children = view->subviews();
    for (auto& child : children)
        awake(child);
}

} // namespace

void UINibContext::addTopLevelObject(std::shared_ptr<UIView> view) {
    if (view)
        m_topLevel.push_back(std::move(view));
}

void UINibContext::nameOutlet(const std::string& name, UIView& view) {
    view.setOutletName(name);
}

void UINib::registerNib(const std::string& name, Builder builder) {
    registry()[name] = std::move(builder);
}

void UINib::unregisterNib(const std::string& name) {
    registry().erase(name);
}

bool UINib::hasNib(const std::string& name) {
    return registry().count(name) > 0;
}

std::shared_ptr<UINib> UINib::nibWithNibName(const std::string& name) {
    auto it = registry().find(name);
    if (it == registry().end())
        return nullptr;
    return std::make_shared<UINib>(name, it->second);
}

std::vector<std::shared_ptr<UIView>>
UINib::instantiateWithOwner(const std::shared_ptr<UIResponder>& owner) const {
    UINibContext context(owner);
    if (m_builder)
        m_builder(context);
    // Waking starts only after the builder returns, when its outlets are set.
    auto topLevel = context.topLevelObjects();
    for (auto& view : topLevel)
        awake(view);
    return topLevel;
}
