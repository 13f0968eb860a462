/*
 * Runs one screen: loads its root view on demand, steps it through the four appearance states,
 * ties it to parent and child screens, and presents or dismisses another screen over the window. A
 * screen owns its children and the screen it presents, while the links back to parent and
 * presenter are weak. Presenting and dismissing share one path: end the pending transition, begin
 * both appearance transitions, then give runTransition a closure that ends them. Many methods call
 * shared_from_this, so a screen must already be owned by a shared_ptr when they run.
 */
#include "Platform/UI/UIViewController.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"

#include <algorithm>

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
    if (m_view)
        m_view->m_viewController.reset();
    for (auto& child : m_children)
        child->m_parent.reset();
}

// View

std::shared_ptr<UIView> UIViewController::view() {
    // The flag stops recursion: a call to view() from inside loadView returns whatever m_view
    // holds by then, possibly null, instead of loading again.
    if (!m_view && !m_loadingView) {
        // NOTE: We keep ourselves: loading may run code that lets the last owner go.
        auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
        m_loadingView = true;
        loadView();
        if (!m_view)
            setView(UIView::create(UIScreen::mainScreen()->bounds()));
        m_loadingView = false;
        // Runs once the flag is down and m_view is set, so the hook can call view() freely. It
        // runs again if the view is set to null and later reloaded.
        viewDidLoad();
    }
    return m_view;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (m_view)
        m_view->m_viewController.reset();
    m_view = std::move(view);
    if (m_view)
        m_view->m_viewController = std::static_pointer_cast<UIViewController>(shared_from_this());
}

const std::string& UIViewController::nibName() const {
    if (!m_nibName.empty())
        return m_nibName;
    m_defaultNibName = className();
    return m_defaultNibName;
}

void UIViewController::loadView() {
    auto nib = UINib::nibWithNibName(nibName());
    if (!nib)
        return;
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    auto topLevel = nib->instantiateWithOwner(self);
    // Instantiating may already have set the view through the owner; the first top-level object
    // serves only when it has not.
    if (!m_view && !topLevel.empty())
        setView(topLevel.front());
}

// Appearance

std::vector<std::shared_ptr<UIViewController>> UIViewController::childViewControllersForAppearance() const {
    std::vector<std::shared_ptr<UIViewController>> shown;
    if (!m_view)
        return shown;
    for (auto& child : m_children)
        if (child->m_view && child->m_view->isDescendantOfView(m_view.get()))
            shown.push_back(child);
    return shown;
}

// Repeated calls in the same direction return early, so the hooks do not repeat. A reversal is
// accepted midway: from Appearing, a call with false goes straight to Disappearing, and the
// broken-off transition gets no viewDidAppear.
void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    if (appearing) {
        if (m_appearanceState == AppearanceState::Appearing || m_appearanceState == AppearanceState::Appeared)
            return;
        view();
        m_appearanceState = AppearanceState::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearanceState == AppearanceState::Disappearing ||
            m_appearanceState == AppearanceState::Disappeared)
            return;
        m_appearanceState = AppearanceState::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // Remembers who was told, so that endAppearanceTransition reaches the same children even if
    // the hierarchy changes meanwhile. The list is taken after this screen's own hook, so children
    // added there count too.
    m_appearanceForwarded.clear();
    for (auto& child : childViewControllersForAppearance()) {
        m_appearanceForwarded.push_back(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void UIViewController::endAppearanceTransition() {
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    bool animated = m_appearanceAnimated;
    if (m_appearanceState == AppearanceState::Appearing) {
        m_appearanceState = AppearanceState::Appeared;
        viewDidAppear(animated);
    } else if (m_appearanceState == AppearanceState::Disappearing) {
        m_appearanceState = AppearanceState::Disappeared;
        viewDidDisappear(animated);
    } else {
        return;
    }
    // Moved out because a child's hook may begin a new transition here and refill the member
    // during the loop. The weak links skip children released in between.
    auto forwarded = std::move(m_appearanceForwarded);
    m_appearanceForwarded.clear();
    for (auto& weak : forwarded)
        if (auto child = weak.lock())
            child->endAppearanceTransition();
}

// Titles and navigation

void UIViewController::setTitle(std::string title) {
    m_title = std::move(title);
    navigationItem()->setTitle(m_title);
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!m_navigationItem)
        m_navigationItem = UINavigationItem::create(m_title);
    return m_navigationItem;
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(parent))
            return navigation;
    return nullptr;
}

// Containment

void UIViewController::setParent(const std::shared_ptr<UIViewController>& parent) {
    m_parent = parent;
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this)
        return;
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    if (child->parentViewController() == self)
        return;
    // Leaving the old parent comes first, so the child gets didMove with null before willMove with
    // the new parent.
    if (child->parentViewController())
        child->removeFromParentViewController();
    child->m_movingToParent = true;
    child->willMoveToParentViewController(self);
    m_children.push_back(child);
    child->m_parent = self;
    child->m_movingToParent = false;
}

void UIViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent)
        return;
    // NOTE: We keep ourselves: the parent's list may hold the last reference.
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    // The link is gone before the hook runs, so inside it parentViewController() is null while
    // isMovingFromParentViewController() is true.
    m_parent.reset();
    m_movingFromParent = true;
    didMoveToParentViewController(nullptr);
    m_movingFromParent = false;
}

