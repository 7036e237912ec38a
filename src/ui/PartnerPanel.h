#pragma once
// The panel in which a document window or dialog picks its customer or supplier: a search box,
// the active partners (and, when asked, those dealt with lately), 确定(F5), 修改(F9),
// 添加(F8) and 退出(Esc). The partner is only ever taken from the list, so the name shown and
// the code kept always belong together.

#include "engine/masterdata/PartnerService.h"
#include "ui/JxcDialog.h"

#include <QFrame>
#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class Grid;

class PartnerPanel : public QFrame {
    Q_OBJECT
public:
    // The panel's own buttons besides 确定 and 退出 (查询 filters as typing does).
    enum Button { Modify = 1, Add = 2, Search = 4 };
    // `recent`: the engine query of the page of partners dealt with lately; empty for none.
    PartnerPanel(PartnerKind kind, std::function<Rows()> recent, QWidget* parent = nullptr, int buttons = Modify | Add);

    QLineEdit* tkey = nullptr;
    QTabWidget* page = nullptr;
    Grid* grid = nullptr;        // every active partner
    Grid* gridRecent = nullptr;  // null without a recent page
    QPushButton* btnCx = nullptr;  // 查询, null without it
    QPushButton* btnOK = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnExit = nullptr;

    PartnerKind kind() const { return kind_; }
    void reload();
    // Shows the panel filtered by `text` (the name typed in the window's box; the search box keeps
    // it), the lists read again when the panel was hidden, so that it lists what another program
    // added or changed meanwhile.
    void showFiltered(const QString& text);
    // Shows the panel with its search box focused and emptied, the lists read again, and the partner
    // `currentSn` (the window's own) highlighted on the full list when listed.
    void open(const QString& currentSn = QString());
    // Opened from a window's partner box: the chooser button opens the panel on the partner `current`
    // gives (none without it), typing in the box shows it filtered by what is typed (the box keeps the
    // focus).
    void attach(QLineEdit* box, QPushButton* chooser, std::function<QString()> current = {});
    void filter(const QString& text);
    // Takes the highlighted row of the showing page: emits chosen() and hides the panel; false (nothing
    // taken) when no row is highlighted.
    bool choose();
    // Selects the partner `sn` on the full list.
    bool selectSn(const QString& sn);
    // As selectSn, and a search that hides the partner is emptied.
    bool showSn(const QString& sn);
    // The add and modify dialogs of the kind: the partner added or changed is shown highlighted (the
    // search emptied where it would hide it); one added is taken at once unless `take` is false.
    void addPartner(bool take = true);
    void modifyPartner();
    // Panel keys: Esc hides, F5 takes, F8 adds, F9 modifies; false for other keys.
    bool handleKey(int key);
    // The search box drops ! " # $ % & ' ( ) * + , - . / ? @ as they are typed; after this it keeps
    // them (the desk's panel), and the list is filtered by them as typed, ' and % as themselves.
    void keepEveryCharacter();

signals:
    void chosen(const QString& sn, const QString& name);

private:
    QString snField() const;
    QString nameField() const;
    PartnerKind kind_;
    std::function<Rows()> recent_;
    int buttons_;
    bool loaded_ = false;
};

// A dialog that is only the partner panel: a search dialog's chooser of its partner box. The name
// chosen goes into the box the dialog is given, and the dialog closes; Esc and 退出 close it.
class PartnerChooserDialog : public JxcDialog {
    Q_OBJECT
public:
    PartnerChooserDialog(PartnerKind kind, QWidget* parent = nullptr);

    PartnerPanel* panel = nullptr;
    // The box the chosen name goes into: found when the dialog is shown (null: nowhere).
    std::function<QLineEdit*()> target;
    // 确定 without a current row empties the box and closes (otherwise nothing happens).
    bool clearWithoutChoice = false;

    void FormActivate() override;
    void takeChoice();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void noChoice();
};

}  // namespace jxc
