// Image lists with centred pictures, and menu questions.
#include "uikit/frameworkbitmaps.h"
#include "uikit/imagelist.h"
#include "uikit/menuquery.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);

// A red picture whose top-left pixel (the transparent colour) is blue and whose next pixel
// to the right is yellow.
void MakePicture(CBitmap& out, int w, int h) {
    TCanvas c(w, h, kRed);
    SetPixel(c.dc, 0, 0, kBlue);
    SetPixel(c.dc, 1, 0, kYellow);
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    BitBlt(dc, 0, 0, w, h, c.dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    out.Attach(copy);
}

class ImageList : public UiTest {};

TEST_F(ImageList, PicturesSitCentredOnTheMaskColour) {
    CZulImageList list;
    CBitmap cell, small, large;
    MakePicture(cell, 24, 24);
    MakePicture(small, 16, 16);
    MakePicture(large, 25, 25);
    // The first picture decides the cell size.
    ASSERT_EQ(list.AddBitmapCentered(&cell, kGreen, false), 0);
    EXPECT_EQ(list.GetImageSize(), CSize(24, 24));
    ASSERT_EQ(list.AddBitmapCentered(&small, kGreen, false), 1);
    ASSERT_EQ(list.AddBitmapCentered(&large, kGreen, false), 2);
    EXPECT_EQ(list.GetImageCount(), 3);
    const struct Case {
        int image, x, y;
        COLORREF colour;
    } cases[] = {
        {1, 3, 3, kGreen},   {1, 4, 4, kGreen}, // the picture's transparent corner at (4, 4)
        {1, 5, 4, kYellow},  {1, 19, 19, kRed}, {1, 20, 20, kGreen},
        {1, 20, 10, kGreen}, {2, 0, 0, kGreen}, {2, 1, 0, kYellow}, // 25 x 25 from (0, 0), clipped
        {2, 23, 23, kRed},
    };
    for (const Case& c : cases) {
        TCanvas target(24, 24, kBlue);
        CDC* dc = CDC::FromHandle(target.dc);
        ASSERT_TRUE(list.Draw(dc, c.image, POINT{0, 0}, 0));
        EXPECT_EQ(GetPixel(target.dc, c.x, c.y), c.colour) << c.image << " at " << c.x << "," << c.y;
    }
}

TEST_F(ImageList, ResourcesAndFailures) {
    CZulImageList list;
    // Nothing to add: the list stays empty.
    EXPECT_EQ(list.AddBitmapCentered(nullptr, kGreen, false), -1);
    EXPECT_EQ(list.AddBitmapResource(64999, nullptr, kGreen, false), -1);
    EXPECT_FALSE(list.HasList());
    // A check-box picture of the framework's library.
    CZulImageList boxes;
    ASSERT_EQ(boxes.AddBitmapResource(15711, nullptr, kGreen, true), 0);
    CBitmap picture;
    ASSERT_TRUE(LoadFrameworkBitmap(&picture, 15711));
    EXPECT_EQ(boxes.GetImageSize(), picture.GetSize());
    CZulImageList strip;
    EXPECT_TRUE(strip.AddBitmapStrip(15711, 1));
    EXPECT_EQ(strip.GetImageCount(), 1);
}

TEST_F(ImageList, MenuQuestions) {
    HMENU menu = CreatePopupMenu();
    EXPECT_TRUE(zul_ui::IsMenuHandle(menu));
    EXPECT_EQ(zul_ui::GetMenuItemCount(menu), 0);
    HMENU sub = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 501, L"One");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
    EXPECT_EQ(zul_ui::GetMenuItemCount(menu), 3);
    const int expected[] = {501, 0, -1, -1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zul_ui::GetMenuItemCommand(menu, i), expected[i]) << i;
    DestroyMenu(menu);
    SetLastError(0);
    EXPECT_FALSE(zul_ui::IsMenuHandle(menu));
    EXPECT_EQ(zul_ui::GetMenuItemCount(menu), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(zul_ui::GetMenuItemCommand(menu, 0), -1);
}

} // namespace
