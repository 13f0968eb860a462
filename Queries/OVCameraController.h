#pragma once

#include "Platform/UI/UIImagePickerController.h"

#include <functional>
#include <memory>

class UIImage;
class UIViewController;

// OVCameraController is an image picker that reports through two blocks instead of a
// delegate: completionBlock receives the picked image (the edited one when editing is
// allowed), cancelBlock hears that the user cancelled. It is its own delegate once
// presented with presentTo, and dismisses itself after either outcome. Main thread
// only.
class OVCameraController : public UIImagePickerController, public UIImagePickerControllerDelegate {
  public:
    // A picker on the photo library; set sourceType for the camera.
    static std::shared_ptr<OVCameraController> create();
    ~OVCameraController() override;

    std::function<void(const std::shared_ptr<UIImage>& image)> completionBlock;
    std::function<void()> cancelBlock;

    // Makes itself its own delegate and is presented by `controller`, animated.
    void presentTo(const std::shared_ptr<UIViewController>& controller);
    // Dismisses itself, animated.
    void cancel();

    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override;
};
