#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The native messaging host of the companion browser extension: the manifests that tell each
// browser how to start "vorlix --native-host", one per browser found on this machine.
//
// Host name "org.halvane.vorlix"; the extension is "vorlix@halvane.org" in Firefox and
// "chrome-extension://ckpcnldbhhlilfijdigkfjhnaklcfkng/" in Chromium and Chrome (its key is in
// the extension's manifest).
namespace NativeHost {
inline constexpr char HostName[] = "org.halvane.vorlix";
inline constexpr char FirefoxExtensionId[] = "vorlix@halvane.org";
inline constexpr char ChromiumExtensionId[] = "ckpcnldbhhlilfijdigkfjhnaklcfkng";
} // namespace NativeHost

struct BrowserHostTarget {
    QString browser;        // "Firefox", "Chromium", "Google Chrome"
    QString manifestDir;    // where its host manifest goes
    bool found = false;     // the browser is on this machine (program or profile folder)
    bool installed = false; // our manifest is there
};

class NativeHostManifests {
public:
    virtual ~NativeHostManifests() = default;
    // Every browser Vorlix knows, found or not, in a fixed order.
    virtual QList<BrowserHostTarget> targets() const = 0;
    // Writes the host manifest (and the small launcher it names) for every browser found.
    // False with a message naming what failed; the others are still written.
    virtual bool install(QString* error) = 0;
    // Removes our manifests wherever they are. False with a message.
    virtual bool uninstall(QString* error) = 0;
};

// The manifests as files: Firefox's in ~/.mozilla/native-messaging-hosts, Chromium's and
// Chrome's in their folders under the configuration home. A manifest names a program without
// arguments, so each names a small launcher script in the data home that adds "--native-host".
class FileNativeHostManifests : public NativeHostManifests {
public:
    // programSearchPath: the folders a browser's program is looked for in; empty for $PATH.
    FileNativeHostManifests(QString homeDir, QString configHome, QString dataHome,
                            QString programPath, QStringList programSearchPath = {});

    QString launcherPath() const;
    QList<BrowserHostTarget> targets() const override;
    bool install(QString* error) override;
    bool uninstall(QString* error) override;

private:
    QString m_homeDir;
    QString m_configHome;
    QString m_dataHome;
    QString m_programPath;
    QStringList m_programSearchPath;
};
