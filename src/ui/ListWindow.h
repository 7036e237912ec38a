#pragma once
// The one base of every list window: a tool strip with the buttons the list asks for (增加, 修改,
// 删除, 查找, 全部, 复制, 导入, 导出, 打印, 退出), a search box that filters the grid as the user types
// (and takes the focus when the window opens), the grid with its record count in the footer, a
// right-button menu, export and print.
//
// A feature list fills the grid in loadList() and overrides the hooks of its tools; 修改, 删除 and
// 复制 reach their hooks only when a row is current. A tool can need a right: the test runs on each
// use and a refusal shows its text. After an editor saves, the list reloads and selects the saved
// row (listenTo()), emptying a quick search that would hide it. A picker's opener calls pickFrom()
// before each opening. Double click = 修改; F2 = search; Esc closes.

#include "ui/EditDialog.h"
#include "ui/Grid.h"
#include "ui/JxcDialog.h"
#include "ui/WindowRegistry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <utility>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace jxc {

class ListWindow : public JxcDialog {
    Q_OBJECT
public:
    enum Tool : unsigned {
        Add = 1 << 0,
        Modify = 1 << 1,
        Delete = 1 << 2,
        Find = 1 << 3,
        ShowAll = 1 << 4,
        Copy = 1 << 5,
        Import = 1 << 6,
        Export = 1 << 7,
        Print = 1 << 8,
        Exit = 1 << 9,
    };
    static constexpr unsigned kStandardTools = Add | Modify | Delete | Export | Print | Exit;

    // `tools`: the buttons of the strip, in the fixed order above. `withSearch`: the search row.
    explicit ListWindow(QWidget* parent = nullptr, unsigned tools = kStandardTools, bool withSearch = true);

    void FormActivate() override;

    // Buttons of the strip; nullptr for tools the list does not have.
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Find = nullptr;
    QPushButton* btn_All = nullptr;
    QPushButton* btn_Copy = nullptr;
    QPushButton* btn_Import = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;
    QLabel* lblKey = nullptr;         // caption before the search box
    QLineEdit* tkey = nullptr;        // quick search box
    QPushButton* btnSearch = nullptr; // 查询(F2)
    Grid* grid = nullptr;
    QMenu* popupMenu = nullptr;       // the grid's right-button menu

    QHBoxLayout* toolbarLayout = nullptr;
    QHBoxLayout* searchLayout = nullptr;   // nullptr without the search row
    QVBoxLayout* mainLayout = nullptr;

    QPushButton* toolButton(Tool tool) const;
    // Adds a feature button to the strip, after the shared ones and before 退出.
    QPushButton* addToolButton(const QString& text, std::function<void()> action);
    // Puts `panel` (a class tree and what goes with it) left of the grid, which moves into a box
    // captioned `gridCaption`, in a splitter that gives the grid the room the panel leaves it.
    void putBesideGrid(QWidget* panel, const QString& gridCaption, int panelWidth);
    // A right-button menu entry running `action`.
    QAction* addMenuAction(const QString& text, std::function<void()> action);
    // The menu entries 增加(&V), 修改(&W), 删除(&X) for the tools the list has.
    void addStandardMenu();

    // The tool runs only while `allowed()` holds; otherwise `refusal` is shown.
    void setToolRight(Tool tool, std::function<bool()> allowed, const QString& refusal);
    // Runs a tool as its button does: right test, current row for 修改/删除/复制.
    void runTool(Tool tool);
    void runModify() { runTool(Modify); }
    void runDelete() { runTool(Delete); }

    // Filter on each keystroke (default) or only when F2 / 查询 is pressed.
    void setFilterAsYouType(bool on);
    // The search box drops the characters with codes 33 to 47, 63 and 64 as they are typed.
    void dropTypedPunctuation();

    // What 删除 does when a list sets it: the current row's key (`keyField`) is refused with
    // `builtInMessage` when it is one of `builtInKeys`, then with the message of the first probe
    // that finds the key in use; otherwise `question` is asked and `remove(key, shownRow)` runs
    // through attempt() with the row's `id` as read with the list (0 without one), so that the
    // service deletes the record the row showed and no other that drew its key since; the list
    // reloads after it, also when it was refused.
    struct DeleteGuard {
        QString keyField;
        QStringList builtInKeys;
        QString builtInMessage;
        QList<std::pair<std::function<bool(const QString& key)>, QString>> probes;
        QString question;
        std::function<void(const QString& key, qint64 shownRow)> remove;
    };
    void setDeleteGuard(DeleteGuard guard);
    // Runs the delete guard on the current row; true when the row was removed.
    bool deleteCurrent();
    // The `id` of the current row as the list read it; 0 when there is none.
    qint64 currentRowId() const;

    // Reloads the list, keeping the quick filter and the current row's key when it can.
    void reload();
    // The advanced search: the search dialog's texts, which loadList() hands to its engine query
    // (searchTexts()); the quick search box is emptied, its filter dropped, and the list reloads.
    void filterBy(const QStringList& texts);
    const QStringList& searchTexts() const { return searchTexts_; }
    // The search dialog's text at `i` ("" when there is none).
    QString searchValue(int i) const { return searchTexts_.value(i); }
    // Makes the row whose `field` holds `key` current; false when it is not listed.
    bool selectKey(const QString& field, const QString& key);
    // As selectKey, and a quick search that hides the row is emptied (kept when the row is not listed
    // even without it): a record just added or changed is shown and current.
    bool showKey(const QString& field, const QString& key);
    // When `editor` saves, the list reloads and shows the saved row by `keyField` (showKey).
    void listenTo(EditDialog* editor, const QString& keyField);
    // A list that picks for its opener (a picker): the opening about to come starts with an empty
    // search box, no quick filter, and the row whose `field` holds `key` current (the opener's choice;
    // the first row when none holds it). Called by the opener before it shows the list.
    void pickFrom(const QString& field, const QString& key);
    // Opens the registered editor `className` (listening to it first).
    void openEditor(const QString& className, const QString& keyField);
    // Opens the editor registered as `className` on a record: the list listens to it, then
    // `T::editRecord(record...)` tells it which record to show. A name not registered as a T throws.
    template <class T, class... Record>
    void openEditorOn(const QString& className, const QString& keyField, const Record&... record) {
        WindowRegistry::open<T>(className, [&](T& editor) {
            listenTo(&editor, keyField);
            editor.editRecord(record...);
        });
    }

    // The hooks run by the tools and keys.
    virtual void loadList() {}
    virtual void addRecord() {}
    virtual void modifyRecord() {}
    virtual void deleteRecord() { deleteCurrent(); }
    virtual void findRecord() {}
    // 全部: no search (no texts), the quick search box emptied and its filter dropped: every row.
    virtual void showAll();
    virtual void copyRecord() {}
    virtual void importRecords() {}
    virtual void exportList();
    virtual void printList();
    virtual void search();
    // What the quick filter looks for: the search box's text, trimmed.
    virtual QString searchText() const;
    virtual QString listTitle() const { return windowTitle(); }
    // A double click on a row: 修改 where the list has it.
    virtual void rowDoubleClicked();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void ensureCountColumn();
    void emptySearchBox();
    bool filterAsYouType_ = true;
    QHash<unsigned, QPushButton*> buttons_;
    QHash<unsigned, std::pair<std::function<bool()>, QString>> rights_;
    QSet<EditDialog*> listened_;
    DeleteGuard deleteGuard_;
    QStringList searchTexts_;
    QString pickField_, pickKey_;  // pickFrom(): the row the next opening makes current
};

}  // namespace jxc
