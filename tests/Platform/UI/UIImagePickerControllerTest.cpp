/*
 * Exercises photo picking from end to end: a form presents the picker, the driver plays the user,
 * and the result is read from the form's fields. Picking and cancelling reach the form as delegate
 * calls, and the form dismisses the picker itself in both. Presentation and dismissal are
 * animated, so a test advances the driver by the transition's length before it looks for the
 * picker or for its absence. Photos come from files written below a test home, or from the album's
 * own save function, whose callback is awaited on the main run loop.
 */
#include "Platform/UI/UIImagePickerController.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UIPhotoAlbum.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Paints the whole surface in one colour. The tests tell images apart by their size, so each
// picture that has to be recognised gets its own width and height.
std::shared_ptr<UIImage> solidImage(int width, int height, double red) {
    auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Cairo::Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), red, 0.2, 0.4);
    cairo_paint(cr.get());
    // The drawing context is let go before the surface goes into an image, so nothing can still
    // draw on it through this context.
    cr.reset();
    return UIImage::imageWithSurface(surface);
}

// A form that picks a photo, as a screen does: it presents the picker and takes the
// result.
class PhotoForm : public UIViewController,
                  public UIImagePickerControllerDelegate,
                  public UINavigationControllerDelegate {
  public:
    // Both images stay set until a test clears them, so a test that picks twice has to reset them
    // in between to see what the second round did.
    std::shared_ptr<UIImage> picked;
    std::shared_ptr<UIImage> edited;
    int cancels = 0;
    // Counts the navigation delegate's calls. The picker tells its one delegate about shown
    // screens as well as about picked photos.
    int shows = 0;

    // The picker is presented with animation, so the caller must advance the driver by the
    // transition's length before using it.
    void choose(UIImagePickerControllerSourceType source, bool editing = false) {
        auto picker = UIImagePickerController::create();
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setDelegate(sharedAs<PhotoForm>());
        presentViewController(picker, true);
    }
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override {
        // The form has to dismiss the picker itself; the images are then taken out of the info,
        // each only if its key is there. Without editing there is no edited image, and the field
        // keeps its old value.
        picker.dismissViewControllerAnimated(true);
        if (auto it = info.find(UIImagePickerControllerOriginalImage); it != info.end())
            picked = it->second;
        if (auto it = info.find(UIImagePickerControllerEditedImage); it != info.end())
            edited = it->second;
    }
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override {
        ++cancels;
        picker.dismissViewControllerAnimated(true);
    }
    void willShowViewController(UINavigationController&, const std::shared_ptr<UIViewController>&,
                                bool) override {
        ++shows;
    }
};

class UIImagePickerControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_shared<PhotoForm>();
        driver.showRootViewController(form);
    }
    // The ASSERT here leaves only this helper, not the test that called it. The image is stored as
    // PNG whatever name is given.
    void putInAlbum(const std::string& name, const std::shared_ptr<UIImage>& image) {
        auto png = image->pngData();
        ASSERT_TRUE(png);
        // writeFile is given a path relative to the home's root, so the album's full path is cut
        // down to that first.
        home.writeFile(std::filesystem::relative(UIPhotoAlbum::directory() / name, home.root()),
                       std::string(png->begin(), png->end()));
    }
    // Turns the save's callback into a return value: nullopt stands for success, an Error for
    // failure. The main run loop is run until the callback has set the flag.
    std::optional<Error> saveAndWait(const std::shared_ptr<UIImage>& image) {
        bool done = false;
        std::optional<Error> outcome;
        UIImageWriteToSavedPhotosAlbum(image, [&](std::optional<Error> error) {
            done = true;
            outcome = std::move(error);
        });
        // EXPECT is used because gtest's ASSERT macros can't be used in a function that returns a
        // value. The limit of 10 keeps a save that never answers from hanging the test.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
        return outcome;
    }

    // Members are built in this order and destroyed in reverse, so the home is there before the
    // driver starts and outlasts both driver and form.
    TestHome home;
    UITestDriver driver;
    std::shared_ptr<PhotoForm> form;
};

} // namespace

TEST_F(UIImagePickerControllerTest, APhotoPickedFromTheLibraryArrivesAsAnImage) {
    putInAlbum("IMG_0001.PNG", solidImage(40, 30, 1));
    putInAlbum("IMG_0002.PNG", solidImage(64, 48, 0));
    form->choose(UIImagePickerControllerSourceTypePhotoLibrary, true);
    driver.advance(UIViewController::TransitionDuration);
    ASSERT_NE(driver.shownImagePicker(), nullptr);
    EXPECT_EQ(form->shows, 1);
    EXPECT_EQ(driver.shownImagePicker()->photoLibraryView()->numberOfItemsInSection(0), 2);
    // Indexes start at 0, so 1 is the second file, the one of 64 by 48; the size check below
    // relies on that.
    EXPECT_TRUE(driver.pickPhoto(1));
    ASSERT_NE(form->picked, nullptr);
    EXPECT_EQ(form->picked->size(), CGSizeMake(64, 48));
    // With editing allowed the info has an edited image too. Comparing shared pointers shows that
    // it is the very same object as the original.
    EXPECT_EQ(form->edited, form->picked);
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_EQ(driver.shownImagePicker(), nullptr);
    // Cancelling tells the form and picks nothing.
    form->picked.reset();
    form->choose(UIImagePickerControllerSourceTypePhotoLibrary);
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_TRUE(driver.cancelImagePicker());
    EXPECT_EQ(form->cancels, 1);
    // The field was cleared before this round, so null here proves that cancelling delivered no
    // image.
    EXPECT_EQ(form->picked, nullptr);
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_EQ(driver.shownImagePicker(), nullptr);
}

