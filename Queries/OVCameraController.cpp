#include "Queries/OVCameraController.h"

#include "Platform/Graphics/UIImage.h"

std::shared_ptr<OVCameraController> OVCameraController::create() {
    auto picker = std::make_shared<OVCameraController>();
    // Builds the library's screen at once, so the picker shows the photos as soon as it
    // is presented.
    picker->setSourceType(UIImagePickerControllerSourceTypePhotoLibrary);
    return picker;
}

OVCameraController::~OVCameraController() {
    // The blocks go first: what they hold must not outlive the picker's own parts.
    completionBlock = nullptr;
    cancelBlock = nullptr;
}

void OVCameraController::presentTo(const std::shared_ptr<UIViewController>& controller) {
    setDelegate(sharedAs<OVCameraController>());
    controller->presentViewController(sharedAs<OVCameraController>(), true);
}

void OVCameraController::cancel() {
    dismissViewControllerAnimated(true);
}

void OVCameraController::didFinishPickingMediaWithInfo(UIImagePickerController&,
                                                       const UIImagePickerInfo& info) {
    // The picker stays alive through the block, which may drop the last reference to it.
    auto self = sharedAs<OVCameraController>();
    if (completionBlock) {
        auto key =
            allowsEditing() ? UIImagePickerControllerEditedImage : UIImagePickerControllerOriginalImage;
        auto found = info.find(key);
        completionBlock(found != info.end() ? found->second : nullptr);
    }
    cancel();
}

void OVCameraController::imagePickerControllerDidCancel(UIImagePickerController&) {
    auto self = sharedAs<OVCameraController>();
    cancel();
    if (cancelBlock)
        cancelBlock();
}
