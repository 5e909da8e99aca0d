// The least a forwarding start does: connect to the running instance's socket, write one term
// frame, leave. Usage: bench_forward_baseline SOCKET TERM
#include <QCoreApplication>
#include <QLocalSocket>
#include <QtEndian>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: bench_forward_baseline SOCKET TERM\n", stderr);
        return 2;
    }
    const QByteArray payload = arguments.at(2).toUtf8();
    QByteArray frame(1, 'T');
    char length[4];
    qToBigEndian<quint32>(quint32(payload.size()), length);
    frame.append(length, 4);
    frame.append(payload);

    QLocalSocket socket;
    socket.connectToServer(arguments.at(1));
    if (!socket.waitForConnected(5000))
        return 1;
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(5000))
            return 1;
    socket.disconnectFromServer();
    return 0;
}
