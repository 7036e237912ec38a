// What master data added to the list and edit bases: the delete guard, the search box's dropped
// punctuation, required and duplicate checks, stored text, locked fields, the question before a save;
// and how the bases lay out what a window leaves out.
#include "common/TestEnv.h"

#include "datalayer/Lookups.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "ui/EditDialog.h"
#include "ui/LineDialog.h"
#include "ui/ListWindow.h"
#include "ui/Look.h"
#include "ui/SearchDialog.h"

#include <QHBoxLayout>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

#include <stdexcept>

namespace jxc::test {
namespace {

// List over jxc_dw whose delete guard is filled with recording callbacks, so a test can see which
// usage checks ran and which row id reached the removal.
class UnitList : public ListWindow {
public:
    UnitList() : ListWindow(nullptr, Add | Delete | Exit) {
        grid->setColumns({GridColumn(QStringLiteral("dw_sn"), QStringLiteral("编号")),
                          GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位名称"))});
        // In order: the key column, the keys refused outright and their message, the usage checks
        // each paired with a message, the question, and the removal itself.
        setDeleteGuard({QStringLiteral("dw_sn"),
                        {QStringLiteral("100001")},
                        QStringLiteral("内置"),
                        {{[this](const QString& k) {
                              // Logged before the answer is returned, so probed also shows a check
                              // that found nothing: 100003 leaves a:100003 as well as b:100003.
                              probed << QStringLiteral("a:") + k;
                              return k == QStringLiteral("100002");
                          },
                          QStringLiteral("甲")},
                         {[this](const QString& k) {
                              probed << QStringLiteral("b:") + k;
                              return k == QStringLiteral("100003");
                          },
                          QStringLiteral("乙")}},
                        QStringLiteral("删除吗？"),
                        [this](const QString& k, qint64 shownRow) {
                            removedRow = shownRow;
                            // Stands for a refusal by the service after the user has said yes. The
                            // guard turns the exception into a message and deleteCurrent() returns
                            // false.
                            if (k == QStringLiteral("100005")) throw Refusal(QStringLiteral("不能删"));
                            execSQL(QStringLiteral("delete from jxc_dw where dw_sn=?"), {k});
                        }});
    }
    void loadList() override {
        // id has no grid column, yet it must be selected: the delete test expects the removal to
        // receive this row's id as shownRow.
        grid->setRows(openSelect(QStringLiteral("select id,dw_sn,dw_name from jxc_dw order by dw_sn")));
    }
    QStringList probed;
    qint64 removedRow = 0;
};

// Editor of one box that must be filled and unique. save() leaves the database alone and collects
// the text, so a test can count the attempts that got past the checks.
class UnitEditor : public EditDialog {
public:
    UnitEditor() {
        box = new QLineEdit(this);
        body->addWidget(box);
        limitText(box, 4, true);
        addRequired(box, QStringLiteral("必须填写"));
        addUniqueCheck(
            box,
            [this](const QString& name) {
                // id<>? keeps the edited row out of the search: 台 is a duplicate while ownId is 0
                // and no longer one once ownId holds that row's id.
                return recordExists(QStringLiteral("jxc_dw"), QStringLiteral("dw_name"),
                                    QStringLiteral("where dw_name=? and id<>?"), {name, ownId});
            },
            QStringLiteral("已经存在"));
    }
    QString save() override {
        // The text passes through the Filter rule before it is kept, so the test compares it with
        // filterText() of the input and not with the input.
        saves << storedText(box, TextRule::Filter);
        return QString();
    }
    // When this returns false, btnOKClick() returns false too and save() is not reached.
    bool confirmSave() override { return confirm; }
    QLineEdit* box;
    QString ownId = QStringLiteral("0");
    bool confirm = true;
    QStringList saves;
};

// Renames the unit it is opened on.
class UnitRenamer : public EditDialog {
public:
    UnitRenamer() {
        box = new QLineEdit(this);
        body->addWidget(box);
    }
    // Only stores the key. The update in save() depends on it, so the editor has to be opened on a
    // record before OK is pressed.
    void editRecord(const QString& sn) { sn_ = sn; }
    QString save() override {
        execSQL(QStringLiteral("update jxc_dw set dw_name=? where dw_sn=?"), {box->text(), sn_});
        // The returned key is what the opener goes on with: the list makes this row current, and a
        // listener's slot gets it as its argument.
        return sn_;
    }
    QLineEdit* box;
    QString sn_;
};

class ListAndEditBaseTest : public WindowTest {};

// A list opens its editor on the current record: the editor gets the key through editRecord(), the
// list reloads and keeps the saved row; a window that is no list hears each save; a misspelt name
// or one of another class throws before anything is shown.
TEST_F(ListAndEditBaseTest, EditorsOpenOnTheirRecordAndAMisspeltNameThrows) {
    // 100003 is renamed through the list, 100004 through an opener that is no list.
    execSQL(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱'),('100004','盒')"));
    WindowRegistry::registerClass<UnitRenamer>(QStringLiteral("TF_Test_Rename"));
    WindowRegistry::registerClass<UnitList>(QStringLiteral("TF_Test_Units"));
    UnitList w;
    w.show();
    w.openEditorOn<UnitRenamer>(QStringLiteral("TF_Test_Rename"), QStringLiteral("dw_sn"), QStringLiteral("100003"));
    // The registry hands out the instance that openEditorOn() showed, so this reference still
    // serves when openOn() reopens the window on 100004 further down.
    auto& editor = WindowRegistry::get<UnitRenamer>(QStringLiteral("TF_Test_Rename"));
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.sn_, QStringLiteral("100003"));
    editor.box->setText(QStringLiteral("大箱"));
    ASSERT_TRUE(editor.btnOKClick());
    EXPECT_EQ(w.grid->currentText(QStringLiteral("dw_sn")), QStringLiteral("100003"));
    EXPECT_EQ(w.grid->currentText(QStringLiteral("dw_name")), QStringLiteral("大箱"));

    // A local class cannot carry Q_OBJECT, but a slot passed as a member pointer needs no
    // meta-object entry.
    struct Listener : QObject {
        void savedKey(const QString& key) { heard << key; }
        QStringList heard;
    } receiver;
    for (int i = 0; i < 2; ++i)  // opened twice, heard once per save
        EditDialog::openOn<UnitRenamer>(QStringLiteral("TF_Test_Rename"), &receiver, &Listener::savedKey,
                                        QStringLiteral("100004"));
    editor.box->setText(QStringLiteral("小盒"));
    ASSERT_TRUE(editor.btnOKClick());
    EXPECT_EQ(getFieldValue(QStringLiteral("select dw_name from jxc_dw where dw_sn='100004'")), QStringLiteral("小盒"));
    EXPECT_EQ(receiver.heard, QStringList{QStringLiteral("100004")});

    // Taken as a baseline: if the log is unchanged after the three throws, none of them showed a
    // window first.
    const QStringList shownBefore = WindowRegistry::shownLog();
    EXPECT_THROW(w.openEditorOn<UnitRenamer>(QStringLiteral("TF_Test_Renmae"), QStringLiteral("dw_sn"), QString()),
                 std::logic_error);
    // This name is registered, but for UnitList, so the call fails on the class and not on the
    // spelling.
    EXPECT_THROW(w.openEditorOn<UnitRenamer>(QStringLiteral("TF_Test_Units"), QStringLiteral("dw_sn"), QString()),
                 std::logic_error);
    EXPECT_THROW(EditDialog::openOn<UnitRenamer>(QStringLiteral("TF_Test_Renmae"), &receiver, &Listener::savedKey),
                 std::logic_error);
    EXPECT_EQ(WindowRegistry::shownLog(), shownBefore);
    // Undoes the registrations so that neither name outlives the test.
    WindowRegistry::unregisterWindow(QStringLiteral("TF_Test_Rename"));
    WindowRegistry::unregisterWindow(QStringLiteral("TF_Test_Units"));
}

TEST_F(ListAndEditBaseTest, DeleteGuardRefusesInOrderThenAsksAndRemoves) {
    execSQL(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱'),('100004','盒'),('100005','包')"));
    UnitList w;
    w.show();
    struct Case {
        const char* key;
        const char* message;
        const char* probed;
    } cases[] = {{"100001", "内置", ""}, {"100002", "甲", "a:100002"}, {"100003", "乙", "a:100003,b:100003"}};
    // 100001 is refused before a usage check runs, 100002 stops at the first check, and 100003
    // passes the first and stops at the second.
    for (const Case& c : cases) {
        messages->clear();
        // probed accumulates, so without this the second case would still hold the first one's
        // entries.
        w.probed.clear();
        ASSERT_TRUE(w.selectKey(QStringLiteral("dw_sn"), QLatin1String(c.key)));
        w.runDelete();
        // Exactly one text: after a refusal the question is not asked.
        EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(c.message)}) << c.key;
        EXPECT_EQ(w.probed.join(','), QLatin1String(c.probed));
    }
    ASSERT_TRUE(w.selectKey(QStringLiteral("dw_sn"), QStringLiteral("100004")));
    // Answering no leaves the row in place, so the same record can be deleted for real below.
    messages->no();
    EXPECT_FALSE(w.deleteCurrent());
    EXPECT_EQ(messages->lastText(), QStringLiteral("删除吗？"));
    // Read before the delete, because afterwards the row can no longer be looked up.
    const qint64 shown = getFieldValue(QStringLiteral("select id from jxc_dw where dw_sn='100004'")).toLongLong();
    messages->yes();
    EXPECT_TRUE(w.deleteCurrent());
    // The service is told which row the list showed.
    EXPECT_EQ(w.removedRow, shown);
    EXPECT_FALSE(w.selectKey(QStringLiteral("dw_sn"), QStringLiteral("100004")));  // reloaded without it
    ASSERT_TRUE(w.selectKey(QStringLiteral("dw_sn"), QStringLiteral("100005")));
    messages->yes();
    EXPECT_FALSE(w.deleteCurrent());
    EXPECT_EQ(messages->lastText(), QStringLiteral("不能删"));
    // Two rows were there from the start and three were inserted; only 100004 went. 100005 is
    // still stored because its removal threw before the delete statement.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_dw")), 4);
}

TEST_F(ListAndEditBaseTest, SearchBoxCanDropTypedPunctuation) {
    UnitList w;
    w.dropTypedPunctuation();
    w.show();
    QTest::keyClicks(w.tkey, QStringLiteral("a%b_c@"));
    // % (37) and @ (64) are dropped, _ (95) is not.
    EXPECT_EQ(w.tkey->text(), QStringLiteral("ab_c"));
}

TEST_F(ListAndEditBaseTest, EditorChecksBindTheTextAndAskBeforeSaving) {
    UnitEditor d;
    d.show();
    // Blanks alone do not satisfy the required check.
    d.box->setText(QStringLiteral("  "));
    EXPECT_FALSE(d.btnOKClick());
    EXPECT_EQ(messages->lastText(), QStringLiteral("必须填写"));
    // The surrounding blanks do not hide the duplicate: the stored 台 is still found.
    d.box->setText(QStringLiteral(" 台 "));
    EXPECT_FALSE(d.btnOKClick());
    EXPECT_EQ(messages->lastText(), QStringLiteral("已经存在"));
    d.ownId = getFieldValue(QStringLiteral("select id from jxc_dw where dw_name='台'"));
    EXPECT_TRUE(d.btnOKClick());  // the edited row itself is no duplicate
    d.show();
    d.box->setText(QStringLiteral("x'"));  // bound, not spliced
    EXPECT_TRUE(d.btnOKClick());
    EXPECT_EQ(d.saves.last(), filterText(QStringLiteral("x'")));
    d.show();
    d.confirm = false;
    d.box->setText(QStringLiteral("新"));
    EXPECT_FALSE(d.btnOKClick());
    // Only 台 and x' reached save(); the refused attempts and the unconfirmed one add nothing.
    EXPECT_EQ(d.saves.size(), 2);
    EXPECT_EQ(d.box->maxLength(), 4);

    // The flag works in both directions, so a call with false also lifts an earlier lock.
    EditDialog::lockWhenInUse({d.box}, true);
    EXPECT_FALSE(d.box->isEnabled());
    EditDialog::lockWhenInUse({d.box}, false);
    EXPECT_TRUE(d.box->isEnabled());
}

TEST_F(ListAndEditBaseTest, RowButtonsSitBesideOkAndAnswerTheirKey) {
    UnitEditor d;
    int prints = 0, previews = 0;
    QPushButton* print = d.addRowButton(QStringLiteral("打印(F4)"), Qt::Key_F4, [&] { ++prints; });
    // The trailing true puts the button in front of OK; without it a button lands between OK and
    // cancel.
    QPushButton* preview = d.addRowButton(QStringLiteral("打印(F8)"), Qt::Key_F8, [&] { ++previews; }, true);
    d.show();
    QHBoxLayout* row = d.buttonLayout;
    // The stretch first, then 打印(F8) | OK | 打印(F4) | cancel.
    EXPECT_EQ(row->indexOf(preview), 1);
    EXPECT_EQ(row->indexOf(d.btnOK), 2);
    EXPECT_EQ(row->indexOf(print), 3);
    EXPECT_EQ(row->indexOf(d.btnCancel), 4);
    // The keys are sent to the text box, so the buttons answer without having the focus.
    QTest::keyClick(d.box, Qt::Key_F4);
    print->click();
    QTest::keyClick(d.box, Qt::Key_F8);
    // One from the F4 key and one from the click.
    EXPECT_EQ(prints, 2);
    EXPECT_EQ(previews, 1);
    // Row buttons run their own action and do not go through save().
    EXPECT_TRUE(d.saves.isEmpty());
}

TEST_F(ListAndEditBaseTest, OnlyOneDefaultRow) {
    setOnlyDefault(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_default"), QStringLiteral("ck_sn"), QStringLiteral("100002"));
    // group_concat gives a lone key only if exactly one row is flagged, so a leftover second
    // default would show up here as well.
    EXPECT_EQ(getFieldValue(QStringLiteral("select group_concat(ck_sn,',') from jxc_ckxx where ck_default<>0")),
              QStringLiteral("100002"));
    // Provokes a database failure inside the next call. The old default must survive it, so
    // clearing the other rows and flagging the new one have to stand or fall together.
    Db::failAfterStatements(2);
    EXPECT_THROW(setOnlyDefault(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_default"), QStringLiteral("ck_sn"),
                                QStringLiteral("100001")),
                 DbError);
    // Disarmed before the query below, which has to succeed for the check to mean anything.
    Db::failAfterStatements(0);
    EXPECT_EQ(getFieldValue(QStringLiteral("select group_concat(ck_sn,',') from jxc_ckxx where ck_default<>0")),
              QStringLiteral("100002"));
}

}  // namespace
}  // namespace jxc::test

// How the bases lay out what a window leaves out: a search dialog of one box keeps its buttons
// right under it, a line dialog without the price starts 数量 where the captions start, and a
// template link reads in the skin's title colour.
namespace jxc::test {
namespace {

class LayoutOfTheBases : public WindowTest {};

TEST_F(LayoutOfTheBases, WhatIsLeftOutLeavesNoGap) {
    SearchDialog search;
    QLineEdit* box = search.addBox(QStringLiteral("单据号："), 32);
    search.show();
    // Qt settles layouts through posted events, so positions are read only after these have run.
    QCoreApplication::processEvents();
    // From the lower edge of the box to the upper edge of OK. Both are mapped to the dialog, since
    // a widget's own y() is relative to its parent.
    const int gap = search.btnOK->mapTo(&search, QPoint(0, 0)).y() - box->mapTo(&search, QPoint(0, box->height())).y();
    EXPECT_LT(gap, 2 * box->height()) << "the buttons float far below the one box";

    LineDialog line(LineDocument::Receipt, QStringLiteral("商品信息"));
    line.tgpjjj->hide();
    line.priceCaption->hide();
    line.show();
    QCoreApplication::processEvents();
    // Left edge, in dialog coordinates, of the visible label with this text, or -1 if there is
    // none.
    const auto captionX = [&line](const QString& text) {
        for (QLabel* l : line.findChildren<QLabel*>())
            if (l->text() == text && l->isVisible()) return l->mapTo(&line, QPoint(0, 0)).x();
        return -1;
    };
    // Rules out -1 on both sides, which would let the comparison below pass with neither caption
    // found.
    ASSERT_GE(captionX(QStringLiteral("数量：")), 0);
    EXPECT_EQ(captionX(QStringLiteral("数量：")), captionX(QStringLiteral("商品编号：")));
}

// 确定 of a line dialog shows the engine's refusal of the line for the dialog's document (a
// quantity of 0 in that document's words, a price above the bound, an amount beyond a money
// column) and keeps nothing; a sound line is kept.
TEST_F(ListAndEditBaseTest, LineDialogShowsTheEnginesRefusalOfTheLine) {
    // One entered line and the message expected for it. -99999999 x 9999999 gets past the price
    // bound, which only limits upwards, and is refused for a product of about -1e15.
    struct Case {
        LineDocument document;
        double price;
        int quantity;
        const char* message;  // "" for a kept line
    } cases[] = {{LineDocument::Receipt, 25, 0, "数量不能为0！"},
                 {LineDocument::LossOverflow, 25, 0, "数量不能为0，重新输入！"},
                 {LineDocument::Transfer, 25, 0, "数量必须大于0，重新输入！"},
                 {LineDocument::Receipt, 1000000, 1, "单价不能大于999999！"},
                 {LineDocument::Receipt, -99999999, 9999999, "金额超出允许的范围！"},
                 {LineDocument::Transfer, 25, 2, ""}};
    for (const Case& c : cases) {
        // A new dialog for each case, so a kept line or a closed window does not carry over.
        LineDialog line(c.document, QStringLiteral("商品信息"));
        line.show();
        line.tgpjjj->setValue(c.price);
        line.tsl->setValue(c.quantity);
        messages->clear();
        line.btnOKClick();
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.message)) << c.price << " x " << c.quantity;
        // A message means that no line is kept and the dialog stays open; no message means that
        // the line is kept and the dialog closes.
        EXPECT_EQ(line.enteredLine().has_value(), !*c.message);
        EXPECT_EQ(line.isVisible(), bool(*c.message));
    }
}

TEST_F(LayoutOfTheBases, ALinkTakesTheSkinsTitleColour) {
    // The tones are shared by the whole program, so the old colour is remembered and put back at
    // the end; otherwise later tests would see #8ab4f8.
    const QColor kept = look::informColour();
    look::setTones(look::emphasisColour(), look::goodColour(), QColor(0x8a, 0xb4, 0xf8));
    QLabel label(QStringLiteral("格式必须和<a href=\"template\" style=\"color:blue\">软件提供的Excel模板</a>一致。"));
    // The colour inside the existing style attribute is replaced, blue by #8ab4f8, and the rest of
    // the text stays as it was.
    look::link(&label);
    EXPECT_EQ(label.text(), "格式必须和<a href=\"template\" style=\"color:#8ab4f8\">软件提供的Excel模板</a>一致。");
    look::link(&label);  // again after a change of skin: still one colour
    EXPECT_EQ(label.text().count("color:"), 1);
    look::setTones(look::emphasisColour(), look::goodColour(), kept);
}

}  // namespace
}  // namespace jxc::test
