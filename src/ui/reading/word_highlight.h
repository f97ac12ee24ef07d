// The spoken word highlighted inside the sentence ([Settings] WordHighlight): the words the
// speech dispatcher reports on its worker are handed to the reading views on the user-interface
// thread; each view shows the word if it is part of the sentence it is reading.
#pragma once

namespace rv {

class CSynteHandler;

// Makes `dispatcher` report its words to the reading views; RemoveWordHighlight undoes it.
void InstallWordHighlight(CSynteHandler& dispatcher);
void RemoveWordHighlight(CSynteHandler& dispatcher);

}  // namespace rv
