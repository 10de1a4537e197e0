#pragma once
// Host steps: a page's history written as text and run on a laid-out document the way the view and
// its host run it, so that the differential check, its fuzz target and layout-dump replay the same
// histories. A script is steps separated by ';':
//
//   hover ID        the pointer moves to the centre of the element's first box
//   hover-at X Y    the pointer moves to the point (document coordinates)
//   leave           the pointer leaves the view
//   press ID        the pointer moves to the element's centre, and once more to where the centre
//                   stands after that move (a hover may move the element), and the left button goes
//                   down there
//   press           the left button goes down where the pointer is (the element under it now,
//                   which a hover may have moved there)
//   release         the left button comes up where the pointer is
//   capture-lost    the view loses the mouse capture while the button is down (another window takes
//                   the pointer): the press ends without a release, clicking nothing
//   click ID        the pointer moves to the element's centre as press ID does, and the button goes
//                   down and up there
//   focus ID        the element takes the keyboard focus
//   blur            nothing has the focus
//   attr ID NAME VALUE   an attribute set, in a batch of its own that ends in a refresh
//   text ID TEXT    the element's content replaced by the text, in a batch of its own
//   remove ID       the element taken out of the page, in a batch of its own
//   refresh         the document refreshed
//   width W         the view resized to W pixels wide
//   layout          a layout at the current width
//
// VALUE and TEXT are the rest of the step; a word in double quotes may hold blanks and ';' (\" and
// \\ inside it stand for " and \). An id names the first element with that id when the step runs.
//
// The runner keeps, beside the document, what a fresh page in the same state needs
// (TOrvelPageState): the changes the steps made to the page's content by the place of the node,
// the view's size, and the hover, press and focus as the document's rules make them, tracked
// apart from the document's own bookkeeping so that a fault in that shows.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/dom/ElTextInput.h"

namespace orvel {

class TOrvelDocument;
class TOrvelElement;
class TOrvelTestContainer;

// A script that cannot be read, or a step that names no element.
class EOrvelHostStepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TOrvelStepKind : uint8_t {
  Hover,
  HoverAt,
  Leave,
  Press,  // without an id: where the pointer is
  Release,
  CaptureLost,
  Click,
  Focus,
  Blur,
  Attr,
  Text,
  Remove,
  Refresh,
  Width,
  Layout,
};

struct TOrvelHostStep {
  TOrvelStepKind Kind = TOrvelStepKind::Layout;
  std::string Id;     // the element the step works on (hover, press, click, focus, attr, text, remove)
  std::string Name;   // attr: the attribute's name
  std::string Value;  // attr: its value; text: the text
  float X = 0;        // hover-at: the point; width: the width in X
  float Y = 0;
};

// The steps of a script, in order; EOrvelHostStepError names the first step that cannot be read.
std::vector<TOrvelHostStep> ParseHostSteps(std::string_view script);
// The script of the steps, as ParseHostSteps reads it back.
std::string HostStepsText(const std::vector<TOrvelHostStep>& steps);

// A node's place in the page: the index of each node on the way down from the root among its
// parent's children, generated content left out (a fresh page of the same history has the same
// nodes in the same places). A ::before or ::after element, which hover and press reach, is the
// place of its owner with a last entry that names it in place of an index.
using TOrvelNodePath = std::vector<uint32_t>;

// A change of the page's content that a fresh page is given before it is styled.
struct TOrvelNodeChange {
  enum class TKind : uint8_t { Attribute, Text, Removal };
  TKind Kind = TKind::Attribute;
  TOrvelNodePath Node;
  std::string Name;   // the attribute's name
  std::string Value;  // the attribute's value, or the text
};

// What a fresh page needs to be built directly in the state a page reached.
struct TOrvelPageState {
  std::vector<TOrvelNodeChange> Changes;  // in the order they were made
  // Style sheets the host was given on the way, by URL, for the changes that name them.
  using TSheets = std::vector<std::pair<std::string, std::string>>;
  TSheets Sheets;
  float Width = 800;  // the view's size: the page is laid out at its width
  float Height = 600;
  // The host's viewport, which media queries and viewport units read, given to a fresh page's host
  // after the page's own changes (which may set one of their own); none: the view's size then.
  std::optional<TOrvelSize> Viewport;
  std::optional<TOrvelNodePath> Hovered;  // hover on it and its ancestors
  std::optional<TOrvelNodePath> Pressed;
  std::vector<TOrvelNodePath> Active;  // every node the press left active
  std::optional<TOrvelNodePath> Focused;
  // What clicks left on the controls: each details element, whether it is open, and each check
  // box and radio button, whether it is checked.
  std::vector<std::pair<TOrvelNodePath, bool>> Open;
  std::vector<std::pair<TOrvelNodePath, bool>> Checked;
  // And each text field, where its caret, selection and scroll stand (a press puts the caret at the
  // pointer, the focus at the end; the scroll follows the caret and stays).
  std::vector<std::pair<TOrvelNodePath, TOrvelElTextBase::TEditPlace>> TextFields;
};

// The node at the path, null when there is none.
TOrvelElement* NodeAtPath(const TOrvelDocument& document, const TOrvelNodePath& path);
// The path of a node of the page (not generated, not an anonymous box's).
TOrvelNodePath PathOfNode(const TOrvelElement& node);
// Styles a document that CreateUnstyled made as a page loaded in the state would be: `before` (the
// page's own changes) and then the state's changes, controls, hover, press and focus, all seen by
// its one styling; its render tree built. A text change comes from markup that holds the text, as
// in a page loaded with it, not through the document's SetElementText. The caller lays it out at
// the state's width, in a host whose viewport has the state's size. EOrvelHostStepError when a
// change names no node of it.
void StyleInState(TOrvelDocument& document, const TOrvelPageState& state,
                  const std::function<void(TOrvelDocument& document)>& before = {});

// When the runner lays the page out.
enum class TOrvelStepLayout : uint8_t {
  AsTheView,  // where the view would before its next paint: after a resize, a refresh or a restyle
              // that asks for it (TOrvelDocument::LayoutWanted)
  EveryStep,  // after every step (and between the moves, presses and releases of one step)
};

class TOrvelHostStepRunner {
 public:
  // A runner for a document laid out in the host's viewport (width x height) and in a state that a
  // fresh page has too (nothing hovered, pressed or focused). It takes the document's refresh
  // event for its lifetime and hands it on; the document outlives it.
  TOrvelHostStepRunner(TOrvelDocument& document, TOrvelTestContainer& host, float width, float height,
                       TOrvelStepLayout layout);
  ~TOrvelHostStepRunner();
  TOrvelHostStepRunner(const TOrvelHostStepRunner&) = delete;
  TOrvelHostStepRunner& operator=(const TOrvelHostStepRunner&) = delete;

