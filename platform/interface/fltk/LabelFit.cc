/*
 * Chooses one font size per label role by measuring with FLTK. FitLabels goes over the views
 * twice: first it lowers each role's size until the labels fit the width LabelRoom gives, then it
 * hands that size to each labelled view of the role.
 */
#include "platform/interface/fltk/LabelFit.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/interface/fltk/ViewWidget.h"

namespace label_fit {

Role RoleOf(ViewKind kind) {
  switch (kind) {
    case ViewKind::kBox:
      return Role::kBox;
    case ViewKind::kStringView:
    case ViewKind::kStatusBar:
      return Role::kStringView;
    case ViewKind::kButton:
      return Role::kButton;
    case ViewKind::kRadioButton:
    case ViewKind::kCheckBox:
      return Role::kMark;
    case ViewKind::kTextControl:
      return Role::kTextControl;
    case ViewKind::kView:
    case ViewKind::kListView:
    case ViewKind::kScrollBar:
      break;
  }
  return Role::kNone;
}

int LabelRoom(const ViewState& view) {
  int width = ViewWidget::FrameOf(view).w;
  switch (RoleOf(view.kind)) {
    case Role::kBox:
      return width - 2 * look::Px(kBoxLabelIndent);
    case Role::kStringView:
      return width;
    case Role::kButton:
      return width - 2 * (look::Px(kButtonLabelPadding) + look::LineWidth());
    case Role::kMark:
      return width - look::Px(kMarkLabelOffset);
    case Role::kTextControl:
      // The divider is held within the frame: at scale 1, a divider of 120 in a view 100 wide
      // leaves 100 - 3 = 97 pixels.
      return std::clamp(look::Px(view.divider), 0, width) - look::Px(kTextLabelGap);
    case Role::kNone:
      break;
  }
  return 0;
}

std::map<display_id, look::Face> FitLabels(const std::vector<ViewState>& views) {
  // Each role's size: the largest, from the nominal one down, at which every
  // label of the role fits.
  std::map<Role, int> sizes;
  for (const ViewState& view : views) {
    Role role = RoleOf(view.kind);
    if (role == Role::kNone || view.label.empty()) continue;
    look::Face face = look::FaceFor(view.font);
    // Starts from what earlier labels of the role left, so a size can only go down: after a button
    // that needed 10, the next one starts at 10 even if its font asks for 12.
    int size = sizes.count(role) != 0 ? std::min(sizes[role], face.size) : face.size;
    const int smallest = look::Px(look::kMinimumFontSize);
    const int room = LabelRoom(view);
    // The smallest size is accepted without measuring, so a label may still be too wide there.
    for (; size > smallest; --size) {
      look::Use(look::Face{face.font, size});
      if (fl_width(view.label.c_str()) <= room) break;
    }
    sizes[role] = size;
  }
  // A second pass, because a role's size is final only after its last label has been measured.
  std::map<display_id, look::Face> faces;
  for (const ViewState& view : views) {
    Role role = RoleOf(view.kind);
    if (role == Role::kNone || view.label.empty()) continue;
    faces[view.id] = look::Face{look::FaceFor(view.font).font, sizes[role]};
  }
  return faces;
}

}  // namespace label_fit
