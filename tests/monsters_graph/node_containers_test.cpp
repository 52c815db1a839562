/*
 * Checks the edges of the stack, queue and priority queue of node numbers: what they return when
 * empty, what they refuse when full and the order in which nodes come out. A refused insertion is
 * seen by its message, so standard output is captured around the filling loops.
 */
#include "monsters/graph/node_containers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NodeContainersTest, StackDropsPushesBeyondItsRoomAndPopsMinusOneWhenEmpty) {
  NodeStack stack;
  EXPECT_EQ(stack.Pop(), -1);
  ::testing::internal::CaptureStdout();
  // The `<=` pushes one value too many, and that last one is dropped.
  for (int i = 0; i <= kNodeContainerSize; ++i) stack.Push(i);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error!\n");
  EXPECT_EQ(stack.Size(), kNodeContainerSize);
  EXPECT_EQ(stack.Top(), kNodeContainerSize - 1);
  int out[kNodeContainerSize];
  // Copies from the bottom up and leaves the stack as it was.
  ASSERT_EQ(stack.CopyOut(out), kNodeContainerSize);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(stack.Pop(), kNodeContainerSize - 1);
}

TEST(NodeContainersTest, QueueIsFirstInFirstOutAcrossItsWrap) {
  NodeQueue queue;
  float value = 0;
  EXPECT_EQ(queue.Remove(value), -1);
  // Three rounds make 210 insertions, more than the queue has room for, so its ends must wrap.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 70; ++i) queue.Insert(i, float(i) / 2);
    for (int i = 0; i < 70; ++i) {
      ASSERT_EQ(queue.Remove(value), i);
      EXPECT_EQ(value, float(i) / 2);
    }
  }
  ::testing::internal::CaptureStdout();
  for (int i = 0; i <= kNodeContainerSize; ++i) queue.Insert(i, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Queue is full!\n");
  EXPECT_EQ(queue.Size(), kNodeContainerSize);
}

TEST(NodeContainersTest, PriorityQueueGivesLowestFirstAndOnlyTheFixedOneFills) {
  for (auto capacity :
       {NodePriorityQueue::Capacity::kFixed, NodePriorityQueue::Capacity::kGrowable}) {
    NodePriorityQueue queue(capacity);
    ::testing::internal::CaptureStdout();
    // 37 and 150 share no factor, so each priority from 0 to 149 occurs once, out of order: 0, 37,
    // 74, 111, 148, 35.
    for (int i = 0; i < 150; ++i) queue.Insert(i, float((i * 37) % 150));
    std::string printed = ::testing::internal::GetCapturedStdout();
    bool fixed = capacity == NodePriorityQueue::Capacity::kFixed;
    EXPECT_EQ(printed.empty(), !fixed);
    ASSERT_EQ(queue.Size(), fixed ? kNodeContainerSize : 150);
    float previous = -1;
    while (!queue.Empty()) {
      float priority = 0;
      int node = queue.Remove(priority);
      EXPECT_EQ(float((node * 37) % 150), priority);
      EXPECT_GE(priority, previous);
      previous = priority;
    }
  }
}

}  // namespace
