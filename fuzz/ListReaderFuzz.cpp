// The service list reader on arbitrary bytes, into a tree with folders and into one without.
#include "catalogue/ServiceListFile.h"
#include "platform/Dialogs.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every box the records would show is dropped; the reader goes on as after a user's OK.
class SilentDialogs : public Dialogs {
public:
    void information(QWidget*, const QString&) override {}
    void warning(QWidget*, const QString&) override {}
    void error(QWidget*, const QString&) override {}
    Answer confirm(QWidget*, const QString&) override { return Answer::Cancel; }
    bool ask(QWidget*, const QString&) override { return false; }
    std::optional<QString> input(QWidget*, const QString&, const QString&,
                                 const QString&) override {
        return std::nullopt;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&,
                         const QString&) override {
        return {};
    }
    std::optional<QFont> font(QWidget*, const QFont&) override { return std::nullopt; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentDialogs dialogs;
    const QByteArray document(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool allowFolders : {true, false}) {
        ServiceNode into;
        ReadServiceList(document, into,
                        ServiceListReadOptions{dialogs, nullptr, allowFolders, QDate(2026, 1, 1)});
    }
    return 0;
}
