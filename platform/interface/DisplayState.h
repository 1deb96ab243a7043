// Value snapshots that the interface kit hands its display backend.
//
// A window describes itself and each of its views with these plain structs;
// the backend keeps copies and never reaches the kit's objects. Ids are
// unique in the process and never reused. Views are listed in tree order:
// a parent comes before its children, children in the order they were added.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/BFont.h"
#include "platform/interface/BRect.h"
#include "platform/interface/GraphicsDefs.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/SupportDefs.h"

using display_id = uint64;

enum class ViewKind : uint32 {
  kView,
  kBox,
  kStringView,
  kButton,
  kRadioButton,
  kCheckBox,
  kTextControl,
  kListView,
  kScrollBar,
  kStatusBar,
};

struct ListItemState {
  std::string text;
  uint32 outlineLevel = 0;
  bool expanded = true;
  bool selected = false;
};

struct ViewState {
  display_id id = 0;
  display_id parent = 0;  // 0: the view sits directly in the window
  ViewKind kind = ViewKind::kView;
  std::string name;
  BRect frame;        // in the parent's coordinates
  BRect windowFrame;  // the same rectangle in the window's content coordinates
  uint32 resizingMode = 0;
  uint32 flags = 0;

  std::string label;  // controls, boxes; a string view's text
  std::string text;   // text controls
  // Changes whenever the program (not the user's typing) sets the text, so a
  // backend can tell an echo of the user's own edit from a new text.
  uint64 textSerial = 0;
  float divider = 0;  // text controls: where the label ends and the field begins
  int32 value = 0;    // controls
  bool enabled = true;
  bool focused = false;
  BFont font;
  bool hasViewColor = false;
  rgb_color viewColor;
  border_style border = B_FANCY_BORDER;  // boxes

  // List views.
  list_view_type listType = B_SINGLE_SELECTION_LIST;
  std::vector<ListItemState> items;
  bool invocable = false;  // has an invocation message

  // Scroll bars; a status bar's filled part is rangeMin of rangeMax.
  display_id scrollTarget = 0;
  float rangeMin = 0;
  float rangeMax = 0;
  orientation barOrientation = B_VERTICAL;
};

struct WindowState {
  display_id id = 0;
  std::string title;
  BRect frame;  // the content area in screen coordinates
  window_type type = B_TITLED_WINDOW;
  uint32 flags = 0;
  uint32 workspaces = B_CURRENT_WORKSPACE;
  // The name scripts and screen readers find it by (its X window's
  // WM_WINDOW_ROLE and its accessible id); empty: none.
  std::string role;
  std::vector<ViewState> views;  // every view, in tree order
};

struct AlertState {
  display_id id = 0;
  display_id owner = 0;  // the window whose thread opened it; 0: none (the application's)
  std::string title;
  // The name scripts and screen readers find it by (its X window's
  // WM_WINDOW_ROLE and its accessible id); empty: none.
  std::string role;
  std::string text;
  std::vector<std::string> buttons;  // left to right; the last is the default
  std::vector<char> shortcuts;       // one per button, 0 for none
  button_width width = B_WIDTH_AS_USUAL;
  button_spacing spacing = B_EVEN_SPACING;
  alert_type type = B_INFO_ALERT;
};

enum file_panel_mode : uint32 {
  B_OPEN_PANEL = 0,
  B_SAVE_PANEL = 1,
};

// Node kinds a panel offers (combined with |).
enum : uint32 {
  B_FILE_NODE = 0x01,
  B_SYMLINK_NODE = 0x02,
  B_DIRECTORY_NODE = 0x04,
  B_ANY_NODE = 0x07,
};

// One kind of file a save panel offers to save as: its label and the name
// endings that belong to it (".tsv"), the first being the one a name is
// given when it has none of them. Plain data from the program.
struct FilePanelFileType {
  std::string label;
  std::vector<std::string> endings;
};

struct FilePanelState {
  display_id id = 0;
  display_id owner = 0;  // the window whose thread showed it; 0: none
  file_panel_mode mode = B_SAVE_PANEL;
  std::string startFolder;  // host path of the folder it opens in
  uint32 nodeFlavors = B_FILE_NODE;
  bool allowMultipleSelection = false;
  bool hideWhenDone = true;
  // Offered beside "All files" (which leaves the name as typed); the one
  // chosen gives the saved name its ending.
  std::vector<FilePanelFileType> fileTypes;
  // The panel's title; empty: the display's own ("PROGRAM: Save").
  std::string title;
};
