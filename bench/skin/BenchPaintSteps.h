#pragma once
#include <windows.h>

class CBenchDib;

// The timed steps both libraries' paint benchmarks share; they work on any window.
class CBenchPaintSteps
{
public:
    // What one hover repaint cost and how many pixels it asked to repaint.
    struct THover
    {
        double seconds;
        double moveSeconds; // of it the mouse message, up to the invalidation
        long long nPixels;
    };

    static void PumpMessages();
    // The whole client invalidated and painted through WM_PAINT.
    static double TimeFullPaint(HWND hWnd);
    // A hidden window shown: what the libraries do while a window is being shown (the
    // tree laid out and painted ahead into the back buffer) is timed here, not in the
    // first paint.
    static double TimeShow(HWND hWnd);
    // A hidden window shown and painted for the first time: its show and its first WM_PAINT.
    static void ShowFirstTime(HWND hWnd, double* pShown, double* pFirstPaint);
    // The tree painted into a DIB through WM_PRINTCLIENT.
    static double TimePrintClient(HWND hWnd, HDC hDC);
    // One AlphaBlend of a whole same-size DIB: the reference unit.
    static double TimeAlphaBlend(const CBenchDib& source, CBenchDib& target);
    // The pointer moves from ptAway onto ptOn: the repaint that follows is timed from
    // the mouse message to the end of the paint, and its update region's pixels counted.
    static THover TimeHover(HWND hWnd, POINT ptAway, POINT ptOn);
    // The tree of either library painted into a DIB for one rectangle only, as a WM_PAINT
    // of it would.
    template <class TControl> static double TimeTreePaint(TControl* pRoot, HDC hDC, const RECT& rcPaint)
    {
        const double start = Now();
        pRoot->DoPaint(hDC, rcPaint);
        GdiFlush();
        return Now() - start;
    }
    // The real pointer put over the window at pt (client coordinates), as it is when a user
    // moves it from one control onto another: the window then tracks it once, not at every
    // synthetic move as it does while the pointer is elsewhere.
    static void PutPointerOver(HWND hWnd, POINT pt);
    // The pixels of the window's update region (0 when it has none).
    static long long UpdatePixels(HWND hWnd);

    // The platform's floor for a repaint: a plain window of the same size whose WM_PAINT
    // only fills the update rectangle with one colour.
    // Shown and painted once, its show and its first WM_PAINT of the whole client timed:
    // what any window's first paint pays (its surface, the first copy to the screen).
    static HWND CreateBareWindow(int cx, int cy, double* pShow, double* pFirstPaint);
    // The rectangle invalidated in the bare window and painted, from the invalidation on.
    static double TimeBarePaint(HWND hBare, const RECT& rc);

    // A skinned window's show and first paint, and those of a bare window made after it,
    // in a process that has shown no window before: one line, whose figures the benchmark
    // script takes the medians of over several processes (first_show_report.py).
    static void PrintFirstShow(const char* pstrLibrary, double shown, double firstPaint, double bareShown,
                               double bareFirstPaint);
    // A bare window shown and painted as the first window of its process, as the skinned
    // window is in its own: both then pay what a process's first window pays the platform
    // (its first activation, the input method's window, the first surface). One line, as
    // PrintFirstShow's; returns the process's exit code.
    static int RunBareFirstShow(const char* pstrLibrary, int cx, int cy);

private:
    static double Now();
    static void MoveMouse(HWND hWnd, POINT pt);
    static LRESULT CALLBACK BareWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};
