// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VelmoraApp.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <cstdio>

#include "app/AppSettings.h"
#include "app/AboutDialog.h"
#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraDoc.h"
#include "ui/LoadProblemsDialog.h"

namespace {

const QString kRecentGroup = QStringLiteral("Recent File List");

}  // namespace

CVelmoraApp::CVelmoraApp(QObject* parent) : QObject(parent) {
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(frame.get(), QStringLiteral("Open"), QString(),
                                            OpenFilter());
    };
    showProblems = [this](const QString& fileName, const QStringList& problems) {
        CLoadProblemsDialog dialog(fileName, problems, frame.get());
        dialog.exec();
    };
}

QString CVelmoraApp::OpenFilter() {
    // Both kinds of program at once first.
    return QStringLiteral(
        "Programs (*.s19 *.elf);;Machine Code Files (*.s19);;"
        "ELF Executables (*.elf);;All Files (*.*)");
}

CVelmoraApp::~CVelmoraApp() {
    // The worker stops stepping before the windows that observe the machine
    // go, and the machine goes last.
    if (doc) {
        doc->running = 0;
        doc->WaitUntilIdle(10000);
    }
    frame.reset();
    doc.reset();
}

CHc11View* CVelmoraApp::View() const {
    return frame ? frame->View() : nullptr;
}

bool CVelmoraApp::InitInstance(const QString& file) {
    LoadRecentFiles();
    doc = std::make_unique<CVelmoraDoc>();
    frame = std::make_unique<CMainFrame>(*this, *doc);
    frame->UpdateRecentFiles(recentFiles);
    if (file.isEmpty()) {
        frame->View()->InitialUpdate();
        frame->DockWindows();
    } else {
        // The mode dialog comes before the main window. A file that fails
        // has said why (message or problem list); the simulator still opens,
        // empty, with the first problem in the status bar.
        frame->View()->InitialUpdate();
        frame->DockWindows();
        if (!OpenDocumentFile(file)) {
            const QString problem = doc->LastOpenProblem();
            std::fprintf(stderr, "velmora: %s\n",
                         qPrintable(problem.isEmpty() ? QStringLiteral("cannot open %1").arg(file)
                                                      : problem));
        }
    }
    frame->ShowFrame();
    // A message given before the window was up is given again, so that the
    // status bar shows it alone.
    if (const QString said = frame->statusBar()->currentMessage(); !said.isEmpty()) {
        frame->statusBar()->clearMessage();
        frame->statusBar()->showMessage(said);
    }
    return true;
}

bool CVelmoraApp::OpenDocumentFile(const QString& path) {
    const bool opened = doc->OpenDocument(path);
    const QStringList problems = doc->LastOpenProblems();
    if (!problems.isEmpty()) {
        frame->statusBar()->showMessage(problems.front());
        if (showProblems) showProblems(QFileInfo(path).fileName(), problems);
    }
    if (!opened) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    doc->SetPathName(absolute);
    AddToRecentFileList(absolute);
    frame->View()->InitialUpdate();
    // What was loaded, unless its problems are told.
    if (problems.isEmpty()) frame->statusBar()->showMessage(doc->LoadSummary());
    return true;
}

void CVelmoraApp::OnFileOpen() {
    if (doc->IsRunning()) return;
    const QString path = chooseFile();
    if (!path.isEmpty()) OpenDocumentFile(path);
}

void CVelmoraApp::OnAppAbout() {
    CAboutDlg about(frame.get());
    about.exec();
}

void CVelmoraApp::LoadRecentFiles() {
    QSettings settings = AppSettings();
    settings.beginGroup(kRecentGroup);
    recentFiles.clear();
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && !recentFiles.contains(path)) recentFiles.append(path);
    }
}

void CVelmoraApp::AddToRecentFileList(const QString& path) {
    recentFiles.removeAll(path);
    recentFiles.prepend(path);
    while (recentFiles.size() > kRecentFiles)
        recentFiles.removeLast();
    QSettings settings = AppSettings();
    settings.beginGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= recentFiles.size())
            settings.setValue(key, recentFiles[i - 1]);
        else
            settings.remove(key);
    }
    frame->UpdateRecentFiles(recentFiles);
}
