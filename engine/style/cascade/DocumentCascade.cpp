// Orvel.Document: the page's cascade. ApplyStyles runs it over the sheets when the page is built
// and at every refresh; after that, a hover, a press, the focus or a resize restyles only the nodes
// whose matched selectors or viewport lengths changed (the walks of ElementRestyle.cpp), and the
// ink of the boxes is worked out again.
#include <algorithm>
#include <memory>
#include <utility>

#include "engine/base/FlagScope.h"
#include "engine/base/StringId.h"
#include "engine/css/MediaQuery.h"
#include "engine/css/Stylesheet.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {

void TOrvelDocument::ApplyStyles(bool collectFontFaces, TLastAuthorSheet* last) {
  const bool quirks = QuirksMode == 1;
  if (Container != nullptr) MediaFeatures = Container->GetMediaFeatures();
  // Every sheet's media conditions are evaluated before its rules are applied.
  if (OwnUserAgentSheet != nullptr) OwnUserAgentSheet->EvaluateMedia(MediaFeatures);
  UserSheet.EvaluateMedia(MediaFeatures);
  Root->SetPseudoClass(osid_root, true);
  // The sheets are the document's own again from here (an author sheet that a refresh made anew
  // may stand where the last one did).
  DeclaredBlocks.Clear();
  Root->ApplyStylesheet(*UserAgentSheet);
  Root->ParseAttributes();  // collects CssTexts
  if (last != nullptr && last->Sheet != nullptr && last->Texts == CssTexts) {
    // The same texts make the same rules (a refresh after the host changed classes and texts, or
    // after a resize): the last sheet serves, and the lists of matched rules and the sharing keys
    // that name its rules hold for the new cascade as they did for the last.
    AuthorSheet = std::move(last->Sheet);
  } else {
    AuthorSheet->FontFaceEntries = collectFontFaces ? &FontFaces.Entries : nullptr;
    for (const TOrvelCssText& css : CssTexts) {
      const TOrvelMediaQueryListList* media = nullptr;
      if (!css.Media.empty()) {
        if (std::unique_ptr<TOrvelMediaQueryList> list = ParseMediaQueryListText(css.Media))
          media = AuthorSheet->AddMediaChain(std::move(list), nullptr);
      }
      AuthorSheet->ParseText(css.Text, css.BaseUrl, quirks, media, true);
    }
    AuthorSheet->FontFaceEntries = nullptr;
    AuthorSheet->SortSelectors();
  }
  AuthorSheet->EvaluateMedia(MediaFeatures);
  // A sheet without rules gives no element a rule or a pseudo element: its walk would change nothing
  // (the user's sheet mostly holds none), so it is not taken.
  if (!AuthorSheet->Selectors.empty()) Root->ApplyStylesheet(*AuthorSheet);
  if (!UserSheet.Selectors.empty()) Root->ApplyStylesheet(UserSheet);
  Root->ComputeStyles(true);
  // The table of merges serves the walks of one cascade: the elements keep their blocks, and the
  // blocks merged on the way (a user agent's merge that the author's rules went on from) go now
  // instead of living as long as the page.
  DeclaredBlocks.Clear();
}

template <class TRestyle>
bool TOrvelDocument::Restyle(TRestyle restyle) {
  // A call: generated content the restyle replaces, and values an element class writes, live to its end.
  const TCallScope call(*this);
  const TOrvelFlagScope restyling(DynamicRestyle);
  if (!restyle()) return false;
  // Before the first layout there is no ink to work out: every box is looked at.
  if (RootItem != nullptr && RootItem->InkKnown) UpdateInk();
  return true;
}

bool TOrvelDocument::UpdateDynamicStyles(TOrvelElement& from) {
  return Restyle([&from] { return from.UpdateDynamicStyles(); });
}

bool TOrvelDocument::ViewportResized() {
  if (Container == nullptr) return false;
  if (UpdateMedia()) {
    Refresh();
    return true;
  }
  // The conditions hold as they did; what measures the viewport is measured again.
  MediaFeatures = Container->GetMediaFeatures();
  return ValuesReadViewport && Root != nullptr && Restyle([this] { return Root->UpdateViewportStyles(); });
}

bool TOrvelDocument::TestsPseudoClassOnOthers(int32_t pseudoClassId) const {
  const auto tests = [pseudoClassId](const TOrvelStylesheet* sheet) {
    return sheet != nullptr && std::any_of(sheet->Selectors.begin(), sheet->Selectors.end(), [&](const auto& selector) {
             return selector->TestsPseudoClassOnOthers(pseudoClassId);
           });
  };
  return tests(UserAgentSheet) || tests(AuthorSheet.get()) || tests(&UserSheet);
}

}  // namespace orvel
