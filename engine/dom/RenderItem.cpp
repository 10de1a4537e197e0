/*
 * Keeps a table of class references, one slot per box kind, that the layout fills at start-up and
 * CreateRenderItemOfKind reads to make boxes. It also gives the base box its tree links and its
 * neutral virtual bodies. Boxes are linked with AddChild, then Prepare walks the built tree once,
 * registering boxes with their elements and swapping in replacements.
 */
#include "engine/dom/RenderItem.h"

#include <string>

#include "engine/dom/Element.h"

namespace orvel {
namespace {

// Zero-initialized, so a null slot means the kind has no class; every reader checks kind against
// rikKindCount before indexing.
TOrvelRenderItemClass RenderItemClasses[rikKindCount] = {};

const char* KindName(TOrvelRenderItemKind kind) {
  static constexpr const char* kNames[rikKindCount] = {"block", "inline", "table", "table-part", "table-row",
                                                       "flex",  "image",  "input", "grid"};
  // Indexed in enum order; a kind past the table names itself "unknown" instead of reading beyond
  // kNames.
  return kind < rikKindCount ? kNames[kind] : "unknown";
}

}  // namespace

TOrvelRenderItem::TOrvelRenderItem(TOrvelElement* element) : Element(element) {}

TOrvelRenderItem::~TOrvelRenderItem() = default;

void TOrvelRenderItem::AddChild(std::unique_ptr<TOrvelRenderItem> child) {
  // Parent is set before the move, because child is empty once its pointer has moved into
  // Children.
  child->Parent = this;
  Children.push_back(std::move(child));
}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderItem::Prepare() {
  if (Element != nullptr) Element->AddRenderItem(this);
  for (std::unique_ptr<TOrvelRenderItem>& child : Children) {
    // Move-assigning the replacement frees the old child and reuses its slot, so document order is
    // kept.
    if (std::unique_ptr<TOrvelRenderItem> replacement = child->Prepare()) child = std::move(replacement);
  }
  return nullptr;
}

float TOrvelRenderItem::PlaceAndLayout(float /*x*/, float /*y*/, const TOrvelContainingBlock& /*cb*/,
                                       TOrvelFormattingContext* /*fc*/, bool /*secondPass*/) {
  return 0;
}
bool TOrvelRenderItem::CollectPositioned() { return false; }
void TOrvelRenderItem::LayoutPositioned(int32_t /*mode*/) {}
void TOrvelRenderItem::MeasureScrollExtent(TOrvelSize& /*extent*/, float /*x*/, float /*y*/) {}
void TOrvelRenderItem::Paint(TOrvelDC /*dc*/, float /*x*/, float /*y*/, const TOrvelPosition* /*clip*/,
                             bool /*withPositioned*/) {}
TOrvelElement* TOrvelRenderItem::ElementAtPoint(float /*x*/, float /*y*/, float /*clientX*/, float /*clientY*/,
                                                TOrvelRenderItemFilter /*filter*/) {
  return nullptr;
}
TOrvelElement* TOrvelRenderItem::TextElementAt(float /*x*/, float /*y*/) { return nullptr; }
TOrvelElement* TOrvelRenderItem::NearestTextElement(float /*x*/, float /*y*/) { return nullptr; }
void TOrvelRenderItem::GetFragmentRects(std::vector<TOrvelPosition>& /*rects*/) {}
float TOrvelRenderItem::TopCaptionHeight() { return 0; }
float TOrvelRenderItem::BottomCaptionHeight() { return 0; }
float TOrvelRenderItem::FirstBaseline() {
  // The bottom of the border box measured from the margin box's top: a top margin 5, borders 1 and
  // 1, paddings 2 and 2 and a height 20 give 5+1+2+20+2+1 = 31.
  return Margins.Top + Borders.Top + Paddings.Top + Pos.Height + Paddings.Bottom + Borders.Bottom;
}

void RegisterRenderItemClass(TOrvelRenderItemKind kind, TOrvelRenderItemClass create) {
  // A kind at or past rikKindCount is ignored; a null create empties the slot, after which
  // CreateRenderItemOfKind throws for that kind.
  if (kind < rikKindCount) RenderItemClasses[kind] = create;
}

bool IsRenderItemClassRegistered(TOrvelRenderItemKind kind) {
  return kind < rikKindCount && RenderItemClasses[kind] != nullptr;
}

EOrvelRenderItemClassMissing::EOrvelRenderItemClassMissing(TOrvelRenderItemKind kind)
    : std::runtime_error(std::string("No render-item class is registered for ") + KindName(kind) + " boxes") {}

std::unique_ptr<TOrvelRenderItem> CreateRenderItemOfKind(TOrvelRenderItemKind kind, TOrvelElement& element) {
  if (!IsRenderItemClassRegistered(kind)) throw EOrvelRenderItemClassMissing(kind);
  return RenderItemClasses[kind](element);
}

}  // namespace orvel
