#pragma once
// Notepad: one rich-text note kept as HTML beside the program.

#include "ui/JxcDialog.h"

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;

namespace jxc {

class NotesWindow : public JxcDialog {
    Q_OBJECT
public:
    // `fileName` lives in the program's folder.
    explicit NotesWindow(QWidget* parent = nullptr, const QString& fileName = QStringLiteral("note.htm"));

    QTextEdit* bqNote = nullptr;
    QPushButton* btnJc = nullptr;
    QPushButton* btnXt = nullptr;
    QPushButton* btnXhx = nullptr;
    QPushButton* btnClock = nullptr;
    QFontComboBox* fontName = nullptr;
    QSpinBox* fontSize = nullptr;
    QComboBox* fontColor = nullptr;
    QLineEdit* tword = nullptr;
    QPushButton* btnSearch = nullptr;

    QString notePath() const;
    // False when the note file exists but could not be read: then it is not written either.
    bool loaded() const { return loaded_; }

    void FormActivate() override;
    void FormClose();
    void btnJcClick();
    void btnXtClick();
    void btnXhxClick();
    void btnClockClick();
    void btnSearchClick();

protected:
    void done(int result) override;

private:
    void mergeFormat(const QTextCharFormat& format);
    QString fileName_;
    bool loaded_ = true;
    bool active_ = false;
};

}  // namespace jxc
