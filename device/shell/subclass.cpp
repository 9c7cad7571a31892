// Window procedure hooks with their originals kept in the process.
#include "device/shell/subclass.h"

#include <unordered_map>

namespace {
// The shell's windows live on the one user-interface thread.
std::unordered_map<HWND, WNDPROC> g_originals;
} // namespace

void ShellSubclass(HWND hwnd, WNDPROC hook) {
    if (g_originals.count(hwnd)) return;
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook)));
    if (original) g_originals[hwnd] = original;
}

LRESULT ShellCallOriginal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = g_originals.find(hwnd);
    if (it == g_originals.end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return CallWindowProcW(it->second, hwnd, msg, wParam, lParam);
}

LRESULT ShellEndSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = ShellCallOriginal(hwnd, msg, wParam, lParam);
    g_originals.erase(hwnd);
    return r;
}
