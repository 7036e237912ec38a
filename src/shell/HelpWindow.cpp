/*
 * Builds the help dialog in the constructor and fills its browser whenever FormActivate runs. The
 * file is looked up at each activation, and an error text takes the page's place when it is
 * absent. The buttons open their windows by registry name, so this code needs none of those
 * classes.
 */
#include "shell/HelpWindow.h"

#include "datalayer/Db.h"
#include "shell/ShellArt.h"
#include "ui/WindowRegistry.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

QString helpPagePath() { return homePath(QStringLiteral("readme.htm")); }

HelpWindow::HelpWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("软件帮助"));
    setFixedSize(941, 505);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    auto* bar = new QHBoxLayout();
    btn_Mryt = new QPushButton(art::featureIcon(QStringLiteral("tip")), QStringLiteral("每日一贴"), this);
    btn_About = new QPushButton(art::featureIcon(QStringLiteral("about")), QStringLiteral("关于软件"), this);
    btn_Guide = new QPushButton(QStringLiteral("使用向导"), this);
    // An explicit hide survives the showing of the dialog, and the layout leaves no gap for a
    // hidden button.
    btn_Guide->hide();
    for (QPushButton* b : {btn_Mryt, btn_About, btn_Guide}) {
        // Push buttons in a dialog are auto-default otherwise, and Enter would press one of them.
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        b->setIconSize(QSize(20, 20));
        bar->addWidget(b);
    }
    bar->addStretch(1);
    root->addLayout(bar);

    cxPage = new QTabWidget(this);
    cxTab1 = new QWidget(cxPage);
    auto* tl = new QVBoxLayout(cxTab1);
    tl->setContentsMargins(0, 0, 0, 0);
    Web1 = new QTextBrowser(cxTab1);
    Web1->setOpenLinks(true);
    Web1->setOpenExternalLinks(true);
    tl->addWidget(Web1);
    cxPage->addTab(cxTab1, QStringLiteral("在线帮助"));
    root->addWidget(cxPage, 1);

    connect(btn_Mryt, &QPushButton::clicked, this, [] { WindowRegistry::showModal(QStringLiteral("TF_Mryt")); });
    connect(btn_About, &QPushButton::clicked, this, [] { WindowRegistry::showModal(QStringLiteral("TF_About")); });
    connect(btn_Guide, &QPushButton::clicked, this, [] { WindowRegistry::showModal(QStringLiteral("TF_Guide")); });
}

void HelpWindow::FormActivate() {
    cxPage->setCurrentWidget(cxTab1);
    const QString path = helpPagePath();
    if (QFileInfo::exists(path)) {
        Web1->setSource(QUrl::fromLocalFile(path));
    } else {
        // The path goes into HTML, so it is escaped: a folder named "A&B" would otherwise be read
        // as markup.
        Web1->setHtml(QStringLiteral("<p>找不到帮助文件：%1</p>").arg(path.toHtmlEscaped()));
    }
}

}  // namespace jxc
