// Account sets: create, switch, back up, restore, delete, the default set.
#include "common/Kit.h"
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "engine/admin/AccountSetService.h"
#include "shell/maintenance/AccountSetWindows.h"
#include "ui/Grid.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace jxc::test {
namespace {

class AccountSetServiceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        connectZtDatabase();
        execSQL("insert into jxc_ckxx (ck_sn,ck_name,ck_pos) values ('100003','样品仓库',0)");
    }
    QString zt(const QString& sql, const SqlParams& p = {}) { return getFieldValueZT(sql, p); }
};

TEST_F(AccountSetServiceTest, CreatesASetAsACopyOfTheDefaultDatabase) {
    EXPECT_EQ(ztgl::addSet("分店帐套'", "备注", false, false), "100002");
    const ztgl::AccountSet s = ztgl::findSet("100002");
    EXPECT_EQ(s.name, "分店帐套‘");
    EXPECT_EQ(s.dbName, "jxc_100002.db");
    EXPECT_FALSE(s.isDefault);
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/jxc_100002.db"));
    EXPECT_NE(zt("select zt_dbpwd from jxc_xtzt where zt_sn='100002'"), "");
    EXPECT_EQ(refusalText([&] { ztgl::addSet("  ", "", false, false); }), "帐套名称必须填写！");
    EXPECT_EQ(ztgl::listSets().count(), 2);
}

TEST_F(AccountSetServiceTest, SwitchingWorksOnTheSetsOwnFile) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    EXPECT_EQ(Db::currentFileName(), "jxc_100002.db");
    EXPECT_EQ(login().currentDbFile, "jxc_100002.db");
    EXPECT_EQ(login().currentZtName, "二店");
    EXPECT_EQ(rowCount("jxc_ckxx", "ck_sn='100003'"), 1) << "started as a copy";
    execSQL("delete from jxc_ckxx where ck_sn='100003'");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");
    EXPECT_EQ(Db::currentFileName(), "jxc.db");
    EXPECT_EQ(rowCount("jxc_ckxx", "ck_sn='100003'"), 1) << "the books are separate";
    execSQLZT("update jxc_xtzt set zt_forbid=1 where zt_sn='100002'");
    EXPECT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "该帐套已被禁用！");
}

TEST_F(AccountSetServiceTest, DefaultFlagIsExclusiveAndComesBackTo100001) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", true, false); }), "");
    EXPECT_EQ(zt("select group_concat(zt_sn) from jxc_xtzt where zt_default<>0"), "100002");
    ASSERT_EQ(refusalText([&] { ztgl::modifySet("100002", "二店", "", false, false); }), "");
    EXPECT_EQ(zt("select group_concat(zt_sn) from jxc_xtzt where zt_default<>0"), "100001");
    // The built-in set keeps its name, note and disabled flag.
    ASSERT_EQ(refusalText([&] { ztgl::modifySet("100001", "改名", "改备注", true, true); }), "");
    const ztgl::AccountSet s = ztgl::findSet("100001");
    EXPECT_EQ(s.name, "系统默认帐套");
    EXPECT_FALSE(s.forbidden);
}

TEST_F(AccountSetServiceTest, DeleteRefusesTheDefaultAndBuiltInSets) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::addSet("三店", "", true, false); }), "");
    execSQLZT("update jxc_xtzt set zt_default=0 where zt_sn='100001'");
    EXPECT_EQ(refusalText([&] { ztgl::deleteSet("100003"); }), "默认帐套不能删除！");
    EXPECT_EQ(refusalText([&] { ztgl::deleteSet("100001"); }), "系统内置帐套不能删除！");
    EXPECT_EQ(refusalText([&] { ztgl::deleteSet("100002"); }), "");
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/jxc_100002.db"));
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/jxc_100003.db"));
    EXPECT_EQ(ztgl::listSets().count(), 2);
}

TEST_F(AccountSetServiceTest, BackupAndRestoreOfOneSet) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二/店", "", false, false); }), "");
    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    const QString file = ztgl::backupSet("100002", folder + "/");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).fileName(), "二_店26_06_01_10_00_00.DAT") << "a name never leads into another folder";
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());

    // Change the set, then restore it from the backup.
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    execSQL("delete from jxc_ckxx");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::restoreSet("100002", file); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    EXPECT_EQ(rowCount("jxc_ckxx"), 3);
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");

    // The set in use, a missing folder and a file that is not a database are refused.
    EXPECT_TRUE(refusalText([&] { ztgl::restoreSet("100001", file); }).startsWith("该帐套为当前正在使用帐套"));
    EXPECT_NE(refusalText([&] { ztgl::backupSet("100002", home() + "/none"); }), "");
    QFile junk(home() + "/junk.DAT");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    EXPECT_NE(refusalText([&] { ztgl::restoreSet("100002", junk.fileName()); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    EXPECT_EQ(rowCount("jxc_ckxx"), 3) << "a refused restore leaves the set as it was";
}

// The counter program may work in the set being restored: its writes afterwards are kept.
TEST_F(AccountSetServiceTest, RestoringASetTheOtherProgramHasOpenKeepsItsLaterWrites) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    const QString file = ztgl::backupSet("100002", folder);
    ASSERT_FALSE(file.isEmpty());
    const QString setFile = dataDir() + "/" + ztgl::findSet("100002").dbName;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "counter_program");
        other.setDatabaseName(setFile);
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("delete from jxc_ckxx"));
        ASSERT_EQ(refusalText([&] { ztgl::restoreSet("100002", file); }), "");
        ASSERT_TRUE(q.exec("select count(*) from jxc_ckxx") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 3);  // it sees the restored set
        q.finish();
        ASSERT_TRUE(q.exec("insert into jxc_log (log_time,a_name,log_note) values ('2026-06-01 10:00:00','desk','after')"));
        other.close();
    }
    QSqlDatabase::removeDatabase("counter_program");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    EXPECT_EQ(rowCount("jxc_log", "log_note='after'"), 1);
    EXPECT_EQ(rowCount("jxc_ckxx"), 3);
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");
    EXPECT_TRUE(QDir(dataDir()).entryList({"*.jxctmp*"}).isEmpty());
}

