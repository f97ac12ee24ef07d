// How the bookmark code shows a message to the user. The window layer implements it with a
// spoken message box; without one, messages are only kept as the last error text.
#pragma once

#include <string_view>

namespace RVBookmark {

class IBookmarkMessages {
 public:
  virtual ~IBookmarkMessages() = default;
  // An error or notice the user must see; UTF-8.
  virtual void ShowMessage(std::string_view text) = 0;
};

}  // namespace RVBookmark
