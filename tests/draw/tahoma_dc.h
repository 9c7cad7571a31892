// A memory device context with Tahoma 8, the dialog font of the device, for measuring.
#pragma once
#include "draw/textfit.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

class TahomaDc : public ::testing::Test {
  protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        font = CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           L"Tahoma");
        ASSERT_NE(font, nullptr);
        old = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = L"";
        GetTextFaceW(dc, LF_FACESIZE, face);
        ASSERT_STREQ(face, L"Tahoma") << "Tahoma is not installed in the Wine prefix";
    }
    void TearDown() override {
        if (old) SelectObject(dc, old);
        if (font) DeleteObject(font);
        if (dc) DeleteDC(dc);
    }
    // Width of a text as this context draws it (the fitting's measure, which the text fitting
    // tests check against the drawn pixels).
    int W(const std::wstring& text) {
        return TextRunWidth(dc, text.c_str(), static_cast<int>(text.size()));
    }

    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;
};
