#include "engine/style/SharedValues.h"

#include <bit>
#include <new>

#include "engine/base/CacheSwitch.h"
#include "engine/base/NodeArena.h"

namespace orvel {

// EdgesKind of a block in which the layout keeps no edges.
constexpr uint8_t kEdgesNeverKept = 0xFF;

TOrvelTextKey TOrvelSharedValues::TextKeyOf(const TOrvelCssProperties& values) {
  TOrvelTextKey key{};
  size_t at = 0;
  const auto word = [&](uint32_t value) { key[at++] = value; };
  const auto number = [&](float value) { word(std::bit_cast<uint32_t>(value)); };
  word(values.LineHeight.IsKeyword() ? 1 : 0);
  word(static_cast<uint32_t>(values.LineHeight.Keyword()));
  number(values.LineHeight.Value());
  number(values.LineHeight.CalcPercent());
  word(static_cast<uint32_t>(values.LineHeight.Units()));
  number(values.ComputedLineHeight);
  word(static_cast<uint32_t>(values.Font));
  word(static_cast<uint32_t>(values.Font >> 32));
  const TOrvelFontMetrics& metrics = values.FontMetrics;
  for (const float value : {metrics.Size, metrics.Height, metrics.Ascent, metrics.Descent, metrics.XHeight,
                            metrics.AvgCharWidth, metrics.SubShift, metrics.SuperShift})
    number(value);
  word(metrics.IsFilled ? 1 : 0);
  word(values.WhiteSpace | values.OverflowWrap << 8 | values.TextTransform << 16);
  number(values.GetFontSize());
  return key;
}

size_t TOrvelTextKeyHash::operator()(const TOrvelTextKey& key) const {
  uint64_t hash = 14695981039346656037ull;
  for (const uint32_t word : key) hash = (hash ^ word) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

template <class... TArgs>
TOrvelValuesRef TOrvelSharedValues::Make(TArgs&&... args) {
  TOrvelNodeArena& pool = TOrvelNodeArena::Thread();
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
  // From the general heap and never freed: nodes of every thread read them, and the thread's arena
  // must be free of them when a page is gone.
  static const TOrvelValuesRef* const initial = [] {
    auto* block = new TOrvelSharedValues();
    block->Permanent = true;
    auto* text = new TOrvelSharedValues();
    text->Permanent = true;
    text->Values.Display = dispInlineText;
    // Read by every thread: nothing is ever kept in them, the layout's edges neither.
    block->EdgesKind = text->EdgesKind = kEdgesNeverKept;
    block->FTextChild = TOrvelValuesRef(text);
    return new TOrvelValuesRef(block);
  }();
  return *initial;
}

TOrvelValuesRef TOrvelSharedValues::Copy() const {
  TOrvelValuesRef copy = Make(Values);
  copy->ReadsViewport = ReadsViewport;
  return copy;
}

const TOrvelValuesRef& TOrvelSharedValues::MakeTextChild() {
  // The index that keeps this block keeps text blocks too (a relatively positioned parent hands
  // its offsets down: its text block is its own).
  TOrvelSharedValuesIndex* index = Values.Position != posRelative && OrvelCachesEnabled ? Index : nullptr;
  const TOrvelTextKey key = index != nullptr ? TextKeyOf(Values) : TOrvelTextKey{};
  if (TOrvelSharedValues* twin = index != nullptr ? index->FindTextBlock(key) : nullptr) {
    FTextChild = TOrvelValuesRef(twin);
    return FTextChild;
  }
  FTextChild = Make();
  InheritForText(FTextChild->Values, Values);
  if (index != nullptr) index->KeepTextBlock(key, *FTextChild);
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

bool TOrvelSharedValues::MakePrivate() {
  if (Permanent || Links > 1 || (Index != nullptr && FTextChild)) return false;
  if (Index != nullptr) Index->Forget(*this);
  LeaveIndex();
  EdgesKind = 0;
  return true;
}

void TOrvelSharedValues::Free() {
  if (Index != nullptr) Index->Forget(*this);
  this->~TOrvelSharedValues();
  TOrvelNodeArena::Free(this, sizeof(TOrvelSharedValues));
}

}  // namespace orvel
