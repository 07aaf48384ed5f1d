#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Set HC11 Mode": the board the program was built for and its start address.
// There is no Cancel: closing the dialog keeps the values it was given.
class CModeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 217;
    static constexpr int IDC_MODE = 1098;
    static constexpr int IDC_START = 1041;

    explicit CModeDialog(QWidget* parent = nullptr);

    int exec() override;

    QString startText = QStringLiteral("0000");
    int modeIndex = 0;

    QComboBox* ModeCombo() const { return modeCombo; }
    QLineEdit* StartEdit() const { return startEdit; }
    QPushButton* OkButton() const { return okButton; }

protected:
    void accept() override;

private:
    QComboBox* modeCombo = nullptr;
    QLineEdit* startEdit = nullptr;
    QPushButton* okButton = nullptr;
};
