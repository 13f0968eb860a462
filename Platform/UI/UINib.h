#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIResponder;
class UIView;

// What an interface builder function gets: the owner it loads for (a screen, or none),
// a way to name the views it connects to outlets, and the list of top-level views it
// hands back.
class UINibContext {
  public:
    explicit UINibContext(std::shared_ptr<UIResponder> owner) : m_owner(std::move(owner)) {}

    const std::shared_ptr<UIResponder>& owner() const { return m_owner; }
    template <class T> std::shared_ptr<T> ownerAs() const { return std::dynamic_pointer_cast<T>(m_owner); }
    // Records that `view` is connected to the outlet `name` (tests find it by that
    // name) and gives the view back, so a builder can write
    // `screen->titleL = context.outlet("titleL", UILabel::create(...))`.
    template <class V> std::shared_ptr<V> outlet(const std::string& name, std::shared_ptr<V> view) {
        nameOutlet(name, *view);
        return view;
    }
    void addTopLevelObject(std::shared_ptr<UIView> view);
    const std::vector<std::shared_ptr<UIView>>& topLevelObjects() const { return m_topLevel; }

  private:
    static void nameOutlet(const std::string& name, UIView& view);
    std::shared_ptr<UIResponder> m_owner;
    std::vector<std::shared_ptr<UIView>> m_topLevel;
};

// UINib stands for an interface file: a C++ builder function registered under a name
// (by convention the class it lays out). Instantiating it runs the builder, which
// creates the views, connects outlets and actions and adds the top-level views; then
// every view of those trees is told awakeFromNib. A screen whose class name (or
// nibName) has a builder takes its root view from it.
class UINib {
  public:
    using Builder = std::function<void(UINibContext&)>;

    static void registerNib(const std::string& name, Builder builder);
    static void unregisterNib(const std::string& name);
    static bool hasNib(const std::string& name);
    // Null when no builder is registered under the name.
    static std::shared_ptr<UINib> nibWithNibName(const std::string& name);

    const std::string& name() const { return m_name; }
    std::vector<std::shared_ptr<UIView>>
    instantiateWithOwner(const std::shared_ptr<UIResponder>& owner) const;

    explicit UINib(std::string name, Builder builder)
        : m_name(std::move(name)), m_builder(std::move(builder)) {}

  private:
    std::string m_name;
    Builder m_builder;
};

// Registers a builder when the program starts. Put it in the .cpp of the class it lays
// out, so the registration is linked in whenever the class is.
struct UINibRegistration {
    UINibRegistration(const std::string& name, UINib::Builder builder) {
        UINib::registerNib(name, std::move(builder));
    }
};