TEST_F(UIImagePickerControllerTest, TheCameraIsThereOnlyWhenTheSettingsSaySo) {
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera));
    EXPECT_TRUE(
        UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypePhotoLibrary));
    // Asked for anyway, the picker stays on the library.
    {
        LogCapture log;
        auto picker = UIImagePickerController::create();
        picker->setSourceType(UIImagePickerControllerSourceTypeCamera);
        EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceTypePhotoLibrary);
        EXPECT_TRUE(log.contains("not available"));
    }

    // The setting alone switches the camera on: the same question was answered with false above
    // and is answered with true below.
    ASSERT_FALSE(Settings::shared().set("cameraAvailable", true));
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera));
    auto taken = solidImage(32, 24, 0.5);
    // The capture source stands in for a real camera and hands out the same object each time, so
    // the form's photo can be compared by pointer.
    UIImagePickerController::setCameraCaptureSource([taken] { return taken; });
    form->choose(UIImagePickerControllerSourceTypeCamera);
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_TRUE(driver.pickPhoto());
    EXPECT_EQ(form->picked, taken);
    // This round ran without editing, so the info had no edited image and the field was never set.
    EXPECT_EQ(form->edited, nullptr);
}

TEST_F(UIImagePickerControllerTest, AlbumSavesReportSuccessAndFailure) {
    auto image = solidImage(20, 10, 0.3);
    EXPECT_EQ(saveAndWait(image), std::nullopt);
    // Saving the same image again is no error and replaces nothing: it gets the next number, hence
    // two files below.
    EXPECT_EQ(saveAndWait(image), std::nullopt);
    auto saved = UIPhotoAlbum::imagePaths();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].filename(), "IMG_0001.JPG");
    EXPECT_EQ(saved[1].filename(), "IMG_0002.JPG");
    auto read = UIImage::imageWithContentsOfFile(saved[1]);
    ASSERT_NE(read, nullptr);
    // Only the size is compared, since JPEG doesn't keep pixel values exactly.
    EXPECT_EQ(read->size(), CGSizeMake(20, 10));
    // The saved photos are the library's.
    form->choose(UIImagePickerControllerSourceTypeSavedPhotosAlbum);
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_TRUE(driver.pickPhoto(0));
    ASSERT_NE(form->picked, nullptr);
    // A folder that cannot be made reports the failure.
    std::filesystem::remove_all(UIPhotoAlbum::directory());
    // A plain file now takes the folder's path, so the folder can't be created again. The
    // temporary stream closes at the end of this statement, before the save starts.
    std::ofstream(UIPhotoAlbum::directory()) << "not a folder";
    auto failure = saveAndWait(image);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, UIPhotoAlbum::ErrorDomain);
    // A null image also answers through the callback with an error; without an answer the wait
    // would fail.
    EXPECT_EQ(saveAndWait(nullptr).has_value(), true);
}

TEST_F(UIImagePickerControllerTest, TheUsersPicturesFollowTheAlbumsAndAreOnlyRead) {
    putInAlbum("IMG_0001.PNG", solidImage(40, 30, 1));
    auto jpeg = solidImage(50, 20, 0)->jpegData(0.9);
    auto png = solidImage(24, 36, 0.5)->pngData();
    ASSERT_TRUE(jpeg && png);
    auto pictures = std::filesystem::relative(home.picturesFolder(), home.root());
    // The space in the name and the capital letters of the extension are deliberate cases: this
    // picture must still be found and read.
    home.writeFile(pictures / "b licence.JPEG", std::string(jpeg->begin(), jpeg->end()));
    home.writeFile(pictures / "a.png", std::string(png->begin(), png->end()));
    home.writeFile(pictures / "c.gif", "GIF89a, but not really");
    home.writeFile(pictures / "notes.txt", "no picture");
    home.writeFile(pictures / "Holidays/d.png", std::string(png->begin(), png->end()));
    auto listing = [&] {
        std::vector<std::filesystem::path> names;
        for (auto& entry : std::filesystem::recursive_directory_iterator(home.picturesFolder()))
            names.push_back(entry.path());
        // Directory iteration has no fixed order, so the paths are sorted to make the two listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    };
    auto before = listing();

    form->choose(UIImagePickerControllerSourceTypePhotoLibrary);
    driver.advance(UIViewController::TransitionDuration);
    ASSERT_NE(driver.shownImagePicker(), nullptr);
    // Six files exist, one in the album and five in the pictures folder, but only four count as
    // photos.
    EXPECT_EQ(driver.shownImagePicker()->photoLibraryView()->numberOfItemsInSection(0), 4);
    // The JPEG is the only picture of 50 by 20, so the size below shows that index 2 is that file.
    EXPECT_TRUE(driver.pickPhoto(2));
    ASSERT_NE(form->picked, nullptr);
    EXPECT_EQ(form->picked->size(), CGSizeMake(50, 20));

    // Saving goes to the album; the pictures folder stays as it was.
    EXPECT_EQ(saveAndWait(form->picked), std::nullopt);
    // One photo was put there at the start and one has just been saved.
    EXPECT_EQ(UIPhotoAlbum::imagePaths().size(), 2u);
    EXPECT_EQ(listing(), before);
}
