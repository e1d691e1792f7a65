// The icons and the version the setup program and the uninstaller carry.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace installer_run {

namespace {

BOOL CALLBACK CollectIcon(HMODULE hModule, LPCWSTR pType, LPWSTR pName, LONG_PTR lParam)
{
    HRSRC hRes = ::FindResourceW(hModule, pName, pType);
    const char* pData =
        hRes != nullptr ? static_cast<const char*>(::LockResource(::LoadResource(hModule, hRes))) : nullptr;
    if (pData != nullptr)
        reinterpret_cast<std::vector<std::vector<char>>*>(lParam)->emplace_back(
            pData, pData + ::SizeofResource(hModule, hRes));
    return TRUE;
}

using TIconImages = std::vector<std::vector<char>>;

// The icon images a program carries, each as its bytes.
TIconImages IconResourcesOf(const std::wstring& program)
{
    TIconImages resources;
    HMODULE hModule = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == nullptr) return resources;
    ::EnumResourceNamesW(hModule, RT_ICON, &CollectIcon, reinterpret_cast<LONG_PTR>(&resources));
    ::FreeLibrary(hModule);
    return resources;
}

// The images of an icon file, each as its bytes; none when it is no icon file.
TIconImages IconFileImages(const std::wstring& iconFile)
{
    TIconImages images;
    std::vector<char> ico;
    HANDLE hFile = ::CreateFileW(iconFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return images;
    ico.resize(::GetFileSize(hFile, nullptr));
    DWORD read = 0;
    ::ReadFile(hFile, ico.data(), static_cast<DWORD>(ico.size()), &read, nullptr);
    ::CloseHandle(hFile);
    if (ico.size() < 6) return images;
    const unsigned count = static_cast<unsigned char>(ico[4]) | (static_cast<unsigned char>(ico[5]) << 8);
    if (ico.size() < 6 + 16 * count) return images;
    for (unsigned i = 0; i < count; i++) {
        const char* pEntry = ico.data() + 6 + 16 * i;
        DWORD size = *reinterpret_cast<const DWORD*>(pEntry + 8);
        DWORD offset = *reinterpret_cast<const DWORD*>(pEntry + 12);
        if (offset > ico.size() || size > ico.size() - offset) return TIconImages();
        images.emplace_back(ico.begin() + offset, ico.begin() + offset + size);
    }
    return images;
}

bool Holds(const TIconImages& images, const std::vector<char>& image)
{
    return std::find(images.begin(), images.end(), image) != images.end();
}

// Every image of the icon file is one of the program's icon resources, byte
// for byte.
bool CarriesIcon(const std::wstring& program, const std::wstring& iconFile)
{
    const TIconImages images = IconFileImages(iconFile);
    const TIconImages resources = IconResourcesOf(program);
    if (images.empty()) return false;
    for (const auto& image : images) {
        if (!Holds(resources, image)) return false;
    }
    return true;
}

// Files of a folder that match the pattern, by their full paths.
std::vector<std::wstring> FilesMatching(const std::wstring& folder, const wchar_t* pstrPattern)
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"\\" + pstrPattern).c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) return files;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(folder + L"\\" + found.cFileName);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return files;
}

// The framework's stock icons: those its installer stubs carry, its default
// uninstaller icon and its collection of icons.
TIconImages StockIconImages()
{
    const std::wstring nsis = LUMORA_NSIS_DIR;
    TIconImages stock;
    for (const std::wstring& file : FilesMatching(nsis + L"\\Stubs", L"*")) {
        // The stubs have no extension: a final dot keeps the loader from adding one.
        TIconImages images = IconResourcesOf(file + L".");
        if (images.empty()) images = IconFileImages(file);
        stock.insert(stock.end(), images.begin(), images.end());
    }
    for (const std::wstring& file : FilesMatching(nsis + L"\\Contrib\\Graphics\\Icons", L"*.ico")) {
        const TIconImages images = IconFileImages(file);
        stock.insert(stock.end(), images.begin(), images.end());
    }
    return stock;
}

