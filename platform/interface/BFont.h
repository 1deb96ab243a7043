// BFont: a font described by family, style and size. A plain value.
//
// be_plain_font is the desktop's 12-point narrow sans-serif (Liberation Sans
// Narrow, which the fixed frames of the window need), be_bold_font the
// same family in bold; both are set before main and never change.
#pragma once

#include <string>

#include "platform/interface/InterfaceDefs.h"
#include "platform/support/SupportDefs.h"

class BFont {
 public:
  BFont();  // a copy of be_plain_font's description
  BFont(const char* family, const char* style, float size);

  const char* Family() const { return fFamily.c_str(); }
  const char* Style() const { return fStyle.c_str(); }
  float Size() const { return fSize; }
  bool IsBold() const;

  void SetFamilyAndStyle(const char* family, const char* style);
  void SetSize(float size) { fSize = size; }

  // Copies into this font the parts of other named by mask (B_FONT_*).
  void CopyParts(const BFont& other, uint32 mask);

  bool operator==(const BFont& other) const {
    return fFamily == other.fFamily && fStyle == other.fStyle && fSize == other.fSize;
  }
  bool operator!=(const BFont& other) const { return !(*this == other); }

 private:
  std::string fFamily;
  std::string fStyle;
  float fSize;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
