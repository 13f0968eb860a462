/*
 * Builds the picker's two screens, a photo grid and a camera, and carries their result to the
 * delegate. showSource puts the screen for the current source type at the root of the navigation
 * stack; a tap or the shutter then calls finishPicking, and the cancel button calls cancel. The
 * screens and button closures hold the picker weakly, because the picker owns the screens. Both
 * endings go to the picker delegate if it is alive, and otherwise the picker dismisses itself. The
 * camera's capture source is shared by all pickers.
 */
#include "Platform/UI/UIImagePickerController.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UIPhotoAlbum.h"

#include <cairo.h>

namespace {

constexpr const char* LibraryTitle = "相机胶卷";
constexpr const char* EmptyLibraryText = "没有照片";
constexpr const char* ShutterTitle = "拍照";
constexpr const char* PhotoCellIdentifier = "Photo";
constexpr CGFloat GridSpacing = 4;
constexpr int GridColumns = 4;

// The function-local static is built on first use, and the returned reference lets the setter and
// the shutter work on the same source. An empty function means the grey picture.
std::function<std::shared_ptr<UIImage>()>& captureSource() {
    static std::function<std::shared_ptr<UIImage>()> source;
    return source;
}

std::shared_ptr<UIImage> greyPicture() {
    auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480));
    {
        // The inner block ends the context's life before the surface is flushed and handed to the
        // image.
        Cairo::Context cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 0.5, 0.5, 0.5);
        cairo_paint(cr.get());
    }
    cairo_surface_flush(surface.get());
    return UIImage::imageWithSurface(surface);
}

// The button belongs to a screen that the picker owns, so a strong capture would keep the picker
// alive in a cycle.
std::shared_ptr<UIBarButtonItem> cancelItem(std::weak_ptr<UIImagePickerController> picker) {
    return UIBarButtonItem::createWithTitle(UIImagePickerController::CancelTitle, UIBarButtonItemStylePlain,
                                            {}, [picker](const std::shared_ptr<UIBarButtonItem>&) {
                                                if (auto strong = picker.lock())
                                                    strong->cancel();
                                            });
}

// One photo of the grid, filling its cell.
class PhotoCell : public UICollectionViewCell {
  public:
    void initWithFrame(CGRect frame) override {
        UICollectionViewCell::initWithFrame(frame);
        photo = UIImageView::create();
        // Aspect fill covers the square cell with a photo of another shape, and the clipping cuts
        // off what hangs over.
        photo->setContentMode(UIViewContentModeScaleAspectFill);
        photo->setClipsToBounds(true);
        contentView()->addSubview(photo);
    }
    void layoutSubviews() override {
        UICollectionViewCell::layoutSubviews();
        // Read after the base class has laid out the cell, so the photo takes the content view's
        // current bounds.
        photo->setFrame(contentView()->bounds());
    }
    std::shared_ptr<UIImageView> photo;
};

