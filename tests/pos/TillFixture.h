#pragma once
// A till on the sample shop: stock of the memory and the mouse in the main warehouse, the
// operator's rounding-off limit of 5, members of a level with a 0.9 discount, and an open sale.

#include "common/Kit.h"
#include "common/TestEnv.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/pos/TillSale.h"

#include <QStringList>
#include <memory>

namespace jxc {
class TillWindow;
}

namespace jxc::test {

// Every table a till posting may touch.
inline const QStringList kTillTables{
    "jxc_posxsd",   "jxc_posxssp", "jxc_posthd", "jxc_posthsp", "jxc_lsxsd",    "jxc_lsxssp", "jxc_xsthd",
    "jxc_xsthsp",   "jxc_xjyh",    "jxc_yhzh",   "jxc_khxx",    "jxc_tempyyfx", "jxc_kcjs",   "jxc_goodslist",
    "jxc_tempspbd", "jxc_kcsp",    "jxc_goods",  "jxc_user",    "jxc_log",      "jxc_hyxx",   "jxc_hyxsd",
    "jxc_hyxssp",   "jxc_crk",     "jxc_dhd",    "jxc_dhzp",    "jxc_draft"};

class TillTest : public DbTest {
protected:
    void SetUp() override;
    // A payment of the open sale into `account`.
    till::TillPayment payment(double tendered, double roundingOff = 0, int decimals = 0,
                              const QString& account = QStringLiteral("现金")) const;
    QString value(const QString& sql, const SqlParams& params = {}) const { return getFieldValue(sql, params); }
    double amountOf(const QString& sql, const SqlParams& params = {}) const;
    // An operator with a password and a role; `supervisor` gives the role the till supervisor right.
    void addOperator(const QString& name, const QString& password, bool supervisor);
    // A member of level 100002 (0.9) with a hashed password.
    void addMember(const QString& sn, const QString& card, const QString& password, double points = 0,
                   bool active = true);
    SampleShop shop;
    DocumentDraft sale;
};

// The till window on the fixture's shop, shown offscreen with scripted messages: the receipt
// templates in place, stock checks on, and the fixture's engine sale discarded (the window starts
// its own). A test sets what the window reads as it opens in prepare().
class TillWindowFixture : public TillTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void prepare() {}
    // A code typed into the goods box and entered.
    void scan(const QString& code);
    std::unique_ptr<msg::Script> messages;
    TillWindow* w = nullptr;
};

}  // namespace jxc::test