// Switching to a set whose file is damaged or of another program is refused with a message;
// the database in use stays connected and the file is not touched.
TEST_F(AccountSetServiceTest, SwitchingToAnUnsoundSetFileIsRefused) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    const QString setFile = dataDir() + "/" + ztgl::findSet("100002").dbName;
    QFile f(setFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString refusal = refusalText([] { ztgl::switchToSet("100002"); });
    EXPECT_TRUE(refusal.contains("不是数据库文件")) << refusal.toStdString();
    EXPECT_EQ(Db::currentFileName(), QStringLiteral("jxc.db"));
    EXPECT_EQ(rowCount("jxc_ckxx"), 3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(8192, 'x'));
}

class AccountSetWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        w = openWindow<AccountSetWindow>("TF_Ztgl");
    }
    AccountSetWindow* w = nullptr;
};

TEST_F(AccountSetWindowTest, ListsSetsWithTheMainConnectionClosedUntilItCloses) {
    EXPECT_FALSE(Db::isConnected());
    EXPECT_EQ(w->cxGrid_Xtzt->rowCount(), 1);
    w->close();
    EXPECT_TRUE(Db::isConnected());
    EXPECT_EQ(rowCount("jxc_ckxx"), 2);
}

TEST_F(AccountSetWindowTest, AddModifyBackupRestoreAndDeleteThroughTheDialogs) {
    w->btnAddClick();
    auto* add = WindowRegistry::windowAs<AccountSetAddDialog>("TF_Ztgl_Add");
    ASSERT_NE(add, nullptr);
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), "帐套名称必须填写！");
    add->tname->setText("二店");
    add->tnote->setText("试用");
    QTest::keyClick(add, Qt::Key_F5);
    EXPECT_EQ(w->cxGrid_Xtzt->rowCount(), 2);
    EXPECT_EQ(w->currentSn(), "100002");

    w->btnModiClick();
    auto* modi = WindowRegistry::windowAs<AccountSetModifyDialog>("TF_Ztgl_Modi");
    EXPECT_EQ(modi->tname->text(), "二店");
    EXPECT_TRUE(modi->tname->isEnabled());
    modi->chkDefault->setChecked(true);
    modi->btnOKClick();
    EXPECT_EQ(getFieldValueZT("select zt_sn from jxc_xtzt where zt_default<>0"), "100002");

    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    w->backupClick();
    auto* backup = WindowRegistry::windowAs<AccountSetBackupDialog>("TF_Ztgl_BackUp");
    EXPECT_EQ(backup->ztname->text(), "二店");
    backup->btnOKClick();
    EXPECT_EQ(messages->lastText(), "备份路径必须填写！");
    dialogs->answer(folder);
    backup->btnBackClick();
    backup->btnOKClick();
    EXPECT_EQ(messages->lastText(), "备份完成！");
    ASSERT_TRUE(QFileInfo::exists(backup->lastFile()));

    w->restoreClick();
    auto* restore = WindowRegistry::windowAs<AccountSetRestoreDialog>("TF_Ztgl_Restore");
    const QString file = backup->lastFile();
    dialogs->answer(file);
    restore->btnBackClick();
    restore->btnOKClick();
    EXPECT_EQ(messages->lastText(), "恢复完成！");

    w->btnDeleClick();
    EXPECT_EQ(messages->lastText(), "默认帐套不能删除！");
    w->selectSn("100001");
    w->restoreClick();
    EXPECT_TRUE(messages->lastText().startsWith("该帐套为当前正在使用帐套"));
    w->btnModiClick();
    EXPECT_FALSE(modi->tname->isEnabled());
    EXPECT_FALSE(modi->chkForbid->isEnabled());
    modi->chkDefault->setChecked(true);
    modi->btnOKClick();
    w->selectSn("100002");
    messages->yes();
    w->btnDeleClick();
    EXPECT_EQ(w->cxGrid_Xtzt->rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/jxc_100002.db"));
}

}  // namespace
}  // namespace jxc::test
