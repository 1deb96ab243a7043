// Constants of the interface kit: window types and flags, view resizing
// modes and flags, borders, control values, orientations, list types, font
// parts, alert layout and kinds, and the keys the kit knows by name.
#pragma once

#include "platform/support/SupportDefs.h"

// Window look and feel.
enum window_type : uint32 {
  B_UNTYPED_WINDOW = 0,
  B_TITLED_WINDOW = 1,
  B_MODAL_WINDOW = 3,
  B_DOCUMENT_WINDOW = 11,
  B_BORDERED_WINDOW = 20,
  B_FLOATING_WINDOW = 21,
};

// Window flags (combined with |).
enum : uint32 {
  B_NOT_MOVABLE = 0x00000001,
  B_NOT_CLOSABLE = 0x00000020,
  B_NOT_ZOOMABLE = 0x00000040,
  B_NOT_MINIMIZABLE = 0x00004000,
  B_NOT_RESIZABLE = 0x00000002,
  B_NOT_H_RESIZABLE = 0x00000004,
  B_NOT_V_RESIZABLE = 0x00000008,
  B_AVOID_FRONT = 0x00000080,
  B_AVOID_FOCUS = 0x00002000,
  B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
  B_OUTLINE_RESIZE = 0x00001000,
  B_NO_WORKSPACE_ACTIVATION = 0x00000100,
  B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000,
  B_ASYNCHRONOUS_CONTROLS = 0x00080000,
  B_QUIT_ON_WINDOW_CLOSE = 0x00100000,
};

// Workspaces a window appears on.
enum : uint32 {
  B_CURRENT_WORKSPACE = 0,
  B_ALL_WORKSPACES = 0xffffffff,
};

// Resizing modes: how a view follows its parent's edges when the parent
// is resized. Each side is a 4-bit field.
enum : uint32 {
  B_FOLLOW_NONE = 0,
  B_FOLLOW_LEFT = 0x00001000,
  B_FOLLOW_RIGHT = 0x00002000,
  B_FOLLOW_LEFT_RIGHT = 0x00001000 | 0x00002000,
  B_FOLLOW_H_CENTER = 0x00004000,
  B_FOLLOW_TOP = 0x00000001,
  B_FOLLOW_BOTTOM = 0x00000002,
  B_FOLLOW_TOP_BOTTOM = 0x00000001 | 0x00000002,
  B_FOLLOW_V_CENTER = 0x00000004,
  B_FOLLOW_ALL_SIDES = 0x00001000 | 0x00002000 | 0x00000001 | 0x00000002,
  B_FOLLOW_ALL = 0x00001000 | 0x00002000 | 0x00000001 | 0x00000002,
};

// View flags (combined with |).
enum : uint32 {
  B_FULL_UPDATE_ON_RESIZE = 0x80000000u,
  B_WILL_DRAW = 0x20000000u,
  B_PULSE_NEEDED = 0x10000000u,
  B_NAVIGABLE_JUMP = 0x08000000u,
  B_FRAME_EVENTS = 0x04000000u,
  B_NAVIGABLE = 0x02000000u,
  B_SUBPIXEL_PRECISE = 0x01000000u,
  B_DRAW_ON_CHILDREN = 0x00800000u,
};

enum border_style : uint32 {
  B_PLAIN_BORDER = 0,
  B_FANCY_BORDER = 1,
  B_NO_BORDER = 2,
};

// Control values.
enum : int32 {
  B_CONTROL_OFF = 0,
  B_CONTROL_ON = 1,
};

enum orientation : uint32 {
  B_HORIZONTAL = 0,
  B_VERTICAL = 1,
};

enum list_view_type : uint32 {
  B_SINGLE_SELECTION_LIST = 0,
  B_MULTIPLE_SELECTION_LIST = 1,
};

// Parts of a font that SetFont copies (combined with |).
enum : uint32 {
  B_FONT_FAMILY_AND_STYLE = 0x00000001,
  B_FONT_SIZE = 0x00000002,
  B_FONT_SHEAR = 0x00000004,
  B_FONT_ROTATION = 0x00000008,
  B_FONT_SPACING = 0x00000010,
  B_FONT_ENCODING = 0x00000020,
  B_FONT_FACE = 0x00000040,
  B_FONT_FLAGS = 0x00000080,
  B_FONT_ALL = 0x000000ff,
};

// How wide an alert's buttons are.
enum button_width : uint32 {
  B_WIDTH_AS_USUAL = 0,
  B_WIDTH_FROM_WIDEST = 1,
  B_WIDTH_FROM_LABEL = 2,
};

// How an alert's buttons are spaced: evenly, or with the first one set
// apart from the others.
enum button_spacing : uint32 {
  B_EVEN_SPACING = 0,
  B_OFFSET_SPACING = 1,
};

// The kind of an alert, which decides its icon.
enum alert_type : uint32 {
  B_EMPTY_ALERT = 0,
  B_INFO_ALERT = 1,
  B_IDEA_ALERT = 2,
  B_WARNING_ALERT = 3,
  B_STOP_ALERT = 4,
};

// Keys the kit knows by name (as char codes).
enum : char {
  B_BACKSPACE = 8,
  B_TAB = 9,
  B_ENTER = 10,
  B_RETURN = 10,
  B_SPACE = 32,
  B_ESCAPE = 27,
};
