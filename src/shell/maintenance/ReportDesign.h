#pragma once
// Report designer: opens a document template in an editor with a live preview and saves it.

#include "ui/EditDialog.h"

#include <QList>

class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace jxc {

// The editor of one template file.
class ReportDesignDialog : public EditDialog {
    Q_OBJECT
public:
    explicit ReportDesignDialog(QWidget* parent = nullptr);

    QPlainTextEdit* editor = nullptr;
    QTextBrowser* preview = nullptr;

    // Loads the file; false (with the report layer's message) when it cannot be read.
    bool loadTemplate(const QString& path);
    QString templatePath() const { return path_; }
    // Writes the edited template back; false with a message when it cannot be written.
    bool saveTemplate();
    void refreshPreview();

protected:
    QString save() override;
    bool closeAfterSave() const override { return false; }

private:
    QString path_;
};

class ReportDesignWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit ReportDesignWindow(QWidget* parent = nullptr);

    QPushButton* btnCgjh = nullptr;
    QPushButton* btnCgth = nullptr;
    QPushButton* btnGhsfk = nullptr;
    QPushButton* btnSpxs = nullptr;
    QPushButton* btnXsth = nullptr;
    QPushButton* btnKhfk = nullptr;
    QPushButton* btnKcdb = nullptr;
    QPushButton* btnKhjh = nullptr;
    QPushButton* btnCfd = nullptr;
    QPushButton* btnKbd = nullptr;
    QPushButton* btnBsd = nullptr;
    QPushButton* btnByd = nullptr;
    ReportDesignDialog* designer = nullptr;

    // The template file a button opens, relative to the program folder ("report/cgjh.html").
    static QString templateOf(const QString& buttonName);
    // Opens the template in the designer, modally over this window.
    bool openDesigner(const QString& relativePath);
};

}  // namespace jxc
