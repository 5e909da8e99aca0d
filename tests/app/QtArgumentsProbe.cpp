// Prints what Qt's application class leaves of its command line, each argument ended by a NUL,
// for comparing against our own reading of the same line.
#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray bytes = arguments.at(i).toLocal8Bit();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size() + 1), stdout);
    }
    return 0;
}
