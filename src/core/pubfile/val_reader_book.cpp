// A book read through the publication reader: the book's tree becomes the menus (a heading with
// items under it a submenu, a chapter with subchapters a submenu whose first entry is the
// chapter itself), its sections the articles, so every window and export that reads a
// publication reads a book the same way.
#include <memory>
#include <new>

#include "core/book/book_sections.h"
#include "core/pubfile/val_reader.h"

namespace ph {

bool CVsaValReader::LoadBook(const std::string& path) {
  try {
    auto book = std::make_unique<rv::CSectionedBook>();
    if (!book->Open(path)) {
      SetError(book->LastError());
      return false;
    }
    book_ = std::move(book);
    const rv::BookMetadata& meta = book_->Book().Metadata();
    controlPath_ = book_->Book().SourcePath();
    basePath_ = controlPath_;
    identity_.name = meta.title;
    identity_.subtitle = meta.title;
    auto main = std::make_unique<Menu>();
    main->title = meta.title;
    main->key = 0;
    menuByKey_.emplace(0, main.get());
    menus_.push_back(std::move(main));
    Menu& top = *menus_.back();
    for (int item : book_->TopLevel()) {
      MenuEntry e;
      const rv::BookTocItem& t = book_->Toc()[static_cast<size_t>(item)];
      // A heading whose entries all led nowhere leads nowhere itself.
      if (t.children.empty() && t.section < 0) continue;
      e.title = t.title;
      e.entryPos = ++nextEntryPos_;
      if (t.children.empty()) {
        e.flags = kEntryArticle;
        e.filepos = static_cast<uint32_t>(t.section);
        if (const rv::BookSection* s = book_->SectionAt(t.section); s && !s->linear) e.flags |= kEntryNonLinear;
        top.entries.push_back(std::move(e));
      } else {
        e.filepos = static_cast<uint32_t>(item) + 1;
        top.entries.push_back(std::move(e));
        AddBookMenu(item, static_cast<uint32_t>(item) + 1, t.title);
      }
    }
    loaded_ = true;
    BuildArticleList();
    return true;
  } catch (const std::bad_alloc&) {
    SetError("CVsaValReader, muisti loppui.");
    return false;
  }
}

void CVsaValReader::AddBookMenu(int item, uint32_t key, const std::string& title) {
  // An explicit stack: a deep tree in a hostile book stays off the call stack.
  struct Pending {
    int item;
    uint32_t key;
    std::string title;
  };
  std::vector<Pending> pending{{item, key, title}};
  while (!pending.empty()) {
    Pending p = std::move(pending.back());
    pending.pop_back();
    auto menu = std::make_unique<Menu>();
    menu->title = p.title;
    menu->key = p.key;
    const rv::BookTocItem& t = book_->Toc()[static_cast<size_t>(p.item)];
    auto addArticle = [&](const std::string& entryTitle, int section) {
      MenuEntry e;
      e.title = entryTitle;
      e.entryPos = ++nextEntryPos_;
      e.flags = kEntryArticle;
      e.filepos = static_cast<uint32_t>(section);
      if (const rv::BookSection* s = book_->SectionAt(section); s && !s->linear) e.flags |= kEntryNonLinear;
      menu->entries.push_back(std::move(e));
    };
    if (t.section >= 0) addArticle(t.title, t.section);
    std::vector<Pending> subs;
    for (int child : t.children) {
      const rv::BookTocItem& c = book_->Toc()[static_cast<size_t>(child)];
      if (c.children.empty() && c.section < 0) continue;
      if (c.children.empty()) {
        addArticle(c.title, c.section);
        continue;
      }
      MenuEntry e;
      e.title = c.title;
      e.entryPos = ++nextEntryPos_;
      e.filepos = static_cast<uint32_t>(child) + 1;
      menu->entries.push_back(std::move(e));
      subs.push_back({child, static_cast<uint32_t>(child) + 1, c.title});
    }
    menuByKey_.emplace(p.key, menu.get());
    menus_.push_back(std::move(menu));
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back(std::move(*it));
  }
}

bool CVsaValReader::ReadBookText(const MenuEntry& entry, TextPart& out) {
  TextPart part;
  if (!book_->ReadSection(static_cast<int>(entry.filepos), part.text)) {
    SetError(book_->LastError());
    return false;
  }
  part.partCount = 1;
  part.pos = entry.filepos;
  out = std::move(part);
  return true;
}

int CVsaValReader::ArticleOfSection(int section) const {
  if (!book_) return 0;
  for (int n = 1; n <= ArticleCount(); ++n) {
    if (articles_[static_cast<size_t>(n - 1)]->filepos == static_cast<uint32_t>(section)) return n;
  }
  return 0;
}

}  // namespace ph
