// A first-in, first-out list whose entries carry either a text or a pointer that the list does
// not own. The depot collectors keep names and lines in it, a file revision the paths and
// revisions of its integration targets, and every depot object its children.
//
// Callers walk a list destructively, popping until PopText gives an empty text or PopPointer
// gives null; an empty text entry therefore ends such a walk as if the list were exhausted.
#pragma once

#include <memory>

#include "depot_client/support/text_buffer.h"

struct ItemListNode {
  virtual ~ItemListNode() = default;

  depot::TextBuffer text;  // empty for pointer entries
  std::unique_ptr<ItemListNode> next;
  void* pointer = nullptr;  // null for text entries; never owned
};

class ItemList {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  // Frees the nodes one after another: a server decides how long some lists grow.
  virtual ~ItemList() { Clear(); }

  void AppendText(depot::TextRef text);
  void AppendPointer(void* pointer);
  // The head's text, removing the head; an empty text when the list is empty.
  depot::TextBuffer PopText();
  // The head's pointer, removing the head; null when the list is empty.
  void* PopPointer();
  // Deletes the first node holding the pointer; nothing when there is none.
  void RemovePointer(const void* pointer);
  void Clear();

  bool Empty() const { return !head_; }
  // Calls visit(text) for each text from the head up to the first empty one, the entries that a
  // destructive walk would see, without removing them.
  template <typename Visit>
  void ForEachText(Visit visit) const {
    for (const ItemListNode* node = head_.get(); node && !node->text.Empty();
         node = node->next.get()) {
      visit(node->text.Ref());
    }
  }
  // Calls visit(pointer) for each pointer from the head up to the first null one.
  template <typename Visit>
  void ForEachPointer(Visit visit) const {
    for (const ItemListNode* node = head_.get(); node && node->pointer; node = node->next.get()) {
      visit(node->pointer);
    }
  }

 private:
  void Append(std::unique_ptr<ItemListNode> node);
  std::unique_ptr<ItemListNode> Unlink();

  std::unique_ptr<ItemListNode> head_;
  ItemListNode* tail_ = nullptr;
};
