/*
 * Keeps a singly linked queue in which each node owns the next and tail_ merely points at the
 * last, so appending needs no walk; removals must keep tail_ in line with head_.
 */
#include "depot_world/item_list.h"

#include <utility>

void ItemList::Append(std::unique_ptr<ItemListNode> node) {
  ItemListNode* added = node.get();
  if (tail_) {
    tail_->next = std::move(node);
  } else {
    head_ = std::move(node);
  }
  tail_ = added;
}

void ItemList::AppendText(depot::TextRef text) {
  auto node = std::make_unique<ItemListNode>();
  node->text.Set(text);
  Append(std::move(node));
}

void ItemList::AppendPointer(void* pointer) {
  auto node = std::make_unique<ItemListNode>();
  node->pointer = pointer;
  Append(std::move(node));
}

std::unique_ptr<ItemListNode> ItemList::Unlink() {
  std::unique_ptr<ItemListNode> node = std::move(head_);
  if (node) head_ = std::move(node->next);
  // Taking the last node must clear tail_, or the next Append would write through a deleted node.
  if (!head_) tail_ = nullptr;
  return node;
}

depot::TextBuffer ItemList::PopText() {
  std::unique_ptr<ItemListNode> node = Unlink();
  return node ? std::move(node->text) : depot::TextBuffer();
}

void* ItemList::PopPointer() {
  std::unique_ptr<ItemListNode> node = Unlink();
  return node ? node->pointer : nullptr;
}

// link points at the owner of the current node, head_ or a next, so both unlink alike. Removing C
// from A, B, C moves tail_ back to B.
void ItemList::RemovePointer(const void* pointer) {
  ItemListNode* previous = nullptr;
  for (std::unique_ptr<ItemListNode>* link = &head_; *link; link = &(*link)->next) {
    if ((*link)->pointer != pointer) {
      previous = link->get();
      continue;
    }
    std::unique_ptr<ItemListNode> removed = std::move(*link);
    *link = std::move(removed->next);
    if (tail_ == removed.get()) tail_ = previous;
    return;
  }
}

void ItemList::Clear() {
  while (head_) head_ = std::move(head_->next);
  tail_ = nullptr;
}
