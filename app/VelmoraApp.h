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

    // Start-up. `file` is the command line's file, or empty. False when the
    // file could not be opened: the program then ends.
    bool InitInstance(const QString& file = QString());

    CVelmoraDoc& Doc() const { return *doc; }
    CMainFrame* Frame() const { return frame.get(); }
    CHc11View* View() const;

    // Opens a file the way every open does (menu, recent list, drop, command
    // line); on success the file becomes the document's file and heads the
    // recent-file list. On failure the status bar says why when the file had
    // problems.
    bool OpenDocumentFile(const QString& path);
    QStringList RecentFiles() const { return recentFiles; }

    // "&Load .s19 File...": asks for a file and opens it.
    void OnFileOpen();
    // "&About Velmora...".
    void OnAppAbout();

    // Asks for the file to open; empty when the user cancels. The default is
    // the "Open" file dialog; tests replace it.
    std::function<QString()> chooseFile;

private:
    void LoadRecentFiles();
    void AddToRecentFileList(const QString& path);

    std::unique_ptr<CVelmoraDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    QStringList recentFiles;
};