// The version resource's fixed version ("a.b.c.d") and the strings of its
// first translation, by name; empty when the program has none.
struct TVersionResource
{
    std::wstring fixed;
    std::map<std::wstring, std::wstring> strings;
};

TVersionResource VersionResourceOf(const std::wstring& program)
{
    TVersionResource resource;
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    if (size == 0) return resource;
    std::vector<BYTE> data(size);
    if (!::GetFileVersionInfoW(program.c_str(), 0, size, data.data())) return resource;
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&pFixed), &length) && pFixed != nullptr) {
        wchar_t text[64] = {};
        swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(pFixed->dwFileVersionMS), LOWORD(pFixed->dwFileVersionMS),
                 HIWORD(pFixed->dwFileVersionLS), LOWORD(pFixed->dwFileVersionLS));
        resource.fixed = text;
    }
    WORD* pTranslation = nullptr;
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pTranslation),
                          &length) ||
        length < 2 * sizeof(WORD))
        return resource;
    wchar_t block[64] = {};
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", pTranslation[0], pTranslation[1]);
    for (const wchar_t* pstrName : { L"CompanyName", L"ProductName", L"ProductVersion", L"FileVersion",
                                     L"FileDescription", L"OriginalFilename" }) {
        wchar_t* pValue = nullptr;
        if (::VerQueryValueW(data.data(), (std::wstring(block) + pstrName).c_str(), reinterpret_cast<void**>(&pValue),
                             &length) &&
            pValue != nullptr)
            resource.strings[pstrName] = pValue;
    }
    return resource;
}

} // namespace

// The setup program carries a version resource as every other deliverable
// does: the product's version, product and company names, and its own name
// and description.
TEST_F(InstallerRunTest, TheSetupProgramCarriesTheProductsVersionResource)
{
    const TVersionResource setup = VersionResourceOf(SetupExe());
    const TVersionResource program = VersionResourceOf(std::wstring(LUMORA_TEST_BIN_DIR) + L"\\lumora.exe");
    ASSERT_FALSE(program.fixed.empty()) << "the main program has no version resource to compare with";
    EXPECT_EQ(setup.fixed, program.fixed);
    for (const wchar_t* pstrName : { L"CompanyName", L"ProductName", L"ProductVersion", L"FileVersion" }) {
        ASSERT_EQ(program.strings.count(pstrName), 1u) << testing::PrintToString(std::wstring(pstrName));
        EXPECT_EQ(setup.strings.count(pstrName) != 0 ? setup.strings.at(pstrName) : L"<none>",
                  program.strings.at(pstrName))
            << testing::PrintToString(std::wstring(pstrName));
    }
    EXPECT_EQ(setup.strings.count(L"OriginalFilename") != 0 ? setup.strings.at(L"OriginalFilename") : L"<none>",
              L"LumoraSetup.exe");
    EXPECT_EQ(setup.strings.count(L"FileDescription"), 1u);
}

// The setup program and the uninstaller carry our own icons, image for image,
// and no image of the framework's stock icons is left beside them.
TEST_F(InstallerRunTest, TheSetupProgramAndTheUninstallerCarryOurIcons)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    const std::wstring icons = LUMORA_INSTALLER_ICONS;
    EXPECT_TRUE(CarriesIcon(SetupExe(), icons + L"\\lumora_setup.ico"));
    EXPECT_TRUE(CarriesIcon(Target() + L"\\uninst.exe", icons + L"\\lumora_uninstall.ico"));
    const TIconImages stock = StockIconImages();
    std::printf("%zu images of the framework's stock icons\n", stock.size());
    ASSERT_FALSE(stock.empty()) << "the framework's stock icons were not found";
    for (const std::wstring& program : { SetupExe(), Target() + L"\\uninst.exe" }) {
        const TIconImages carried = IconResourcesOf(program);
        EXPECT_FALSE(carried.empty()) << testing::PrintToString(program);
        for (const auto& image : carried)
            EXPECT_FALSE(Holds(stock, image)) << "a stock icon image in " << testing::PrintToString(program);
    }
}

} // namespace installer_run