// Presentation

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    // Containers are searched too, because presentViewController records the presented screen on
    // the outermost one: a screen inside a navigation controller finds it there.
    for (auto controller = std::static_pointer_cast<const UIViewController>(shared_from_this()); controller;
         controller = controller->parentViewController()) {
        if (controller->m_presented)
            return controller->m_presented;
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    for (auto controller = std::static_pointer_cast<const UIViewController>(shared_from_this()); controller;
         controller = controller->parentViewController()) {
        if (auto presenting = controller->m_presenting.lock())
            return presenting;
    }
    return nullptr;
}

void UIViewController::runTransition(bool animated, std::function<void()> finish) {
    auto pending = std::make_shared<std::function<void()>>(std::move(finish));
    if (!animated) {
        (*pending)();
        return;
    }
    // Replacing an earlier closure here would drop its owner and it would never run, so presenting
    // and dismissing call finishPendingTransitions first. The run loop holds it weakly, so it also
    // lapses when this screen dies.
    m_pendingTransition = pending;
    std::weak_ptr<std::function<void()>> weak = pending;
    // The transition holds what it moves until it ends; it ends here, or earlier when
    // another transition of the same screen starts.
    RunLoop::main().postDelayed(TransitionDuration, [weak]() {
        if (auto run = weak.lock()) {
            // Taken out before the call, so it runs once even when it reaches
            // finishPendingTransitions itself; the emptied function tells that method the timer
            // has been here.
            auto finishNow = std::move(*run);
            *run = nullptr;
            if (finishNow)
                finishNow();
        }
    });
}

void UIViewController::finishPendingTransitions() {
    // The member is cleared first, so the closure may start a new transition, and that one is
    // kept.
    auto pending = std::move(m_pendingTransition);
    m_pendingTransition.reset();
    if (pending && *pending) {
        auto finishNow = std::move(*pending);
        *pending = nullptr;
        finishNow();
    }
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller,
                                             bool animated, std::function<void()> completion) {
    if (!controller)
        return;
    // The screen at the root of this one's containers presents.
    auto presenter = std::static_pointer_cast<UIViewController>(shared_from_this());
    while (auto parent = presenter->parentViewController())
        presenter = parent;
    // A dismissal still running clears m_presented as it ends, so finishing it first lets the new
    // screen in instead of having it refused.
    presenter->finishPendingTransitions();
    // An unloaded view counts as having no window, so a refused attempt does not load it. The
    // completion is not called on refusal.
    auto window = presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
    if (presenter->m_presented || !window) {
        Log::warning(
            "Attempt to present " + controller->className() + " on " + presenter->className() +
            (window ? " which is already presenting" : " whose view is not in the window hierarchy"));
        return;
    }
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->m_beingPresented = true;
    auto view = controller->view();
    view->setFrame(window->bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(view);
    // The presenter keeps the transition, so the transition holds the presenter weakly.
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    presenter->runTransition(animated, [weakPresenter, controller, completion = std::move(completion)]() {
        auto presenter = weakPresenter.lock();
        if (!presenter)
            return;
        presenter->endAppearanceTransition();
        controller->endAppearanceTransition();
        controller->m_beingPresented = false;
        if (completion)
            completion();
    });
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    std::shared_ptr<UIViewController> presenter;
    // The nearest screen upwards that presents something dismisses it. If none does, the presenter
    // of this screen, or of a container around it, is looked up instead.
    for (auto controller = self; controller; controller = controller->parentViewController()) {
        if (controller->m_presented) {
            presenter = controller;
            break;
        }
    }
    if (!presenter)
        presenter = presentingViewController();
    if (!presenter || !presenter->m_presented) {
        if (completion)
            completion();
        return;
    }
    presenter->finishPendingTransitions();
    // Read only after the pending transition has ended: a dismissal that was running has just
    // cleared it, and then nothing is left to dismiss.
    auto presented = presenter->m_presented;
    if (!presented)
        return;
    // A screen presented by the one being dismissed goes with it.
    if (presented->m_presented) {
        auto inner = presented->m_presented;
        inner->beginAppearanceTransition(false, false);
        if (inner->isViewLoaded())
            inner->view()->removeFromSuperview();
        inner->endAppearanceTransition();
        inner->m_presenting.reset();
        presented->m_presented.reset();
    }
    presented->m_beingDismissed = true;
    // If an inner screen covered it, it has already begun or finished disappearing, so this
    // returns early and viewWillDisappear is not repeated.
    presented->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    // The closure owns the presented screen, so that it lives until its view is out of the window
    // and its last hook has run.
    presenter->runTransition(animated, [weakPresenter, presented, completion = std::move(completion)]() {
        auto presenter = weakPresenter.lock();
        if (!presenter)
            return;
        if (presented->isViewLoaded())
            presented->view()->removeFromSuperview();
        presented->endAppearanceTransition();
        presenter->endAppearanceTransition();
        presented->m_beingDismissed = false;
        presented->m_presenting.reset();
        // Cleared before the completion, so the completion can present another screen at once.
        if (presenter->m_presented == presented)
            presenter->m_presented.reset();
        if (completion)
            completion();
    });
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
    // The chain goes through the surrounding view when there is one, else to the parent screen,
    // which may be null.
    if (m_view)
        if (auto superview = m_view->superview())
            return superview;
    return parentViewController();
}
