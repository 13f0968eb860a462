#pragma once

#include <memory>
#include <string>
#include <vector>

class UIEvent;
class UITouch;
class UIView;

using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

// UIResponder is the base of everything that takes part in event handling: views, view
// controllers, windows and the application. Touches that a responder does not handle go
// to its next responder. One responder at a time is the first responder (the text
// input the keyboard types into); becoming it asks the current one to resign first.
// Main thread only.
class UIResponder : public std::enable_shared_from_this<UIResponder> {
  public:
    virtual ~UIResponder();

    virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Makes this the first responder when it can be and the current one resigns.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<UIResponder> currentFirstResponder();
    // True while the first responder moves from one responder to another, so the one
    // that resigns can tell that the keyboard stays up.
    static bool isTransferringFirstResponder();

    // The views that replace the keyboard and ride on top of it while this is the first
    // responder.
    virtual std::shared_ptr<UIView> inputView() const { return nullptr; }
    virtual std::shared_ptr<UIView> inputAccessoryView() const { return nullptr; }

    // Each default hands the touches to the next responder.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // The name of the object's dynamic class, as it was written ("UILabel", "LoginVC").
    std::string className() const;

    template <class T> std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T> std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }

    // Resigns the responder even when it (or its delegate) would refuse: the forced
    // end of editing.
    static bool resignForced(const std::shared_ptr<UIResponder>& responder);
    // True while resignForced runs; text inputs then skip their should-end questions.
    static bool isForcingResign();

  private:
    friend class UIApplication;
    static void clearFirstResponder();
};

// The demangled name of a type, as it was written in the source.
std::string demangledTypeName(const char* mangled);
