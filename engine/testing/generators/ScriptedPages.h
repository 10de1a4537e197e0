#pragma once
// Pages with histories for the differential check (DifferentialCheck.h): small pages made from a
// seed, each with a script of 4 to 12 host steps (HostSteps.h) over its elements. The pages are
// cascade-heavy (sibling combinators, :nth-child, attribute selectors, many rules that share their
// values) and hold what the steps reach: :hover, :active and :focus rules that reach siblings and
// children, :focus-within, details that open and close, check boxes, radio buttons and labels,
// containers of inline and block content, table cells and rows that a hover resizes, an empty
// relatively positioned row group, lengths in vw, vh and cqw, @media rules that a resize flips,
// generated content from attributes, a linked sheet whose address a step swaps, fixed and absolute
// boxes (pictures among them) inside an inline box, and a link's address and an abbreviation's title
// that steps change over descendants with ids. The scripts hover, leave, press (an element, or where the
// pointer rests), release, lose the capture, click, focus, blur, set classes, data attributes,
// styles and addresses, replace texts (also of a container under the pointer, and with blanks that
// collapse), remove elements, refresh and resize; they name only elements that are still on the
// page. The same seed always makes the same page and script.
#include <cstdint>

#include "engine/testing/differential/DifferentialCheck.h"

namespace orvel {

class TOrvelTestContainer;

// The page of the seed, named "scripted <seed>", with its script, and the sheets and pictures its
// host serves.
TOrvelCheckPage GenerateScriptedPage(uint64_t seed);
// The two sheets that a scripted page links and its steps swap (a.css and b.css), given to a host.
void AddScriptedPageSheets(TOrvelTestContainer& host);
// Those sheets and the pictures a scripted page shows (the seed images, AddSeedImages).
void ReadyScriptedPageHost(TOrvelTestContainer& host);

}  // namespace orvel
