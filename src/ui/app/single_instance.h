// One instance per user. The first instance listens on a per-user local socket named after the
// main window's own class; a second start sends it its command line (identifier 46438, UTF-16)
// and ends. The first answers at once and opens the line later, from its event loop, unless a
// modal dialog is open, in which case it refuses and the second start says so.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace rv {

enum class HandoffResult {
  NoFirstInstance,  // nobody listens: this start becomes the first instance
  Delivered,        // the first instance took the command line
  ModalOpen,        // the first instance has a modal dialog open and refused
  SendFailed,       // a first instance exists but the line could not be delivered
};

// Sends `commandLine` to the first instance listening on `serverName`. `error` gets a system
// error code for SendFailed.
HandoffResult SendToFirstInstance(const QString& serverName, const QString& commandLine, int& error);

class CInstanceServer : public QObject {
  Q_OBJECT
 public:
  // `canOpen` answers whether the program can open a document now (no modal dialog open);
  // `receiver` gets an accepted command line (called from the event loop).
  CInstanceServer(std::function<bool()> canOpen, std::function<void(const QString&)> receiver,
                  QObject* parent = nullptr);
  ~CInstanceServer() override;

  // Listens on `serverName`, removing a stale socket left by a program that did not end
  // cleanly. False when the name cannot be taken.
  bool Listen(const QString& serverName);
  QString ErrorText() const;

 private:
  void OnConnection();
  void OnReadable(QLocalSocket* socket);

  QLocalServer* server_;
  std::function<bool()> canOpen_;
  std::function<void(const QString&)> receiver_;
};

}  // namespace rv
