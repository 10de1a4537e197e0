// The inline box's fragments: a box on one line keeps its fragment without making a list, and
// whatever the inline layout does to a box (fragments added, cleared, moved, a fragment source set
// or dropped), what the box answers is what a plain list of the fragments with their lowest bottoms
// answers: the rectangles, every hit and the steps the hit test takes.
#include "engine/layout/RenderInline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/base/NodeArena.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"

namespace orvel {
namespace {

// The fragments as a plain list: each with the lowest bottom of those up to it.
struct TFragmentModel {
  struct TFragment {
    TOrvelPosition Rect;
    float LowestBottom;
  };
  std::vector<TFragment> Own;
  const TFragmentModel* Source = nullptr;
  bool OrderedByTop = true;

  void Add(const TOrvelPosition& rect) {
    if (!Own.empty() && !(rect.Y >= Own.back().Rect.Y)) OrderedByTop = false;
    Own.push_back({rect, Own.empty() ? rect.Bottom() : std::max(Own.back().LowestBottom, rect.Bottom())});
  }
  void Clear() {
    Own.clear();
    OrderedByTop = true;
  }
  void Shift(float dy) {
    for (TFragment& fragment : Own) {
      fragment.Rect.Y += dy;
      fragment.LowestBottom += dy;
    }
  }
  const std::vector<TFragment>& Read() const { return Source != nullptr ? Source->Own : Own; }
  // The hit and the steps taken: the lines from the lowest that starts at or above y up, while one
  // above reaches down to y; every fragment when they are out of order.
  bool Contains(float x, float y, uint64_t& steps) const {
    if (Source != nullptr) return Source->Contains(x, y, steps);
    if (!OrderedByTop) {
      for (const TFragment& fragment : Own) {
        ++steps;
        if (fragment.Rect.ContainsPoint(x, y)) return true;
      }
      return false;
    }
    for (size_t i = Own.size(); i-- > 0;) {
      if (y < Own[i].Rect.Y) continue;
      ++steps;
      if (Own[i].Rect.ContainsPoint(x, y)) return true;
      if (Own[i].LowestBottom <= y) break;
    }
    return false;
  }
};

enum class TOp : uint8_t { Add, Clear, Shift, SetSource, DropSource };

struct TStep {
  TOp Op;
  TOrvelPosition Rect;  // Add
  float Dy = 0;         // Shift
};

struct TFragmentCase {
  const char* Name;
  std::vector<TStep> Steps;
};

TStep Add(float x, float y, float width, float height) {
  return {TOp::Add, TOrvelPosition::Create(x, y, width, height)};
}
TStep Shift(float dy) { return {TOp::Shift, {}, dy}; }
constexpr TStep kClear{TOp::Clear, {}};
constexpr TStep kSetSource{TOp::SetSource, {}};
constexpr TStep kDropSource{TOp::DropSource, {}};

const TFragmentCase kCases[] = {
    {"one line", {Add(2, 0, 30, 10)}},
    {"three lines", {Add(2, 0, 30, 10), Add(0, 10, 50, 10), Add(0, 20, 8, 10)}},
    {"a line above the last", {Add(0, 10, 30, 10), Add(0, 0, 30, 8)}},
    {"a tall line reaching past the next", {Add(0, 0, 20, 30), Add(25, 10, 10, 5), Add(0, 20, 5, 5)}},
    {"one line laid out again", {Add(2, 0, 30, 10), kClear, Add(4, 3, 20, 10)}},
    {"two lines then one", {Add(2, 0, 30, 10), Add(0, 10, 50, 10), kClear, Add(1, 1, 9, 9)}},
    {"one line moved down", {Add(2, 0.1f, 30, 10.3f), Shift(0.7f), Add(0, 10.9f, 5, 3)}},
    {"one line not moved", {Add(2, -0.0f, 30, 10), Shift(0), Add(0, 10, 5, 3)}},
    {"two lines moved", {Add(2, 0, 30, 10), Add(0, 10, 50, 10), Shift(4)}},
    {"a source taken over one line", {Add(2, 0, 30, 10), kSetSource, kDropSource}},
    {"a source set, a line added, the source dropped", {kSetSource, Add(2, 0, 30, 10), kDropSource}},
    {"a source dropped by a box on one line", {Add(2, 0, 30, 10), kDropSource, Add(3, 12, 4, 4)}},
    {"cleared while reading a source", {kSetSource, kClear, Add(1, 2, 3, 4), kDropSource}},
};

bool SameBits(const TOrvelPosition& a, const TOrvelPosition& b) {
  return std::bit_cast<uint32_t>(a.X) == std::bit_cast<uint32_t>(b.X) &&
         std::bit_cast<uint32_t>(a.Y) == std::bit_cast<uint32_t>(b.Y) &&
         std::bit_cast<uint32_t>(a.Width) == std::bit_cast<uint32_t>(b.Width) &&
         std::bit_cast<uint32_t>(a.Height) == std::bit_cast<uint32_t>(b.Height);
}

// The box answers what the model answers, rectangles bit for bit, at points over and around them.
void ExpectAnswersAlike(TOrvelRenderInline& box, const TFragmentModel& model, size_t step) {
  SCOPED_TRACE(testing::Message() << "after step " << step);
  std::vector<TOrvelPosition> rects{TOrvelPosition::Create(99, 99, 1, 1)};
  box.GetFragmentRects(rects);
  const std::vector<TFragmentModel::TFragment>& expected = model.Read();
  ASSERT_EQ(rects.size(), expected.size());
  for (size_t i = 0; i < rects.size(); ++i) EXPECT_TRUE(SameBits(rects[i], expected[i].Rect)) << "fragment " << i;
  for (float y = -2; y <= 34; y += 0.5f) {
    for (const float x : {-1.0f, 0.0f, 3.0f, 9.0f, 26.0f, 31.0f, 49.9f, 60.0f}) {
      uint64_t steps = 0;
      const bool hit = model.Contains(x, y, steps);
      const uint64_t before = OrvelWork.HitTestSteps;
      EXPECT_EQ(box.FragmentContains(x, y), hit) << x << ", " << y;
      EXPECT_EQ(OrvelWork.HitTestSteps - before, steps) << x << ", " << y;
    }
  }
}

TEST(RenderInline, FragmentsAnswerAsAPlainListOfThem) {
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  element.MutableCss().Display = dispInline;
  for (const TFragmentCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TOrvelRenderInline source(&element);
    TFragmentModel sourceModel;
    for (const TOrvelPosition& rect : {TOrvelPosition::Create(0, 0, 40, 12), TOrvelPosition::Create(0, 12, 6, 12)}) {
      source.AddFragmentRect(rect);
      sourceModel.Add(rect);
    }
    TOrvelRenderInline box(&element);
    TFragmentModel model;
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      const TStep& step = c.Steps[i];
      switch (step.Op) {
        case TOp::Add:
          box.AddFragmentRect(step.Rect);
          model.Add(step.Rect);
          break;
        case TOp::Clear:
          box.ClearFragmentRects();
          model.Clear();
          break;
        case TOp::Shift:
          box.ShiftVertically(step.Dy);
          model.Shift(step.Dy);
          break;
        case TOp::SetSource:
          box.SetFragmentSource(&source);
          model.Source = &sourceModel;
          break;
        case TOp::DropSource:
          box.SetFragmentSource(nullptr);
          model.Source = nullptr;
          break;
      }
      EXPECT_EQ(box.FragmentSource() == nullptr, model.Source == nullptr);
      ExpectAnswersAlike(box, model, i);
    }
  }
}

TEST(RenderInline, ABoxOnOneLineMakesNoListForItsFragment) {
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  element.MutableCss().Display = dispInline;
  const TOrvelNodeArena& thread = TOrvelNodeArena::Thread();
  TOrvelRenderInline box(&element);
  const size_t before = thread.SlotsInUse();
  box.AddFragmentRect(TOrvelPosition::Create(0, 0, 30, 10));
  box.ClearFragmentRects();
  box.AddFragmentRect(TOrvelPosition::Create(0, 5, 30, 10));
  EXPECT_EQ(thread.SlotsInUse(), before);
  EXPECT_TRUE(box.BaseMembersOnly);
  // A second line makes the list.
  box.AddFragmentRect(TOrvelPosition::Create(0, 15, 30, 10));
  EXPECT_GT(thread.SlotsInUse(), before);
  EXPECT_FALSE(box.BaseMembersOnly);
}

}  // namespace
}  // namespace orvel
