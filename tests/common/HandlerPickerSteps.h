#pragma once
// Steps in the handler picker (选择经办人, TF_User2) that a document window opens, for the test
// programs that link the master-data windows (header only: the shared test library links none).

#include "common/Kit.h"
#include "masterdata/StaffWindows.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace jxc::test {

inline HandlerPicker* handlerPicker() { return WindowRegistry::windowAs<HandlerPicker>("TF_User2"); }

// In the open picker: 添加(F8), `name` typed in 增加员工, with the sales and stock duties or without
// them (purchasing only), and saved; the picker then stands on the new person.
inline void addInPicker(const QString& name, bool salesAndStock = true) {
    ASSERT_TRUE(handlerPicker() && handlerPicker()->isVisible());
    QTest::keyClick(handlerPicker(), Qt::Key_F8);
    auto* add = WindowRegistry::windowAs<StaffEditor>("TF_User_Add");
    ASSERT_TRUE(add && add->isVisible());
    add->tname->setText(name);
    add->chkXs->setChecked(salesAndStock);
    add->chkKc->setChecked(salesAndStock);
    ASSERT_TRUE(add->btnOKClick());
    settle();
    ASSERT_EQ(handlerPicker()->grid->currentText("u_name"), name);
}

}  // namespace jxc::test
