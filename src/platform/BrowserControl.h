#pragma once

#include "platform/BrowserDownload.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

class BrowserProfile;

// The embedded web browser of the main window's pane and of each Simple Browser window: the
// calls and the six events the windows rely on. Failures of a call are reported through
// ErrorRaised, which the owning window passes to the application's error report.
class BrowserControl : public QWidget {
    Q_OBJECT
public:
    // The commands whose availability CommandStateChange reports, by the numbers the engine's
    // interface gives them.
    enum class Command { Forward = 1, Back = 2 };
    Q_ENUM(Command)
    // What ExecWB does, and whether it asks the user first.
    enum class ExecCommand { Print = 6, PrintPreview = 7 };
    Q_ENUM(ExecCommand)
    enum class ExecOption { PromptUser = 1, DontPrompt = 2 };
    Q_ENUM(ExecOption)

    enum class EditAction { Undo, Cut, Copy, Paste };
    Q_ENUM(EditAction)

    using QWidget::QWidget;

    // A GET of the address. An empty address leaves the control as it is, without an error.
    virtual void Navigate(const QString& url) = 0;
    // A POST of exactly these body bytes, with extra header lines ("Name: value" separated by
    // CR and/or LF).
    virtual void Navigate(const QString& url, const QByteArray& postData,
                          const QString& headers) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    // Print with PromptUser prints after the print dialog; PrintPreview shows the print preview.
    // Both return once the page is printed, handling the program's events meanwhile; a second
    // print of the same page meanwhile is refused with ErrorRaised. The control must outlive the
    // call.
    virtual void ExecWB(ExecCommand command, ExecOption option) = 0;
    // Applies an edit command to the page.
    virtual void Edit(EditAction action) = 0;

    virtual QString LocationURL() const = 0;
    virtual QString LocationName() const = 0;
    virtual bool Busy() const = 0;
    // The HTTP status of the answer the page now shown came from; 0 when there is none (no page,
    // a local file, a load that failed before any answer).
    virtual int LocationHttpStatus() const { return 0; }
    // Whether the page now shown is the answer to a POST, which its address alone does not bring
    // back.
    virtual bool LocationIsPosted() const { return false; }

    // The control that holds the page itself: this one, or the one a stand-in has started.
    virtual BrowserControl* engineControl() { return this; }

Q_SIGNALS:
    // Set *cancel to true to stop the navigation to url. Fires for frames inside a page too.
    void BeforeNavigate2(const QString& url, bool* cancel);
    void NavigateComplete2();
    void DocumentComplete();
    void DownloadBegin();
    void DownloadComplete();
    void CommandStateChange(BrowserControl::Command command, bool enable);
    void ErrorRaised(const QString& message);
    // A link or a script of the page asks for a new window: set *target to the control the new
    // page opens in. Left null, the page opens in this control.
    void NewWindow(BrowserControl** target);
    // The page asks to save a file. A handler accepts or cancels it, now or later; one that no
    // handler takes over (BrowserDownload) is cancelled.
    void DownloadRequested(BrowserDownload* download);
};

// Makes the browser controls of the windows.
class BrowserFactory {
public:
    virtual ~BrowserFactory() = default;
    virtual BrowserControl* create(QWidget* parent) = 0;
    // What all the controls' pages share.
    virtual BrowserProfile& profile() = 0;
};