// The album as a grid of its photos; a tap picks one.
class PhotoLibraryScreen : public UIViewController,
                           public UICollectionViewDataSource,
                           public UICollectionViewDelegateFlowLayout {
  public:
    explicit PhotoLibraryScreen(std::weak_ptr<UIImagePickerController> picker) : m_picker(std::move(picker)) {
        // The grid starts below the navigation bar, so no photo hides under it.
        setEdgesForExtendedLayout(UIRectEdgeNone);
    }

    void viewDidLoad() override {
        setTitle(LibraryTitle);
        navigationItem()->setRightBarButtonItem(cancelItem(m_picker));
        // The paths are read once, when the view loads; the item count and the index lookups both
        // rest on this list, so they agree with each other.
        m_paths = UIPhotoAlbum::libraryPaths();
        auto root = view();
        root->setBackgroundColor(UIColor::whiteColor());
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->minimumInteritemSpacing = GridSpacing;
        layout->minimumLineSpacing = GridSpacing;
        layout->sectionInset = UIEdgeInsetsMake(GridSpacing, GridSpacing, GridSpacing, GridSpacing);
        grid = UICollectionView::create(root->bounds(), layout);
        grid->setBackgroundColor(UIColor::whiteColor());
        grid->registerClass<PhotoCell>(PhotoCellIdentifier);
        // sharedAs needs a shared owner, which does not exist yet in the constructor, so the grid
        // is wired up here.
        grid->setDataSource(sharedAs<PhotoLibraryScreen>());
        grid->setDelegate(sharedAs<PhotoLibraryScreen>());
        root->addSubview(grid);
        layoutGrid();
        // The label is added after the grid and so lies over it.
        if (m_paths.empty()) {
            auto label = UILabel::create(root->bounds());
            label->setText(EmptyLibraryText);
            label->setTextAlignment(NSTextAlignmentCenter);
            label->setTextColor(UIColor::grayColor());
            root->addSubview(label);
        }
    }

    void viewWillLayoutSubviews() override { layoutGrid(); }

    // The grid fills the screen's view, four photos to a line.
    void layoutGrid() {
        CGRect bounds = view()->bounds();
        // Four columns have five gaps: three between photos and two at the edges. A width of 320
        // gives (320 - 4 × 5) / 4 = 75 points a side. The floor of 1 keeps the size positive when
        // the view is very narrow or has no width yet.
        CGFloat side =
            std::max<CGFloat>(1, (bounds.size.width - GridSpacing * (GridColumns + 1)) / GridColumns);
        // Layout passes can be frequent, and reloading reads photos from disk again, so nothing
        // happens unless the frame or the item size has changed.
        if (grid->frame() == bounds && grid->collectionViewLayout()->itemSize == CGSizeMake(side, side))
            return;
        grid->collectionViewLayout()->itemSize = CGSizeMake(side, side);
        grid->setFrame(bounds);
        grid->reloadData();
    }

    int numberOfItemsInSection(UICollectionView&, int) override { return static_cast<int>(m_paths.size()); }

    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                 const NSIndexPath& indexPath) override {
        auto cell = view.dequeueReusableCellWithReuseIdentifier(PhotoCellIdentifier, indexPath);
        // The file is read each time a cell is asked for. An unreadable photo sets a null image,
        // which also clears the picture a reused cell showed before.
        if (auto photoCell = std::dynamic_pointer_cast<PhotoCell>(cell))
            photoCell->photo->setImage(imageAt(static_cast<size_t>(indexPath.item())));
        return cell;
    }

    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) override {
        auto image = imageAt(static_cast<size_t>(indexPath.item()));
        // A photo that can't be read is not picked, and the picker stays open for another choice.
        if (!image)
            return;
        if (auto picker = m_picker.lock())
            picker->finishPicking(image);
    }

    std::shared_ptr<UICollectionView> grid;

  private:
    std::shared_ptr<UIImage> imageAt(size_t index) {
        // A negative item cast to size_t becomes a huge index, so this one check covers both ends
        // of the range.
        if (index >= m_paths.size())
            return nullptr;
        Error error;
        auto image = UIImage::imageWithContentsOfFile(m_paths[index], &error);
        if (!image)
            Log::warning("The photo library could not read " + m_paths[index].filename().string() + ": " +
                         error.localizedDescription());
        return image;
    }

    std::weak_ptr<UIImagePickerController> m_picker;
    std::vector<std::filesystem::path> m_paths;
};

// The camera: a dark viewfinder with a shutter button.
class CameraScreen : public UIViewController {
  public:
    explicit CameraScreen(std::weak_ptr<UIImagePickerController> picker) : m_picker(std::move(picker)) {}

    void viewDidLoad() override {
        navigationItem()->setRightBarButtonItem(cancelItem(m_picker));
        auto root = view();
        root->setBackgroundColor(UIColor::blackColor());
        CGRect b = root->bounds();
        shutter = UIButton::buttonWithType(UIButtonTypeCustom);
        shutter->setTitle(std::string(ShutterTitle), UIControlStateNormal);
        shutter->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        // Centred, with 20 points left below the button: in a 320 × 480 view it sits at x 120, y
        // 380.
        shutter->setFrame(CGRectMake((b.size.width - 80) / 2, b.size.height - 100, 80, 80));
        // The bottom margin and the size stay fixed while the other margins stretch, so the button
        // keeps its place above the bottom edge when the view is resized.
        shutter->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin |
                                     UIViewAutoresizingFlexibleLeftMargin |
                                     UIViewAutoresizingFlexibleRightMargin);
        // A local copy lets the closure capture the weak pointer instead of this.
        std::weak_ptr<UIImagePickerController> picker = m_picker;
        shutter->addAction(
            [picker](const auto&) {
                auto strong = picker.lock();
                if (!strong)
                    return;
                // The source is looked up at the press, so one set after the screen was loaded
                // still counts. If it returns null, finishPicking ignores the press.
                auto& source = captureSource();
                strong->finishPicking(source ? source() : greyPicture());
            },
            UIControlEventTouchUpInside);
        root->addSubview(shutter);
    }

    std::shared_ptr<UIButton> shutter;

  private:
    std::weak_ptr<UIImagePickerController> m_picker;
};

} // namespace

