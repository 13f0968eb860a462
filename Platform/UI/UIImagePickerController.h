#pragma once

#include "Platform/UI/UINavigationController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

class UIButton;
class UICollectionView;
class UIImage;
class UIImagePickerController;

enum UIImagePickerControllerSourceType : int {
    UIImagePickerControllerSourceTypePhotoLibrary = 0,
    UIImagePickerControllerSourceTypeCamera,
    UIImagePickerControllerSourceTypeSavedPhotosAlbum,
};

// Keys of the picked media.
inline constexpr const char* UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";
using UIImagePickerInfo = std::map<std::string, std::shared_ptr<UIImage>>;

// What an image picker tells its delegate. When the delegate does not take over these
// operations the picker dismisses itself, so a picker is never left on screen with
// nobody to close it. Held weakly.
class UIImagePickerControllerDelegate {
  public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                               const UIImagePickerInfo& info);
    virtual void imagePickerControllerDidCancel(UIImagePickerController& picker);
};

// UIImagePickerController lets the user take a photo with the camera or choose one from
// the photo library, in screens of its own (it is a navigation controller, presented
// modally). The library is the saved-photos album with the user's pictures folder
// (UIPhotoAlbum::libraryPaths), shown as a grid; a tap on a photo picks it. The camera, available when the settings say the device
// has one, takes the picture its capture source gives (tests set one) when the shutter
// button is pressed. A pick hands the delegate the original image (and, when editing
// is allowed, the same image as the edited one); the cancel button tells the delegate
// that the user cancelled. Main thread only.
class UIImagePickerController : public UINavigationController {
  public:
    // The platform's own title, in the device's language.
    static constexpr const char* CancelTitle = "取消";

    static std::shared_ptr<UIImagePickerController> create();
    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType);
    // Tests: what the camera captures; empty means a plain grey 640 × 480 picture.
    static void setCameraCaptureSource(std::function<std::shared_ptr<UIImage>()> source);

    UIImagePickerController();
    ~UIImagePickerController() override;

    UIImagePickerControllerSourceType sourceType() const { return m_sourceType; }
    // A source that is not available (a camera the device lacks) is refused: logged,
    // and the picker stays on the library.
    void setSourceType(UIImagePickerControllerSourceType sourceType);
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }

    // The delegate takes the picker's messages and, when it is also a navigation
    // controller delegate, the navigation messages: screens hand the picker one object
    // that answers both.
    using UINavigationController::setDelegate;
    template <class T> void setDelegate(const std::shared_ptr<T>& delegate) {
        if constexpr (std::is_base_of_v<UIImagePickerControllerDelegate, T>)
            m_pickerDelegate = std::weak_ptr<UIImagePickerControllerDelegate>(delegate);
        if constexpr (std::is_base_of_v<UINavigationControllerDelegate, T>)
            UINavigationController::setDelegate(std::weak_ptr<UINavigationControllerDelegate>(delegate));
    }
    std::shared_ptr<UIImagePickerControllerDelegate> imagePickerDelegate() const {
        return m_pickerDelegate.lock();
    }

    // What the user does in the picker's screens.
    void finishPicking(std::shared_ptr<UIImage> image);
    void cancel();

    // The picker's own screens, for the test driver: the library's grid (null on the
    // camera), the camera's shutter button (null on the library).
    std::shared_ptr<UICollectionView> photoLibraryView() const;
    std::shared_ptr<UIButton> shutterButton() const;

    // The navigation delegate hears that the picker's screen shows when the picker
    // itself appears: that screen is the picker's first, shown with it.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

  private:
    void showSource();
    UIImagePickerControllerSourceType m_sourceType = UIImagePickerControllerSourceTypePhotoLibrary;
    bool m_allowsEditing = false;
    std::weak_ptr<UIImagePickerControllerDelegate> m_pickerDelegate;
};
