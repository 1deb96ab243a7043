#include "platform/interface/BFont.h"

#include <cstring>

namespace {

// A narrow sans-serif: the window's fixed frames were drawn for one.
constexpr const char* kFamily = "Liberation Sans Narrow";
constexpr float kSize = 12;

const BFont kPlainFont(kFamily, "Regular", kSize);
const BFont kBoldFont(kFamily, "Bold", kSize);

}  // namespace

const BFont* be_plain_font = &kPlainFont;
const BFont* be_bold_font = &kBoldFont;

// Not a copy of be_plain_font: fonts may be made during static
// initialisation, before be_plain_font's own.
BFont::BFont() : fFamily(kFamily), fStyle("Regular"), fSize(kSize) {}

BFont::BFont(const char* family, const char* style, float size)
    : fFamily(family != nullptr ? family : ""), fStyle(style != nullptr ? style : ""),
      fSize(size) {}

bool BFont::IsBold() const { return std::strstr(fStyle.c_str(), "Bold") != nullptr; }

void BFont::SetFamilyAndStyle(const char* family, const char* style) {
  if (family != nullptr) fFamily = family;
  if (style != nullptr) fStyle = style;
}

void BFont::CopyParts(const BFont& other, uint32 mask) {
  if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
    fFamily = other.fFamily;
    fStyle = other.fStyle;
  }
  if ((mask & B_FONT_SIZE) != 0) fSize = other.fSize;
}