void UIImagePickerControllerDelegate::didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                    const UIImagePickerInfo&) {
    picker.dismissViewControllerAnimated(true);
}

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

// Construction takes two steps because showSource needs the picker to be owned by a shared pointer
// already. A picker made without create has no screen until setSourceType is called.
std::shared_ptr<UIImagePickerController> UIImagePickerController::create() {
    auto picker = std::make_shared<UIImagePickerController>();
    picker->showSource();
    return picker;
}

UIImagePickerController::UIImagePickerController() = default;
UIImagePickerController::~UIImagePickerController() = default;

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType) {
    if (sourceType == UIImagePickerControllerSourceTypeCamera)
        return Settings::shared().cameraAvailable();
    return true;
}

void UIImagePickerController::setCameraCaptureSource(std::function<std::shared_ptr<UIImage>()> source) {
    // The static registers the reset once, at the first call, however often a source is set.
    static const SharedState::Reset reset([] { setCameraCaptureSource(nullptr); });
    captureSource() = std::move(source);
}

void UIImagePickerController::setSourceType(UIImagePickerControllerSourceType sourceType) {
    // Refused before anything changes, so the current source and its screen stay as they are.
    if (!isSourceTypeAvailable(sourceType)) {
        Log::error("UIImagePickerController: the source type " + std::to_string(sourceType) +
                   " is not available on this device");
        return;
    }
    // Choosing the current source again keeps the screen, unless the stack is still empty and
    // needs its first one.
    if (sourceType == m_sourceType && !viewControllers().empty())
        return;
    m_sourceType = sourceType;
    showSource();
}

void UIImagePickerController::showSource() {
    std::weak_ptr<UIImagePickerController> weak = sharedAs<UIImagePickerController>();
    std::shared_ptr<UIViewController> screen;
    // The photo library and the saved-photos album share one screen; only the camera differs.
    if (m_sourceType == UIImagePickerControllerSourceTypeCamera)
        screen = std::make_shared<CameraScreen>(weak);
    else
        screen = std::make_shared<PhotoLibraryScreen>(weak);
    // Replaces the whole stack, so the previous source's screen is not left underneath to go back
    // to.
    setViewControllers({screen}, false);
}

void UIImagePickerController::finishPicking(std::shared_ptr<UIImage> image) {
    // No image means no pick: the delegate is not told and the picker stays open.
    if (!image)
        return;
    // NOTE: We keep ourselves: the delegate dismisses the picker, which lets go of it.
    auto self = sharedAs<UIImagePickerController>();
    UIImagePickerInfo info{{UIImagePickerControllerOriginalImage, image}};
    // The edited key is present only when editing is allowed, so a delegate must not count on
    // finding it.
    if (m_allowsEditing)
        info[UIImagePickerControllerEditedImage] = image;
    if (auto delegate = m_pickerDelegate.lock())
        delegate->didFinishPickingMediaWithInfo(*this, info);
    else
        dismissViewControllerAnimated(true);
}

void UIImagePickerController::cancel() {
    // Held for the same reason as in finishPicking: the delegate may drop the last reference
    // during the call.
    auto self = sharedAs<UIImagePickerController>();
    if (auto delegate = m_pickerDelegate.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
}

void UIImagePickerController::viewWillAppear(bool animated) {
    UINavigationController::viewWillAppear(animated);
    // This is the navigation delegate, kept apart from m_pickerDelegate; an empty stack has no
    // screen to report.
    if (auto delegate = this->delegate(); delegate && topViewController())
        delegate->willShowViewController(*this, topViewController(), animated);
}

void UIImagePickerController::viewDidAppear(bool animated) {
    UINavigationController::viewDidAppear(animated);
    if (auto delegate = this->delegate(); delegate && topViewController())
        delegate->didShowViewController(*this, topViewController(), animated);
}

std::shared_ptr<UICollectionView> UIImagePickerController::photoLibraryView() const {
    auto top = topViewController();
    auto library = std::dynamic_pointer_cast<PhotoLibraryScreen>(top);
    if (!library)
        return nullptr;
    // Asking for the view loads it, and viewDidLoad creates the grid; before that the grid is
    // null.
    library->view();
    return library->grid;
}

std::shared_ptr<UIButton> UIImagePickerController::shutterButton() const {
    auto camera = std::dynamic_pointer_cast<CameraScreen>(topViewController());
    if (!camera)
        return nullptr;
    // Loads the view first, as the shutter is created in viewDidLoad.
    camera->view();
    return camera->shutter;
}
