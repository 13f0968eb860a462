#pragma once

#include "Platform/UI/UINib.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// UIReusableViewQueue is the reuse pool of a list view (table rows, collection items):
// views that scrolled out of sight wait here under their reuse identifier until the
// list asks for one again, and an identifier with a registered builder (a layout
// builder or a class) makes a new view when none waits. A view taken from the queue is
// told prepareForReuse; one made by a builder is not. Main thread only.
template <class View> class UIReusableViewQueue {
  public:
    using Builder = std::function<std::shared_ptr<View>()>;

    // Registers (or, with an empty builder, forgets) the builder of an identifier.
    void registerBuilder(const std::string& identifier, Builder builder) {
        if (builder)
            m_builders[identifier] = std::move(builder);
        else
            m_builders.erase(identifier);
    }
    bool isRegistered(const std::string& identifier) const { return m_builders.count(identifier) != 0; }

    // A builder that instantiates the layout and takes its first top-level view of the
    // right class; it makes nothing when the layout has none.
    static Builder builderFromNib(std::shared_ptr<UINib> nib) {
        if (!nib)
            return {};
        return [nib]() -> std::shared_ptr<View> {
            for (auto& view : nib->instantiateWithOwner(nullptr))
                if (auto typed = std::dynamic_pointer_cast<View>(view))
                    return typed;
            return nullptr;
        };
    }

    void enqueue(const std::string& identifier, std::shared_ptr<View> view) {
        if (view && !identifier.empty())
            m_waiting[identifier].push_back(std::move(view));
    }

    // A waiting view (told prepareForReuse), else a new one from the identifier's
    // builder (its reuse identifier set), else nothing.
    std::shared_ptr<View> dequeue(const std::string& identifier) {
        auto waiting = m_waiting.find(identifier);
        if (waiting != m_waiting.end() && !waiting->second.empty()) {
            auto view = std::move(waiting->second.back());
            waiting->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto builder = m_builders.find(identifier);
        if (builder == m_builders.end())
            return nullptr;
        auto view = builder->second();
        if (view && view->reuseIdentifier().empty())
            view->setReuseIdentifier(identifier);
        return view;
    }

    size_t waitingCount(const std::string& identifier) const {
        auto waiting = m_waiting.find(identifier);
        return waiting == m_waiting.end() ? 0 : waiting->second.size();
    }
    void clearWaiting() { m_waiting.clear(); }

  private:
    std::map<std::string, Builder> m_builders;
    std::map<std::string, std::vector<std::shared_ptr<View>>> m_waiting;
};
