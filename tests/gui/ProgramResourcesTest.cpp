#include "app/MainApp.h"
#include "app/Version.h"
#include "resources/EmbeddedImages.h"
#include "resources/ResourceImages.h"

#include <wx/bitmap.h>
#include <wx/icon.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

// The test program carries the program file's resources, so it is read here as the program is.
namespace
{

std::wstring VersionString(const wchar_t* name)
{
    wchar_t file[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH);
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(file, &ignored));
    if (block.empty() || !GetFileVersionInfoW(file, 0, block.size(), block.data()))
        return L"<no version resource>";
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return L"<no " + std::wstring(name) + L">";
    return static_cast<const wchar_t*>(value);
}

TEST(ProgramResourcesTest, PicturesAndIconsAreThereByTheirNames)
{
    for (const wchar_t* name : {L"programiconbmp", L"moonmark", L"aboutback"})
        EXPECT_NE(FindResourceW(nullptr, name, MAKEINTRESOURCEW(2)), nullptr) << name;
    for (const wchar_t* name : {L"programicon", L"PROGRAM32ICON"})
        EXPECT_NE(FindResourceW(nullptr, name, MAKEINTRESOURCEW(14)), nullptr) << name;

    const wxBitmap back("aboutback", wxBITMAP_TYPE_BMP_RESOURCE);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetSize(), wxSize(33, 211));
    const wxIcon program("PROGRAM32ICON", wxBITMAP_TYPE_ICO_RESOURCE, 32, 32);
    ASSERT_TRUE(program.IsOk());
    EXPECT_EQ(program.GetSize(), wxSize(32, 32));
}

TEST(ProgramResourcesTest, TheProgramLoadsItsPicturesFromTheResources)
{
    const struct
    {
        const char* name;
        wxSize size;
    } pictures[] = {{"programiconbmp", {32, 32}}, {"moonmark", {60, 62}}, {"aboutback", {33, 211}}};
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE(picture.name);
        // No embedded copy stands in for a resource.
        for (std::size_t i = 0; i < kEmbeddedImageCount; ++i)
            EXPECT_STRNE(kEmbeddedImages[i].name, picture.name);
        const wxBitmap bitmap = ResourceImages::Bitmap(picture.name);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetSize(), picture.size);
    }
    // The window's small icon at its own size, not stretched to the large one's.
    const wxIcon icon = ResourceImages::Icon("programicon");
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetSize(), wxSize(16, 16));
}

TEST(ProgramResourcesTest, VersionNamesTheProductItsMakerAndTheProjectVersion)
{
    const std::wstring version = wxString(quorvane::kVersion).ToStdWstring() + L".0.0";
    EXPECT_EQ(VersionString(L"FileVersion"), version);
    EXPECT_EQ(VersionString(L"ProductVersion"), version);
    EXPECT_EQ(VersionString(L"ProductName"), L"Quorvane");
    EXPECT_EQ(VersionString(L"CompanyName"), L"Marrowick Software");
    EXPECT_EQ(VersionString(L"OriginalFilename"), L"quorvane.exe");
    // What the About box's build line names ("  Build: Windows-unicode").
    EXPECT_STREQ(quorvane::kPlatformName, "Windows");
}

TEST(ProgramResourcesTest, ManifestAsksForTheUsersRightsAndTheVersion6Controls)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const auto* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    const std::string manifest(text, SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);

    // The controls in use come from the side-by-side version 6 library, not the system
    // folder's version 5 (Wine reports the version number wrongly; the path tells).
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(GetModuleHandleW(L"comctl32.dll"), path, MAX_PATH), 0u);
    std::wstring lower(path);
    for (wchar_t& c : lower)
        c = towlower(c);
    EXPECT_NE(lower.find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << wxString(path).utf8_string();
}

TEST(ProgramResourcesTest, WindowsAreDrawnForEachScreensOwnScale)
{
    // Per-monitor awareness: the system never stretches the windows as bitmaps, and tells them
    // when they move to a screen of another scale. The manifest asks for version 2 first;
    // Wine 8 knows only the first version, which the list offers next.
    const DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(context), DPI_AWARENESS_PER_MONITOR_AWARE);
}

} // namespace
