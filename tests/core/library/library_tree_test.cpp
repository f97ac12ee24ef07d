/*
 * Checks the library tree and its text order. CompareTreeText ignores case and puts Å, Ä and Ö
 * after Z. Children sort stably, one level at a time, and empty items are pruned bottom-up. Paths
 * are stored in a 1-based table, and Swap exchanges whole trees. FormatLibraryTree prints one line
 * per item with two spaces per level, adding a tab and the path when its second argument is true.
 */
#include "core/library/library_tree.h"

#include <gtest/gtest.h>

#include "core/library/library_tree_text.h"

namespace rv {
namespace {

TEST(CompareTreeText, FinnishAlphabeticalWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"aamu", "AAMU", 0},
      {"Zeta", "Åland", -1},
      {"Åland", "Äänilehti", -1},
      {"äänilehti", "Öljy", -1},
      {"öljy", "ÖLJY", 0},
      {"Uutiset", "Uutiset 2", -1},
      {"", "a", -1},
      {"10", "9", -1},  // text order, not number order
  };
  // Each pair is checked both ways, so the comparison must also flip its sign when the arguments
  // are swapped.
  for (const Case& c : cases) {
    const int r = CompareTreeText(c.a, c.b);
    // Only the sign is tested: (r > 0) - (r < 0) maps any result to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    const int back = CompareTreeText(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

// "A" and "a" compare equal and keep their insertion order. Ä sorts after b, and b's own children
// stay z, a because only root's children are sorted.
TEST(LibraryTree, SortChildrenIsStableAndLeavesGrandchildrenAlone) {
  LibraryTree tree;
  LibraryNode* root = tree.Root();
  LibraryNode* b = tree.Insert(root, "b");
  tree.Insert(b, "z");
  tree.Insert(b, "a");
  tree.Insert(root, "A", 1);
  tree.Insert(root, "a", 2);
  tree.Insert(root, "Ä");
  tree.SortChildren(root);
  EXPECT_EQ(FormatLibraryTree(tree, false), "A\na\nb\n  z\n  a\nÄ\n");
}

// A folder survives only if a publication lies somewhere below it. So A with its SYVÄ/SYVEMPI
// chain goes, and so does TYHJÄ, but B and LEHTI stay.
TEST(LibraryTree, RemoveEmptyItemsDeepestFirst) {
  LibraryTree tree;
  LibraryNode* archive = tree.Insert(tree.Root(), "ARKISTO");
  LibraryNode* a = tree.Insert(archive, "A");
  tree.Insert(tree.Insert(a, "SYVÄ"), "SYVEMPI");  // only empty folders below: all go
  LibraryNode* b = tree.Insert(archive, "B");
  tree.Insert(tree.Insert(b, "LEHTI"), "numero", tree.AddPath("/x.rvf"));
  tree.Insert(b, "TYHJÄ");
  tree.RemoveEmptyItems(archive);
  EXPECT_EQ(FormatLibraryTree(tree, true), "ARKISTO\n  B\n    LEHTI\n      numero\t/x.rvf\n");
}

// When everything under the given item is empty, the item itself is removed too, leaving only its
// sibling.
TEST(LibraryTree, EmptyTopItemRemovesItself) {
  LibraryTree tree;
  LibraryNode* archive = tree.Insert(tree.Root(), "ARKISTO");
  tree.Insert(tree.Insert(archive, "KANSIO"), "ALAKANSIO");
  tree.Insert(tree.Root(), "MUU");
  tree.RemoveEmptyItems(archive);
  EXPECT_EQ(FormatLibraryTree(tree, false), "MUU\n");
}

TEST(LibraryTree, PathsAndItemData) {
  LibraryTree tree;
  // Ids start at 1, so 0 and any id beyond the table return an empty string.
  EXPECT_EQ(tree.AddPath("/a.rvf"), 1u);
  EXPECT_EQ(tree.AddPath("/b.rvf"), 2u);
  EXPECT_EQ(tree.PathOf(2), "/b.rvf");
  EXPECT_EQ(tree.PathOf(0), "");
  EXPECT_EQ(tree.PathOf(3), "");

  LibraryNode* group = tree.Insert(tree.Root(), "LEHTI", 0);
  LibraryNode* issue = tree.Insert(group, "numero", 1);
  // A nonzero path id marks a publication, while 0 marks a plain group.
  EXPECT_TRUE(issue->IsPublication());
  EXPECT_FALSE(group->IsPublication());
  EXPECT_EQ(issue->parent, group);

  tree.Clear();
  EXPECT_TRUE(tree.Root()->children.empty());
  EXPECT_TRUE(tree.Paths().empty());
}

TEST(LibraryTree, RemoveTakesTheSubtree) {
  LibraryTree tree;
  LibraryNode* a = tree.Insert(tree.Root(), "a");
  tree.Insert(a, "a1");
  LibraryNode* b = tree.Insert(tree.Root(), "b");
  tree.Remove(a);
  EXPECT_EQ(FormatLibraryTree(tree, false), "b\n");
  // Removing a shifts b down to index 0.
  EXPECT_EQ(b->IndexInParent(), 0u);
}

// Swap exchanges both the items and the path tables, and the top items' parent pointers must
// follow to the new root. Otherwise, Remove on an item reached through the swapped tree would work
// on the wrong tree.
TEST(LibraryTree, SwapExchangesItemsAndPathsAndTheParentsFollow) {
  LibraryTree shown;
  shown.Insert(shown.Root(), "VANHA", shown.AddPath("/vanha.rvf"));
  LibraryTree built;
  LibraryNode* group = built.Insert(built.Root(), "UUSI");
  built.Insert(group, "numero", built.AddPath("/uusi.rvf"));
  shown.Swap(built);
  EXPECT_EQ(FormatLibraryTree(shown, true), "UUSI\n  numero\t/uusi.rvf\n");
  EXPECT_EQ(FormatLibraryTree(built, true), "VANHA\t/vanha.rvf\n");
  // Removing through the parent pointer must reach the tree the item now belongs to.
  EXPECT_EQ(shown.Root()->children.front()->parent, shown.Root());
  EXPECT_EQ(built.Root()->children.front()->parent, built.Root());
  shown.Remove(group);
  EXPECT_EQ(FormatLibraryTree(shown, false), "");
}

TEST(ArchiveItemText, LanguageTextOrDefault) {
  EXPECT_EQ(ArchiveItemText(""), "ARKISTO");
  EXPECT_EQ(ArchiveItemText("Säilö"), "SÄILÖ");
}

}  // namespace
}  // namespace rv
