#include "core/library/library_tree_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/library/library_tree_text.h"

namespace rv {
namespace {

class LibraryTreeOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibraryNode* root = tree.Root();
    LibraryNode* aamulehti = tree.Insert(root, "AAMULEHTI");
    tree.Insert(tree.Insert(aamulehti, "AAMULEHTI"), "Numero 1", tree.AddPath("/1.rvf"));
    LibraryNode* archive = tree.Insert(root, "ARKISTO");
    tree.Insert(tree.Insert(tree.Insert(archive, "VANHAT"), "TALLENNE"), "Artikkeli 2",
                tree.AddPath("/2.rvf"));
    LibraryNode* uutiset = tree.Insert(root, "UUTISET");
    LibraryNode* aamu = tree.Insert(uutiset, "AAMU");
    tree.Insert(aamu, "Ma", tree.AddPath("/3.rvf"));
    tree.Insert(aamu, "Ti", tree.AddPath("/4.rvf"));
    tree.Insert(tree.Insert(uutiset, "ILTA"), "Ilta", tree.AddPath("/5.rvf"));
  }

  LibraryNode* Item(const std::string& text) {
    for (const LibraryNode* n : tree.Flatten()) {
      if (n->text == text) return const_cast<LibraryNode*>(n);
    }
    return nullptr;
  }

  LibraryTree tree;
};

TEST_F(LibraryTreeOpsTest, DeleteSelectsTheNeighbour) {
  struct Case {
    const char* deleted;
    const char* selected;
    const char* removedToo;  // a group left empty goes with its last issue
  } cases[] = {
      {"Ti", "Ma", nullptr},             // previous sibling
      {"Ma", "Ti", nullptr},             // next sibling when there is no previous one
      {"Ilta", "AAMU", "ILTA"},          // the title goes; its previous sibling is selected
      {"Numero 1", "ARKISTO", nullptr},  // the title goes; nothing beside it: the item below
  };
  for (const Case& c : cases) {
    tree.Clear();
    SetUp();
    LibraryNode* select = RemoveIssueAndSelectNeighbour(tree, Item(c.deleted));
    ASSERT_NE(select, nullptr) << c.deleted;
    EXPECT_EQ(select->text, c.selected) << c.deleted;
    EXPECT_EQ(Item(c.deleted), nullptr);
    if (c.removedToo) {
      EXPECT_EQ(Item(c.removedToo), nullptr) << c.deleted;
    }
  }
  // Only one level goes: the name item above the removed title stays.
  EXPECT_EQ(FormatLibraryTree(tree, false).rfind("AAMULEHTI\nARKISTO\n", 0), 0u);
}

TEST_F(LibraryTreeOpsTest, DeletingTheLastItemsLeavesNoSelection) {
  LibraryTree single;
  LibraryNode* group = single.Insert(single.Root(), "LEHTI");
  LibraryNode* issue = single.Insert(group, "numero", single.AddPath("/x.rvf"));
  EXPECT_EQ(RemoveIssueAndSelectNeighbour(single, issue), nullptr);
  EXPECT_TRUE(single.Root()->children.empty());

  LibraryNode* top = single.Insert(single.Root(), "irrallaan", 1);
  EXPECT_EQ(NeighbourOf(top), nullptr);
  EXPECT_EQ(RemoveIssueAndSelectNeighbour(single, top), nullptr);
}

TEST_F(LibraryTreeOpsTest, GroupWithoutNeighboursFallsBackToTheFirstTopLevelItem) {
  // UUTISET/ILTA/Ilta is the last branch: with AAMU gone, ILTA has no sibling and nothing below.
  tree.Remove(Item("AAMU"));
  LibraryNode* select = RemoveIssueAndSelectNeighbour(tree, Item("Ilta"));
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->text, "AAMULEHTI");
}

TEST_F(LibraryTreeOpsTest, EveryRemovalGoesThroughTheRemoverIssueFirst) {
  // A model over the tree announces each removal while the item is still in place.
  std::vector<std::string> removed;
  LibraryNode* select = RemoveIssueAndSelectNeighbour(tree, Item("Ilta"), [&](LibraryNode* node) {
    removed.push_back(node->text + " @" + std::to_string(node->IndexInParent()));
    tree.Remove(node);
  });
  EXPECT_EQ(removed, (std::vector<std::string>{"Ilta @0", "ILTA @1"}));
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->text, "AAMU");
}

TEST_F(LibraryTreeOpsTest, FindNext) {
  struct Case {
    const char* from;  // null: from the top
    const char* text;
    bool matchCase;
    const char* found;  // null: no hit
  } cases[] = {
      {"Ma", "il", false, "ILTA"},
      {"Ma", "il", true, nullptr},
      {"Ma", "Il", true, "Ilta"},
      {"ARKISTO", "a", false, "VANHAT"},      // the item's own items come first
      {"Numero 1", "aamulehti", false, nullptr},  // the search does not wrap round
      {"Ilta", "a", false, nullptr},           // from the last item
      {nullptr, "aamu", false, "AAMULEHTI"},
      {"AAMULEHTI", "ä", false, nullptr},
  };
  for (const Case& c : cases) {
    const LibraryNode* from = c.from ? Item(c.from) : nullptr;
    const LibraryNode* hit = FindNextItem(tree, from, c.text, c.matchCase);
    if (c.found) {
      ASSERT_NE(hit, nullptr) << c.text;
      EXPECT_EQ(hit->text, c.found) << c.text;
    } else {
      EXPECT_EQ(hit, nullptr) << c.text << " found " << (hit ? hit->text : "");
    }
  }
}

TEST_F(LibraryTreeOpsTest, FindComparesFirst255CharactersFinnishCaseFolded) {
  tree.Insert(tree.Root(), std::string(250, 'x') + "äänestys");
  EXPECT_NE(FindNextItem(tree, Item("Ilta"), "ÄÄN", false), nullptr);
  EXPECT_EQ(FindNextItem(tree, Item("Ilta"), "ÄÄNESTYS", false), nullptr);
}

TEST_F(LibraryTreeOpsTest, TopLevelAncestor) {
  EXPECT_EQ(TopLevelAncestor(Item("Artikkeli 2"))->text, "ARKISTO");
  EXPECT_EQ(TopLevelAncestor(Item("ARKISTO"))->text, "ARKISTO");
}

}  // namespace
}  // namespace rv
