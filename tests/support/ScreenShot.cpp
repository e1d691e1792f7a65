/*
 * Copies a screen area or a window's whole area into a top-down 32-bit pixel array, can write it
 * out as a BMP file, and compares colours. Both constructors set rect_ first, then call Capture,
 * which takes width_ and height_ from it; Save only reads what Capture stored.
 */
#include "ScreenShot.h"

#include <cstring>

ScreenShot::ScreenShot(HWND wnd, Source source)
{
    GetWindowRect(wnd, &rect_);
    Capture(source == FromWindow ? wnd : nullptr);
}

ScreenShot::ScreenShot(const RECT& screen) : rect_(screen)
{
    Capture(nullptr);
}

// From the screen (source null) at rect_, or from the window's own device
// context, whose origin is the window's corner.
void ScreenShot::Capture(HWND source)
{
    width_ = rect_.right - rect_.left;
    height_ = rect_.bottom - rect_.top;
    // An empty or inverted rectangle gives a 0x0 shot, and no device context is taken.
    if (width_ <= 0 || height_ <= 0) {
        width_ = height_ = 0;
        return;
    }
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    HDC screen = source ? GetWindowDC(source) : GetDC(nullptr);
    const POINT origin = source ? POINT{ 0, 0 } : POINT{ rect_.left, rect_.top };
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    // A negative height makes the DIB top-down, so the first row of pixels_ is the top row, as
    // Save also writes it.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
    // Makes sure the BitBlt has reached the DIB bits before they are copied out.
    GdiFlush();
    if (bits) memcpy(pixels_.data(), bits, pixels_.size() * sizeof(DWORD));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(source, screen);
}

void ScreenShot::Save(const std::wstring& path) const
{
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width_;
    info.biHeight = -height_;
    info.biPlanes = 1;
    info.biBitCount = 32;
    DWORD bytes = static_cast<DWORD>(pixels_.size() * sizeof(DWORD));
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + bytes;
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    std::vector<DWORD> opaque(pixels_);
    for (DWORD& pixel : opaque) pixel |= 0xFF000000; // the screen has no alpha
    DWORD written = 0;
    WriteFile(out, &file, sizeof(file), &written, nullptr);
    WriteFile(out, &info, sizeof(info), &written, nullptr);
    WriteFile(out, opaque.data(), bytes, &written, nullptr);
    CloseHandle(out);
}

bool Near(DWORD actual, DWORD expected)
{
    // Compares only the blue, green and red bytes; each may differ by up to 6. For example,
    // 0x102030 is near 0x162630, but not near 0x172030.
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = (actual >> shift) & 0xFF;
        int e = (expected >> shift) & 0xFF;
        if (a - e > 6 || e - a > 6) return false;
    }
    return true;
}

int Luminance(DWORD color)
{
    int r = (color >> 16) & 0xFF;
    int g = (color >> 8) & 0xFF;
    int b = color & 0xFF;
    // Weights red, green and blue by 0.2126, 0.7152 and 0.0722 in integer form, so white 0xFFFFFF
    // gives 255.
    return (2126 * r + 7152 * g + 722 * b) / 10000;
}
