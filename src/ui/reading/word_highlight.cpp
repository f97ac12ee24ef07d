/*
 * Installs a listener on the speech dispatcher that copies each reported word and queues a call on
 * the application object, so the reading views receive it on the user-interface thread.
 */
#include "ui/reading/word_highlight.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "core/speech/synte_handler.h"
#include "ui/reading/rtf_view_ex.h"

namespace rv {

void InstallWordHighlight(CSynteHandler& dispatcher) {
  dispatcher.SetWordListener([](const std::u16string& written, int start, int end) {
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object there is nothing to queue onto, so the word is dropped.
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [written, start, end] { CRtfViewEx::ShowSpokenWordInViews(written, start, end); },
        Qt::QueuedConnection);
  });
}

void RemoveWordHighlight(CSynteHandler& dispatcher) { dispatcher.SetWordListener(nullptr); }

}  // namespace rv
