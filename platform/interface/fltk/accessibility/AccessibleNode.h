// AccessibleNode: one object of the accessibility tree, the ATK object that
// stands for it, and what its actions do.
//
// The node keeps what assistive technologies read (role, name, text,
// states, children) and owns its children. Setters announce a change (a
// state change, a name change, children added or removed) only when the
// value differs. The ATK object answers from the node alone; it holds no
// lock and reaches no kit object. Actions, focus requests, text edits and
// selections run the functions the tree's builder gave the node; the
// actions are deferred to the next turn of the FLTK loop, so a bridge call
// never sees the tree change under it. When a node is destroyed its ATK
// object turns defunct: an assistive technology still holding it reads an
// empty object. Names and texts are kept as given (the builder compares
// them with what the screen shows) and handed to ATK as valid UTF-8, each
// invalid byte as U+FFFD. Display thread only.
#pragma once

#include <atk/atk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/interface/fltk/ViewWidget.h"

// Which ATK interfaces the object has besides AtkComponent.
enum class AccessibleKind {
  kPlain,      // boxes, scroll bars, the application
  kWindow,     // windows and alerts (AtkWindow)
  kLabel,      // string views (AtkText)
  kControl,    // buttons, radio buttons, the check box, list items (AtkAction)
  kTextField,  // text controls (AtkAction, AtkText, AtkEditableText)
  kList,       // list views (AtkSelection)
};

struct AccessibleAction {
  std::string name;
  std::string description;
  std::function<void()> run;
};

class AccessibleNode {
 public:
  AccessibleNode(AccessibleKind kind, AtkRole role);
  ~AccessibleNode();
  AccessibleNode(const AccessibleNode&) = delete;
  AccessibleNode& operator=(const AccessibleNode&) = delete;

  AtkObject* Object() const { return fObject; }
  AccessibleKind Kind() const { return fKind; }
  static AccessibleNode* FromObject(AtkObject* object);

  // The tree. AddChild announces the new child; RemoveChild announces its
  // removal and destroys it.
  AccessibleNode* Parent() const { return fParent; }
  int IndexInParent() const;
  int ChildCount() const { return static_cast<int>(fChildren.size()); }
  AccessibleNode* ChildAt(int index) const;
  AccessibleNode* AddChild(std::unique_ptr<AccessibleNode> child);
  void RemoveChild(int index);

  // As given; ATK reads them made valid.
  const std::string& Name() const { return fName; }
  void SetName(const std::string& name);
  void SetDescription(const std::string& description);
  // The text of labels and text fields, as given and as ATK reads it.
  const std::string& Text() const { return fText; }
  const std::string& ShownText() const { return fShownText; }
  void SetText(const std::string& text);
  // text, with each byte that is not part of valid UTF-8 as U+FFFD.
  static std::string ValidText(const std::string& text);

  bool HasState(AtkStateType state) const;
  void SetState(AtkStateType state, bool on);
  // Emits a signal of the object's ATK interfaces ("selection-changed",
  // "activate", "deactivate", ...), without arguments.
  void Emit(const char* signal);

  // Says that this node names another (a label and its list).
  void SetLabelFor(AccessibleNode* target);

  // What the node does; set by the tree's builder.
  std::vector<AccessibleAction> actions;
  std::function<ClipRect()> extents;  // on the screen
  std::function<void()> grabFocus;
  std::function<void(const std::string&)> editText;     // text fields
  std::function<void(const std::vector<int>&)> select;  // lists: the chosen children

  // Deferred runs (see above).
  void RunAction(int index);

 private:
  AccessibleKind fKind;
  AtkObject* fObject;
  AccessibleNode* fParent = nullptr;
  std::vector<std::unique_ptr<AccessibleNode>> fChildren;
  std::string fName;
  std::string fText;
  std::string fShownText;
  uint64_t fStates = 0;  // bit n: AtkStateType n
};