  // Runs the step. False when it points at an element that has no box (nothing was done);
  // EOrvelHostStepError, saying why, when its id names no element or the element cannot be removed
  // (the caller names the step).
  bool Run(const TOrvelHostStep& step);
  // The state a fresh page is to be built in, now.
  TOrvelPageState State() const;
  // Runs a change of the check's own on the document (a sheet swapped without an id to name it)
  // and notes it for fresh pages: an attribute set, or a text replaced, in a batch.
  void ChangeNode(TOrvelElement& node, TOrvelNodeChange::TKind kind, std::string_view name, std::string_view value);
  // Gives the host a style sheet under a URL, and fresh pages' hosts too.
  void AddSheet(std::string_view url, std::string_view text);
  // Runs the changes (ChangeNode, AddSheet) in one batch: one refresh for all.
  void Batch(const std::function<void()>& changes);
  float Width() const { return FWidth; }

 private:
  TOrvelElement& ElementOf(const TOrvelHostStep& step) const;
  // The centre of the element's first box that shows, in document coordinates.
  std::optional<TOrvelPoint> CentreOf(const TOrvelElement& element) const;
  // The pointer moved to the centre of the step's element, and once more where a restyle that the
  // move caused took that centre; false when the element has no box to point at.
  bool AimAt(const TOrvelHostStep& step);
  void MoveTo(TOrvelPoint point);
  void Press();
  void Release();
  void CaptureLost();
  // What the view does before it paints: a layout when one is due (always, with EveryStep).
  void Paint();
  void Refreshed();

  // The state's own hover, press and focus, on the page's own nodes and their ::before and ::after
  // elements.
  void HoverTo(TOrvelElement* hit);
  void ClearActive(TOrvelElement* from);
  // The node of the state that holds the hit node (StateNodeOf), with the owner of a ::before or
  // ::after element noted.
  TOrvelElement* Held(TOrvelElement* hit);
  // The next node up a chain of the state: the parent, or for a ::before or ::after element that
  // the cascade took away, its owner then.
  TOrvelElement* Up(TOrvelElement* node) const;
  // The node itself, or the owner that took over for a ::before or ::after element taken away.
  TOrvelElement* Here(TOrvelElement* node) const;

  TOrvelDocument& FDocument;
  TOrvelTestContainer& FHost;
  float FWidth;  // the view's size
  float FHeight;
  TOrvelStepLayout FLayout;
  bool FNeedsLayout = false;               // a resize or refresh asked for a layout
  TOrvelPoint FPointer;                    // where the pointer was last
  std::vector<TOrvelNodeChange> FChanges;  // of the state, in order
  TOrvelPageState::TSheets FSheets;        // the sheets given to the host
  // The state's hover, press and focus, and the nodes the press left active: page nodes, none
  // after a refresh.
  TOrvelElement* FHovered = nullptr;
  TOrvelElement* FPressed = nullptr;
  TOrvelElement* FFocused = nullptr;
  std::vector<TOrvelElement*> FActive;
  // The ::before and ::after elements of the state with their owners; none after a refresh.
  std::vector<std::pair<TOrvelElement*, TOrvelElement*>> FOwners;
  std::function<void(TOrvelDocument&)> FOnRefreshed;  // the document's own handler, handed on
};

}  // namespace orvel
