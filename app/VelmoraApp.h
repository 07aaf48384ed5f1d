// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CVelmoraDoc;
class CMainFrame;
class CHc11View;

// Starts the program: the settings and the recent-file list, the document,
// the frame with the control panel, the command line, the maximized window.
class CVelmoraApp : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentFiles = 4;

    explicit CVelmoraApp(QObject* parent = nullptr);
    ~CVelmoraApp() override;

    // Start-up. `file` is the command line's file, or empty. A file that
    // fails to open leaves the empty simulator up with the reason shown.
    bool InitInstance(const QString& file = QString());

    CVelmoraDoc& Doc() const { return *doc; }
    CMainFrame* Frame() const { return frame.get(); }
    CHc11View* View() const;

    // Opens a file the way every open does (menu, recent list, drop, command
    // line); on success the file becomes the document's file and heads the
    // recent-file list. Problems are listed in a dialog and the first stays in
    // the status bar; a failed open changes neither the title nor the list.
    bool OpenDocumentFile(const QString& path);
    QStringList RecentFiles() const { return recentFiles; }

    // "&Load .s19 File...": asks for a file and opens it.
    void OnFileOpen();
    // "&About Velmora...".
    void OnAppAbout();

    // Asks for the file to open; empty when the user cancels. The default is
    // the "Open" file dialog; tests replace it.
    std::function<QString()> chooseFile;
    // The open dialog's filters, the one for every program first.
    static QString OpenFilter();
    // Shows every problem of a load (file name, "name:line: what" lines). The
    // default is the modal problem list; tests replace it.
    std::function<void(const QString& fileName, const QStringList& problems)> showProblems;

private:
    void LoadRecentFiles();
    void AddToRecentFileList(const QString& path);

    std::unique_ptr<CVelmoraDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    QStringList recentFiles;
};
