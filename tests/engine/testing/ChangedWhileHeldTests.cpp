// The host changing the page while some caller still holds what it changes: a batch that changes an
// element an earlier change of it took off the page, handlers of the host that change the page
// from inside the document's own calls (a click offered to it, the pointer entering or leaving),
// and a layout that reads an element's values while the layout of its content writes them. Each
// history runs without touching freed memory (the sanitizers' builds watch that, with and without
// their quarantine) and ends, state by state, as the page loaded afresh in that state.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/steps/HostSteps.h"

namespace orvel {
namespace {

// A parent whose content the host replaces, a child inside it that the host holds, and an element
// after them to move the pointer to.
constexpr const char* kNested = "<div id=p>lead <span id=c>child</span> tail</div><p id=after>after</p>";

TEST(ChangedWhileHeld, HistoriesEndAsTheFreshPageOfTheirState) {
  struct TCase {
    const char* Name;
    const char* Html;
    const char* Script;
  };
  const TCase cases[] = {
      // The element the host holds left the page with its parent's content: its new text goes
      // nowhere, and the refresh at the batch's end never meets it.
      {"a text set on an element that an earlier change of the batch took off the page", kNested,
       "begin; text p \"new text\"; text c \"orphan words\"; end"},
      {"an element removed, then given a text and an attribute in the same batch", kNested,
       "begin; remove c; text c \"orphan words\"; attr c class x; end"},
      {"changes to a parent, its child and a sibling mixed in one batch", kNested,
       "begin; attr c class x; text p new; text c \"orphan words\"; attr c style \"display:none\"; remove c; "
       "text after y; end"},
      // The clicked element left the page inside the host's handler: the click is offered to no
      // parent it no longer has.
      {"a click handler that changes the page and answers false", kNested,
       "on-click c false; begin; text p replaced; end; click c"},
      {"a click handler that changes the page and answers true", kNested,
       "on-click c true; begin; text p replaced; end; click c; hover after"},
      {"a click handler of the parent, offered the click after the child", kNested,
       "on-click p false; begin; remove c; attr after class z; end; click c; click after"},
      // The hover chain goes on from what is on the page after the host's handler.
      {"a mouse-event handler that changes the page when the pointer leaves", kNested,
       "on-leave c; begin; text p replaced; end; hover c; hover after"},
      {"a mouse-event handler that changes the page when the pointer enters", kNested,
       "on-enter after; begin; text p replaced; remove after; end; hover c; hover after; hover-at 5 5"},
      {"a mouse-event handler that removes the element the pointer moves to", kNested,
       "on-leave after; begin; text p replaced; end; hover after; hover c; leave"},
      // The image's layout sets its line height while the flex item that holds it reads its values.
      {"a flex item's image given a text",
       "<style>img{background:#ddd}</style><div style='display:flex'><img id=t></div>",
       "width 155; text t x; width 300"},
  };
  for (const TCase& c : cases) {
    const TOrvelCheckPage page(c.Name, std::string("<!DOCTYPE html>") + c.Html, {}, {}, ParseHostSteps(c.Script));
    TOrvelCheckOptions options;
    options.Hover = false;
    options.SwapSheets = false;
    options.MostStepStates = std::numeric_limits<size_t>::max();
    const TOrvelCheckResult result = CheckPage(page, options);
    for (const std::string& difference : result.Differences)
      ADD_FAILURE() << c.Name << ": " << c.Script << "\n  " << difference;
    EXPECT_EQ(result.StepsRun, page.Steps.size()) << c.Name << ": a step pointed at nothing";
  }
}

}  // namespace
}  // namespace orvel
