#include "common/TestEnv.h"
#include "ui/MessageService.h"

using namespace jxc;

TEST(MessageService, ScriptAnswersFromQueueAndRecords) {
    msg::Script s;
    s.yes();
    s.answer(msg::Answer::Cancel);
    EXPECT_TRUE(msg::ask("是否要退出系统？"));
    EXPECT_EQ(msg::askYesNoCancel("当前单据还未保存，是否保存？"), msg::Answer::Cancel);
    msg::info("保存成功！");
    EXPECT_FALSE(msg::ask("unexpected"));  // nothing queued: No, counted
    ASSERT_EQ(s.messages().size(), 4);
    EXPECT_EQ(s.messages()[0].title, "信息提醒");
    EXPECT_EQ(s.messages()[2].title, "系统提示");
    EXPECT_EQ(s.unanswered(), 1);
}
