#pragma once
// The differential check of the engine's kept and shared answers: a page is built and laid out on
// the fixed-metric test host in several ways that must all give the same result, and every
// element's computed values, every box, the paint log and hit tests are compared.
//
//   caches on       built and laid out as the view does it (the reference of the stages below)
//   caches off      the same with every kept or shared answer computed afresh (CacheSwitch.h): laid
//                   out truly fresh, every box again at every question asked of it, as long as that
//                   takes no more than a bound of box layouts (100,000); a page whose fresh layout
//                   passes it is laid out with the caches off alone, which keeps each box's answer
//                   to the very same question (PassedFreshBound); and so are the fresh pages of
//                   the stages below
//   as loaded       loaded in its final state, when the page was changed after loading
//   second layout   laid out again at the same width
//   refresh         restyled and rebuilt by refreshes, one after the other
//   narrow          the view narrowed and widened again to the viewport it had (each a resize, then
//                   a layout)
//   hover           each element (a sample on large pages) hovered in turn; where that restyled the
//                   page (some of those, and one that did not), the page laid out is the same as
//                   the page loaded with that element hovered (with caches off); and where the
//                   document asks for no layout, the values changed only in what painting alone
//                   reads (the engine's LaysOutAlike), the tree and boxes not at all, and the
//                   repaint without a layout (as the view repaints after a hover) paints and hits
//                   the same as well
//   leave           the pointer gone: the same as before the hovers
//   sheets swapped  every style element's text and every linked sheet replaced by another sheet,
//                   refreshed, laid out: the same as a page loaded with those sheets; swapped back:
//                   the same as before
//   steps           the page's script (HostSteps.h) run as the view runs it; after some of its
//                   steps (MostStepStates) and after the last, the page as the view would paint it
//                   is the same as a fresh page loaded in the state the steps left (its changes, a
//                   set text held in its markup, controls, hover, press, focus and width), with
//                   caches off
//
// The nodes compared are the page's own with their generated content, and the elements of the
// anonymous boxes, which belong to no parent's children, found through the render tree.
//
// Every page a stage compares is also held to the bounds invariant (LayoutBounds.h): a box or
// extent beyond what the page's own lengths justify is a difference of that stage; and to the reach
// check (LayoutReach.h): content out of reach, or boxes of a flex line or a table over each other,
// where the page does not ask for it, is one too. And on every page the negative controls of both
// run first: a box of it moved into the measuring room must be found ("bounds control"), and a word
// of it moved out of reach ("reach control").
//
// A difference names the stage, the node (by its place in the tree) and what differs. Tests run it
// over page corpora; the differential fuzz target runs it on its input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/bounds/LayoutReach.h"
#include "engine/testing/steps/HostSteps.h"

namespace orvel {

class TOrvelDocument;
class TOrvelTestContainer;

struct TOrvelCheckPage {
  TOrvelCheckPage(std::string name, std::string html, std::function<void(TOrvelTestContainer& host)> setUpHost = {},
                  std::vector<std::function<void(TOrvelDocument& document)>> changes = {},
                  std::vector<TOrvelHostStep> steps = {})
      : Name(std::move(name)),
        Html(std::move(html)),
        SetUpHost(std::move(setUpHost)),
        Changes(std::move(changes)),
        Steps(std::move(steps)) {}

  std::string Name;
  std::string Html;
  // Readies each host the check makes for the page (images and style sheets it names); may be empty.
  std::function<void(TOrvelTestContainer& host)> SetUpHost;
  // Changes a host makes to the loaded page, each in a batch of its own (SetAttribute and
  // SetElementText, as the tutorial window switches steps); the page checked is the page after
  // them.
  std::vector<std::function<void(TOrvelDocument& document)>> Changes;
  // Steps run on the page after every other stage (HostSteps.h); none when empty.
  std::vector<TOrvelHostStep> Steps;
};

struct TOrvelCheckOptions {
  float Width = 800;
  float Height = 600;
  float NarrowWidth = 320;
  // The refreshes of the refresh stage.
  size_t Refreshes = 12;
  // The most elements hovered in turn; a page with more hovers an even sample of them.
  size_t MostHovered = 16;
  // The most of those hovers that restyled the page to compare with fresh pages (of the hovers
  // that restyled nothing, the first is compared).
  size_t MostCompared = 6;
  // Hover is compared with fresh pages only where some rule depends on a pointer state; without
  // Hover the stage is left out.
  bool Hover = true;
  // The sheets-swapped stage; left out without it.
  bool SwapSheets = true;
  // The most states of a script compared with fresh pages: evenly spread over its steps, the last
  // always among them.
  size_t MostStepStates = 3;
};

struct TOrvelCheckResult {
  // The first difference of each stage that differs, with the stage's name first.
  std::vector<std::string> Differences;
  size_t Hovered = 0;   // elements hovered
  size_t Compared = 0;  // fresh pages compared with a hovered one
  size_t StepsRun = 0;  // steps of the script that ran (a step that points at no box does nothing)
  // A fresh layout of the page passed the bound of a truly fresh one: its fresh pages kept the
  // answers to the very same question.
  bool PassedFreshBound = false;
  // The reach check's hits that the page asks for, by kind (TOrvelReachKind), in the page as loaded.
  std::array<uint32_t, kOrvelReachKinds> ReachExcused{};
};

TOrvelCheckResult CheckPage(const TOrvelCheckPage& page, const TOrvelCheckOptions& options = {});

// A page's history checked state by state: the page as the view would paint it now against the
// page loaded afresh, with caches off, in the state a runner of the history keeps (computed values,
// boxes, ink, the content's size, the paint log and hit tests). The histories fuzz target's check.
class TOrvelHistoryCheck {
 public:
  // For the page's document on a host that the page's SetUpHost readied, before the history's
  // first step; the page, the document and the host outlive the check.
  TOrvelHistoryCheck(const TOrvelCheckPage& page, TOrvelDocument& document, TOrvelTestContainer& host);
  ~TOrvelHistoryCheck();
  TOrvelHistoryCheck(const TOrvelHistoryCheck&) = delete;
  TOrvelHistoryCheck& operator=(const TOrvelHistoryCheck&) = delete;

  // The first difference in the state now, in a view of the state's size; none when they agree.
  std::optional<std::string> Difference(const TOrvelPageState& state);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace orvel
