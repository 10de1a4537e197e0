#include "engine/style/SharedValues.h"

#include <new>

#include "engine/base/NodePool.h"

namespace orvel {

template <class... TArgs>
TOrvelValuesRef TOrvelSharedValues::Make(TArgs&&... args) {
  TOrvelNodePool& pool = TOrvelNodePool::OfThread();
  void* memory = pool.Allocate(sizeof(TOrvelSharedValues));
  try {
    return TOrvelValuesRef(new (memory) TOrvelSharedValues(std::forward<TArgs>(args)...));
  } catch (...) {
    pool.Free(memory, sizeof(TOrvelSharedValues));
    throw;
  }
}

TOrvelValuesRef TOrvelSharedValues::Create() { return Make(); }

const TOrvelValuesRef& TOrvelSharedValues::Initial() {
  // From the general heap and never freed: nodes of every thread read them, and the node pool
  // must be free of them when a page is gone.
  static const TOrvelValuesRef* const initial = [] {
    auto* block = new TOrvelSharedValues();
    block->Permanent = true;
    auto* text = new TOrvelSharedValues();
    text->Permanent = true;
    text->Values.Display = dispInlineText;
    block->FTextChild = TOrvelValuesRef(text);
    return new TOrvelValuesRef(block);
  }();
  return *initial;
}

TOrvelValuesRef TOrvelSharedValues::Copy() const { return Make(Values); }

const TOrvelValuesRef& TOrvelSharedValues::TextChild() {
  if (!FTextChild) {
    FTextChild = Make();
    InheritForText(FTextChild->Values, Values);
  }
  return FTextChild;
}

void TOrvelSharedValues::InheritForText(TOrvelCssProperties& text, const TOrvelCssProperties& parent) {
  text.Display = dispInlineText;
  text.LineHeight = parent.LineHeight;
  text.ComputedLineHeight = parent.ComputedLineHeight;
  text.Font = parent.Font;
  text.FontMetrics = parent.FontMetrics;
  text.WhiteSpace = parent.WhiteSpace;
  text.OverflowWrap = parent.OverflowWrap;
  text.TextTransform = parent.TextTransform;
  text.SetFontSize(parent.GetFontSize());
  // The text moves with a relatively positioned parent.
  text.Position = parent.Position == posRelative ? posRelative : posStatic;
  if (text.Position == posRelative) {
    text.Left = parent.Left;
    text.Top = parent.Top;
    text.Right = parent.Right;
    text.Bottom = parent.Bottom;
  }
}

void TOrvelSharedValues::KeepIn(TOrvelSharedValuesIndex* index, const TOrvelSharingKey& key,
                                TOrvelValuesRef parent) {
  Index = index;
  FKey = key;
  FKeyParent = std::move(parent);
}

void TOrvelSharedValues::Release() {
  if (--Links != 0) return;
  if (Index != nullptr) Index->Forget(*this);
  this->~TOrvelSharedValues();
  TOrvelNodePool::OfThread().Free(this, sizeof(TOrvelSharedValues));
}

}  // namespace orvel
