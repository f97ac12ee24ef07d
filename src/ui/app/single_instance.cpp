/*
 * Passes a second start's command line to the first instance over a per-user local socket.
 * SendToFirstInstance connects, writes the encoded line and waits for a one-byte reply, all within
 * kHandoffTimeoutMs. CInstanceServer gathers each connection's bytes until DecodeHandoff gives a
 * whole line, answers accepted or modal-open from canOpen_, and only then passes an accepted line
 * to the receiver.
 */
#include "ui/app/single_instance.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include "core/shell/handoff.h"

namespace rv {

HandoffResult SendToFirstInstance(const QString& serverName, const QString& commandLine, int& error) {
  error = 0;
  QLocalSocket socket;
  socket.connectToServer(serverName);
  // Not found or refused within one second means no first instance; any other connect error is a
  // failed send with that code.
  if (!socket.waitForConnected(1000)) {
    if (socket.error() == QLocalSocket::ServerNotFoundError ||
        socket.error() == QLocalSocket::ConnectionRefusedError) {
      return HandoffResult::NoFirstInstance;
    }
    error = static_cast<int>(socket.error());
    return HandoffResult::SendFailed;
  }
  const std::string bytes = EncodeHandoff(commandLine.toStdU16String());
  socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  QElapsedTimer timer;
  timer.start();
  // Writing and waiting for the reply share one timer, so the whole exchange is bounded by
  // kHandoffTimeoutMs.
  while (socket.bytesToWrite() > 0 && timer.elapsed() < kHandoffTimeoutMs) {
    socket.waitForBytesWritten(kHandoffTimeoutMs - static_cast<int>(timer.elapsed()));
  }
  while (socket.bytesAvailable() < 1 && timer.elapsed() < kHandoffTimeoutMs &&
         socket.state() == QLocalSocket::ConnectedState) {
    socket.waitForReadyRead(kHandoffTimeoutMs - static_cast<int>(timer.elapsed()));
  }
  char reply = 0;
  if (socket.read(&reply, 1) != 1) {
    error = static_cast<int>(socket.error());
    // Without a positive socket error code, 110 is reported instead.
    if (error <= 0) error = 110;  // timed out
    return HandoffResult::SendFailed;
  }
  if (reply == static_cast<char>(HandoffReply::ModalOpen)) return HandoffResult::ModalOpen;
  // Any byte other than the two known replies counts as a failed send.
  return reply == static_cast<char>(HandoffReply::Accepted) ? HandoffResult::Delivered : HandoffResult::SendFailed;
}

CInstanceServer::CInstanceServer(std::function<bool()> canOpen, std::function<void(const QString&)> receiver,
                                 QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), canOpen_(std::move(canOpen)), receiver_(std::move(receiver)) {
  // UserAccessOption limits the socket to the current user.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &CInstanceServer::OnConnection);
}

CInstanceServer::~CInstanceServer() { server_->close(); }

bool CInstanceServer::Listen(const QString& serverName) {
  if (server_->listen(serverName)) return true;
  // A socket file left by an instance that ended without closing it: nobody answers on it.
  QLocalSocket probe;
  probe.connectToServer(serverName);
  // A server that answers within 500 ms is a live instance, and its name is left alone.
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(serverName);
  return server_->listen(serverName);
}

QString CInstanceServer::ErrorText() const { return server_->errorString(); }

void CInstanceServer::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // The socket deletes itself once disconnected; the timer uses it as context, so the timer is
    // dropped with it.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    // A peer that never completes its message is dropped.
    QTimer::singleShot(kHandoffTimeoutMs, socket, [socket] { socket->abort(); });
    // Bytes that arrived before readyRead was connected are read at once.
    if (socket->bytesAvailable() > 0) OnReadable(socket);
  }
}

void CInstanceServer::OnReadable(QLocalSocket* socket) {
  // A partial message is kept in a property on the socket and joined to the next read.
  const QByteArray buffer = socket->property("handoffBuffer").toByteArray() + socket->readAll();
  std::u16string line;
  const HandoffDecode result = DecodeHandoff(std::string_view(buffer.constData(), buffer.size()), line);
  if (result == HandoffDecode::NeedMore) {
    socket->setProperty("handoffBuffer", buffer);
    return;
  }
  if (result == HandoffDecode::Bad) {
    socket->abort();
    return;
  }
  // Without canOpen_, every line is accepted.
  const bool open = canOpen_ ? canOpen_() : true;
  const char reply = static_cast<char>(open ? HandoffReply::Accepted : HandoffReply::ModalOpen);
  socket->write(&reply, 1);
  socket->flush();
  socket->disconnectFromServer();
  // The receiver runs only after the reply has been flushed, and only when the line was accepted.
  if (open && receiver_) receiver_(QString::fromStdU16String(line));
}

}  // namespace rv
