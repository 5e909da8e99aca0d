// The least a Qt program answering the browser extension does: read one framed request from
// stdin, write a fixed framed reply to stdout, end when stdin ends.
#include <QCoreApplication>

#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace {
// Loops because read can return fewer bytes than asked. It returns false on end of input (0) or
// error (-1), leaving the buffer partly filled.
bool readExactly(char* into, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(STDIN_FILENO, into, size);
        if (n <= 0)
            return false;
        into += n;
        size -= size_t(n);
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    static const char reply[] =
        "{\"entries\":[{\"name\":\"Entry 1\",\"query\":\"https://one.example/search?q=$s\"},"
        "{\"name\":\"Entry 2\",\"query\":\"https://two.example/search?q=$s\"},"
        "{\"name\":\"Entry 3\",\"query\":\"https://three.example/search?q=$s\"},"
        "{\"name\":\"Entry 4\",\"query\":\"https://four.example/search?q=$s\"},"
        "{\"name\":\"Entry 5\",\"query\":\"https://five.example/search?q=$s\"}],"
        "\"lookup\":\"page\",\"type\":\"entries\"}";
    uint32_t length = 0;
    // The length prefix is read in this machine's byte order, as browser native messaging frames
    // use. A missing prefix, or one above 1 MiB, ends the program quietly with 0.
    if (!readExactly(reinterpret_cast<char*>(&length), sizeof length) || length > (1u << 20))
        return 0;
    QByteArray request(qsizetype(length), Qt::Uninitialized);
    if (!readExactly(request.data(), length))
        return 0;
    // sizeof counts the string's closing NUL, which is not part of the reply.
    const uint32_t replyLength = sizeof reply - 1;
    QByteArray frame(reinterpret_cast<const char*>(&replyLength), sizeof replyLength);
    frame.append(reply, sizeof reply - 1);
    if (::write(STDOUT_FILENO, frame.constData(), size_t(frame.size())) != frame.size())
        return 1;
    // Drains stdin until it ends, so the program exits only after the caller closes its write
    // channel, as roundtrip does before waiting for it to finish.
    char rest[256];
    while (::read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
    return 0;
}
