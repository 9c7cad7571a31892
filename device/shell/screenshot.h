// Screenshots of the device screen as PNG files.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

// The screen's pixels as rows of RGB bytes, top row first; false when it cannot be read.
bool ShellCaptureScreen(int* width, int* height, std::vector<uint8_t>* rgb);

// Captures the screen and writes it to path as a PNG file.
bool ShellSaveScreenshot(const wchar_t* path);
