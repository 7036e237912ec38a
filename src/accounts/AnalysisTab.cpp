#include "accounts/AnalysisTab.h"

#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/QueryWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

AnalysisTab::AnalysisTab(const QString& partnerCaption, std::function<void()> search, QWidget* parent, bool withList)
    : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    look::windowMargins(page);
    auto* strip = new QVBoxLayout;
    auto* tools = tools_ = new QHBoxLayout;
    btn_Prin = plainButton(QStringLiteral("打印"), this);
    btn_Export = plainButton(QStringLiteral("导出"), this);
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btn_Export, btn_Prin, btn_Exit}) tools->addWidget(b);
    tools->addStretch();
    strip->addLayout(tools);
    period = new PeriodBar(QStringLiteral("查询时间："), search, this);
    partnerBox = new QLineEdit(this);
    partnerBox->setPlaceholderText(QStringLiteral("回车键开始查询"));
    partnerBox->setMinimumWidth(140);
    connect(partnerBox, &QLineEdit::returnPressed, this, [search] { search(); });
    int at = period->row->indexOf(period->btnSearch);
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(partnerCaption, this), partnerBox})
        period->row->insertWidget(at++, w);
    strip->addWidget(period);
    page->addWidget(look::toolStrip(this, strip));
    views_ = new QStackedWidget(this);
    summary = new Grid(views_);
    views_->addWidget(summary);
    page->addWidget(views_, 1);
    if (withList) {
        rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
        rLsb = new QRadioButton(QStringLiteral("流水表"), this);
        rHzb->setChecked(true);
        period->row->addWidget(rHzb);
        period->row->addWidget(rLsb);
        list = new Grid(views_);
        views_->addWidget(list);
        connect(rHzb, &QRadioButton::toggled, this, [this, search](bool on) {
            views_->setCurrentWidget(on ? summary : list);
            search();
        });
    }
    connect(btn_Export, &QPushButton::clicked, this, [this] { shown()->exportWithDialog(); });
}

QPushButton* AnalysisTab::addTool(const QString& text, std::function<void()> action) {
    auto* b = plainButton(text, this);
    tools_->insertWidget(tools_->indexOf(btn_Export), b);
    connect(b, &QPushButton::clicked, this, [action] { action(); });
    return b;
}

void AnalysisTab::addToToolRow(QWidget* widget) { tools_->insertWidget(tools_->indexOf(btn_Exit) + 1, widget); }

bool AnalysisTab::showsList() const { return rLsb && rLsb->isChecked(); }

Grid* AnalysisTab::shown() const { return showsList() ? list : summary; }

}  // namespace jxc
