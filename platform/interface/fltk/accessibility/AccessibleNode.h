// AccessibleNode: one object of the accessibility tree, the ATK object that
// stands for it, and what its actions do.
//
// The node keeps what assistive technologies read (role, name, text,
// states, children) and owns its children. Setters announce a change (a
// state change, a name change, children added or removed) only when the
// value differs. The ATK object (AccessibleObject, with one file for each
// ATK interface it answers) answers from the node alone; it holds no lock
// and reaches no kit object. Actions, focus requests, text edits and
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
#include <map>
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
  int ChildCount() const;
  AccessibleNode* ChildAt(int index) const;
  AccessibleNode* AddChild(std::unique_ptr<AccessibleNode> child);
  void RemoveChild(int index);
  // The same for a child of this node's own; nothing for any other node.
  void RemoveChild(AccessibleNode* child);

  // Children made on demand instead (a long list's lines): count says how
  // many there are, make makes the one at an index when it is first asked
  // for, and the node keeps it until ForgetMadeChildren (when the lines have
  // changed), which destroys them unannounced. Such a node says it manages
  // its descendants, so the bridge walks none of them ahead. chosen, when
  // set, gives the selected indices without making the children.
  void MakeChildrenOnDemand(std::function<int()> count,
                            std::function<std::unique_ptr<AccessibleNode>(int)> make,
                            std::function<std::vector<int>()> chosen);
  // The children made so far, by index.
  const std::map<int, std::unique_ptr<AccessibleNode>>& MadeChildren() const { return fMade; }
  void ForgetMadeChildren();
  // The selected children's indices.
  std::vector<int> SelectedIndices() const;

  // As given; ATK reads them made valid.
  const std::string& Name() const { return fName; }
  void SetName(const std::string& name);
  void SetDescription(const std::string& description);
  // The accessible id: a name that stays when the shown name is worded for
  // people ("noarg_alert" for an alert named "Tabulant"); empty: none.
  void SetId(const std::string& id);
  // The text of labels and text fields, as given and as ATK reads it.
  const std::string& Text() const { return fText; }
  const std::string& ShownText() const { return fShownText; }
  void SetText(const std::string& text);
  // text, with each byte that is not part of valid UTF-8 as U+FFFD.
  static std::string ValidText(const std::string& text);

  bool HasState(AtkStateType state) const;
  void SetState(AtkStateType state, bool on);
  // Announces the state as it is, changed or not.
  void AnnounceState(AtkStateType state);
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
  // On demand (see above); fMade is filled by ChildAt, which is const to
  // its callers.
  std::function<int()> fCount;
  std::function<std::unique_ptr<AccessibleNode>(int)> fMake;
  std::function<std::vector<int>()> fChosen;
  mutable std::map<int, std::unique_ptr<AccessibleNode>> fMade;
  int fIndex = -1;  // this node's index among made children
  std::string fName;
  std::string fText;
  std::string fShownText;
  uint64_t fStates = 0;  // bit n: AtkStateType n
};
