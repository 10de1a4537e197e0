// The saved levels of a canvas and the order in which its pushes are undone.
#include "engine/paint/CanvasStateStack.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

using enum TOrvelPushKind;

std::string Name(TOrvelPushKind kind) {
  switch (kind) {
    case AxisClip:
      return "clip";
    case PathClip:
      return "path";
    case Group:
      return "group";
    case EmptyGroup:
      return "empty";
  }
  return "?";
}

// Records the undo calls as "clip group ...".
struct TUndoLog {
  std::string Text;
  void operator()(TOrvelPushKind kind) { Text += (Text.empty() ? "" : " ") + Name(kind); }
};

std::string Describe(const TOrvelCanvasStateStack& stack) {
  std::string text;
  for (const TOrvelPushKind kind : stack.Pushes()) text += (text.empty() ? "" : " ") + Name(kind);
  return text;
}

TEST(OrvelCanvasStateStack, RestoreUndoesTheLevelsPushesNewestFirst) {
  TOrvelCanvasStateStack stack;
  stack.Save({2, 0, 0, 2, 5, 6});
  // An opacity layer and then a clip: the clip must go first, or Direct2D fails the paint.
  stack.Pushed(Group);
  stack.Pushed(AxisClip);
  stack.Pushed(PathClip);
  TUndoLog log;
  TOrvelMatrix transform;
  ASSERT_TRUE(stack.Restore(log, transform));
  EXPECT_EQ(log.Text, "path clip group");
  EXPECT_EQ(transform.M11, 2);
  EXPECT_EQ(transform.Dy, 6);
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(stack.PushDepth(), 0u);
}

TEST(OrvelCanvasStateStack, PushesWithoutALevelStayUntilTheEnd) {
  TOrvelCanvasStateStack stack;
  TUndoLog log;
  TOrvelMatrix transform;
  EXPECT_FALSE(stack.Restore(log, transform)) << "no level to restore";
  stack.Pushed(Group);
  stack.Save({});
  stack.Pushed(AxisClip);
  EXPECT_TRUE(stack.Restore(log, transform));
  EXPECT_EQ(log.Text, "clip");
  EXPECT_EQ(Describe(stack), "group");

  TUndoLog end;
  stack.Save({});
  stack.Pushed(AxisClip);
  stack.Clear(end);
  EXPECT_EQ(end.Text, "clip group");
  EXPECT_EQ(stack.Count(), 0);
}

TEST(OrvelCanvasStateStack, PopGroupEndsTheInnermostGroupOfTheTopLevel) {
  struct Case {
    const char* name;
    std::vector<TOrvelPushKind> below;  // pushed before the level is saved
    std::vector<TOrvelPushKind> level;  // pushed on the level
    const char* undone;
    const char* left;
  };
  const Case cases[] = {
      {"clips pushed inside the group go with it", {}, {Group, AxisClip}, "clip group", ""},
      {"only the innermost group", {}, {Group, AxisClip, Group}, "group", "group clip"},
      // A mask that could not be made pushed nothing; its pop must not take the opacity layer.
      {"an empty group ends alone", {}, {Group, EmptyGroup}, "empty", "group"},
      {"path clips are left to RestoreState", {}, {PathClip}, "", "path"},
      {"a lower level's group is not ours", {Group}, {AxisClip}, "", "group clip"},
  };
  for (const Case& c : cases) {
    TOrvelCanvasStateStack stack;
    for (const TOrvelPushKind kind : c.below) stack.Pushed(kind);
    stack.Save({});
    for (const TOrvelPushKind kind : c.level) stack.Pushed(kind);
    TUndoLog log;
    stack.PopGroup(log);
    EXPECT_EQ(log.Text, c.undone) << c.name;
    EXPECT_EQ(Describe(stack), c.left) << c.name;
  }

  // Without a level, the pushes made outside any level are the top level's.
  TOrvelCanvasStateStack stack;
  stack.Pushed(Group);
  TUndoLog log;
  stack.PopGroup(log);
  EXPECT_EQ(log.Text, "group");
}

TEST(OrvelCanvasStateStack, SavesPastTheLimitStayPairedWithTheirRestores) {
  TOrvelCanvasStateStack stack;
  for (int32_t i = 0; i < TOrvelCanvasStateStack::kMaxLevels; ++i) stack.Save({static_cast<float>(i), 0, 0, 1, 0, 0});
  EXPECT_EQ(stack.Count(), TOrvelCanvasStateStack::kMaxLevels);
  stack.Pushed(AxisClip);  // on the last level that took effect
  stack.Save({});          // one too many: ignored
  EXPECT_EQ(stack.Count(), TOrvelCanvasStateStack::kMaxLevels);

  TUndoLog log;
  TOrvelMatrix transform;
  EXPECT_FALSE(stack.Restore(log, transform)) << "the ignored save's restore does nothing";
  EXPECT_EQ(log.Text, "");
  EXPECT_EQ(Describe(stack), "clip") << "the level below keeps its clip";
  ASSERT_TRUE(stack.Restore(log, transform));
  EXPECT_EQ(log.Text, "clip");
  EXPECT_EQ(transform.M11, TOrvelCanvasStateStack::kMaxLevels - 1);
}

}  // namespace
}  // namespace orvel
