#pragma once
// Fonts for the text tests: the system's Noto fonts (the tests skip when
// they are not installed), laid out and drawn without any GL.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/render/image.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_system.h"

namespace engine::test {

// True when Noto Sans, Noto Sans Arabic and Noto Sans CJK are where Debian puts them.
bool NotoInstalled();

// The ink of an image: its bounding box and how many pixels have any.
struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when there is none
    int pixels = 0;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
Ink InkOf(const Image& image, int threshold = 64);

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override;

    TextLayout Layout(std::string_view text, TextStyle style = {});
    // The text drawn, padded by 2 pixels.
    Image Draw(std::string_view text, TextStyle style = {});
    // Family names of the faces the runs of a layout use, in visual order.
    static std::string Families(const TextLayout& layout);

    TextSystem system{{}, FontFolders{{}, FontFolders::SystemNoto()}};
};

}  // namespace engine::test
